#include "platform/reportview/ReportPrint.h"

#include "platform/report/PageSink.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPainter.h"
#include "platform/spool/RawPrinter.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace
{

// A printer's painter units are its dots (`unitsPerMm`); barcodes are
// fitted to `dotsPerMm`, the dots of the printer the layout is for when it
// names one.
void paintOnPrinter(QPainter &painter, const ReportDocument &doc, const ReportPage &page, int index,
                    double unitsPerMm, double dotsPerMm)
{
    PainterSink sink(painter, unitsPerMm);
    sink.setDotsPerMm(dotsPerMm);
    painter.save();
    ReportPainter::paintPage(sink, doc, page, index);
    painter.restore();
}

bool paintAll(const ReportDocument &doc, QPagedPaintDevice &device, QPainter &painter, double k,
              double dots, int from, int to)
{
    for (int i = from; i <= to; ++i) {
        if (i > from && !device.newPage())
            return false;
        paintOnPrinter(painter, doc, doc.pages.at(i), i, k, dots);
    }
    return true;
}

// "Default" or nothing is the system's default printer; an unknown one is refused.
bool choosePrinter(QPrinter &printer, const QString &printerName, QString *error)
{
    QString name = printerName.trimmed();
    if (name.isEmpty() || name == QLatin1String("Default"))
        name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull()) {
        if (error)
            *error = name.isEmpty() ? QStringLiteral("no default printer")
                                    : QStringLiteral("no printer named %1").arg(name);
        return false;
    }
    printer.setPrinterName(name);
    return true;
}

} // namespace

namespace ReportPrint
{

bool print(const ReportLayout &layout, const ReportBuilder::Pipelines &pipelines,
           const QString &printerName, ReportDocument &doc, QString *error, const QString &keyField)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(printer, printerName, error))
        return false;
    // The pages go to a file first and to the printer only when the whole
    // report is laid out: a report that fails part-way prints nothing.
    // Barcodes fitted to the dots of the printer the layout is for, or else
    // to this printer's (a raw queue says 1200 whatever prints behind it);
    // too narrow ones are reported.
    ReportLayout forPrinter = layout;
    if (forPrinter.page.resolution <= 0)
        forPrinter.page.resolution = printer.resolution();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    if (!dir.isValid() ||
        !ReportOutput::writePdf(forPrinter, pipelines, file, doc, error, keyField))
        return false;
    QString reason;
    if (!spool::printPdfFile(printer.printerName(), file, layout.page.documentName,
                             ReportOutput::pageSize(layout.page).key(), &reason)) {
        if (error)
            *error = QStringLiteral("printing to %1 failed: %2").arg(printer.printerName(), reason);
        return false;
    }
    return true;
}

bool print(const ReportDocument &doc, QPrinter &printer, QString *error)
{
    printer.setDocName(doc.page.documentName);
    printer.setFullPage(true);
    printer.setPageLayout(ReportOutput::pageLayout(doc));
    int from = 0, to = doc.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(0, printer.fromPage() - 1);
        to = std::min(to, (printer.toPage() > 0 ? printer.toPage() : doc.pageCount()) - 1);
    }
    if (from > to)
        return true;
    // a PDF file asked for through the print dialog: our writer, written safely
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return ReportOutput::writePdf(doc, printer.outputFileName(), from, to, error);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("cannot print to %1").arg(printer.printerName());
        return false;
    }
    const bool ok = paintAll(doc, printer, painter, printer.resolution() / 25.4,
                             doc.page.resolution > 0 ? doc.page.resolution / 25.4
                                                     : printer.resolution() / 25.4,
                             from, to);
    painter.end();
    if (!ok && error)
        *error = QStringLiteral("printing to %1 failed").arg(printer.printerName());
    return ok;
}

bool print(const ReportDocument &doc, const QString &printerName, QString *error)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!choosePrinter(printer, printerName, error))
        return false;
    return print(doc, printer, error);
}

} // namespace ReportPrint
