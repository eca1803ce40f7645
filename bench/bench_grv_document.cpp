// The GRV document of a GRV of N detail lines, each with two selling prices,
// from reading the GRV to a PDF file through the STK299B layout. The lines
// carry the longest texts and amounts up to 9 999 999.99. Prints the phases,
// then one last line "N lines, S s, M MB peak".
//
//   bench_grv_document [N] [--keep FILE]   (N defaults to 1000; FILE keeps the PDF)
#include "app/Allocator.h"
#include "tests/support/TestSupport.h"
#include "data/DataULVQ.h"
#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"
#include "reports/REP000.h"
#include "platform/report/ReportDocument.h"
#include "reports/repSTK299RB.h"
#include "tests/support/TillSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <ctime>

namespace
{

// CPU seconds of the process: the run's own cost on a busy machine.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}


// Every row written below and the report's repB_GRVNo use this number, which ties the report to
// the GRV written here.
const int kGrv = 880001;

// GRV kGrv of `lines` lines, written in a few multi-row statements.
void writeGrv(int lines)
{
    sqlsrv::Connection &db = gData->Lumivar;
    // All rows go in one transaction, committed at the end.
    db.startTransaction();
    // A creditor with the longest name and address lines.
    db.execute(QStringLiteral(
        "INSERT INTO CRDMaster (CO, Branch, Account, Name, BusAddress1, BusAddress2, BusAddress3, "
        "BusAddress4, BusPostCode) VALUES ('01', '01', 'CBENCH0001', "
        "'CONSOLIDATED BUILDING AND HARDWARE SUPPLY PTY LTD.', "
        "'UNIT 1234 MONTAGUE GARDENS INDUSTRIAL PARK BLOCK B', "
        "'CORNER OF OMURAMBA ROAD AND MONTAGUE DRIVE NORTHW', "
        "'MILNERTON RURAL DISTRICT OF THE CITY OF CAPE TOWNN', "
        "'WESTERN CAPE PROVINCE REPUBLIC OF SOUTH AFRICA XX', '7441123456')"));
    db.execute(
        QStringLiteral(
            "INSERT INTO STKGRVHead (CO, Branch, TxTp, GRVNo, Account, GRVDate, DocNo, "
            "DocDate, DocType, DocReference, OrderNo, GRVStatus, TaxIndicator, WH, "
            "GRVTotalExcl, GRVTotalIncl, GRVTax, DocTotalExcl, DocTotalIncl, DocTax, "
            "CCYCode, CCYRate) VALUES ('01', '01', 'STKGRV', %1, 'CBENCH0001', '2026/12/14', "
            "'INV-2026-00000000001', '2026/12/13', 'T', 'PO-2026-00000000001', "
            "'ORD0000001', 'P', 'E', '01', 9999999.99, 9999999.99, 9999999.99, "
            "9999999.99, 9999999.99, 9999999.99, 'ZAR', 1)")
            .arg(kGrv));
    // Lines go in 200 to a statement. For example, 1000 lines make five detail statements and five
    // price statements, the price ones of 400 rows each.
    const int chunk = 200;
    for (int from = 0; from < lines; from += chunk) {
        QStringList detl, price;
        for (int i = from; i < std::min(lines, from + chunk); ++i) {
            const QString code =
                QStringLiteral("GRVBENCH-%1-ABCDEFGHIJKL").arg(i, 6, 10, QLatin1Char('0'));
            const double amount = i % 3 == 0 ? 9999999.99 : (i % 3 == 1 ? -9999999.99 : 12.5);
            // %5 fills quantity, price, tax, total and free quantity alike, with the discount
            // fixed at 0. The line number is the index plus one, and the description ends in the
            // index's last digit.
            detl << QStringLiteral("('01', '01', 'STKGRV', %1, %2, '%3', '', "
                                   "'HEAVY DUTY GALVANISED WHEELBARROW WITH PNEUMATIC %4', "
                                   "%5, %5, %5, 0, %5, %5, 'N', '%6')")
                        .arg(kGrv)
                        .arg(i + 1)
                        .arg(code.left(25))
                        .arg(i % 10)
                        .arg(amount, 0, 'f', 2)
                        .arg(QStringLiteral("SUPPLIER-") + code.left(16));
            // Every line gets two price rows, one for each price code.
            for (const char *pc : {"01", "02"})
                price << QStringLiteral("('01', '01', 'STKGRV', %1, '%2', '', '%3', "
                                        "'RETAIL PRICE FOR ALL BRANCHES AND TILLS OF REGION', "
                                        "%4, %4, 50, 33.33, %4, %4, 47, 32)")
                             .arg(kGrv)
                             .arg(code.left(25), QLatin1String(pc))
                             .arg(amount, 0, 'f', 2);
        }
        db.execute(QStringLiteral("INSERT INTO STKGRVDetl (CO, Branch, TxTp, GRVNo, LineNo, "
                                  "StockCode, LinkCode, Description1, RecvQty, RecvPrice, "
                                  "RecvTax, RecvDiscount, RecvTotal, RecvFreeQty, ReturnLine, "
                                  "SuppCode) VALUES ") +
                   detl.join(QLatin1Char(',')));
        db.execute(QStringLiteral("INSERT INTO STKGRVDPrice (CO, Branch, TxTp, GRVNo, StockCode, "
                                  "LinkCode, PriceCode, Description, Excl, Incl, MUP, GP, "
                                  "OldExcl, OldIncl, OldMUP, OldGP) VALUES ") +
                   price.join(QLatin1Char(',')));
    }
    db.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    keepFreedPageBuffers();
    // Runs without a display unless a platform was already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString keep;
    // --keep and its file name are removed from the arguments before the line count is read, so
    // they may come first.
    const int at = args.indexOf(QStringLiteral("--keep"));
    if (at >= 0 && at + 1 < args.size()) {
        keep = args.at(at + 1);
        args.remove(at, 2);
    }
    // A count below 1, or a non-number, becomes 1.
    const int lines = args.isEmpty() ? 1000 : std::max(1, args.first().toInt());

    TillSession till;
    if (!till.ok() || !till.connectMain())
        return 1;
    gSTKBranch = gCRDBranch = QStringLiteral("01");
    writeGrv(lines);

    // Without --keep, the PDF goes into the session's folder.
    const QString pdf = keep.isEmpty() ? till.folder() + QStringLiteral("/grv.pdf") : keep;
    QElapsedTimer clock;
    double rowsMs = 0, reportMs = 0;
    QString error;
    int pages = 0;
    // The report window, unattended: its pages go to the PDF file.
    ScopedDialogResponder answer([&](const DialogRequest &r) {
        if (auto *frm = qobject_cast<TfrmREP000 *>(r.window)) {
            // Time until the report window appears counts as reading and building rows; the rest
            // of this branch is the report itself.
            rowsMs = clock.nsecsElapsed() / 1e6;
            if (!frm->runToPdf(pdf, &error))
                std::fprintf(stderr, "report: %s\n", qPrintable(error));
            if (frm->document())
                pages = frm->document()->pageCount();
            reportMs = clock.nsecsElapsed() / 1e6 - rowsMs;
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(r.message));
        }
        return 0;
    });

    repB_Account = QStringLiteral("CBENCH0001");
    repB_GRVNo = kGrv;
    repB_TxTp = QStringLiteral("STKGRV");
    repB_Branch = QStringLiteral("01");
    repB_PrtSizes = repB_PrtSerials = QStringLiteral("N");
    repB_PrtMultiCurrency.clear();
    // The CPU count and the clock both start just before the run, after the GRV was written, so
    // writing it is not timed.
    const double cpuStart = cpuSeconds();
    clock.start();
    const bool ok = rep_STK299RB();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpuStart;
    // A failed run prints both the report's return message and gErrorMsg.
    if (!ok) {
        std::fprintf(stderr, "the run failed: %s %s\n", qPrintable(repB_ReturnMsg),
                     qPrintable(gErrorMsg));
        return 1;
    }
    std::printf("read and rows %.0f ms, report %.0f ms, %d pages, PDF %lld KB, CPU %.2f s\n",
                rowsMs, reportMs, pages, static_cast<long long>(QFileInfo(pdf).size() / 1024), cpu);
    std::printf("%d lines, %.2f s, %.0f MB peak\n", lines, seconds, TestSupport::peakMb());
    return 0;
}
