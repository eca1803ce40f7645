// The label print run on the demo data: N labels as N lines of one copy (or
// --lines L lines of N/L copies) into #STK910R, then out through the LBLSHELF layout as a PDF file (the
// report window's unattended output). Prints the phases, then one last line
// "N labels, S s, M MB peak".
//
//   bench_print_run [N] [--lines L | --copies C] [--no-report] [--no-images]
//
// --lines 1 --no-report --no-images checks that a single line of N copies
// inserts with flat memory.
#include "app/Allocator.h"
#include "tests/support/TestSupport.h"
#include "data/DataULVQ.h"
#include "frame/SysFuncGlobal.h"
#include "labels/STK910Print.h"
#include "platform/sql/Query.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TillSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace
{


// Label lines from the demo stock items, as the label list writes them.
LabelLines demoLines(int count, int copies)
{
    // Prices come from price code '01' for company '01'. Each stock row is joined to its price row
    // by company, branch, stock code and link code.
    sqlsrv::Query q(&gData->Lumivar, false);
    q.setSql(QStringLiteral(
        "SELECT T0.StockCode, T0.LinkCode, T0.Description1, T0.Units, T0.PackSize, T0.Barcode, "
        "T0.SuppCode, T0.BinLocation, T0.Status, T1.Excl, T1.Incl, T1.FromDate, T1.ToDate "
        "FROM STKMaster T0 JOIN STKPrice T1 ON T1.CO = T0.CO AND T1.Branch = T0.Branch AND "
        "T1.StockCode = T0.StockCode AND T1.LinkCode = T0.LinkCode AND T1.PriceCode = '01' "
        "WHERE T0.CO = '01'"));
    q.open();
    LabelLines lines;
    lines.reserve(count);
    // The date is read once, so every line carries the same print date.
    const QString today = sfg_Date(0);
    // With no rows, the loop never runs and the result is empty. Otherwise exactly `count` lines
    // are made.
    for (int i = 0; i < count && q.recordCount() > 0; ++i) {
        // Rows are numbered from 1 and reused in turn. With 3 rows and a count of 5, the loop
        // reads rows 1, 2, 3, 1, 2.
        q.setRecNo(i % q.recordCount() + 1);
        LabelLine l;
        l.setCell(LabelLine::StockCode, q.fieldByName(QStringLiteral("StockCode")).asString());
        l.setCell(LabelLine::LinkCode, q.fieldByName(QStringLiteral("LinkCode")).asString());
        l.setCell(LabelLine::Description, q.fieldByName(QStringLiteral("Description1")).asString());
        // Prices are written with two decimals, so 12.5 becomes "12.50".
        l.setCell(LabelLine::SellExcl,
                  QString::number(q.fieldByName(QStringLiteral("Excl")).asFloat(), 'f', 2));
        l.setCell(LabelLine::SellIncl,
                  QString::number(q.fieldByName(QStringLiteral("Incl")).asFloat(), 'f', 2));
        l.setCell(LabelLine::ValidFrom, q.fieldByName(QStringLiteral("FromDate")).asString());
        l.setCell(LabelLine::ValidTo, q.fieldByName(QStringLiteral("ToDate")).asString());
        l.setCell(LabelLine::Units, q.fieldByName(QStringLiteral("Units")).asString());
        l.setCell(LabelLine::PackSize, q.fieldByName(QStringLiteral("PackSize")).asString());
        // Every line asks for the same number of copies.
        l.setCell(LabelLine::NoOfLabels, QString::number(copies));
        l.setCell(LabelLine::Barcode, q.fieldByName(QStringLiteral("Barcode")).asString());
        l.setCell(LabelLine::SuppCode, q.fieldByName(QStringLiteral("SuppCode")).asString());
        l.setCell(LabelLine::MinBuy, QStringLiteral("1"));
        l.setCell(LabelLine::Status, q.fieldByName(QStringLiteral("Status")).asString());
        l.setCell(LabelLine::PrintDate, today);
        l.setCell(LabelLine::BinLocation, q.fieldByName(QStringLiteral("BinLocation")).asString());
        lines.append(l);
    }
    return lines;
}

// Times the phases of a run: the inserts end where the first image is read.
class TimedRun : public TLabelPrintRun
{
public:
    // The clock starts at construction, so every time below is measured from the moment the run is
    // made.
    TimedRun(const LabelLines &lines, const LabelPrintOptions &options, bool images)
        : TLabelPrintRun(lines, options), m_images(images)
    {
        m_clock.start();
    }
    bool Create_TempTable() override
    {
        const bool created = TLabelPrintRun::Create_TempTable();
        // The clock is never reset, so this is time since construction. The later phases subtract
        // it.
        createMs = m_clock.nsecsElapsed() / 1e6;
        return created;
    }
    bool LoadImage(const QString &code) override
    {
        // An insertMs of -1 marks that no image has been read yet, so only the first image call
        // records the insert time and the peak memory.
        if (insertMs < 0) {
            insertMs = m_clock.nsecsElapsed() / 1e6 - createMs;
            insertPeakMb = TestSupport::peakMb();
        }
        // With images off, the base loader is never called and every image load reports false.
        return m_images && TLabelPrintRun::LoadImage(code);
    }
    LabelPrintResult PrintReport() override
    {
        loadMs = m_clock.nsecsElapsed() / 1e6;
        // When no image was read, the inserts are taken to end where the report starts.
        if (insertMs < 0) {
            insertMs = loadMs - createMs;
            insertPeakMb = TestSupport::peakMb();
        }
        const LabelPrintResult result = TLabelPrintRun::PrintReport();
        // Only the report's own time counts here, from loadMs to the end of PrintReport.
        printMs = m_clock.nsecsElapsed() / 1e6 - loadMs;
        return result;
    }

    // main works out the image time as loadMs - createMs - insertMs.
    double createMs = 0, insertMs = -1, loadMs = 0, printMs = 0, insertPeakMb = 0;

private:
    QElapsedTimer m_clock;
    bool m_images;
};

} // namespace

