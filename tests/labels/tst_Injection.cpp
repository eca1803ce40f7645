// Hostile text typed or scanned where the program looks things up: every
// value reaches the database as a value, never as part of the statement.
#include "data/DataULVQ.h"
#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysLoadData.h"
#include "labels/LVQ200.h"
#include "labels/STK910Print.h"
#include "labels/SysSTKFindItem.h"
#include "platform/sql/Query.h"
#include "tests/support/DialogScript.h"
#include "tests/support/SqlTestSupport.h"
#include "tests/support/TillSession.h"
#include "ui_LVQ200.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace
{

using Lookup = std::function<void(const QString &value)>;

// Puts the hostile value in every text cell, trimmed to 25 characters for the stock code and 20
// for the barcode; prices and counts are fixed, so only the text varies.
LabelLine hostileLine(const QString &value)
{
    LabelLine l;
    l.setCell(LabelLine::StockCode, value.left(25));
    l.setCell(LabelLine::Description, value);
    l.setCell(LabelLine::SellExcl, QStringLiteral("8.70"));
    l.setCell(LabelLine::SellIncl, QStringLiteral("10.00"));
    l.setCell(LabelLine::Units, QStringLiteral("1"));
    l.setCell(LabelLine::NoOfLabels, QStringLiteral("1"));
    l.setCell(LabelLine::Barcode, value.left(20));
    return l;
}

// The GRV window's search panel: F2 searches by GRV number, F3 by document.
void searchGrvs(Qt::Key key, const QString &value)
{
    // The dialog must be the active window so the key click sent to the focus widget reaches its
    // search shortcut.
    TfrmLVQ200 dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClick(QApplication::focusWidget(), key);
    QVERIFY(dlg.ui->pnlSearch->isVisible());
    dlg.ui->edSearchText->setText(value);
    QTest::keyClick(dlg.ui->edSearchText, Qt::Key_Return);
    // A hostile value must match no GRV, so the grid stays empty.
    QCOMPARE(dlg.ui->cxGrid1->rowCount(), 0);
}

} // namespace

Q_DECLARE_METATYPE(Lookup)

class tst_Injection : public QObject
{
    Q_OBJECT
    std::unique_ptr<TillSession> m_till;
    // Receives the PDF written by the label-run lookup.
    QTemporaryDir m_out;

    // Row counts of the tables a hostile value would go for.
    QString counts()
    {
        // SysUser is counted through the till session, the other four tables through
        // gData->Lumivar; joining them with '|' lets one comparison cover all five.
        QString out = m_till->rows(QStringLiteral("SELECT COUNT(*) FROM SysUser"));
        for (const char *table : {"STKMaster", "CRDMaster", "STKGRVHead", "STKPrice"})
            out += u'|' + SqlTestSupport::rows(
                              gData->Lumivar,
                              QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        return out;
    }

private slots:
    // One session serves every data row; both starting it and connecting the main database must
    // succeed.
    void initTestCase()
    {
        m_till = std::make_unique<TillSession>();
        QVERIFY(m_till->ok());
        QVERIFY(m_till->connectMain());
    }
    void cleanupTestCase() { m_till.reset(); }

    void valuesStayValues_data()
    {
        QTest::addColumn<Lookup>("lookup");
        QTest::addColumn<QString>("value");

        // Each lookup asserts the hostile value finds nothing: an empty name or description, item
        // 0, no sell price, zero stock, an empty GRV grid, or a label run that still prints.
        const QList<QPair<const char *, Lookup>> lookups{
            {"creditor name",
             [](const QString &v) { QCOMPARE(sld_Get_CreditorName(v), QString()); }},
            {"tender description",
             [](const QString &v) { QCOMPARE(sld_GetTenderDesc(v), QString()); }},
            {"stock item", [](const QString &v) { QCOMPARE(sfi_FindStockItem(v), 0); }},
            {"sell price",
             [](const QString &v) {
                 // The hostile value is passed as both of the first two arguments.
                 QVERIFY(!sfi_GetSellPrice(v, v, QStringLiteral("01"), QString(), QString()));
             }},
            {"on-hand stock",
             [](const QString &v) {
                 QCOMPARE(sfi_GetOnhandStock(v, v, QString(), QString()), 0.0);
             }},
            {"GRV search by number", [](const QString &v) { searchGrvs(Qt::Key_F2, v); }},
            {"GRV search by document", [](const QString &v) { searchGrvs(Qt::Key_F3, v); }},
            {"label run",
             [this](const QString &v) {
                 LabelPrintOptions o;
                 o.labelType = QStringLiteral("S");
                 o.reportName = QStringLiteral("LBLSHELF");
                 o.pdfFile = m_out.filePath(QStringLiteral("labels.pdf"));
                 // Dialogs raised during the print are scripted with the answer true.
                 DialogScript answers({true});
                 // The label is written as a PDF into the temporary directory and must report
                 // Printed.
                 QCOMPARE(stk910_PrintLabels({hostileLine(v)}, o), LabelPrintResult::Printed);
             }},
        };
        // An apostrophe inside a name, a statement terminator, an always-true condition, a comment
        // marker and a closing bracket before a delete.
        const QStringList values{
            QStringLiteral("O'Brien"),
            QStringLiteral("x'; DROP TABLE STKMaster; --"),
            QStringLiteral("' OR '1'='1"),
            QStringLiteral("A1 -- the rest is gone"),
            QStringLiteral("'); DELETE FROM SysUser; --"),
        };
        // Every lookup is paired with every value: 8 lookups by 5 values gives 40 rows.
        for (const auto &lookup : lookups)
            for (const QString &value : values)
                QTest::addRow("%s: %s", lookup.first, qPrintable(value)) << lookup.second << value;
    }
    void valuesStayValues()
    {
        QFETCH(Lookup, lookup);
        QFETCH(QString, value);
        // The same company and branch globals are set for every row, whatever an earlier row left
        // behind.
        gCO = QStringLiteral("01");
        gSTKBranch = QStringLiteral("01");
        gCRDBranch = QStringLiteral("01");
        // Counts taken before the lookup must match those after it: no row added or removed in any
        // of the five tables.
        const QString before = counts();
        // The scripted dialogs record error messages; a value reaching the statement text would
        // show one, so none may appear.
        DialogScript dialogs({true});
        lookup(value);
        QCOMPARE(dialogs.errors().size(), 0);
        QCOMPARE(counts(), before);
    }
};

QTEST_MAIN(tst_Injection)
#include "tst_Injection.moc"
