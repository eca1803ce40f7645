// The GRV document: the rows of its four tables, the template asked for,
// failures, and the demo GRV rendered to PDF.
#include "reports/repSTK299RB.h"

#include "data/DataULVQ.h"
#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/VclText.h"
#include "platform/machine/WinPath.h"
#include "reports/REP000.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TillSession.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace
{

// Set in initTestCase and cleared in cleanupTestCase; the helpers below and the spy's callback
// reach the till session through it, so they work only between those two slots.
TillSession *g_till = nullptr;

// Fixture statements go to the main database connection, from which the report reads the GRV.
void mainExec(const QString &sql)
{
    gData->Lumivar.execute(sql);
}

// The report's working tables live on the till connection, so they are read here, as '|'-joined
// fields and ';'-joined rows.
QString tillRows(const QString &sql)
{
    return g_till->rows(sql);
}

// The till's temporary tables are listed in sqlite_temp_master; any name starting #STK299RB means
// a run left one of its tables behind.
bool anyTable()
{
    return !tillRows(QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'table' AND "
                                    "name LIKE '#STK299RB%'"))
                .isEmpty();
}

// What the report window was asked for, and the tables as it saw them.
struct Seen {
    // Each report name the window was opened with, one entry per opening, so a run that opened it
    // twice would show two.
    QStringList reports;
    // The rows of the detail, return, serial and header tables, read at the moment the window
    // opened.
    QString detail, returns, serials, header;
};

// Answers the report window, noting the template and the rows it would read.
class ReportSpy
{
public:
    // The column lists default to what most slots check; slots that look at other columns pass
    // their own, and the header table is read without ORDER BY.
    explicit ReportSpy(const QString &detailColumns =
                           QStringLiteral("PrintCode, PriceCode, DiscDesc, RecvPrice, RecvTotal"),
                       const QString &headerColumns = QStringLiteral(
                           "Name, GRVLines, GRVLineDiscounts, WHName, BuyerCode, BuyerName"))
        : m_dialogs({}, 0)
    {
        // The responder answers every dialog raised while the spy exists; the callback reaches
        // seen, errors and the PDF fields through the spy itself, so those fields fill in during
        // the run.
        m_responder = std::make_unique<ScopedDialogResponder>([=](const DialogRequest &r) {
            // Only a report window counts as a report; any other request, such as an error
            // message, lands in errors. The tables are read here because the run drops them once
            // the window returns, as the flags slot checks.
            if (r.kind == DialogKind::Window)
                if (auto *frm = qobject_cast<TfrmREP000 *>(r.window)) {
                    seen.reports << frm->xRepName;
                    seen.detail = tillRows(QStringLiteral("SELECT ") + detailColumns +
                                           QStringLiteral(" FROM #STK299RBDT ORDER BY RecID"));
                    seen.returns = tillRows(QStringLiteral(
                        "SELECT STOCKCODE, RECVQTY, RECVPRICE FROM #STK299RBRTN ORDER BY RecID"));
                    seen.serials = tillRows(QStringLiteral(
                        "SELECT StockCode, SerialNo FROM #STK299RBRSR ORDER BY RecID"));
                    seen.header = tillRows(QStringLiteral("SELECT ") + headerColumns +
                                           QStringLiteral(" FROM #STK299RBHD"));
                    // A PDF is rendered only when a slot set pdfFile before the run; a failure
                    // leaves its text in pdfError.
                    if (!pdfFile.isEmpty())
                        frm->runToPdf(pdfFile, &pdfError);
                    return 0;
                }
            errors << r;
            return 0;
        });
    }

    Seen seen;
    QList<DialogRequest> errors;
    // Set by a slot before the run; pdfError stays empty when rendering succeeds.
    QString pdfFile, pdfError;

private:
    // Declared before the responder, so the responder is destroyed first when the spy goes.
    DialogScript m_dialogs;
    std::unique_ptr<ScopedDialogResponder> m_responder;
};

// Fills the report's global inputs for one run; type and branch are fixed, the flag defaults are
// "N" and multi-currency is left empty, which the flags rows treat as off.
void request(int grvNo, const QString &account, const QString &sizes = QStringLiteral("N"),
             const QString &serials = QStringLiteral("N"), const QString &mc = QString())
{
    repB_GRVNo = grvNo;
    repB_Account = account;
    repB_TxTp = QStringLiteral("STKGRV");
    repB_Branch = QStringLiteral("01");
    repB_PrtSizes = sizes;
    repB_PrtSerials = serials;
    repB_PrtMultiCurrency = mc;
}