int main(int argc, char *argv[])
{
    keepFreedPageBuffers();
    // The offscreen Qt platform lets the run work without a display, unless the caller set a
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // removeAll returns the count it removed, so the flag anywhere in the list turns the option
    // off. Taking the flags out leaves N as the first remaining argument.
    const bool report = !args.removeAll(QStringLiteral("--no-report"));
    const bool images = !args.removeAll(QStringLiteral("--no-images"));
    int lineCount = -1;
    const int at = args.indexOf(QStringLiteral("--lines"));
    // The option and its value are removed together only when a value follows. The same holds for
    // --copies.
    if (at >= 0 && at + 1 < args.size()) {
        lineCount = args.at(at + 1).toInt();
        args.remove(at, 2);
    }
    int copiesOption = 0;
    const int c = args.indexOf(QStringLiteral("--copies"));
    if (c >= 0 && c + 1 < args.size()) {
        copiesOption = args.at(c + 1).toInt();
        args.remove(c, 2);
    }
    // The default is 10000 labels, and an argument that is not a number gives 0.
    const int labels = args.isEmpty() ? 10000 : args.first().toInt();
    // Without --lines, 10000 labels with --copies 4 gives 2500 lines. With neither option,
    // copiesOption is 0, the divisor clamps to 1, and the run gives 10000 lines of 1 copy.
    if (lineCount <= 0)
        lineCount = std::max(1, labels / std::max(1, copiesOption));
    const int copies = labels / lineCount;

    TillSession till;
    // The run exits with code 1 when the session is not ready or the main connection fails.
    if (!till.ok() || !till.connectMain())
        return 1;
    const LabelLines lines = demoLines(lineCount, copies);

    LabelPrintOptions options;
    options.labelType = QStringLiteral("S");
    // With --no-report, the report name is left empty.
    options.reportName = report ? QStringLiteral("LBLSHELF") : QString();
    // The PDF goes into the session's folder, so its size can be read back once the run ends.
    options.pdfFile = till.folder() + QStringLiteral("/labels.pdf");
    DialogScript dialogs({true});

    QElapsedTimer total;
    total.start();
    TimedRun run(lines, options, images);
    // The whole run happens inside this call, and the overridden hooks above fire during it to
    // record each phase.
    run.dxPrintClick();
    const double seconds = total.nsecsElapsed() / 1e9;

    // Rows per second is rowsInserted divided by insertMs in seconds. The PDF size in KB is shown
    // only when the file exists.
    std::printf(
        "%d lines x %d copies: create %.0f ms, insert %.0f ms (%.0f rows/s, %.0f MB peak "
        "after the inserts), images %.0f ms, report %.0f ms%s\n",
        int(lines.size()), copies, run.createMs, run.insertMs,
        run.rowsInserted() / (run.insertMs / 1000.0), run.insertPeakMb,
        run.loadMs - run.createMs - run.insertMs, run.printMs,
        QFile::exists(options.pdfFile)
            ? qPrintable(
                  QStringLiteral(", PDF %1 KB").arg(QFileInfo(options.pdfFile).size() / 1024))
            : "");
    // The wall time also covers building the run object, while the peak memory is read at the end.
    std::printf("%lld labels, %.2f s, %.0f MB peak\n", static_cast<long long>(run.rowsInserted()),
                seconds, TestSupport::peakMb());
    return 0;
}
