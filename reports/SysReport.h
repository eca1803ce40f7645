#pragma once

#include <QString>
#include <QStringList>

// Printing a stored report by name. A caller may set the request values
// below, then calls sr_PrintReport; the report window reads the template row
// of that name from SysRepTemplates, runs its statements on the till
// connection (so they read the caller's temporary tables) and previews,
// prints or writes the report. The values keep their contents from one report
// to the next until sr_InitRepCriteria resets them.

// Text appended, exactly as given, to statement 1 to 5 (it brings its own
// leading blank and keyword).
inline QString sr_Where01, sr_Where02, sr_Where03, sr_Where04, sr_Where05;
// Ordering of statement n; when not blank it replaces the template's.
inline QString sr_OrderBy01, sr_OrderBy02, sr_OrderBy03, sr_OrderBy04, sr_OrderBy05;
// Grouping of statement n; handed to the window, which takes the template's.
inline QString sr_GroupBy01, sr_GroupBy02, sr_GroupBy03, sr_GroupBy04, sr_GroupBy05;
// Pipeline n reads the till module's prepared data set n (tData->cds01 ...)
// instead of a statement.
inline bool sr_UseDS1 = false, sr_UseDS2 = false, sr_UseDS3 = false, sr_UseDS4 = false,
            sr_UseDS5 = false;
// Parts of the PDF file name.
inline QString sr_DocumentNo, sr_AccountNo;

// What the last report run could not draw as asked (texts that did not fit,
// barcodes that could not be encoded, pictures that could not be read), one
// line each, and the stock code of the first; the report still came out.
// Labels and items count the records and the stock codes concerned.
inline QStringList sr_RunMessages;
inline QString sr_RunFirstStockCode;
inline int sr_RunLabels = 0, sr_RunItems = 0;
// The messages above in one line for a status bar: how many labels of how
// many items, and the first stock code.
QString sr_RunSummary();

// Resets the request: the criteria table back to one empty row, the flags
// off, the where, order and group texts empty, gRepEmail empty and
// gRepGroupHdrVisible true. The document and account numbers stay.
void sr_InitRepCriteria();

// Opens the report window modally for report xRepName and frees it when the
// run ends. xGridOutPut "Y" shows only the rows of the first statement;
// xDirectPrint "P" writes a PDF file into the "PDF" folder, "D" or "Y" prints
// to the session's default printer, anything else ("N") previews. Blank
// flags count as "N". Failures are shown to the user; the caller is not told.
void sr_PrintReport(const QString &xModCode, const QString &xRepName, const QString &xGridOutPut,
                    const QString &xDirectPrint);

// Runs report xRepName with the current request as sr_PrintReport would, but
// with no window at all (a ReportRun), and writes every page to the PDF file
// xFileName.
// False, with the reason in `xError`, when no report came out; errors are
// still shown as the report window shows them.
bool sr_PrintReportToPdf(const QString &xRepName, const QString &xFileName,
                         QString *xError = nullptr);