// Inserted once, in order, on the main connection. Beyond the cases listed inside, the FXA
// receipts 9050, 9200 and the STKRTN 9300 decide the previous receipt: standardRows expects 9200
// at price 11 (1.1 in the GRV currency). GRV 9400's line totals add up: at home 132.24 + 115 +
// 32.2 + 46 − 9.2 for the return = 316.24, its GRVTotalIncl, and in its currency 66.12 + 57.5 +
// 16.1 + 23 − 4.6 = 158.12, half of that.
const char *kFixture[] = {
    "INSERT INTO CRDMaster (CO, Branch, Account, Name, BusAddress1, BusPostCode) VALUES "
    "('01', '01', 'CAPOS', 'O''Brien Hardware', '1 Main Road', '7700')",
    "INSERT INTO STKGRVHead (CO, Branch, TxTp, GRVNo, Account, GRVDate, DocNo, TaxIndicator, "
    "DocTotalExcl, DocTotalIncl, DocTax, GRVTotalExcl, GRVTotalIncl, GRVTax, GRVDiscount, "
    "CCYCode, CCYRate) VALUES ('01', '01', 'STKGRV', 9100, 'CAPOS', '2026/12/01', "
    "'INV-0123456789-01234', 'I', 100, 115, 10, 100, 115, 15, 4, 'USD', 10)",
    // 1 two prices; 2 discount 5 with two discounts (and a price that must not show);
    // 3 discount 5 without discounts; 4 negative discount; 5 return; 6 "y" is no
    // return, 55 characters; 7 link code of blanks.
    "INSERT INTO STKGRVDetl (CO, Branch, TxTp, GRVNo, LineNo, StockCode, LinkCode, "
    "Description1, RecvQty, RecvFreeQty, RecvPrice, RecvDiscount, RecvTax, RecvTotal, "
    "RecvDocCharges, RecvDocDisc, RecvCCYPrice, RecvCCYDiscount, RecvCCYTax, RecvCCYTotalIncl, "
    "RecvCCYTotalExcl, ReturnLine, RecvCases, InvCases, ScaleType, SizeItem) VALUES "
    "('01', '01', 'STKGRV', 9100, 1, 'FXA', '', 'ITEM A', 2, 1, 10, 0, 3, 23, 5, 1, 1, 0, 0.3, "
    "2.3, 2, 'N', 1, 1, 'N', 'N'),"
    "('01', '01', 'STKGRV', 9100, 2, 'FXB', 'FXB-L', 'ITEM B', 1, 0, 20, 5, 2.25, 17.25, 0, 0, 2, "
    "0.5, 0.2, 1.7, 1.5, 'N', 0, 0, 'N', 'N'),"
    "('01', '01', 'STKGRV', 9100, 3, 'FXC', '', 'ITEM C', 1, 0, 30, 5, 3.75, 28.75, 0, 0, 3, "
    "0.5, 0.4, 2.9, 2.5, 'N', 0, 0, 'N', 'N'),"
    "('01', '01', 'STKGRV', 9100, 4, 'FXD', '', 'ITEM D', 1, 0, 40, -2, 6.3, 48.3, 0, 0, 4, -0.2, "
    "0.6, 4.8, 4.2, 'N', 0, 0, 'N', 'N'),"
    "('01', '01', 'STKGRV', 9100, 5, 'FXE', '', 'ITEM E', 3, 0, 50, 0, 22.5, 172.5, 0, 0, 5, 0, "
    "2.3, 17.3, 15, 'Y', 0, 0, 'N', 'N'),"
    "('01', '01', 'STKGRV', 9100, 6, 'FXF', '', "
    "'ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABC', 1, 0, 60, 0, 9, 69, 0, 0, 6, 0, "
    "0.9, 6.9, 6, 'y', 0, 0, 'N', 'N'),"
    "('01', '01', 'STKGRV', 9100, 7, 'FXG', '   ', 'ITEM G', 1, 0, 70, 0, 10.5, 80.5, 0, 0, 7, 0, "
    "1, 8, 7, 'N', 0, 0, 'N', 'N')",
    "INSERT INTO STKGRVDPrice (CO, Branch, TxTp, GRVNo, StockCode, LinkCode, PriceCode, "
    "Description, Excl, Incl, MUP, GP, OldExcl, OldIncl) VALUES "
    "('01', '01', 'STKGRV', 9100, 'FXA', '', '02', 'Trade', 17.39, 20, 50, 33.33, 15, 17.25),"
    "('01', '01', 'STKGRV', 9100, 'FXA', '', '01', 'Retail', 21.74, 25, 60, 37.5, 20, 23),"
    "('01', '01', 'STKGRV', 9100, 'FXB', 'FXB-L', '01', 'Retail', 30, 34.5, 50, 33.33, 0, 0),"
    "('01', '01', 'STKGRV', 9100, 'FXC', '', '01', 'Retail', 40, 46, 50, 33.33, 0, 0)",
    "INSERT INTO STKGRVDDisc (CO, Branch, GRVNo, StockCode, LinkCode, SeqNo, Description, "
    "DiscType, DiscValue, Discount, DiscountIncl, CCYTotal, CCYRate) VALUES "
    "('01', '01', 9100, 'FXB', 'FXB-L', 2, 'Settlement', 'V', 2, 2, 2.3, 0.2, 0),"
    "('01', '01', 9100, 'FXB', 'FXB-L', 1, 'Trade', 'P', 30, 3, 3.45, 0.3, 10)",
    "INSERT INTO STKGRVDSer (CO, Branch, TxTp, GRVNo, StockCode, LinkCode, LineNo, SerialNo) "
    "VALUES ('01', '01', 'STKGRV', 9100, 'FXA', '', 1, 'SN-1'), "
    "('01', '01', 'STKGRV', 9100, 'FXA', '', 1, 'SN-2')",
    "INSERT INTO STKGRVDSizes (CO, Branch, TxTp, GRVNo, StockCode, LinkCode, SizeCode, Quantity, "
    "CostExcl, CostIncl) VALUES ('01', '01', 'STKGRV', 9100, 'FXC', '', 'S', 2, 10, 11.5), "
    "('01', '01', 'STKGRV', 9100, 'FXC', '', 'M', 3, 10, 11.5)",
    // Other receipts of FXA: an older GRV, a later one and a return.
    "INSERT INTO STKGRVDetl (CO, Branch, TxTp, GRVNo, LineNo, StockCode, LinkCode, GRVDate, "
    "RecvQty, RecvFreeQty, RecvPrice, RecvCCYPrice) VALUES "
    "('01', '01', 'STKGRV', 9050, 1, 'FXA', '', '2026/10/01', 4, 0, 8, 0.8),"
    "('01', '01', 'STKGRV', 9200, 1, 'FXA', '', '2026/12/10', 6, 2, 11, 1.1),"
    "('01', '01', 'STKRTN', 9300, 1, 'FXA', '', '2026/12/11', 1, 0, 99, 9.9)",
    // A header without details.
    "INSERT INTO STKGRVHead (CO, Branch, TxTp, GRVNo, Account) VALUES "
    "('01', '01', 'STKGRV', 9101, 'CAPOS')",
    // GRV 9400: FXT on two discounted lines, FXS on two sized lines with two
    // selling prices, a return of a sized item. Amounts in the GRV's currency
    // are half.
    "INSERT INTO STKGRVHead (CO, Branch, TxTp, GRVNo, Account, GRVDate, TaxIndicator, "
    "GRVTotalExcl, GRVTotalIncl, GRVTax, CCYCode, CCYRate) VALUES ('01', '01', 'STKGRV', 9400, "
    "'CAPOS', '2026/12/02', 'I', 275, 316.24, 41.24, 'USD', 2)",
    "INSERT INTO STKGRVDetl (CO, Branch, TxTp, GRVNo, LineNo, StockCode, LinkCode, "
    "Description1, RecvQty, RecvPrice, RecvDiscount, RecvTax, RecvTotal, RecvCCYPrice, "
    "RecvCCYDiscount, RecvCCYTax, RecvCCYTotalIncl, RecvCCYTotalExcl, ReturnLine, SuppCode) "
    "VALUES "
    "('01', '01', 'STKGRV', 9400, 1, 'FXT', '', 'TILE T', 12, 10, 5, 17.24, 132.24, 5, 2.5, "
    "8.62, 66.12, 57.5, 'N', 'DN-FXT'),"
    "('01', '01', 'STKGRV', 9400, 2, 'FXS', '', 'BOOT S', 5, 20, 0, 15, 115, 10, 0, 7.5, 57.5, "
    "50, 'N', 'DN-FXS'),"
    "('01', '01', 'STKGRV', 9400, 3, 'FXT', '', 'TILE T', 3, 10, 2, 4.2, 32.2, 5, 1, 2.1, 16.1, "
    "14, 'N', 'DN-FXT'),"
    "('01', '01', 'STKGRV', 9400, 4, 'FXS', '', 'BOOT S', 2, 20, 0, 6, 46, 10, 0, 3, 23, 20, "
    "'N', 'DN-FXS'),"
    "('01', '01', 'STKGRV', 9400, 5, 'FXR', '', 'RETURNED R', 1, 8, 0, 1.2, 9.2, 4, 0, 0.6, "
    "4.6, 4, 'Y', 'DN-FXR')",
    "INSERT INTO STKGRVDDisc (CO, Branch, GRVNo, StockCode, LinkCode, SeqNo, Description, "
    "DiscType, DiscValue, Discount, DiscountIncl, CCYTotal, CCYRate) VALUES "
    "('01', '01', 9400, 'FXT', '', 1, 'Trade', 'P', 10, 5, 5.75, 2.5, 2),"
    "('01', '01', 9400, 'FXT', '', 2, 'Loyalty', 'V', 2, 2, 2.3, 1, 2)",
    "INSERT INTO STKGRVDPrice (CO, Branch, TxTp, GRVNo, StockCode, LinkCode, PriceCode, "
    "Description, Excl, Incl) VALUES "
    "('01', '01', 'STKGRV', 9400, 'FXS', '', '01', 'Retail', 30, 34.5),"
    "('01', '01', 'STKGRV', 9400, 'FXS', '', '02', 'Trade', 26, 29.9)",
    "INSERT INTO STKGRVDSizes (CO, Branch, TxTp, GRVNo, StockCode, LinkCode, SizeCode, Quantity, "
    "CostExcl, CostIncl) VALUES ('01', '01', 'STKGRV', 9400, 'FXS', '', 'S', 3, 17.39, 20), "
    "('01', '01', 'STKGRV', 9400, 'FXS', '', 'M', 2, 17.39, 20), "
    "('01', '01', 'STKGRV', 9400, 'FXS', '', 'L', 2, 17.39, 20), "
    "('01', '01', 'STKGRV', 9400, 'FXR', '', '6', 1, 8, 9.2), "
    "('01', '01', 'STKGRV', 9400, 'FXR', '', '7', 0, 8, 9.2)",
    "INSERT INTO STKGRVDSer (CO, Branch, TxTp, GRVNo, StockCode, LinkCode, LineNo, SerialNo) "
    "VALUES ('01', '01', 'STKGRV', 9400, 'FXT', '', 1, 'T-1'), "
    "('01', '01', 'STKGRV', 9400, 'FXT', '', 1, 'T-2')",
};

