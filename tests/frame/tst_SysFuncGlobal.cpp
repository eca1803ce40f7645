/*
 * Runs the global helpers of SysFuncGlobal against a fixed machine and a fixed clock, so every
 * start-up value and helper result can be compared with one exact expected value. initTestCase
 * installs FixedFacts and the fixed time, points LABELPRINT_PROGRAM_DIR at a temporary directory,
 * and calls sfg_InitGlobalVars once. Later slots read the globals that call filled: paths,
 * version, printer strings and the hidden tables. Some slots call sfg_InitGlobalVars again to get
 * an empty parameter table back, or move the clock. Qt Test runs the slots in declaration order,
 * so a slot sees whatever global state the slots before it left.
 */
#include "frame/SysFuncGlobal.h"
#include "platform/machine/Clock.h"
#include "platform/machine/MachineFacts.h"
#include "platform/machine/WinIni.h"
#include "tests/support/DialogScript.h"

#include <QComboBox>
#include <cfenv>
#include <QDir>
#include <QStandardItemModel>
#include <QtTest>

namespace
{

// A machine with no adapters, no volume serial and no host addresses, a fixed computer name and a
// fixed file version. With these, gPCName, gMACAddress and gVersion have the same expected value
// on any build machine.
class FixedFacts : public MachineFacts
{
public:
    int adapterCount() const override { return 0; }
    std::optional<QByteArray> adapterAddress(int) const override { return std::nullopt; }
    std::optional<quint32> volumeSerial(const QString &) const override { return std::nullopt; }
    QString computerName() const override { return QStringLiteral("TILL01"); }
    QStringList hostAddresses() const override { return {}; }
    // initialisesFoldersPathsAndTables expects gVersion "4.07.12" from 4, 7, 12, 380. The minor
    // part is padded to two digits and the fourth part is not used.
    std::optional<std::array<quint16, 4>> fileVersion() const override
    {
        return std::array<quint16, 4>{4, 7, 12, 380};
    }
};

// Column 1 takes the number as text, so a row such as "x" can hold a value that is not a number.
// The first call after sfg_InitGlobalVars fills the blank row 1 instead of adding a row. getParam
// checks this with row 1 holding BRANCH and a row count of 5 after four calls.
void addParam(const QString &mod, const QString &no, const QString &value)
{
    const int row = grdParams.addDataRow();
    grdParams.setCell(0, row, mod);
    grdParams.setCell(1, row, no);
    grdParams.setCell(2, row, QStringLiteral("name"));
    grdParams.setCell(3, row, value);
}

} // namespace

