#include "platform/report/ReportOutput.h"

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPainter.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace
{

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

// Qt's PDF writer rounds the page box to whole points (a 58 x 40 mm label
// comes out 57.86 x 39.86 mm, which drifts on continuous stock). The box is
// written again with the exact size, in place and at the same length so that
// the file's offsets hold; the top edge stays where the pages were drawn. The
// file is read a piece at a time: it may be large.
bool exactPageBox(const QString &fileName, const QSizeF &mm)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const double w = mm.width() * 72 / 25.4, h = mm.height() * 72 / 25.4;
    static const QByteArray tag("/MediaBox [0 0 ");
    constexpr qint64 piece = 1 << 20, overlap = 128;
    for (qint64 start = 0;; start += piece) {
        if (!f.seek(start))
            return false;
        QByteArray data = f.read(piece + overlap);
        bool changed = false;
        for (qsizetype at = data.indexOf(tag); at >= 0 && at < piece;
             at = data.indexOf(tag, at + 1)) {
            const qsizetype from = at + tag.size() - 4, end = data.indexOf(']', at);
            if (end < 0 || end - from > 64)
                continue;
            const QList<QByteArray> box = data.mid(from, end - from).split(' ');
            if (box.size() != 4)
                continue;
            const double bw = box.at(2).toDouble(), bh = box.at(3).toDouble();
            if (std::abs(bw - w) >= 1 || std::abs(bh - h) >= 1)
                continue;
            const QByteArray exact = "0 " + QByteArray::number(bh - h, 'f', 4) + ' ' +
                                     QByteArray::number(w, 'f', 4) + ' ' +
                                     QByteArray::number(bh, 'g', 12);
            if (exact.size() > end - from)
                continue;
            data.replace(from, end - from, exact.leftJustified(end - from, ' '));
            changed = true;
        }
        if (changed && !(f.seek(start) && f.write(data) == data.size()))
            return false;
        if (data.size() <= piece)
            break;
    }
    return f.flush();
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

} // namespace

namespace ReportOutput
{

QPageLayout pageLayout(const ReportDocument &doc)
{
    return pageLayout(doc.page);
}

QPageLayout pageLayout(const ReportPageSetup &s)
{
    const bool named = s.size != QLatin1String("custom");
    return QPageLayout(pageSize(s),
                       named && s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool writePdf(const ReportDocument &doc, const QString &fileName, QString *error)
{
    keepPageBuffers();
    QPdfWriter writer(fileName);
    writer.setCreator(QStringLiteral("labelprint"));
    writer.setTitle(doc.page.documentName);
    writer.setPageLayout(pageLayout(doc));
    writer.setResolution(720);
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(fileName);
        return false;
    }
    bool ok = paintAll(doc, writer, painter, writer.resolution() / 25.4, 0, doc.pageCount() - 1);
    painter.end();
    if (ok && !exactPageBox(fileName, doc.page.paperSize()))
        ok = false;
    if (!ok && error)
        *error = QStringLiteral("cannot write %1").arg(fileName);
    return ok;
}

bool writePdf(const ReportLayout &layout, const ReportBuilder::Pipelines &pipelines,
              const QString &fileName, ReportDocument &doc, QString *error,
              const QString &keyField)
{
    keepPageBuffers();
    QPdfWriter writer(fileName);
    writer.setCreator(QStringLiteral("labelprint"));
    writer.setTitle(layout.page.documentName);
    writer.setPageLayout(pageLayout(layout.page));
    writer.setResolution(720);
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(fileName);
        return false;
    }
    const double k = writer.resolution() / 25.4;
    bool ok = ReportBuilder::stream(
        layout, pipelines,
        [&](const ReportDocument &d, const ReportPage &page, int index) {
            if (index > 0 && !writer.newPage())
                return false;
            ReportPainter::paintPage(painter, d, page, index, k);
            return true;
        },
        doc, keyField);
    painter.end();
    if (ok && !exactPageBox(fileName, layout.page.paperSize()))
        ok = false;
    if (!ok && error)
        *error = QStringLiteral("cannot write %1").arg(fileName);
    return ok;
}

bool print(const ReportLayout &layout, const ReportBuilder::Pipelines &pipelines,
           const QString &printerName, ReportDocument &doc, QString *error,
           const QString &keyField)
{
    keepPageBuffers();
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
    printer.setDocName(layout.page.documentName);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(layout.page));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("cannot print to %1").arg(printer.printerName());
        return false;
    }
    const double k = printer.resolution() / 25.4;
    const bool ok = ReportBuilder::stream(
        layout, pipelines,
        [&](const ReportDocument &d, const ReportPage &page, int index) {
            if (index > 0 && !printer.newPage())
                return false;
            ReportPainter::paintPage(painter, d, page, index, k);
            return true;
        },
        doc, keyField);
    painter.end();
    if (!ok && error)
        *error = QStringLiteral("printing to %1 failed").arg(printer.printerName());
    return ok;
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
