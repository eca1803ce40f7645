/*
 * Looks up stock items, their prices and their balances on the SQL server, and passes the results
 * through session globals. sfi_FindStockItem tries STKMaster by barcode, link code and stock code,
 * then the alternative barcode table, then supplier codes and the alternative supplier table. The
 * alternative searches store the codes they find in sfi_FoundStockCode and sfi_FoundLinkCode, and
 * searchFoundCodes looks those codes up again in STKMaster. The STKMaster search uses the shared
 * vQuery1 and the alternative searches use vQuery2. sfi_PickChildren reads the current row of
 * vQuery1, so it can only run inside sfi_SearchStockCode before that query is closed.
 */
#include "labels/SysSTKFindItem.h"

#include "data/DataULVQ.h"
#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"
#include "labels/LVQ012.h"
#include "platform/machine/VclText.h"
#include "platform/sql/Query.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/SqlText.h"

#include <QApplication>

namespace
{

const QString kFindUnit = QStringLiteral("SysFindItem");
const QString kStkUnit = QStringLiteral("SysSTK");
const QChar CR(13);

QString quoted(const QString &value)
{
    return sqlsrv::quoteString(value);
}

bool blank(const QString &s)
{
    return VclText::trim(s).isEmpty();
}

// Numbers that are null read as 0.
double number(const sqlsrv::Query &q, const char *field)
{
    const sqlsrv::Field f = q.fieldByName(QLatin1String(field));
    return f.isNull() ? 0.0 : f.asFloat();
}

QString text(const sqlsrv::Query &q, const char *field)
{
    return q.fieldByName(QLatin1String(field)).asString();
}

// Clears every price global, so a failed or empty lookup leaves no value from an earlier item.
void resetPriceResult()
{
    gPExcl = 0;
    gPIncl = 0;
    gPFromDate.clear();
    gPToDate.clear();
    gPMUP = 0;
    gPGP = 0;
    gPDiscP = 0;
    gPDiscV = 0;
    gPMaxDiscP = 0;
    gPMaxDiscV = 0;
    gPDefaultMUP = 0;
    gPDefaultGP = 0;
    gPPriceRule.clear();
    gPRounding.clear();
    gIRecID = 0;
}

// A stock or link code found in an alternative table, searched for again in
// STKMaster: by its link code when it has one.
int searchFoundCodes()
{
    if (!blank(sfi_FoundLinkCode)) {
        sfi_StockCode = sfi_FoundLinkCode;
        return sfi_SearchStockCode(QStringLiteral("LINKCODE"));
    }
    // Returns 0 when the found code is not in STKMaster under the current kit and archive filters.
    sfi_StockCode = sfi_FoundStockCode;
    return sfi_SearchStockCode(QStringLiteral("STOCKCODE"));
}

// Runs `sql` on a shared query; a failure leaves the query closed.
void openOn(sqlsrv::Query &query, const QString &sql)
{
    query.close();
    query.setSql(sql);
    try {
        query.open();
    } catch (...) {
        query.close();
        // The error is rethrown so the caller's catch can show the dialog with its own error
        // number.
        throw;
    }
}

enum class Read { Found, None, Failed };

// The first row of an alternative table read into the found codes. A
// statement the server rejects shows the error dialog.
Read readAlternative(sqlsrv::Query &query, const QString &sql, const char *errorNo,
                     const char *table, const char *routine)
{
    query.close();
    query.setSql(sql);
    // Unlike openOn, this does not throw: the failure is left to sfg_OpenQuery with the error
    // number and message head, and comes back as Read::Failed.
    if (!sfg_OpenQuery(query, QLatin1String(errorNo),
                       QStringLiteral("Error Reading ") + QLatin1String(table) +
                           QStringLiteral(" : ") + CR + CR,
                       kFindUnit, QLatin1String(routine)))
        return Read::Failed;
    if (query.recordCount() == 0)
        return Read::None;
    // Only the first row is read; any further matches are ignored.
    query.first();
    sfi_FoundStockCode = text(query, "StockCode");
    sfi_FoundLinkCode = text(query, "LinkCode");
    return Read::Found;
}

} // namespace