class tst_SysFuncGlobal : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // The facts, the program folder and the clock must be in place before sfg_InitGlobalVars runs,
    // because it reads them to build the paths, name, version and folders.
    void initTestCase()
    {
        MachineFacts::setCurrent(std::make_unique<FixedFacts>());
        qputenv("LABELPRINT_PROGRAM_DIR", m_dir.path().toLocal8Bit());
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(10, 30)));
        sfg_InitGlobalVars();
    }
    // Puts back the real facts and clock so that nothing after this test object sees the fixed
    // values.
    void cleanupTestCase()
    {
        MachineFacts::setCurrent(nullptr);
        Clock::reset();
    }

    void initialisesFoldersPathsAndTables()
    {
        // gEXEPath ends in '/', but the SQL and Temp paths built from it end in backslashes. The
        // comparisons below keep both separators exactly.
        const QString exe = m_dir.path() + QLatin1Char('/');
        QCOMPARE(gEXEPath, exe);
        QCOMPARE(gSQLPath, exe + QStringLiteral("SQL\\"));
        QCOMPARE(gTempPath, exe + QStringLiteral("Temp\\"));
        QCOMPARE(gVersion, QStringLiteral("4.07.12"));
        QCOMPARE(gDBConnector, QStringLiteral("SQLOLEDB.1"));
        QCOMPARE(gPCName, QStringLiteral("TILL01"));
        QCOMPARE(gMACAddress, QStringLiteral("MACAddress Not Found"));
        QCOMPARE(psBold, QString::fromLatin1("\x1b\x45\x01"));
        // psReset keeps all six characters, including the zero at index 2, so the string is not
        // cut short at that character.
        QCOMPARE(psReset.size(), 6);
        QCOMPARE(psReset.at(2), QChar(0));
        // Each listed folder, including the nested Upgrades/CAB, must exist under the program
        // folder after init.
        for (const char *name :
             {"TEMP", "SQL", "LOGS", "PDF", "Help", "Upgrades", "ReportLayouts", "Upgrades/CAB"})
            QVERIFY2(QDir(exe + QString::fromLatin1(name)).exists(), name);
        // Right after init, grdParams holds a title row and one blank row, and isEmpty still
        // reports it as empty.
        QCOMPARE(grdParams.rowCount(), 2);
        QCOMPARE(grdParams.colCount(), 4);
        QCOMPARE(grdParams.columnTitle(3), QStringLiteral("ParamValue"));
        QVERIFY(grdParams.isEmpty());
        QCOMPARE(grdVATRate.columnTitle(2), QStringLiteral("VATRate"));
        QCOMPARE(grdRepCriteria.columnTitle(0), QStringLiteral("Selection Criteria"));
        QCOMPARE(grdAccess.columns().at(1).width, 50);
        QVERIFY(gSQL.isEmpty());
    }

    // A folder that already exists as "temp" must be reused, not joined by a second "TEMP". This
    // only holds if existing folders are found regardless of case. The environment variable is set
    // back and init runs again so later slots use the paths under m_dir.
    void secondStartFindsFoldersWithoutRegardToCase()
    {
        QTemporaryDir other;
        QVERIFY(QDir(other.path()).mkdir(QStringLiteral("temp")));
        qputenv("LABELPRINT_PROGRAM_DIR", other.path().toLocal8Bit());
        sfg_InitGlobalVars();
        qputenv("LABELPRINT_PROGRAM_DIR", m_dir.path().toLocal8Bit());
        const QStringList entries = QDir(other.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(entries.contains(QStringLiteral("temp")));
        QVERIFY(!entries.contains(QStringLiteral("TEMP")));
        sfg_InitGlobalVars();
    }

    // Section and key are matched regardless of case: a value written under STK910/LabelType is
    // read back under stk910/labeltype. A missing key reads as an empty string. The settings file
    // is created inside the program's TEMP folder.
    void sessionSettingsLiveInTheTempFolder()
    {
        QCOMPARE(sfg_ReadSession_INIFile(QStringLiteral("STK910"), QStringLiteral("LabelType")),
                 QString());
        sfg_WriteSession_INIFile(QStringLiteral("STK910"), QStringLiteral("LabelType"),
                                 QStringLiteral("A4, 3 x 8"));
        QCOMPARE(sfg_ReadSession_INIFile(QStringLiteral("stk910"), QStringLiteral("labeltype")),
                 QStringLiteral("A4, 3 x 8"));
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("TEMP/lvqZUNSession.ini"))));
    }

    // Lookup compares the module text exactly and the number as a number. "Branch" misses
    // "BRANCH", number 7 misses 6, and every miss gives an empty string. With two STK 224 rows the
    // later one, "B", is returned.
    void getParam_data()
    {
        QTest::addColumn<QString>("mod");
        QTest::addColumn<int>("no");
        QTest::addColumn<QString>("value");
        QTest::newRow("found") << "BRANCH" << 6 << "03";
        QTest::newRow("later row wins") << "STK" << 224 << "B";
        QTest::newRow("case matters") << "Branch" << 6 << "";
        QTest::newRow("number differs") << "BRANCH" << 7 << "";
        QTest::newRow("unknown module") << "XYZ" << 6 << "";
    }
    void getParam()
    {
        QFETCH(QString, mod);
        QFETCH(int, no);
        QFETCH(QString, value);
        // Re-initialising clears rows left by earlier slots or data rows, so every row of the data
        // table starts from the same four parameters.
        sfg_InitGlobalVars();
        QCOMPARE(sfg_GetParam(mod, no), QString()); // only the empty row
        addParam(QStringLiteral("BRANCH"), QStringLiteral("6"), QStringLiteral("03"));
        addParam(QStringLiteral("STK"), QStringLiteral("224"), QStringLiteral("A"));
        // This row's number text "x" is not a number. It lies before the second STK 224 row, so
        // "later row wins" also shows that such a row does not stop the search.
        addParam(QStringLiteral("CO"), QStringLiteral("x"), QStringLiteral("bad number"));
        addParam(QStringLiteral("STK"), QStringLiteral("224"), QStringLiteral("B"));
        QCOMPARE(grdParams.cell(0, 1), QStringLiteral("BRANCH")); // first row reused
        QCOMPARE(grdParams.rowCount(), 5);
        QCOMPARE(sfg_GetParam(mod, no), value);
    }

    // sfg_Date adds the day offset to the clock's date and formats it as yyyy/MM/dd. 2024/03/07
    // minus 7 days crosses into the leap February and gives 2024/02/29. 2023/12/31 plus 1 gives
    // 2024/01/01.
    void date_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("text");
        QTest::newRow("today") << QDate(2024, 3, 7) << 0 << "2024/03/07";
        QTest::newRow("leap day back") << QDate(2024, 3, 7) << -7 << "2024/02/29";
        QTest::newRow("new year") << QDate(2023, 12, 31) << 1 << "2024/01/01";
    }
    void date()
    {
        QFETCH(QDate, today);
        QFETCH(int, days);
        QFETCH(QString, text);
        // The clock is set to one second before midnight, and the expected text still uses the day
        // as set.
        Clock::setFixed(QDateTime(today, QTime(23, 59, 59)));
        QCOMPARE(sfg_Date(days), text);
        // sfg_DTOS drops the slashes, so 2024/02/29 becomes 20240229.
        QCOMPARE(sfg_DTOS(text), QString(text).remove(QLatin1Char('/')));
    }

    // Text too short for the date layout is not returned as it came: "2024" becomes "202424".
    void dtosOfShortText() { QCOMPARE(sfg_DTOS(QStringLiteral("2024")), QStringLiteral("202424")); }

    // The result is the text before the first occurrence of check, trimmed, so "01 - Retail" gives
    // "01". With keep "N" inner blanks are also removed ("A B" becomes "AB"); with "Y" they stay.
    // When check is not found, the whole text comes back trimmed, as "a-b" does with "--".
    void stripCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("keep");
        QTest::addColumn<QString>("code");
        QTest::newRow("item") << "01 - Retail"
                              << "-"
                              << "N"
                              << "01";
        QTest::newRow("inner blanks dropped") << "A B - x"
                                              << "-"
                                              << "N"
                                              << "AB";
        QTest::newRow("inner blanks kept") << "A B - x"
                                           << "-"
                                           << "Y"
                                           << "A B";
        QTest::newRow("no stop character") << "  whole text "
                                           << "-"
                                           << "Y"
                                           << "whole text";
        QTest::newRow("long stop never matches") << "a-b"
                                                 << "--"
                                                 << "Y"
                                                 << "a-b";
    }
    void stripCode()
    {
        QFETCH(QString, text);
        QFETCH(QString, check);
        QFETCH(QString, keep);
        QFETCH(QString, code);
        QCOMPARE(sfg_StripCode(text, check, keep), code);
    }

    // With true, the search text is trimmed and matched against the code part of each item, so "
    // 02 " finds "02 - Trade" at index 2. With false, the text must equal a whole item, so "02"
    // gives -1. An empty text matches only an empty item.
    void comboSearches()
    {
        QComboBox combo;
        combo.addItems({QString(), QStringLiteral("01 - Retail"), QStringLiteral("02 - Trade")});
        QCOMPARE(sfg_FindComboIndex(QStringLiteral(" 02 "), &combo, true), 2);
        QCOMPARE(sfg_FindComboIndex(QStringLiteral("02"), &combo, false), -1);
        QCOMPARE(sfg_FindComboIndex(QString(), &combo, true), 0);
        combo.removeItem(0);
        QCOMPARE(sfg_FindComboIndex(QString(), &combo, true), -1);

        QStandardItemModel model(3, 3);
        const char *rows[3][3] = {
            {"A", "Shelf", "STK910A"}, {"B", "Price", "STK910B"}, {"C", "Price", "STK910C"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                model.setItem(r, c, new QStandardItem(QString::fromLatin1(rows[r][c])));
        QComboBox columns;
        columns.setModel(&model);
        // "Price" is in rows 1 and 2, and the result is 2, the later row. No match gives 0, not -1
        // as sfg_FindComboIndex gives.
        QCOMPARE(sfg_FindColComboIndex(QStringLiteral("Price"), &columns, 1), 2);
        QCOMPARE(sfg_FindColComboIndex(QStringLiteral("none"), &columns, 1), 0);
        columns.setCurrentIndex(1);
        // sfg_StripColCode reads the given model column of the current row. With no current row
        // (index -1) it returns an empty string.
        QCOMPARE(sfg_StripColCode(&columns, 2), QStringLiteral("STK910B"));
        columns.setCurrentIndex(-1);
        QCOMPARE(sfg_StripColCode(&columns, 2), QString());
    }

    void padLeft()
    {
        // Padding works only up to the width: "123" is longer than 2 and comes back whole, not
        // cut.
        QCOMPARE(sfg_PADL(QStringLiteral("7"), QLatin1Char('0'), 2), QStringLiteral("07"));
        QCOMPARE(sfg_PADL(QStringLiteral("123"), QLatin1Char('0'), 2), QStringLiteral("123"));
    }

    // The type letter picks the group to reset: empty resets all four, "S" only strings, "B" only
    // flags. The letter is compared exactly, so "s" resets nothing. Flags are reset to true, not
    // false.
    void resetParamFields_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("s");
        QTest::addColumn<bool>("i");
        QTest::addColumn<bool>("d");
        QTest::addColumn<bool>("b");
        QTest::newRow("all") << "" << true << true << true << true;
        QTest::newRow("texts") << "S" << true << false << false << false;
        QTest::newRow("flags") << "B" << false << false << false << true;
        QTest::newRow("lower case does nothing") << "s" << false << false << false << false;
    }
    void resetParamFields()
    {
        QFETCH(QString, type);
        QFETCH(bool, s);
        QFETCH(bool, i);
        QFETCH(bool, d);
        QFETCH(bool, b);
        // Only the first and last member of each group are set, so a reset that stops short of the
        // end of a group fails the check.
        gSParam1 = gSParam15 = QStringLiteral("x");
        gIParam1 = gIParam12 = 5;
        gDParam1 = gDParam12 = 2.5;
        gBParam1 = gBParam6 = false;
        sfg_ResetParamFields(type);
        QCOMPARE(gSParam1.isEmpty() && gSParam15.isEmpty(), s);
        QCOMPARE(gIParam1 == 0 && gIParam12 == 0, i);
        QCOMPARE(gDParam1 == 0 && gDParam12 == 0, d);
        QCOMPARE(gBParam1 && gBParam6, b);
    }

    void clearGrid()
    {
        // Row 0 holds the column titles, and cell takes the column first, then the row.
        HiddenTable t({{QStringLiteral("A"), 10}, {QStringLiteral("B"), 10}});
        t.setCell(0, 1, QStringLiteral("x"));
        // With both flags false, data cells are blanked, but the title row and the row count stay.
        sfg_ClearGrid(t, false, false);
        QCOMPARE(t.rowCount(), 2);
        QCOMPARE(t.cell(0, 1), QString());
        QCOMPARE(t.cell(0, 0), QStringLiteral("A"));
        // The first of the five calls reuses the blank row 1 and the other four append, which
        // gives six rows.
        for (int r = 0; r < 5; ++r)
            t.setCell(1, t.addDataRow(), QStringLiteral("v%1").arg(r));
        QCOMPARE(t.rowCount(), 6);
        t.setRowColor(3, Qt::red);
        // With both flags true, the table shrinks from six rows to three, the cells are blanked
        // and the row colours dropped. The next addDataRow then appends at row 3 instead of
        // filling blank row 1 or 2.
        sfg_ClearGrid(t, true, true);
        QCOMPARE(t.rowCount(), 3);
        QCOMPARE(t.cell(1, 1), QString());
        QCOMPARE(t.cell(1, 2), QString());
        QVERIFY(!t.rowColor(3).isValid());
        QCOMPARE(t.addDataRow(), 3);
    }

    void roundTo_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("places");
        QTest::addColumn<double>("rounded");
        // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. In the same way 0.125
        // becomes 0.12 and 0.375 becomes 0.38.
        QTest::newRow("2.5 to even") << 2.5 << 0 << 2.0;
        QTest::newRow("3.5 to even") << 3.5 << 0 << 4.0;
        QTest::newRow("0.125") << 0.125 << 2 << 0.12;
        QTest::newRow("0.375") << 0.375 << 2 << 0.38;
        QTest::newRow("-0.125") << -0.125 << 2 << -0.12;
        // A negative place count is taken as its absolute value, so -2 rounds to two places.
        QTest::newRow("negative places") << 0.375 << -2 << 0.38;
        // The decimal 1.005 is stored as a double a little below 1.005, so it rounds down to 1.00.
        // 1234.565 is stored a little above and rounds up to 1234.57.
        QTest::newRow("1.005 lies below") << 1.005 << 2 << 1.0;
        QTest::newRow("four places") << 1.23456 << 4 << 1.2346;
        QTest::newRow("stored above the half") << 1234.565 << 2 << 1234.57;
    }
    void roundTo()
    {
        QFETCH(double, value);
        QFETCH(int, places);
        QFETCH(double, rounded);
        QCOMPARE(sfg_RoundTo(value, places), rounded);
    }

    void roundToKeepsTheCallersRoundingMode()
    {
        // Under upward rounding 0.125 still becomes 0.12, and the caller's mode is still set
        // afterwards.
        std::fesetround(FE_UPWARD);
        QCOMPARE(sfg_RoundTo(0.125, 2), 0.12);
        QCOMPARE(std::fegetround(), FE_UPWARD);
        std::fesetround(FE_TONEAREST);
        // Up to 20 places are accepted; 21 raises RangeError.
        QCOMPARE(sfg_RoundTo(1.5, 20), 1.5);
        QVERIFY_THROWS_EXCEPTION(RangeError, sfg_RoundTo(1.5, 21));
    }

    // The whole text is trimmed, then split on '+'. Each non-empty piece, with its own blanks
    // kept, becomes one AND LIKE clause on T0 and the given field. Empty pieces are skipped, at
    // most five clauses are built, and single quotes are doubled. A text with no pieces gives an
    // empty string.
    void splitPlusKeyWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sql");
        QTest::newRow("two words")
            << "red+shirt"
            << " AND (T0.Description1 LIKE '%red%') AND (T0.Description1 LIKE '%shirt%')";
        QTest::newRow("inner blanks kept")
            << " red + shirt "
            << " AND (T0.Description1 LIKE '%red %') AND (T0.Description1 LIKE '% shirt%')";
        QTest::newRow("leading plus") << "+red"
                                      << " AND (T0.Description1 LIKE '%red%')";
        QTest::newRow("empty piece")
            << "a++b"
            << " AND (T0.Description1 LIKE '%a%') AND (T0.Description1 LIKE '%b%')";
        QTest::newRow("five words at most")
            << "a+b+c+d+e+f"
            << " AND (T0.Description1 LIKE '%a%') AND (T0.Description1 LIKE '%b%') AND "
               "(T0.Description1 LIKE '%c%') AND (T0.Description1 LIKE '%d%') AND "
               "(T0.Description1 LIKE '%e%')";
        QTest::newRow("quote doubled") << "o'neil"
                                       << " AND (T0.Description1 LIKE '%o''neil%')";
        QTest::newRow("plus alone") << "+"
                                    << "";
    }
    void splitPlusKeyWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, sql);
        QCOMPARE(sfg_SplitPlusKeyWords(text, QStringLiteral("Description1")), sql);
    }
};

// QTEST_MAIN creates a QApplication, which the QComboBox widgets in comboSearches need.
QTEST_MAIN(tst_SysFuncGlobal)
#include "tst_SysFuncGlobal.moc"