// The text of a PDF file, page by page.
QStringList pdfPages(const QString &file)
{
    // Runs pdftotext with -layout, which keeps columns apart with blanks, and "-" to send the text
    // to standard output.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // After 20 seconds without finishing the list comes back empty, which fails the caller's
    // page-count check.
    if (!p.waitForFinished(20000))
        return {};
    // pdftotext ends each page with a form feed, so splitting on it leaves an empty last piece,
    // dropped below.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The amounts of a printed line, as the layouts write them ("-1 234.50").
QVector<double> amounts(const QString &text)
{
    // Matches an optional minus, one to three digits, any number of blank-separated groups of
    // three and exactly two decimals. The lookbehind keeps a match from starting inside another
    // number or after a dot, and the lookahead rejects a third decimal. "-1 234.50" loses its
    // blank and reads as -1234.5.
    static const QRegularExpression number(
        QStringLiteral("(?<![\\d.])-?\\d{1,3}(?: \\d{3})*\\.\\d{2}(?!\\d)"));
    QVector<double> found;
    for (auto it = number.globalMatch(text); it.hasNext();)
        found << it.next().captured().remove(QLatin1Char(' ')).toDouble();
    return found;
}

// What a GRV voucher shows: each line's block (its supplier-code row, then
// the sub-lines printed under it on the same page), the returns, and the
// total that the lines must come to.
struct Voucher {
    // One printed supplier-code row: its first word, the sixth amount on the row, and the
    // sub-lines printed after it.
    struct Block {
        QString suppCode;
        double total = 0;
        QStringList subLines;
    };
    // Blocks in print order across all pages, received lines and returns kept apart.
    QVector<Block> lines, returns;
    // Summary amounts; each stays 0 if its caption never appears.
    double totalIncl = 0, totalExcl = 0, lineDiscounts = 0;
    // Set on the first line that cannot be placed; parsing stops there.
    QString error;

    explicit Voucher(const QStringList &pages)
    {
        // State resets on every page, so a sub-line that opens a page has no block and is
        // reported: that is how a block split by a page break is caught.
        for (int page = 0; page < pages.size(); ++page) {
            bool inReturns = false;
            Block *current = nullptr;
            for (const QString &raw : pages.at(page).split(QLatin1Char('\n'))) {
                const QString t = raw.trimmed();
                // From the returns caption onward on this page, supplier-code rows count as
                // returns.
                if (t.startsWith(QLatin1String("Returns to supplier")))
                    inReturns = true;
                if (t.startsWith(QLatin1String("DN-"))) {
                    // Amounts are read after the first word, so digits in the code itself are not
                    // taken. For "DN-TIL00003 12.00 0.00 23.64 5.00 41.80 320.48" the sixth
                    // amount, 320.48, is the line total.
                    const QVector<double> a = amounts(t.section(QLatin1Char(' '), 1));
                    if (a.size() < 6) {
                        error = QStringLiteral("a line without its amounts: ") + t;
                        return;
                    }
                    QVector<Block> &list = inReturns ? returns : lines;
                    list.append({t.section(QLatin1Char(' '), 0, 0), a.at(5), {}});
                    // Return rows take no sub-lines: after one, current is null and a following
                    // sub-line is reported as an error.
                    current = inReturns ? nullptr : &list.last();
                } else if (!t.contains(QLatin1String(" / ")) &&
                           (t.startsWith(QLatin1String("Size ")) ||
                            t.startsWith(QLatin1String("Serial number ")) ||
                            t.startsWith(QLatin1String("Selling price ")) ||
                            t.startsWith(QLatin1String("Discount ")))) {
                    if (!current) {
                        error =
                            QStringLiteral("page %1 begins with a sub-line: ").arg(page + 1) + t;
                        return;
                    }
                    // simplified() collapses runs of blanks, so the expected sub-lines are written
                    // with single blanks.
                    current->subLines << t.simplified();
                } else {
                    // The summary: an amount after its caption, several captions a line.
                    const auto after = [&t](const char *caption, double &value) {
                        // The caption may sit anywhere in the line; the first amount after it is
                        // taken, a caption with no amount sets 0, and a later line with the same
                        // caption overwrites. In "Total excl 4 200.00 Total incl 4 830.00" the two
                        // captions read 4200 and 4830.
                        const int at = t.indexOf(QLatin1String(caption));
                        if (at >= 0)
                            value = amounts(t.mid(at)).value(0);
                    };
                    after("Total incl", totalIncl);
                    after("Total excl", totalExcl);
                    after("Line discounts", lineDiscounts);
                }
            }
        }
    }
};

// A trigger that refuses the rows of `table` that meet `when`.
QString refusal(const QString &table, const QString &when)
{
    // The counter gives each trigger a new name for the life of the process, so planting triggers
    // again later never clashes. RAISE(ABORT) makes the insert fail with the text "row refused",
    // which the refusal slots look for. The condition is raw SQL over NEW, the row being inserted;
    // 1 refuses every row.
    static int n = 0;
    return QStringLiteral("CREATE TEMP TRIGGER refuse_%1 BEFORE INSERT ON [#%2] WHEN %3 BEGIN "
                          "SELECT RAISE(ABORT, 'row refused'); END")
        .arg(++n)
        .arg(table, when);
}

// The hook lambdas capture nothing, so the trigger statements reach them through this list.
QStringList g_refusals; // planted once the tables exist

} // namespace