// Returns the RecID of the first match in the order of the searches below, or 0 for a blank code
// or no match. For example, a code that is not a barcode, link code or stock code, but is an
// alternative barcode of item X, leads to searchFoundCodes. That call finds X in STKMaster by X's
// link code when it has one, and otherwise by its stock code.
int sfi_FindStockItem(const QString &xStockCode)
{
    if (blank(xStockCode))
        return 0;
    sfi_StockCode = VclText::trim(xStockCode);
    // The found codes are cleared so that codes left by an earlier call cannot be searched again.
    sfi_FoundStockCode.clear();
    sfi_FoundLinkCode.clear();

    for (const char *index : {"BARCODE", "LINKCODE", "STOCKCODE"}) {
        const int recId = sfi_SearchStockCode(QLatin1String(index));
        // A RecID of 0 or below counts as not found and moves on to the next index.
        if (recId > 0)
            return recId;
    }
    if (!blank(sfi_SearchAltBarcode())) {
        const int recId = searchFoundCodes();
        if (recId > 0)
            return recId;
    }
    // sfi_StockCode may now hold a code of the alternative barcode table.
    int recId = sfi_SearchStockCode(QStringLiteral("SUPPCODE"));
    if (recId > 0)
        return recId;
    if (!blank(sfi_SearchAltSupplier())) {
        recId = searchFoundCodes();
        if (recId > 0)
            return recId;
    }
    return 0;
}

// Maps the index name to a column and reads the first matching item for the session's company and
// stock branch. Type K items and items with KitFunction 3 or 4 are left out unless sfi_AllowKit is
// set. Items with status X are left out unless sfi_AllowArchive is set.
int sfi_SearchStockCode(const QString &xIndex)
{
    QString column;
    if (xIndex == QLatin1String("STOCKCODE"))
        column = QStringLiteral("StockCode");
    else if (xIndex == QLatin1String("LINKCODE"))
        column = QStringLiteral("LinkCode");
    else if (xIndex == QLatin1String("BARCODE"))
        column = QStringLiteral("Barcode");
    else if (xIndex == QLatin1String("SUPPCODE") || xIndex == QLatin1String("ALTSUPP"))
        column = QStringLiteral("SuppCode");
    else
        return 0; // no such index: reading every item would find an arbitrary one

    QString sql = QStringLiteral("SELECT RecID, StockType, StockCode, LinkCode, Description1 "
                                 "FROM STKMaster WHERE CO = ") +
                  quoted(gCO) + QStringLiteral(" AND Branch = ") + quoted(gSTKBranch) +
                  QStringLiteral(" AND ") + column + QStringLiteral(" = ") + quoted(sfi_StockCode);
    if (!sfi_AllowKit)
        sql += QStringLiteral(" AND (StockType <> 'K' AND KitFunction <> '3' AND "
                              "KitFunction <> '4')");
    if (!sfi_AllowArchive)
        sql += QStringLiteral(" AND Status <> 'X'");

    sqlsrv::Query &query = gData->vQuery1;
    int result = 0;
    try {
        openOn(query, sql);
        if (query.recordCount() > 0) {
            query.first();
            // A type P item opens the child picker when sfi_PickChild is set and returns the
            // picked RecID; otherwise the item's own RecID is returned.
            if (VclText::trim(text(query, "StockType")) != QLatin1String("P"))
                result = query.fieldByName(QStringLiteral("RecID")).asInteger();
            else if (sfi_PickChild)
                result = sfi_PickChildren();
            else
                result = query.fieldByName(QStringLiteral("RecID")).asInteger();
        }
    } catch (const sqlsrv::SqlError &e) {
        // A server error shows the dialog and returns 0, the same result as no match.
        query.close();
        sfg_ErrorDlg(QStringLiteral("900001"),
                     QStringLiteral("Error Reading STKMaster : ") + CR + CR + e.message(),
                     kFindUnit, QStringLiteral("sfi_SearchStockCode"));
        return 0;
    }
    query.close();
    return result;
}

