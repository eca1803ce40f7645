// SQL Server's LIKE, date conversion and number formats, as the embedded
// engine gives them.
#include "platform/sql/SqlFunctions.h"

#include <QtTest>

#include <sqlite3.h>

using namespace sqlsrv;

// Checks helpers that reproduce SQL Server behaviour: likeMatch, convertDateTime with style 111,
// formatNumber and formatInteger, and the client and server float texts. It also checks scalar
// functions registered into an in-memory SQLite database.
class tst_SqlFunctions : public QObject
{
    Q_OBJECT
private slots:
    // Matching ignores case, including accented capitals, but a plain letter does not match its
    // accented form. Brackets form classes and ranges, and "[^...]" negates them. "[[]" is a
    // literal bracket, and an unclosed "[" is taken literally. Trailing blanks of the value are
    // ignored, while blanks in the pattern must be matched, so "abc " fails against "abc" but "%c
    // " matches "abc   ".
    void like_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escape");
        QTest::addColumn<bool>("matches");

        QTest::newRow("contains, any case") << "%BOLT%"
                                            << "Steel bolt M8"
                                            << "" << true;
        QTest::newRow("starts with") << "12%"
                                     << "123"
                                     << "" << true;
        QTest::newRow("starts with, no") << "12%"
                                         << "312"
                                         << "" << false;
        QTest::newRow("one character") << "A_00"
                                       << "A100"
                                       << "" << true;
        QTest::newRow("one character, not none") << "A_100"
                                                 << "A100"
                                                 << "" << false;
        QTest::newRow("class") << "[ab]%"
                               << "b200"
                               << "" << true;
        QTest::newRow("range") << "[0-9]%"
                               << "7up"
                               << "" << true;
        QTest::newRow("negated class") << "[^0-9]%"
                                       << "7up"
                                       << "" << false;
        QTest::newRow("bracket as literal") << "A[[]1]"
                                            << "A[1]"
                                            << "" << true;
        QTest::newRow("class is not literal") << "A[1]"
                                              << "A[1]"
                                              << "" << false;
        QTest::newRow("unclosed bracket is literal") << "A[1"
                                                     << "A[1"
                                                     << "" << true;
        QTest::newRow("accents kept apart") << "%e%"
                                            << "Café"
                                            << "" << false;
        QTest::newRow("accented capitals fold") << "%É%"
                                                << "café"
                                                << "" << true;
        // The escape character makes the next pattern character literal. So "100!%" with '!' needs
        // a real percent sign, and "1000" fails.
        QTest::newRow("escaped percent") << "100!%"
                                         << "100%"
                                         << "!" << true;
        QTest::newRow("escaped percent, no") << "100!%"
                                             << "1000"
                                             << "!" << false;
        QTest::newRow("empty pattern") << ""
                                       << ""
                                       << "" << true;
        QTest::newRow("the text's trailing blanks ignored") << "abc"
                                                            << "abc  "
                                                            << "" << true;
        QTest::newRow("the pattern's trailing blank counts") << "abc "
                                                             << "abc"
                                                             << "" << false;
        QTest::newRow("the pattern's trailing blank met") << "%c "
                                                          << "abc   "
                                                          << "" << true;
        QTest::newRow("a blank inside counts") << "a%c"
                                               << "a b "
                                               << "" << false;
    }

    void like()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, value);
        QFETCH(QString, escape);
        QFETCH(bool, matches);
        // A row with no escape character passes a null QChar.
        QCOMPARE(likeMatch(pattern, value, escape.isEmpty() ? QChar() : escape.at(0)), matches);
    }

    void convertDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: refused

        // Input uses the yyyy/mm/dd shape of style 111, with an optional time, one-digit parts and
        // AM/PM. A fraction of a second is padded to milliseconds, so ".5" becomes ".500". A blank
        // string, or a time alone, takes the date 1900-01-01. A month of 13, 29 February in a
        // non-leap year, hour 24, a date before the range such as 1752/12/31, and words are
        // refused.
        QTest::newRow("date and time") << "2024/03/07 23:59:59"
                                       << "2024-03-07 23:59:59.000";
        QTest::newRow("date only") << "2024/03/07"
                                   << "2024-03-07 00:00:00.000";
        QTest::newRow("one-digit month and day") << "2024/3/7 8:05"
                                                 << "2024-03-07 08:05:00.000";
        QTest::newRow("milliseconds") << "2024/03/07 10:00:00.5"
                                      << "2024-03-07 10:00:00.500";
        QTest::newRow("afternoon") << "2024/03/07 1:00 PM"
                                   << "2024-03-07 13:00:00.000";
        QTest::newRow("blank") << "  "
                               << "1900-01-01 00:00:00.000";
        QTest::newRow("time alone") << " 08:15:00"
                                    << "1900-01-01 08:15:00.000";
        QTest::newRow("no such month") << "2024/13/01"
                                       << "";
        QTest::newRow("no such day") << "2023/02/29"
                                     << "";
        QTest::newRow("before the range") << "1752/12/31"
                                          << "";
        QTest::newRow("no such hour") << "2024/03/07 24:00:00"
                                      << "";
        QTest::newRow("words") << "yesterday"
                               << "";
    }

    void convertDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto result = sqlsrv::convertDateTime(text, 111);
        // A refusal is an empty optional. value_or turns it into an empty string, which matches
        // the empty expectation.
        QCOMPARE(result.value_or(QString()), expected);
    }

    void formatNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");

        // N groups thousands and defaults to two decimals. F does not group, and the letter's case
        // does not matter. Rounding is half away from zero on the decimal digits, so 2.675 gives
        // 2.68 and -2.5 gives -3. 999.995 carries to 1,000.00, and a negative that rounds to zero
        // loses its sign.
        QTest::newRow("N2") << 1234.5 << "N2"
                            << "1,234.50";
        QTest::newRow("N0 rounds half away") << 2.5 << "N0"
                                             << "3";
        QTest::newRow("N0 negative half") << -2.5 << "N0"
                                          << "-3";
        QTest::newRow("N2 on the decimal digits") << 2.675 << "N2"
                                                  << "2.68";
        QTest::newRow("N default two") << 1000000.0 << "N"
                                       << "1,000,000.00";
        QTest::newRow("N3 small") << 0.0005 << "N3"
                                  << "0.001";
        QTest::newRow("negative zero") << -0.001 << "N2"
                                       << "0.00";
        QTest::newRow("carry into a new digit") << 999.995 << "N2"
                                                << "1,000.00";
        QTest::newRow("F fixed") << 1234.5 << "F1"
                                 << "1234.5";
        QTest::newRow("lower case n") << 12.0 << "n1"
                                      << "12.0";
    }

    void formatNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // "?" marks an empty optional, which means the format was refused.
        QCOMPARE(sqlsrv::formatNumber(value, format).value_or(QStringLiteral("?")), expected);
    }

    // There are two failure shapes. D zero-pads integers to the given width after the sign, so -42
    // with D5 gives -00042. On a double, D returns a present optional holding a null QString,
    // which stands for NULL. An unknown custom pattern returns no value at all.
    void formatEdges()
    {
        QCOMPARE(formatInteger(1234567, QStringLiteral("N0")).value(), QStringLiteral("1,234,567"));
        QCOMPARE(formatInteger(-42, QStringLiteral("D5")).value(), QStringLiteral("-00042"));
        QVERIFY(sqlsrv::formatNumber(1.5, QStringLiteral("D2")).value().isNull());   // NULL
        QVERIFY(!sqlsrv::formatNumber(1.5, QStringLiteral("#,##0.00")).has_value()); // unknown
    }

    void floatTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("server");

        // The client text drops the binary noise of products such as 0.1*3 and 0.1*100, and
        // switches to E notation at 1E-6 and at 1E15. The server text keeps six significant digits
        // with a three-digit exponent, so 1234567 becomes 1.23457e+006 and 0.00001 becomes 1e-005.
        QTest::newRow("whole") << 2.0 << "2"
                               << "2";
        QTest::newRow("half") << 12.5 << "12.5"
                              << "12.5";
        QTest::newRow("binary noise") << 0.1 * 3 << "0.3"
                                      << "0.3";
        QTest::newRow("ten from a product") << 0.1 * 100 << "10"
                                            << "10";
        QTest::newRow("small") << 0.00001 << "0.00001"
                               << "1e-005";
        QTest::newRow("smaller") << 0.000001 << "1E-6"
                                 << "1e-006";
        QTest::newRow("large") << 1234567.0 << "1234567"
                               << "1.23457e+006";
        QTest::newRow("negative") << -3.25 << "-3.25"
                                  << "-3.25";
        QTest::newRow("beyond 15 digits") << 1e15 << "1E15"
                                          << "1e+015";
    }

    void floatTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, client);
        QFETCH(QString, server);
        QCOMPARE(clientFloatText(value), client);
        QCOMPARE(serverFloatText(value), server);
    }
    // '+' and '-' as the server decides them once the row is read (its type
    // precedence, the integer range), and the server's case mapping; a
    // refusal reads as its message.
    void serverFunctions_data()
    {
        // Each expression runs as a SELECT through evaluate. The expected value is either the text
        // the engine returns or its error message.
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("expected");
        const QString overflow =
            QStringLiteral("Arithmetic overflow error converting expression to data type bigint.");
        // SQL Server refuses a sum beyond the integer range instead of wrapping.
        QTest::newRow("largest") << "mssql_add(9223372036854775806, 1)"
                                 << "9223372036854775807";
        QTest::newRow("past the largest") << "mssql_add(9223372036854775807, 1)" << overflow;
        // The smallest bigint is written as -9223372036854775807 - 1 because SQLite reads the
        // literal 9223372036854775808 as a real, not an integer.
        QTest::newRow("past the smallest") << "mssql_add(-9223372036854775807 - 1, '-1')"
                                           << overflow;
        QTest::newRow("below the smallest") << "mssql_sub(-9223372036854775807, 2)" << overflow;
        QTest::newRow("text and number") << "mssql_add('5', 7)"
                                         << "12";
        // Type precedence.
        QTest::newRow("int + text") << "mssql_add(49, '21')" << "70";
        // Against an integer operand, text is trimmed and converted to int, and empty text counts
        // as 0. Exponent text such as '1e3' is refused there. Against a float operand, the same
        // text converts to float, so '1e3' + 0.5 gives 1000.5.
        QTest::newRow("text + int, blanks around") << "mssql_add(' 21 ', 49)" << "70";
        QTest::newRow("empty text is 0") << "mssql_add('', 49)" << "49";
        QTest::newRow("word + int") << "mssql_add('x', 1)"
                                    << "Conversion failed when converting the varchar value 'x' "
                                       "to data type int.";
        QTest::newRow("exponent text + int")
            << "mssql_add('1e3', 1)"
            << "Conversion failed when converting the varchar value '1e3' to data type int.";
        QTest::newRow("text + float") << "mssql_add('1e3', 0.5)" << "1000.5";
        QTest::newRow("word + float") << "mssql_add('inf', 0.5)"
                                      << "Error converting data type varchar to float.";
        // Two texts concatenate under '+', so '4' + '21' gives '421', while '-' refuses them.
        QTest::newRow("text + text") << "mssql_add('4', '21')" << "421";
        QTest::newRow("int - text") << "mssql_sub(49, '21')" << "28";
        QTest::newRow("text - text") << "mssql_sub('4', '21')"
                                     << "Operand data type varchar is invalid for subtract "
                                        "operator.";
        // Case mapping.
        QTest::newRow("UPPER, ASCII") << "upper('abc-xyz 09')" << "ABC-XYZ 09";
        QTest::newRow("UPPER, accents") << "upper('àéîõü ÿ')" << "ÀÉÎÕÜ Ÿ";
        QTest::newRow("UPPER, Greek and Cyrillic") << "upper('αβγ жз')" << "ΑΒΓ ЖЗ";
        // Case mapping is one character for one. ß and the ﬁ ligature have no single-character
        // capital, so they stay as they are.
        QTest::newRow("UPPER, one for one") << "upper('ß ﬁ')" << "ß ﬁ";
        QTest::newRow("LOWER, accents") << "lower('ÀÉÎÕÜ Straße')" << "àéîõü straße";
        // A NULL column reads back as an empty string, so quote() is used to tell NULL apart from
        // empty text.
        QTest::newRow("UPPER of null") << "quote(upper(NULL))" << "NULL";
    }

    void serverFunctions()
    {
        QFETCH(QString, expr);
        QFETCH(QString, expected);
        QCOMPARE(evaluate(expr), expected);
    }

private:
    // The value of one expression on a fresh engine, or its error message.
    static QString evaluate(const QString &expr)
    {
        // A fresh in-memory database per expression keeps registrations and state from carrying
        // over between rows. "no engine" marks a failure to open it or to register the functions.
        sqlite3 *db = nullptr;
        if (sqlite3_open(":memory:", &db) != SQLITE_OK || !registerFunctions(db))
            return QStringLiteral("no engine");
        sqlite3_stmt *st = nullptr;
        QString actual;
        // If prepare fails or the step returns no row, the engine's error message becomes the
        // result. This is how the functions' refusals reach the expected text.
        if (sqlite3_prepare_v2(db, ("SELECT " + expr).toUtf8().constData(), -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            actual = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        else
            actual = QString::fromUtf8(sqlite3_errmsg(db));
        // sqlite3_finalize on a null statement is a no-op, so this runs even when prepare failed.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return actual;
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_SqlFunctions)
#include "tst_SqlFunctions.moc"