class tst_repSTK299RB : public QObject
{
    Q_OBJECT
    std::unique_ptr<TillSession> m_till;

private slots:
    // Opens the till session and the main connection, loads the fixture, and builds GRV 9500.
    void initTestCase()
    {
        m_till = std::make_unique<TillSession>();
        QVERIFY(m_till->ok());
        QVERIFY(m_till->connectMain());
        g_till = m_till.get();
        gSTKBranch = gCRDBranch = QStringLiteral("01");
        for (const char *sql : kFixture)
            mainExec(QLatin1String(sql));
        // GRV 9500: a line of three sizes, thirty times over several pages.
        QStringList lines;
        // Each line: quantity 7 at 20 is 140 excl, tax 21, total 161. Thirty lines give 4200, 630
        // and 4830, the header's totals, and the sizes S 3, M 2 and L 2 add up to each line's 7.
        for (int i = 1; i <= 30; ++i)
            lines << QStringLiteral("('01', '01', 'STKGRV', 9500, %1, 'FXS', '', 'BOOT S', 7, 20, "
                                    "21, 161, 'N', 'DN-FXS')")
                         .arg(i);
        mainExec(QStringLiteral("INSERT INTO STKGRVHead (CO, Branch, TxTp, GRVNo, Account, "
                                "TaxIndicator, GRVTotalExcl, GRVTotalIncl, GRVTax, CCYRate) VALUES "
                                "('01', '01', 'STKGRV', 9500, 'CAPOS', 'I', 4200, 4830, 630, 1)"));
        mainExec(QStringLiteral("INSERT INTO STKGRVDetl (CO, Branch, TxTp, GRVNo, LineNo, "
                                "StockCode, LinkCode, Description1, RecvQty, RecvPrice, RecvTax, "
                                "RecvTotal, ReturnLine, SuppCode) VALUES ") +
                 lines.join(QLatin1Char(',')));
        mainExec(QStringLiteral(
            "INSERT INTO STKGRVDSizes (CO, Branch, TxTp, GRVNo, StockCode, LinkCode, SizeCode, "
            "Quantity, CostExcl, CostIncl) VALUES ('01', '01', 'STKGRV', 9500, 'FXS', '', 'S', 3, "
            "20, 23), ('01', '01', 'STKGRV', 9500, 'FXS', '', 'M', 2, 20, 23), ('01', '01', "
            "'STKGRV', 9500, 'FXS', '', 'L', 2, 20, 23)"));
    }
    // The global pointer is cleared before the session it points to is destroyed.
    void cleanupTestCase()
    {
        g_till = nullptr;
        m_till.reset();
    }
    // init() runs before each test function: it drops any hook a refusal slot left and puts GRV
    // 9100's rate back to 10, since multiCurrency changes it.
    void init()
    {
        repB_AfterCreateTables = nullptr;
        mainExec(QStringLiteral("UPDATE STKGRVHead SET CCYRate = 10 WHERE GRVNo = 9100"));
    }

    // The template follows a precedence the rows spell out: sizes "Y" gives STK299S whatever else
    // is set; otherwise multi-currency "Y" gives STK299BA even with serials; otherwise serials "Y"
    // gives STK299G, surrounding blanks ignored; anything else, lower-case y included, gives
    // STK299B.
    void flags_data()
    {
        QTest::addColumn<QString>("sizes");
        QTest::addColumn<QString>("serials");
        QTest::addColumn<QString>("mc");
        QTest::addColumn<QString>("report");
        QTest::newRow("all off") << "N"
                                 << "N"
                                 << ""
                                 << "STK299B";
        QTest::newRow("sizes and multi-currency") << "Y"
                                                  << "N"
                                                  << "Y"
                                                  << "STK299S";
        QTest::newRow("multi-currency and serials") << "N"
                                                    << "Y"
                                                    << "Y"
                                                    << "STK299BA";
        QTest::newRow("serials") << "N"
                                 << " Y "
                                 << "N"
                                 << "STK299G";
        QTest::newRow("lower case is off") << "y"
                                           << "y"
                                           << "y"
                                           << "STK299B";
        QTest::newRow("sizes and serials") << "Y"
                                           << "Y"
                                           << ""
                                           << "STK299S";
    }
    // Each template is asked for as the flags say, and the run leaves no table.
    void flags()
    {
        QFETCH(QString, sizes);
        QFETCH(QString, serials);
        QFETCH(QString, mc);
        QFETCH(QString, report);
        request(9100, QStringLiteral("CAPOS"), sizes, serials, mc);
        ReportSpy spy;
        // Each demo layout reads its tables and comes out as pages.
        spy.pdfFile = g_till->folder() + QLatin1Char('/') + report + QStringLiteral(".pdf");
        QVERIFY(rep_STK299RB());
        // The window opened exactly once, with the template the flags call for.
        QCOMPARE(spy.seen.reports, QStringList{report});
        QVERIFY2(spy.pdfError.isEmpty(), qPrintable(spy.pdfError));
        // A non-empty file shows the layout read its tables and rendered.
        QVERIFY(QFileInfo(spy.pdfFile).size() > 0);
        QVERIFY(spy.errors.isEmpty());
        // No #STK299RB table survives a successful run.
        QVERIFY(!anyTable());
    }

    // Row kinds and order, totals, the previous receipt and text widths.
    void standardRows()
    {
        request(9100, QStringLiteral("CAPOS"));
        ReportSpy spy(QStringLiteral("PrintCode, PriceCode, DiscDesc, Description1, RecvPrice, "
                                     "PrevGRVNo, PrevGRVDate, PrevGRVPrice, SizeQty, RecvCases"));
        QVERIFY(rep_STK299RB());
        // FXF's 55-character description is cut to its first 50 characters.
        const QString desc50 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWX");
        // FXA's price rows come in price-code order, 01 before 02 though 02 was inserted first,
        // then its standard row, the only one carrying RecvCases 1. FXB prints its link code and
        // shows its two discounts by SeqNo, Trade before Settlement, but not its price row. FXC,
        // discount 5 without discount rows, keeps its price row. FXD, FXF and FXG get only a
        // standard row; FXG's blank link code falls back to the stock code; FXE, the return, is
        // absent. Only FXA has a previous receipt.
        QCOMPARE(spy.seen.detail.split(QLatin1Char(';')),
                 (QStringList{
                     "FXA|01||ITEM A|10|9200|2026/12/10|11|0|0",
                     "FXA|02||ITEM A|10|9200|2026/12/10|11|0|0",
                     "FXA|||ITEM A|10|9200|2026/12/10|11|0|1",
                     "FXB-L||Trade|ITEM B|20|0||0|0|0",
                     "FXB-L||Settlement|ITEM B|20|0||0|0|0",
                     "FXC|01||ITEM C|30|0||0|0|0",
                     "FXC|||ITEM C|30|0||0|0|0",
                     "FXD|||ITEM D|40|0||0|0|0",
                     "FXF|||" + desc50 + "|60|0||0|0|0",
                     "FXG|||ITEM G|70|0||0|0|0",
                 }));
        // The return row: quantity 3 at the home price 50.
        QCOMPARE(spy.seen.returns, QStringLiteral("FXE|3|50"));
        QCOMPARE(spy.seen.serials, QStringLiteral("FXA|SN-1;FXA|SN-2"));
        // Seven lines; 5 + 5 - 2 of line discounts. The apostrophe is kept.
        QCOMPARE(spy.seen.header, QStringLiteral("O'Brien Hardware|7|8|||"));
        // repB_DetlLines counts the GRV's seven lines, the return included; the joins slot shows
        // it rising by one for each extra pass.
        QCOMPARE(repB_DetlLines, 7);
    }