// Returns the found stock code, or an empty string when no row matched or the read failed. The
// caller then uses both found codes through searchFoundCodes.
QString sfi_SearchAltBarcode()
{
    sqlsrv::Query &query = gData->vQuery2;
    const Read read = readAlternative(
        query,
        QStringLiteral("SELECT StockCode, LinkCode FROM STKAltBarCodes WHERE CO = ") + quoted(gCO) +
            QStringLiteral(" AND Branch = ") + quoted(gSTKBranch) +
            QStringLiteral(" AND Barcode = ") + quoted(sfi_StockCode),
        "900003", "STKAltBarCodes", "sfi_SearchAltBarcode");
    query.close();
    return read == Read::Found ? sfi_FoundStockCode : QString();
}

QString sfi_SearchAltSupplier()
{
    sqlsrv::Query &query = gData->vQuery2;
    const QString head = QStringLiteral("SELECT StockCode, LinkCode FROM STKAltSuppliers "
                                        "WHERE CO = ") +
                         quoted(gCO) + QStringLiteral(" AND Branch = ") + quoted(gSTKBranch);
    Read read =
        readAlternative(query, head + QStringLiteral(" AND StockCode = ") + quoted(sfi_StockCode),
                        "900005", "STKALTSUPPLIERS", "sfi_SearchAltSupplier");
    // The typed code is tried first as a supplier's stock code and, only when no row matched, as
    // its link code. A failed first read stops without trying the second.
    if (read == Read::None)
        read = readAlternative(query,
                               head + QStringLiteral(" AND LinkCode = ") + quoted(sfi_StockCode),
                               "900006", "STKAltSuppliers", "sfi_SearchAltSupplier");
    query.close();
    return read == Read::Found ? sfi_FoundStockCode : QString();
}

// Takes the parent's code and description from the current row of vQuery1, so that query must
// still be open on the row. Returns whatever RecID the picker leaves in xReturnRecID.
int sfi_PickChildren()
{
    const sqlsrv::Query &query = gData->vQuery1;
    TfrmLVQ012 picker(QApplication::activeWindow());
    picker.xStockCode = text(query, "StockCode");
    picker.xDescription1 = text(query, "Description1");
    DialogService::execModal(&picker);
    return picker.xReturnRecID;
}

