#pragma once

#include "labels/LabelList.h"

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;
class StatusBarEx;

namespace sqlsrv
{
class Query;
}

// The label list's bulk imports: lines from a goods-received voucher, from a
// standard promotion and from the items whose price changed between two
// moments, with the checks of the GRV and promotion numbers and the two
// browse dialogs. The label list window calls these from its handlers,
// handing over its queries, its list and its status bar; tests hand over
// their own.
//
//   ImportContext ctx{&list, StatusBar1, stockLookups(), edLabelCnt};
//   STK910Import::Load_GRV(qryGRV, sGRVNo, sPriceCode01, ctx);
//
// Every import appends after the lines already listed and fills the one
// empty line of a new or cleared list first; it never merges or replaces.

// The stock lookups an import prices and counts with. The price lookup
// leaves its result in gPExcl, gPIncl, gPFromDate and gPToDate (0 and empty
// when nothing is valid today); the on-hand lookup returns the quantity of
// every warehouse of the stock branch.
struct StockLookups {
    std::function<bool(const QString &stockCode, const QString &linkCode, const QString &priceCode)>
        sellPrice;
    std::function<double(const QString &stockCode)> onhand;
};

// The program's own lookups (sfi_GetSellPrice, sfi_GetOnhandStock) for the
// session company and stock branch.
StockLookups stockLookups();

// What the imports need of the window. The status bar (message panel 1,
// progress panel 2), the label-count field and `fit` (run once an import
// that added lines has ended: the window's rule for column widths) may be
// left out.
struct ImportContext {
    LabelList *list = nullptr;
    StatusBarEx *statusBar = nullptr;
    StockLookups stock;
    QLineEdit *labelCount = nullptr;
    std::function<void()> fit;
};

namespace STK910Import
{

// ---- Numbers typed into the GRV and promotion fields ----

// The whole number of a numeric field: empty reads as 0. `fits` tells
// whether the text was a number that an Integer holds; a longer number, or
// text that is no number, reads as 0 with `fits` false.
int fieldValue(const QString &text, bool *fits = nullptr);

// ---- GRV ----

// The GRV found by the last check.
struct GrvChoice {
    int sGRVNo = 0;
    QString sGRVAccount;
    QString sGRVTxTp;
};

QString validateGrvSql(int grvNo);
QString loadGrvSql(int grvNo);

// Looks the GRV number of the field up among the "STKGRV" headers of the
// session company and stock branch on `vLoadQuery1`. Found: the choice holds
// its number, account and transaction type; true. Otherwise number 0 and no
// account (the transaction type stays) and false; a number that is not
// above 0 or that does not fit is not looked up. Shows no message.
bool Validate_GRV(sqlsrv::Query &vLoadQuery1, const QString &fieldText, GrvChoice &grv);

// Appends one line per line of GRV `sGRVNo` whose item takes labels, priced
// with `sPriceCode01`, as many labels as units received, paid and free.
// Always true; a rejected read shows the error dialog and leaves the list.
bool Load_GRV(sqlsrv::Query &qryGRV, int sGRVNo, const QString &sPriceCode01,
              const ImportContext &ctx);

// The GRV browser: the number chosen, 0 when none.
int BrowseGRV(QWidget *owner);

// ---- Promotion ----

struct PromoChoice {
    int xCprNo = 0;
    QString xCRPRDescription;
    QString xFromDate;
    QString xToDate;
    QString xCRPType;
};

QString contractDetailsSql(const QString &fieldText);
QString extractPromoSql(int cprNo);

// Looks the promotion of the field's text (as typed) up on `qryContracts`:
// found, its description goes to `description` and the result is true. A
// number too long for an Integer is not looked up.
bool GetContractDetails(sqlsrv::Query &qryContracts, const QString &fieldText,
                        QString *description);

// Appends one line per item of promotion `cprNo` with the promotion's
// prices; one label each, or with `onhandLabels` the on-hand quantity in
// whole units of the item (Units 0 counts as 1). Always true.
bool ExtractPromo(sqlsrv::Query &qryPromo, int cprNo, bool onhandLabels, const ImportContext &ctx);

// The promotion browser; the fields stay 0 and empty when nothing is chosen.
PromoChoice BrowseContracts();

// ---- Price changes ----

// The texts of the four date and time edits of the price-date panel.
struct PriceRange {
    QString fromDate;
    QString fromTime;
    QString toDate;
    QString toTime;
};

// Stores the range in section "STK910" of the session settings file. The
// range is a convenience for the next window: a file that cannot be written
// loses it and nothing else.
void storePriceRange(const PriceRange &range);
// The range last stored (blank texts when none).
PriceRange storedPriceRange();

QString priceDataSql(const PriceRange &range);
// "SQL\SQL-Lumivar.TXT" in the program folder.
QString priceDataTracePath();

// Appends one line per price change of the stock module between the two
// stamps, priced with the two price codes as valid today (the second price
// 0 when `sPriceCode02` is blank); one label each, or with `onhandLabels`
// the whole on-hand quantity. The statement is written to the trace file
// first (a failed write is ignored). Always true.
bool Extract_Price_Data(sqlsrv::Query &qryPriceData, const PriceRange &range,
                        const QString &sPriceCode01, const QString &sPriceCode02, bool onhandLabels,
                        const ImportContext &ctx);

} // namespace STK910Import
