#include "platform/report/ReportOutput.h"

#include "platform/report/ReportDocument.h"
#include "platform/machine/SafeFile.h"
#include "platform/report/ReportPainter.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace
{

using ReportOutput::pageLayout;

QPageSize pageSize(const ReportPageSetup &s)
{
    const QString &n = s.size;
    if (n == QLatin1String("A4"))
        return QPageSize(QPageSize::A4);
    if (n == QLatin1String("A5"))
        return QPageSize(QPageSize::A5);
    if (n == QLatin1String("A6"))
        return QPageSize(QPageSize::A6);
    if (n == QLatin1String("Letter"))
        return QPageSize(QPageSize::Letter);
    if (n == QLatin1String("Legal"))
        return QPageSize(QPageSize::Legal);
    return QPageSize(s.paperSize(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Qt's PDF and print engines allocate and free buffers of about a page for
// every page. With glibc's defaults each one is mapped, zeroed and handed back
// to the system again, which costs more than the drawing itself (a third of a
// 10,000-label run); freed memory is kept for reuse instead.
void keepPageBuffers()
{
#ifdef __GLIBC__
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(done);
#endif
}

bool paintAll(const ReportDocument &doc, QPagedPaintDevice &device, QPainter &painter, double k,
              int from, int to)
{
    for (int i = from; i <= to; ++i) {
        if (i > from && !device.newPage())
            return false;
        ReportPainter::paintPage(painter, doc, i, k);
    }
    return true;
}

// Qt's PDF engine ends "successfully" even when the disk is full, so the
// pages go to a temporary file beside the target that replaces it only when
// every byte was written.
bool writePdfPages(const ReportDocument &doc, const QString &fileName, int from, int to,
                   QString *error)
{
    keepPageBuffers();
    QSaveFile file(fileName);
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = SafeFile::failure(fileName, reason);
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    bool ok = false;
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("labelprint"));
        writer.setTitle(doc.page.documentName);
        writer.setPageLayout(pageLayout(doc));
        writer.setResolution(720);
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(file.errorString());
        ok = paintAll(doc, writer, painter, writer.resolution() / 25.4, from, to);
        ok = painter.end() && ok;
    }
    if (!ok) {
        file.cancelWriting();
        return fail(QStringLiteral("the pages could not be drawn"));
    }
    return SafeFile::commit(file, error);
}

} // namespace

namespace ReportOutput
{

QPageLayout pageLayout(const ReportDocument &doc)
{
    const ReportPageSetup &s = doc.page;
    const bool named = s.size != QLatin1String("custom");
    return QPageLayout(pageSize(s),
                       named && s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool writePdf(const ReportDocument &doc, const QString &fileName, QString *error)
{
    return writePdfPages(doc, fileName, 0, doc.pageCount() - 1, error);
}

bool print(const ReportDocument &doc, QPrinter &printer, QString *error)
{
    keepPageBuffers();
    printer.setDocName(doc.page.documentName);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(doc));
    int from = 0, to = doc.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(0, printer.fromPage() - 1);
        to = std::min(to, (printer.toPage() > 0 ? printer.toPage() : doc.pageCount()) - 1);
    }
    if (from > to)
        return true;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return writePdfPages(doc, printer.outputFileName(), from, to, error);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("cannot print to %1").arg(printer.printerName());
        return false;
    }
    const bool ok = paintAll(doc, printer, painter, printer.resolution() / 25.4, from, to);
    painter.end();
    if (!ok && error)
        *error = QStringLiteral("printing to %1 failed").arg(printer.printerName());
    return ok;
}

bool print(const ReportDocument &doc, const QString &printerName, QString *error)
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
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    return print(doc, printer, error);
}

} // namespace ReportOutput