// A blank company or branch falls back to gCO or gSTKBranch. Returns false when no STKPrice row
// matches or the read fails. Returns true whenever rows exist, even when none covers today, and in
// that case the price globals stay reset.
bool sfi_GetSellPrice(const QString &xStockCode, const QString &xLinkCode, const QString &xPRCode,
                      const QString &xBranch, const QString &xCO)
{
    resetPriceResult();
    const QString co = blank(xCO) ? gCO : xCO;
    const QString branch = blank(xBranch) ? gSTKBranch : xBranch;
    const QString sql = QStringLiteral("SELECT * FROM STKPrice WITH (NOLOCK) WHERE CO = ") +
                        quoted(co) + QStringLiteral(" AND Branch = ") + quoted(branch) +
                        QStringLiteral(" AND StockCode = ") + quoted(xStockCode) +
                        QStringLiteral(" AND LinkCode = ") + quoted(xLinkCode) +
                        QStringLiteral(" AND PriceCode = ") + quoted(xPRCode);

    sqlsrv::Query &query = gData->vLoadQuery1;
    try {
        openOn(query, sql);
        if (query.recordCount() == 0) {
            query.close();
            return false;
        }
        // Dates are stored as 'yyyy/mm/dd' text, so text order is date order. An
        // open-ended price runs past today.
        const QString today = VclText::trim(sfg_Date(0));
        const QString openEnd = sfg_Date(5);
        for (query.first(); !query.eof(); query.next()) {
            const QString from = text(query, "FromDate");
            const QString to = text(query, "ToDate");
            const QString end = blank(to) ? openEnd : to;
            // Both ends count as current, so a price that starts or ends today is taken. A blank
            // ToDate is compared as sfg_Date(5) but is stored in gPToDate as blank.
            if (VclText::trim(from).compare(today) > 0 || VclText::trim(end).compare(today) < 0)
                continue;
            gPExcl = number(query, "Excl");
            gPIncl = number(query, "Incl");
            gPFromDate = from;
            gPToDate = to;
            gPMUP = number(query, "MUP");
            gPGP = number(query, "GP");
            gPDiscP = number(query, "DiscP");
            gPDiscV = number(query, "DiscV");
            gPMaxDiscP = number(query, "MaxDiscP");
            gPMaxDiscV = number(query, "MaxDiscV");
            gPDefaultMUP = number(query, "DefaultMUP");
            gPDefaultGP = number(query, "DefaultGP");
            gPPriceRule = text(query, "PriceRule");
            gPRounding = text(query, "Rounding");
            gIRecID = query.fieldByName(QStringLiteral("RecID")).asInteger();
            // Only the first current row in the server's row order is used.
            break;
        }
    } catch (const sqlsrv::SqlError &e) {
        query.close();
        // The globals are reset again, because an error while reading fields could leave part of a
        // row in them.
        resetPriceResult();
        sfg_ErrorDlg(QStringLiteral("200011"),
                     QStringLiteral("SQL Error Reading : STKPRICE ") + CR + e.message(), kStkUnit,
                     QStringLiteral("sk_GetSellPrice"));
        return false;
    }
    query.close();
    return true;
}

// Sums the balance columns over the matching rows. A branch of *ALL* drops the branch filter, a
// blank branch uses gSTKBranch, and a blank warehouse sums all warehouses. Returns the on-hand
// quantity and leaves purchase orders, sales orders, lay-byes and dispatches in gDParam1 to
// gDParam4.
double sfi_GetOnhandStock(const QString &xStockCode, const QString &xWH, const QString &xBranch,
                          const QString &xCO)
{
    sfg_ResetParamFields(QString());
    const QString co = blank(xCO) ? gCO : xCO;
    QString sql =
        QStringLiteral("SELECT SUM(Onhand) AS Onhand, SUM(PurOrder) AS PurOrder, "
                       "SUM(SalesOrder) AS SalesOrder, SUM(Dispatch) AS Dispatch, "
                       "SUM(Laybye) AS Laybye FROM STKBalance WITH (NOLOCK) WHERE CO = ") +
        quoted(co);
    if (xBranch != QLatin1String("*ALL*"))
        sql += QStringLiteral(" AND Branch = ") + quoted(blank(xBranch) ? gSTKBranch : xBranch);
    sql += QStringLiteral(" AND StockCode = ") + quoted(xStockCode);
    if (!blank(xWH))
        sql += QStringLiteral(" AND WH = ") + quoted(xWH);

    sqlsrv::Query &query = gData->vLoadQuery1;
    try {
        openOn(query, sql);
        if (query.recordCount() == 0)
            return 0;
        query.first();
        // A SUM over no rows still gives one row of nulls, which number() turns into 0, so an
        // unknown item reads as zero stock with zero parameters.
        const double onhand = number(query, "Onhand");
        const double purOrder = number(query, "PurOrder");
        const double salesOrder = number(query, "SalesOrder");
        const double laybye = number(query, "Laybye");
        const double dispatch = number(query, "Dispatch");
        gDParam1 = purOrder;
        gDParam2 = salesOrder;
        gDParam3 = laybye;
        gDParam4 = dispatch;
        return onhand;
    } catch (const sqlsrv::SqlError &e) {
        query.close();
        sfg_ErrorDlg(QStringLiteral("200009"),
                     QStringLiteral("SQL Error Reading : STKBALANCE ") + CR + e.message(), kStkUnit,
                     QStringLiteral("sk_GetOnhandStock"));
        return 0;
    }
}
