/*
 * Hands the program-wide report request either to the modal report window or to a windowless
 * ReportRun, and condenses the last run's drawing warnings into one status line. Both paths clear
 * the run-message globals first, so the summary describes only the run about to start. The request
 * globals themselves are reset only by sr_InitRepCriteria.
 */
#include "reports/SysReport.h"

#include "data/DataUTIL.h"
#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/VclText.h"
#include "reports/REP000.h"
#include "reports/ReportRun.h"

#include <algorithm>

namespace
{

QString flag(const QString &value)
{
    // A blank or all-space flag becomes "N"; any other value passes through untrimmed.
    return VclText::trim(value).isEmpty() ? QStringLiteral("N") : value;
}

void clearRunMessages()
{
    sr_RunMessages.clear();
    sr_RunFirstStockCode.clear();
    sr_RunLabels = sr_RunItems = 0;
}

void fillRequest(TfrmREP000 &frm, const QString &xModCode, const QString &xRepName)
{
    // Cleared before the window runs, so the messages it leaves come from this report alone.
    clearRunMessages();
    frm.xModCode = xModCode;
    frm.xRepName = xRepName;
    frm.xDocNo = sr_DocumentNo;
    frm.xAccount = sr_AccountNo;
    frm.xUseCDS1 = sr_UseDS1;
    frm.xUseCDS2 = sr_UseDS2;
    frm.xUseCDS3 = sr_UseDS3;
    frm.xUseCDS4 = sr_UseDS4;
    frm.xUseCDS5 = sr_UseDS5;
    frm.xWhere01 = sr_Where01;
    frm.xWhere02 = sr_Where02;
    frm.xWhere03 = sr_Where03;
    frm.xWhere04 = sr_Where04;
    frm.xWhere05 = sr_Where05;
    frm.xOrderBy01 = sr_OrderBy01;
    frm.xOrderBy02 = sr_OrderBy02;
    frm.xOrderBy03 = sr_OrderBy03;
    frm.xOrderBy04 = sr_OrderBy04;
    frm.xOrderBy05 = sr_OrderBy05;
    frm.xGroupBy01 = sr_GroupBy01;
    frm.xGroupBy02 = sr_GroupBy02;
    frm.xGroupBy03 = sr_GroupBy03;
    frm.xGroupBy04 = sr_GroupBy04;
    frm.xGroupBy05 = sr_GroupBy05;
}

} // namespace

void sr_InitRepCriteria()
{
    grdRepCriteria.setRowCount(2);
    grdRepCriteria.setCell(0, 1, QString());
    grdRepCriteria.setCell(1, 1, QString());
    sr_UseDS1 = sr_UseDS2 = sr_UseDS3 = sr_UseDS4 = sr_UseDS5 = false;
    for (QString *text :
         {&sr_Where01, &sr_Where02, &sr_Where03, &sr_Where04, &sr_Where05, &sr_OrderBy01,
          &sr_OrderBy02, &sr_OrderBy03, &sr_OrderBy04, &sr_OrderBy05, &sr_GroupBy01, &sr_GroupBy02,
          &sr_GroupBy03, &sr_GroupBy04, &sr_GroupBy05})
        text->clear();
    gRepEmail.clear();
    gRepGroupHdrVisible = true;
}

void sr_PrintReport(const QString &xModCode, const QString &xRepName, const QString &xGridOutPut,
                    const QString &xDirectPrint)
{
    // The window is a local, so it is destroyed as soon as the modal run returns.
    TfrmREP000 frm;
    fillRequest(frm, xModCode, xRepName);
    frm.xGridOutPut = flag(xGridOutPut);
    frm.xOutPutType = flag(xDirectPrint);
    DialogService::execModal(&frm);
}

bool sr_PrintReportToPdf(const QString &xRepName, const QString &xFileName, QString *xError)
{
    clearRunMessages();
    ReportRun run; // no window
    run.request.repName = xRepName;
    // The group texts and the document and account numbers have no place in ReportRun::Request and
    // are not passed on.
    const QString *where[] = {&sr_Where01, &sr_Where02, &sr_Where03, &sr_Where04, &sr_Where05};
    const QString *orderBy[] = {&sr_OrderBy01, &sr_OrderBy02, &sr_OrderBy03, &sr_OrderBy04,
                                &sr_OrderBy05};
    const bool use[] = {sr_UseDS1, sr_UseDS2, sr_UseDS3, sr_UseDS4, sr_UseDS5};
    for (int i = 0; i < 5; ++i) {
        run.request.where[i] = *where[i];
        run.request.orderBy[i] = *orderBy[i];
        run.request.useDataSet[i] = use[i];
    }
    if (run.runToPdf(xFileName))
        return true;
    // error() holds the reason already shown; it is copied out only when the caller passed
    // somewhere to put it.
    if (xError)
        *xError = run.error();
    return false;
}

QString sr_RunSummary()
{
    if (sr_RunMessages.isEmpty())
        return QString();
    // Counters left at 0 are read as 1, so messages that came without counts still make a
    // sentence.
    const int labels = std::max(1, sr_RunLabels), items = std::max(1, sr_RunItems);
    // With 3 labels of 1 item and stock code X, the line reads "3 labels of one item not printed
    // as laid out, stock code X". A single label always gives the singular sentence, whatever the
    // item count.
    QString text = labels == 1 ? QStringLiteral("1 label not printed as laid out")
                   : items == 1
                       ? QStringLiteral("%1 labels of one item not printed as laid out").arg(labels)
                       : QStringLiteral("%1 labels of %2 items not printed as laid out")
                             .arg(labels)
                             .arg(items);
    // "first for" marks that the code is only the first of several items.
    if (!sr_RunFirstStockCode.isEmpty())
        text += (items == 1 ? QStringLiteral(", stock code %1")
                            : QStringLiteral(", first for stock code %1"))
                    .arg(sr_RunFirstStockCode);
    return text;
}
