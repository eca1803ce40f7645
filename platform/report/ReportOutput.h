#pragma once

#include "platform/report/ReportBuilder.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

struct ReportDocument;
struct ReportLayout;

// Where a laid-out report goes besides the screen: PDF files. Printers are
// served by ReportPrint (platform/reportview), over the same files.
namespace ReportOutput
{

// The paper of the report, without margins: the layout positions everything
// from the paper's corner itself.
QPageLayout pageLayout(const ReportDocument &doc);
QPageLayout pageLayout(const ReportPageSetup &page);
QPageSize pageSize(const ReportPageSetup &page);

// Writes every page to a PDF file (fonts embedded as subsets).
bool writePdf(const ReportDocument &doc, const QString &fileName, QString *error = nullptr);
// Pages `from` to `to`, counted from 0.
bool writePdf(const ReportDocument &doc, const QString &fileName, int from, int to,
              QString *error = nullptr);

// Lays the report out and writes each page as soon as it is laid out, so
// that memory stays flat however many pages; `doc` gets all but the pages
// (warnings, page count). Throws ReportError as ReportBuilder does.
bool writePdf(const ReportLayout &layout, const ReportBuilder::Pipelines &pipelines,
              const QString &fileName, ReportDocument &doc, QString *error = nullptr,
              const QString &keyField = QString());

} // namespace ReportOutput
