// Stored report layouts: the loader, then a report built from what it accepts
// and written as a PDF file.
#include "platform/report/PdfWriter.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportBuilder.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPainter.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace
{

// Painting fonts and pages needs a GUI application; the offscreen platform is set before
// construction so no display is required.
void ensureApp()
{
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_layout";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApp();
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    ReportLayout layout;
    try {
        // Layouts the loader rejects end the run here; only accepted ones reach the builder.
        layout = ReportFormat::parse(json, QStringLiteral("FUZZ"));
    } catch (const ReportError &) {
        return 0;
    }
    // In-memory source with five columns, registered below under SQL01 so layouts referring to
    // that name get rows.
    MemoryRecordSource src({QStringLiteral("StockCode"), QStringLiteral("Description1"),
                            QStringLiteral("Incl01"), QStringLiteral("Barcode"),
                            QStringLiteral("LabelCnt")});
    // One row with long text and a large amount, one with empty text, a negative amount and zero
    // labels.
    src.addRow({"STK1", "Tinned peaches in light syrup", 9999999.99, "6001234567890", 1});
    src.addRow({"", "", -0.5, "", 0});
    try {
        const auto doc = ReportBuilder::build(layout, {{QStringLiteral("SQL01"), &src}});
        // The PDF goes into a memory buffer, so nothing is written to disk.
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        PdfWriter pdf(&out, doc->name);
        // At most four pages are painted, which bounds the time each input takes.
        for (int i = 0; i < doc->pages.size() && i < 4; ++i)
            pdf.addPage(doc->page.paperSize(), [&doc, i](PageSink &sink) {
                ReportPainter::paintPage(sink, *doc, doc->pages.at(i), i);
            });
        pdf.finish();
    } catch (const ReportError &) {
    }
    return 0;
}
