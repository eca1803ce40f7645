#pragma once

#include <QPageLayout>
#include <QString>

class QPrinter;
struct ReportDocument;

// Where a laid-out report goes besides the screen.
namespace ReportOutput
{

// The paper of the report, without margins: the layout positions everything
// from the paper's corner itself.
QPageLayout pageLayout(const ReportDocument &doc);

// Writes every page to a PDF file (fonts embedded as subsets).
bool writePdf(const ReportDocument &doc, const QString &fileName, QString *error = nullptr);

// Prints to a printer the caller has set up (for instance through a print
// dialog); its page range is honoured.
bool print(const ReportDocument &doc, QPrinter &printer, QString *error = nullptr);

// Prints to the printer of that name; "Default" or an empty name is the
// system's default printer.
bool print(const ReportDocument &doc, const QString &printerName, QString *error = nullptr);

} // namespace ReportOutput
