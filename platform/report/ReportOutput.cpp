#include "platform/report/ReportOutput.h"

#include "platform/machine/SafeFile.h"
#include "platform/report/PageSink.h"
#include "platform/report/PdfWriter.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPainter.h"

#include <QSaveFile>

#include <cmath>

namespace
{

// Pages into our own PDF writer, in a file beside the target that replaces
// it only when the whole write succeeded.
class PdfFile
{
public:
    PdfFile(const QString &fileName, const QString &title) : m_file(fileName)
    {
        if (m_file.open(QIODevice::WriteOnly))
            m_writer = std::make_unique<PdfWriter>(&m_file, title);
    }
    bool isOpen() const { return m_writer != nullptr; }
    // A page of a document that outlives the writing.
    bool page(const ReportDocument &doc, int index)
    {
        return m_writer->addPage(doc.page.paperSize(), [&doc, index](PageSink &sink) {
            ReportPainter::paintPage(sink, doc, doc.pages.at(index), index);
        });
    }
    // A page handed over while the report streams: drawn on another thread
    // from a copy of what it shows, while the next page is laid out.
    bool page(const ReportDocument &doc, const ReportPage &page, int index)
    {
        struct Snapshot {
            ReportDocument doc;
            ReportPage page;
        };
        auto s = std::make_shared<Snapshot>();
        s->doc.styles = doc.styles;
        s->doc.images = doc.images;
        s->doc.pageTotal = doc.pageCount();
        s->doc.page.resolution = doc.page.resolution; // barcodes fitted to its dots
        s->page = page;
        // only the barcodes of this page: the builder lets the others go
        for (const ReportItem &it : std::as_const(s->page.items))
            if (it.kind == ReportItem::Barcode)
                s->doc.barcodes.append(doc.barcodes.at(it.ref));
        return m_writer->addPage(doc.page.paperSize(), [s, index](PageSink &sink) {
            // Numbered in turn here, where the builder has most often let its
            // own copy of the page go: the items are then not copied.
            qint32 ref = 0;
            for (ReportItem &it : s->page.items)
                if (it.kind == ReportItem::Barcode)
                    it.ref = ref++;
            ReportPainter::paintPage(sink, s->doc, s->page, index);
        });
    }
    // Writes the rest and puts the file in place; false with the reason.
    bool finish(bool pagesOk, QString *error)
    {
        if (m_writer && pagesOk && m_writer->finish())
            return SafeFile::commit(m_file, error);
        QString reason = m_file.errorString();
        if (m_writer && !m_writer->errorString().isEmpty())
            reason = m_writer->errorString();
        else if (m_writer)
            reason = QStringLiteral("the pages could not be drawn");
        m_file.cancelWriting();
        if (error)
            *error = SafeFile::failure(m_file.fileName(), reason);
        return false;
    }

private:
    QSaveFile m_file;
    std::unique_ptr<PdfWriter> m_writer;
};

bool writePdfPages(const ReportDocument &doc, const QString &fileName, int from, int to,
                   QString *error)
{
    PdfFile file(fileName, doc.page.documentName);
    bool ok = file.isOpen();
    for (int i = from; ok && i <= to; ++i)
        ok = file.page(doc, i);
    return file.finish(ok, error);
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

bool writePdf(const ReportDocument &doc, const QString &fileName, QString *error)
{
    return writePdfPages(doc, fileName, 0, int(doc.pages.size()) - 1, error);
}

bool writePdf(const ReportDocument &doc, const QString &fileName, int from, int to, QString *error)
{
    return writePdfPages(doc, fileName, from, to, error);
}

bool writePdf(const ReportLayout &layout, const ReportBuilder::Pipelines &pipelines,
              const QString &fileName, ReportDocument &doc, QString *error, const QString &keyField)
{
    PdfFile file(fileName, layout.page.documentName);
    bool ok = file.isOpen();
    if (ok)
        ok = ReportBuilder::stream(
            layout, pipelines,
            [&file](const ReportDocument &d, const ReportPage &page, int index) {
                return file.page(d, page, index);
            },
            doc, keyField);
    return file.finish(ok, error);
}

} // namespace ReportOutput
