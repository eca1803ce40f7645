#pragma once

#include "labels/LabelLine.h"
#include "platform/widgets/StatusBarEx.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The label print run of the label list: one row per label copy in the till
// connection's table #STK910R, the label images, then the label type's report
// (or the raw label printer for the type "C"), and the table dropped again.
//
// The label list calls stk910_PrintLabels() from "Print Labels" (F10); tests
// and benchmarks call it, or the single steps, with lines of their own.

// What the label list hands to a run besides its lines.
struct LabelPrintOptions {
    QString labelType;      // code of the chosen label type; empty when none is chosen
    QString reportName;     // the label type's report; blank for the raw type "C"
    bool printDate = false; // "Print Date on Label"
    QString title;          // "Title *Optional"
    // Empty: the report window previews, as the label list asks. A file name:
    // the report is written there as PDF without a window (benchmarks, tests).
    QString pdfFile;
    // Progress goes to panel 2, the printing message to panel 1; may be null.
    StatusBarEx *statusBar = nullptr;
};

enum class LabelPrintResult {
    Declined,    // No to "Begin Print ?"
    Nothing,     // no line would print a label; the status bar says so, nothing was asked
    Busy,        // a run was already under way
    NotCreated,  // the label table could not be created; the reason was shown
    NotLoaded,   // the rows could not be inserted; the reason was shown, nothing printed
    NoOutput,    // no label type, or one that prints nothing; an "Error" message says so
    PrintFailed, // the printer or the PDF file refused the labels; the reason was shown
    Printed,     // handed to the report window or the raw printer
};

class TLabelPrintRun
{
public:
    TLabelPrintRun(const LabelLines &lines, const LabelPrintOptions &options);
    virtual ~TLabelPrintRun() = default;

    // The whole run: asks "Begin Print ?", creates, fills, prints, drops.
    LabelPrintResult dxPrintClick();
    // The same without the question.
    LabelPrintResult run();

    // The steps of a run, in this order.
    virtual bool Create_TempTable();
    virtual bool Load_TempTable();
    virtual bool LoadImage(const QString &xImageCode);
    virtual LabelPrintResult PrintReport();

    // Rows the last Load_TempTable inserted.
    qint64 rowsInserted() const { return m_rows; }

private:
    bool insertRows();
    void putImage(const QString &column);
    void progress(int position, bool showPercent);

    LabelLines m_lines;
    LabelPrintOptions m_options;
    // The window may go while the run lets it handle its messages.
    QPointer<StatusBarEx> m_statusBar;
    qint64 m_rows = 0;
    // The till database was found locked: said once, and the run ends.
    bool m_locked = false;
};

// The run of TLabelPrintRun::dxPrintClick for `lines`.
LabelPrintResult stk910_PrintLabels(const LabelLines &lines, const LabelPrintOptions &options);

// ---- The rows of #STK910R ----

// The 33 columns after RecID in the table's order, as stt_AddField takes
// them: name, type letter and length.
struct Stk910rColumn {
    const char *name;
    char type; // 'C' text, 'F' float, 'I' int, 'P' picture
    int length;
};
const QVector<Stk910rColumn> &stk910r_Columns();

// The column names in the order the inserts give them (the two picture
// columns follow UnitPrice).
QStringList stk910r_InsertColumns();

// The values of every copy of `line` in insert order: texts cut to their
// column, whole numbers as int, decimals as double (15 significant digits),
// pictures as empty bytes. `showDate` is "Y" or "N".
QVector<QVariant> stk910r_RowValues(const LabelLine &line, const QString &showDate,
                                    const QString &title);

// How many rows a line gives: its No. of Labels, none for a blank stock code.
int stk910r_Copies(const LabelLine &line);

// The one-line statement with the values written in as quoted texts, as kept
// in the error file of a failed run.
QString stk910r_InsertText(const LabelLine &line, const QString &showDate, const QString &title);
