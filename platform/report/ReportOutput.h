#pragma once

#include "platform/report/ReportBuilder.h"

#include <QPageLayout>
#include <QString>

class QPrinter;
struct ReportDocument;
struct ReportLayout;

// Where a laid-out report goes besides the screen.
namespace ReportOutput
{

// The paper of the report, without margins: the layout positions everything
// from the paper's corner itself.
QPageLayout pageLayout(const ReportDocument &doc);
QPageLayout pageLayout(const ReportPageSetup &page);

// Writes every page to a PDF file (fonts embedded as subsets).
bool writePdf(const ReportDocument &doc, const QString &fileName, QString *error = nullptr);

// Lays the report out and writes each page as soon as it is laid out, so
// that memory stays flat however many pages; `doc` gets all but the pages
// (warnings, page count). Throws ReportError as ReportBuilder does.
bool writePdf(const ReportLayout &layout, const ReportBuilder::Pipelines &pipelines,
              const QString &fileName, ReportDocument &doc, QString *error = nullptr,
              const QString &keyField = QString());
bool print(const ReportLayout &layout, const ReportBuilder::Pipelines &pipelines,
           const QString &printerName, ReportDocument &doc, QString *error = nullptr,
           const QString &keyField = QString());

// Prints to a printer the caller has set up (for instance through a print
// dialog); its page range is honoured.
bool print(const ReportDocument &doc, QPrinter &printer, QString *error = nullptr);

// Prints to the printer of that name; "Default" or an empty name is the
// system's default printer.
bool print(const ReportDocument &doc, const QString &printerName, QString *error = nullptr);

} // namespace ReportOutput