    void multiCurrency_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("header");
        // The header amounts are 15, 115, 100, 115, 10 and 4 at home. At rate 10 each but the
        // discount is divided: 115 / 10 = 11.5. At rate 3, 115 / 3 = 38.33 to two places.
        QTest::newRow("rate 10") << 10.0 << "1.5|11.5|10|11.5|1|4";
        QTest::newRow("rate 3") << 3.0 << "5|38.33|33.33|38.33|3.33|4";
        // Rate 0 gives zeros rather than a division by zero.
        QTest::newRow("rate 0") << 0.0 << "0|0|0|0|0|4";
        // At rate -2 the document amounts are divided (100 / -2 = -50) while GRVTax and
        // GRVTotalIncl come out 0; the discount stays 4 in every row.
        QTest::newRow("rate -2") << -2.0 << "0|0|-50|-57.5|-5|4";
    }
    // Header totals in the GRV's currency; the discount of the header stays.
    void multiCurrency()
    {
        QFETCH(double, rate);
        QFETCH(QString, header);
        // The per-test init() sets the rate back to 10 afterward.
        mainExec(QStringLiteral("UPDATE STKGRVHead SET CCYRate = %1 WHERE GRVNo = 9100").arg(rate));
        request(9100, QStringLiteral("CAPOS"), QStringLiteral("N"), QStringLiteral("N"),
                QStringLiteral("Y"));
        ReportSpy spy(QStringLiteral("PrintCode"),
                      QStringLiteral("GRVTax, GRVTotalIncl, DocTotalExcl, DocTotalIncl, DocTax, "
                                     "GRVDiscount"));
        QVERIFY(rep_STK299RB());
        QCOMPARE(spy.seen.header, header);
    }

    // Detail amounts under multi-currency: line amounts in the GRV's currency,
    // price rows at home, discounts at their own rate (0 gives 0).
    void multiCurrencyRows()
    {
        request(9100, QStringLiteral("CAPOS"), QStringLiteral("N"), QStringLiteral("N"),
                QStringLiteral("Y"));
        ReportSpy spy(QStringLiteral("PriceCode, DiscDesc, RecvPrice, RecvTotal, RecvDocCharges, "
                                     "DiscValue, DiscExcl, DiscIncl, PrevGRVPrice"));
        QVERIFY(rep_STK299RB());
        const QStringList rows = spy.seen.detail.split(QLatin1Char(';'));
        // FXA's price row 01: price and total at home (10, 23); the previous receipt price is GRV
        // 9200's 1.1 in the GRV currency.
        QCOMPARE(rows.at(0), QStringLiteral("01||10|23|0|0|0|0|1.1"));
        // Tax indicator "I": the line total including tax; charges 5 / 10.
        QCOMPARE(rows.at(2), QStringLiteral("||1|2.3|0.5|0|0|0|1.1"));
        // Trade's value of 30 at its own rate of 10 shows as 3; the line columns are FXB's amounts
        // in the GRV currency, 2 and 1.7.
        QCOMPARE(rows.at(3), QStringLiteral("|Trade|2|1.7|0|3|3|0.3|0"));
        // Settlement's rate of 0 gives 0 for value and excl, while its CCYTotal of 0.2 still
        // shows.
        QCOMPARE(rows.at(4), QStringLiteral("|Settlement|2|1.7|0|0|0|0.2|0"));
        // The return's price is FXE's RecvCCYPrice, 5.
        QCOMPARE(spy.seen.returns, QStringLiteral("FXE|3|5"));
    }

    // Sizes: one pass per size row; serials: one standard row per serial. The
    // passes of a line carry its number and their own.
    void joins_data()
    {
        QTest::addColumn<QString>("sizes");
        QTest::addColumn<QString>("serials");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("lines");
        const QString columns = QStringLiteral("PrintCode, PriceCode, SizeCode, SizeQty, "
                                               "TotalCostExcl, SerialNo, GRVLine, GRVLineRow");
        const QString sized =
            QStringLiteral("FXC|01||0|0||3|1;FXC||S|2|20||3|1;FXC|01||0|0||3|2;FXC||M|3|30||3|2");
        // Eight lines: the seven GRV lines plus one for FXC's second size pass.
        QTest::newRow("sizes") << "Y"
                               << "N" << columns << sized << 8;
        // FXA's two serial numbers give two passes of its price rows and standard row, the serial
        // number only on the standard row; again seven plus one.
        QTest::newRow("serials") << "N"
                                 << "Y" << columns
                                 << "FXA|01||0|0||1|1;FXA|02||0|0||1|1;FXA|||0|0|SN-1|1|1;"
                                    "FXA|01||0|0||1|2;FXA|02||0|0||1|2;FXA|||0|0|SN-2|1|2"
                                 << 8;
        // With both flags only the size passes appear in the detail.
        QTest::newRow("both: sizes win, serial numbers only in their own table")
            << "Y"
            << "Y" << columns << sized << 8;
    }
    void joins()
    {
        QFETCH(QString, sizes);
        QFETCH(QString, serials);
        QFETCH(QString, columns);
        QFETCH(QString, rows);
        QFETCH(int, lines);
        request(9100, QStringLiteral("CAPOS"), sizes, serials);
        ReportSpy spy(columns);
        QVERIFY(rep_STK299RB());
        QVERIFY(spy.errors.isEmpty());
        // Only the rows of the item the case is about are compared: FXC when sizes are on, FXA
        // otherwise.
        QStringList found;
        for (const QString &r : spy.seen.detail.split(QLatin1Char(';')))
            if (r.startsWith(sizes == QLatin1String("Y") ? QStringLiteral("FXC")
                                                         : QStringLiteral("FXA")))
                found << r;
        QCOMPARE(found.join(QLatin1Char(';')), rows);
        QCOMPARE(repB_DetlLines, lines);
        // The serial table is filled the same way whatever the flags.
        QCOMPARE(spy.seen.serials, QStringLiteral("FXA|SN-1;FXA|SN-2"));
    }

    void notRead_data()
    {
        QTest::addColumn<int>("grvNo");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("txtp");
        QTest::addColumn<QString>("message");
        // Each case misses the header or its lines: wrong account, wrong transaction type, a GRV
        // number with no header at all, or a header with no detail lines.
        QTest::newRow("another account") << 9100 << "C0001"
                                         << "STKGRV"
                                         << "No GRV Header Record Found";
        QTest::newRow("another type") << 9100 << "CAPOS"
                                      << "STKRTN"
                                      << "No GRV Header Record Found";
        QTest::newRow("creditor without a master row") << 777 << "C9999"
                                                       << "STKGRV"
                                                       << "No GRV Header Record Found";
        QTest::newRow("no details") << 9101 << "CAPOS"
                                    << "STKGRV"
                                    << "No GRV Details Records Found";
    }
    // Nothing is created, nothing shown; the reason is left for the caller.
    void notRead()
    {
        QFETCH(int, grvNo);
        QFETCH(QString, account);
        QFETCH(QString, txtp);
        QFETCH(QString, message);
        request(grvNo, account);
        // Set after request(), which always writes STKGRV.
        repB_TxTp = txtp;
        ReportSpy spy;
        QVERIFY(!rep_STK299RB());
        // The reason comes back in repB_ReturnMsg rather than as a dialog, so errors stays empty.
        QCOMPARE(repB_ReturnMsg, message);
        QVERIFY(spy.seen.reports.isEmpty());
        QVERIFY(spy.errors.isEmpty());
        QVERIFY(!anyTable());
    }

    // Rows are written in this order: the lines' rows (price, discount,
    // standard and return rows), the serial numbers, the header. Each case
    // refuses one row and every row that would be written after it, so that
    // a run that went on past the refusal would show a second error.
    void refusedRow_data()
    {
        // Each entry is "table:condition", split on the first colon into a trigger's table and
        // WHEN clause.
        QTest::addColumn<QStringList>("refused"); // table: condition
        QTest::addColumn<QString>("routine");
        // Refuses every serial and header row; both are written after the detail and return rows.
        const QString later = QStringLiteral("STK299RBRSR:1;STK299RBHD:1");
        const auto row = [&](const char *name, const QString &refused, const char *routine) {
            QTest::newRow(name) << (refused + QLatin1Char(';') + later).split(QLatin1Char(';'))
                                << QString::fromLatin1(routine);
        };
        // FXA's and FXB's rows pass; the first refused is FXC's price row, written by the
        // selling-price routine.
        row("a selling-price row", "STK299RBDT:NEW.StockCode >= 'FXC';STK299RBRTN:1",
            "rep_STK299RB_SellingPrices");
        // FXB's Trade row passes and its Settlement row, the second discount, is the first
        // refused.
        row("a discount row",
            "STK299RBDT:NEW.DiscDesc = 'Settlement' OR NEW.StockCode > 'FXB';STK299RBRTN:1",
            "rep_STK299RB_Create_LineDiscounts");
        // FXD has only a standard row, so the standard-row routine is the first to meet the
        // refusal.
        row("a standard row", "STK299RBDT:NEW.StockCode >= 'FXD';STK299RBRTN:1",
            "rep_STK299RB_Create_Details");
        // Every return row is refused, and so are the detail rows of FXF and FXG, which are
        // written after FXE's return; the routine is again the one for details.
        row("a return row", "STK299RBRTN:1;STK299RBDT:NEW.StockCode > 'FXE'",
            "rep_STK299RB_Create_Details");
        // Only the serial and header rows are refused.
        QTest::newRow("a serial number")
            << later.split(QLatin1Char(';')) << "rep_STK299RB_Create_Serials";
        // Only the header row is refused; it is written last.
        QTest::newRow("the header")
            << QStringList{QStringLiteral("STK299RBHD:1")} << "rep_STK299RB_Create_Header";
    }
    // A refused row stops the run: the reason is shown once, no report, the
    // tables go, False. The next run writes every row again.
    void refusedRow()
    {
        QFETCH(QStringList, refused);
        QFETCH(QString, routine);
        request(9100, QStringLiteral("CAPOS"));
        // Triggers are built fresh for each data row.
        g_refusals.clear();
        for (const QString &r : refused)
            g_refusals << refusal(r.section(QLatin1Char(':'), 0, 0),
                                  r.section(QLatin1Char(':'), 1));
        // The hook runs once the report has made its tables, so the triggers attach to this run's
        // tables on the till connection.
        repB_AfterCreateTables = [] {
            for (const QString &sql : g_refusals)
                g_till->execRaw(sql);
        };
        {
            // The inner scope ends the first spy, and with it its responder, before the second spy
            // installs one for the clean run.
            ReportSpy spy;
            QVERIFY(!rep_STK299RB());
            QVERIFY(spy.seen.reports.isEmpty());
            // Exactly one error dialog: a run that went on past the refusal would meet the later
            // refused rows and show more.
            QCOMPARE(spy.errors.size(), 1);
            QCOMPARE(spy.errors.first().prgName, QStringLiteral("repSTK299RB"));
            QCOMPARE(spy.errors.first().routine, routine);
            QVERIFY(spy.errors.first().message.contains(QStringLiteral("row refused")));
            QVERIFY(gErrorMsg.contains(QStringLiteral("row refused")));
            // The failure travels by dialog and gErrorMsg, not by repB_ReturnMsg.
            QVERIFY(repB_ReturnMsg.isEmpty());
            QVERIFY(!anyTable());
        }
        // Without the hook the next run's new tables carry no triggers, since dropping a SQLite
        // table drops its triggers too, so all ten detail rows are written.
        repB_AfterCreateTables = nullptr;
        ReportSpy spy(QStringLiteral("PrintCode"));
        QVERIFY(rep_STK299RB());
        QCOMPARE(spy.seen.reports, QStringList{QStringLiteral("STK299B")});
        QCOMPARE(spy.seen.detail.split(QLatin1Char(';')).size(), 10);
        QCOMPARE(spy.seen.returns, QStringLiteral("FXE|3|50"));
        QCOMPARE(spy.seen.serials, QStringLiteral("FXA|SN-1;FXA|SN-2"));
        QVERIFY(spy.errors.isEmpty());
    }

    // The error file keeps a refused row with its numbers as the server reads
    // them, whatever the till's decimal separator.
    void refusedRowUnderDecimalComma()
    {
        // The program-wide decimal separator becomes a comma; the scope guard puts it back even
        // when a check below ends the slot early.
        FormatSettings &fs = FormatSettings::program();
        const QChar before = fs.decimalSeparator;
        fs.decimalSeparator = QLatin1Char(',');
        const auto restore = qScopeGuard([&] { fs.decimalSeparator = before; });
        const QString errorFile = WinPath::local(gSQLPath + QStringLiteral("SQLError-TILL.log"));
        // The log is removed first so its text comes from this run only.
        QFile::remove(errorFile);
        request(9100, QStringLiteral("CAPOS"));
        // Refuses only FXD's standard row.
        g_refusals = QStringList{
            refusal(QStringLiteral("STK299RBDT"), QStringLiteral("NEW.StockCode = 'FXD'"))};
        repB_AfterCreateTables = [] {
            for (const QString &sql : g_refusals)
                g_till->execRaw(sql);
        };
        ReportSpy spy;
        QVERIFY(!rep_STK299RB());
        QCOMPARE(spy.errors.size(), 1);
        QFile file(errorFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // FXD's tax and total, 6.3 and 48.3, must appear with dots in the logged values, not as
        // 6,3 and 48,3.
        QVERIFY2(text.contains(
                     QStringLiteral("'FXD','','FXD','ITEM D','1','0','40','-2','6.3','48.3',")),
                 qPrintable(text));
    }

    void linesAddUp_data()
    {
        QTest::addColumn<int>("grvNo");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("sizes");
        QTest::addColumn<QString>("serials");
        QTest::addColumn<QString>("mc");
        // Each entry is a supplier code and its sub-lines joined by '|'; an empty list skips the
        // block comparison.
        QTest::addColumn<QStringList>("blocks"); // supplier code, then its sub-lines
        // The least number of pages the PDF must have.
        QTest::addColumn<int>("pages");
        const QString fxtDiscounts =
            QStringLiteral("DN-FXT|Discount Trade (P)|Discount Loyalty (V)");
        const QString fxsPrices =
            QStringLiteral("|Selling price 01 - Retail|Selling price 02 - Trade");
        // Size sub-lines carry quantity, unit cost and their product: 3 × 17.39 = 52.17 and 2 ×
        // 17.39 = 34.78.
        const QString fxsSizes = QStringLiteral("|Size S: 3 at 17.39 excl, 52.17|Size M: 2 at "
                                                "17.39 excl, 34.78|Size L: 2 at 17.39 excl, 34.78");
        // GRV 9400's four received lines in order; the returned FXR is not among them.
        const QStringList plain = {fxtDiscounts, "DN-FXS" + fxsPrices, fxtDiscounts,
                                   "DN-FXS" + fxsPrices};
        // Under the sizes layout FXS's size sub-lines come before its selling prices.
        const QStringList sized = {fxtDiscounts, "DN-FXS" + fxsSizes + fxsPrices, fxtDiscounts,
                                   "DN-FXS" + fxsSizes + fxsPrices};
        // The demo GRVs 1234 and 1235 are checked for totals, counts and pages only, except where
        // a block list is given.
        QTest::newRow("1234 B") << 1234 << "C0001"
                                << "N"
                                << "N"
                                << "" << QStringList() << 1;
        QTest::newRow("1234 BA") << 1234 << "C0001"
                                 << "N"
                                 << "N"
                                 << "Y" << QStringList() << 1;
        QTest::newRow("1235 B") << 1235 << "C0005"
                                << "N"
                                << "N"
                                << "" << QStringList() << 1;
        // BOOT01 once with its three sizes, DRL001 once with its two serial numbers.
        const QStringList demoSized = {
            "DN-DRL001",
            "DN-BOOT01|Size 8: 2 at 266.08 excl, 532.16|Size 9: 2 at 266.08 excl, "
            "532.16|Size 10: 1 at 266.08 excl, 266.08",
            "DN-PW100", "DN-PLB00007", "DN-ELC00008"};
        const QStringList demoSerials = {
            "DN-DRL001|Serial number DRL18V-2024-0001|Serial number DRL18V-2024-0002", "DN-BOOT01",
            "DN-PW100", "DN-PLB00007", "DN-ELC00008"};
        QTest::newRow("1235 S") << 1235 << "C0005"
                                << "Y"
                                << "N"
                                << "" << demoSized << 1;
        QTest::newRow("1235 G") << 1235 << "C0005"
                                << "N"
                                << "Y"
                                << "" << demoSerials << 1;
        // With both flags on the sizes layout is chosen, as in the flags slot.
        QTest::newRow("1235 S, both asked") << 1235 << "C0005"
                                            << "Y"
                                            << "Y"
                                            << "" << QStringList() << 1;
        QTest::newRow("1235 BA with serials") << 1235 << "C0005"
                                              << "N"
                                              << "Y"
                                              << "Y" << QStringList() << 1;
        QTest::newRow("9400 B") << 9400 << "CAPOS"
                                << "N"
                                << "N"
                                << "" << plain << 1;
        QTest::newRow("9400 BA") << 9400 << "CAPOS"
                                 << "N"
                                 << "N"
                                 << "Y" << plain << 1;
        QTest::newRow("9400 S") << 9400 << "CAPOS"
                                << "Y"
                                << "N"
                                << "" << sized << 1;
        QTest::newRow("9400 G") << 9400 << "CAPOS"
                                << "N"
                                << "Y"
                                << "" << plain << 1;
        // No line's block is parted by a page break.
        const QStringList thirty(30,
                                 QStringLiteral("DN-FXS|Size S: 3 at 20.00 excl, 60.00|Size M: 2 "
                                                "at 20.00 excl, 40.00|Size L: 2 at 20.00 "
                                                "excl, 40.00"));
        // Thirty three-size blocks must spread over at least four pages without any block being
        // split.
        QTest::newRow("9500 S, pages") << 9500 << "CAPOS"
                                       << "Y"
                                       << "N"
                                       << "" << thirty << 4;
    }
    // Every GRV line prints once, as one block with its sub-lines, and the
    // line totals on paper come to the voucher's total, in every layout.
    void linesAddUp()
    {
        QFETCH(int, grvNo);
        QFETCH(QString, account);
        QFETCH(QString, sizes);
        QFETCH(QString, serials);
        QFETCH(QString, mc);
        QFETCH(QStringList, blocks);
        QFETCH(int, pages);
        request(grvNo, account, sizes, serials, mc);
        ReportSpy spy;
        spy.pdfFile = g_till->folder() + QStringLiteral("/lines.pdf");
        QVERIFY(rep_STK299RB());
        QVERIFY2(spy.pdfError.isEmpty(), qPrintable(spy.pdfError));
        // The PDF's text, split into pages.
        const QStringList text = pdfPages(spy.pdfFile);
        QVERIFY(text.size() >= pages);
        // Parsing stops on the first line it cannot place; its error names that line.
        const Voucher v(text);
        QVERIFY2(v.error.isEmpty(), qPrintable(v.error));

        // The lines as the GRV holds them, in the layout's currency.
        const bool m = mc == QLatin1String("Y");
        // The expected lines come from the main database in line order, joined to the header so
        // the account must match.
        sqlsrv::Query q(&gData->Lumivar, false);
        q.setSql(QStringLiteral("SELECT d.SuppCode, d.ReturnLine, d.RecvTotal, d.RecvCCYTotalIncl, "
                                "d.RecvCCYTotalExcl, d.RecvDiscount, d.RecvCCYDiscount, "
                                "h.TaxIndicator FROM STKGRVDetl d INNER JOIN "
                                "STKGRVHead h ON h.CO = d.CO AND h.Branch = d.Branch AND h.TxTp = "
                                "d.TxTp AND h.GRVNo = d.GRVNo WHERE d.CO = '01' AND d.Branch = "
                                "'01' AND d.TxTp = 'STKGRV' AND d.GRVNo = %1 AND h.Account = '%2' "
                                "ORDER BY d.[LineNo]")
                     .arg(grvNo)
                     .arg(account));
        q.open();
        QStringList expectLines, expectReturns;
        bool inclusive = true;
        double discounts = 0;
        for (q.first(); !q.eof(); q.next()) {
            // Discounts add up in the layout's currency.
            discounts += q.fieldByName(m ? QStringLiteral("RecvCCYDiscount")
                                         : QStringLiteral("RecvDiscount"))
                             .asFloat();
            // Without multi-currency the total always includes tax; with it, the header's tax
            // indicator picks incl or excl. It is the same for every row of one GRV.
            inclusive = !m || q.fieldByName(QStringLiteral("TaxIndicator")).asString() == "I";
            const double total = !m ? q.fieldByName(QStringLiteral("RecvTotal")).asFloat()
                                 : inclusive
                                     ? q.fieldByName(QStringLiteral("RecvCCYTotalIncl")).asFloat()
                                     : q.fieldByName(QStringLiteral("RecvCCYTotalExcl")).asFloat();
            const QString line = q.fieldByName(QStringLiteral("SuppCode")).asString() +
                                 QLatin1Char(' ') + QString::number(total, 'f', 2);
            (q.fieldByName(QStringLiteral("ReturnLine")).asString() == QLatin1String("Y")
                 ? expectReturns
                 : expectLines)
                << line;
        }
        // A GRV with no received lines would leave nothing to compare.
        QVERIFY(!expectLines.isEmpty());

        QStringList printed, returned;
        double sum = 0;
        for (const Voucher::Block &b : v.lines) {
            // Each block becomes "code total" with two decimals, in the form of the database
            // lines.
            printed << b.suppCode + QLatin1Char(' ') + QString::number(b.total, 'f', 2);
            sum += b.total;
            // No sub-line repeats inside a block: a line with several sizes or serials still
            // prints each price or discount once.
            QCOMPARE(QSet<QString>(b.subLines.begin(), b.subLines.end()).size(), b.subLines.size());
        }
        for (const Voucher::Block &b : v.returns) {
            returned << b.suppCode + QLatin1Char(' ') + QString::number(b.total, 'f', 2);
            // Returns are subtracted. For 9400 at home: 132.24 + 115 + 32.2 + 46 − 9.2 = 316.24.
            sum -= b.total;
        }
        QCOMPARE(printed, expectLines);
        QCOMPARE(returned, expectReturns);
        const double voucherTotal = inclusive ? v.totalIncl : v.totalExcl;
        // A zero total would mean the caption was never found.
        QVERIFY(voucherTotal != 0);
        // Both sides are rounded to two places so floating-point remainders in the sum do not
        // matter.
        QCOMPARE(QString::number(sum, 'f', 2), QString::number(voucherTotal, 'f', 2));
        // Lines received and their discounts: each line once, however many sizes
        // or serials it has.
        QCOMPARE(QString::number(v.lineDiscounts, 'f', 2), QString::number(discounts, 'f', 2));
        // Returns count as lines received: 9400 shows 5.
        const QString lines = QString::number(expectLines.size() + expectReturns.size());
        // The pages are joined before matching; \b keeps 5 from matching the start of 50.
        QVERIFY(
            QRegularExpression(QStringLiteral("Lines received +") + lines + QStringLiteral("\\b"))
                .match(text.join(QString()))
                .hasMatch());

        if (!blocks.isEmpty()) {
            QStringList seen;
            // Dropping " (home currency)" lets the B and BA layouts share one block list.
            for (const Voucher::Block &b : v.lines)
                seen << (QStringList{b.suppCode} + b.subLines)
                            .join(QLatin1Char('|'))
                            .remove(QStringLiteral(" (home currency)"));
            QCOMPARE(seen, blocks);
        }
    }

    // The demo GRV as the clerk gets it.
    void demoPdf()
    {
        // GRV 1234 for account C0001, all flags off: the standard layout.
        request(1234, QStringLiteral("C0001"));
        ReportSpy spy;
        spy.pdfFile = g_till->folder() + QStringLiteral("/grv1234.pdf");
        QVERIFY(rep_STK299RB());
        QVERIFY2(spy.pdfError.isEmpty(), qPrintable(spy.pdfError));
        QProcess p;
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), spy.pdfFile, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const char *expected :
             {"GOODS RECEIVED VOUCHER", "Duraco Paints (Pty) Ltd", "INV71234", "Trade discount",
              "Settlement discount", "Selling price 01 - Retail", "Returns to supplier",
              "EXTRA HEAVY DUTY GALVANISED WHEELBARROW 85L PNEUMA", "Page 1 of 1"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        // The wheelbarrow's description stops after 50 characters, at PNEUMA.
        QVERIFY(!text.contains(QStringLiteral("PNEUMAT")));

        // Every item once, its line first, then its selling prices or its
        // discounts: TIL00003 (12 x 23.64, 320.48) has only discount rows.
        const QStringList items = {"NOLBL1",   "NOLBL2",   "NOLBL3",   "PNT00001", "GDN00002",
                                   "TIL00003", "ELC00004", "PLB00005", "LONGDESC", "TLS00006"};
        QStringList order;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const QString t = line.trimmed();
            const QString first = t.section(QLatin1Char(' '), 0, 0);
            // Item rows are known by their first word; sub-lines by their caption, with price rows
            // that contain '/' left out.
            if (items.contains(first))
                order << first;
            else if ((t.startsWith(QLatin1String("Selling price ")) &&
                      !t.contains(QLatin1Char('/'))) ||
                     t.startsWith(QLatin1String("Discount ")))
                order << t;
        }
        // Price rows follow PNT00001 and ELC00004, discount rows follow TIL00003, and the other
        // items have none.
        const QStringList expected = {"NOLBL1",
                                      "NOLBL2",
                                      "NOLBL3",
                                      "PNT00001",
                                      "Selling price 01 - Retail",
                                      "Selling price 02 - Trade",
                                      "GDN00002",
                                      "TIL00003",
                                      "Discount Trade discount (P)",
                                      "Discount Settlement discount (V)",
                                      "ELC00004",
                                      "Selling price 01 - Retail",
                                      "PLB00005",
                                      "LONGDESC",
                                      "TLS00006"};
        QCOMPARE(order.join(QLatin1Char('|')), expected.join(QLatin1Char('|')));
        // The line total is printed once, on the item row, and not repeated on its discount rows.
        QCOMPARE(text.count(QStringLiteral("320.48")), 1);
        // The amounts on TIL00003's row come to 12 × 23.64 − 5.00 + 41.80 = 320.48.
        QVERIFY(QRegularExpression(
                    QStringLiteral("DN-TIL00003 +12.00 +0.00 +23.64 +5.00 +41.80 +320.48"))
                    .match(text)
                    .hasMatch());
    }
};

// QTEST_MAIN starts a full application, since the report window opened during the runs is a
// widget.
QTEST_MAIN(tst_repSTK299RB)
#include "tst_repSTK299RB.moc"
