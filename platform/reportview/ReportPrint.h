#pragma once

#include "platform/report/ReportBuilder.h"

#include <QString>

class QPrinter;
struct ReportDocument;
struct ReportLayout;

// Reports on printers.
namespace ReportPrint
{

// Lays the report out into a PDF file as ReportOutput::writePdf does, with
// barcodes fitted to the printer's dots, and hands the file to the printer's
// queue only when every page is laid out: a report that fails part-way
// prints nothing. "Default" or an empty name is the system's default
// printer. `doc` gets all but the pages (warnings, page count).
bool print(const ReportLayout &layout, const ReportBuilder::Pipelines &pipelines,
           const QString &printerName, ReportDocument &doc, QString *error = nullptr,
           const QString &keyField = QString());

// Prints to a printer the caller has set up (for instance through a print
// dialog); its page range is honoured.
bool print(const ReportDocument &doc, QPrinter &printer, QString *error = nullptr);

// Prints to the printer of that name; "Default" or an empty name is the
// system's default printer.
bool print(const ReportDocument &doc, const QString &printerName, QString *error = nullptr);

} // namespace ReportPrint
