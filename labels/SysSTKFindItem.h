#pragma once

#include <QString>

// Stock item lookups shared by the label windows, all on the main database
// through the shared queries of gData:
//
//   sfi_FindStockItem   what the user typed or scanned -> STKMaster.RecID
//   sfi_GetSellPrice    the selling price valid today -> gPExcl, gPIncl ...
//   sfi_GetOnhandStock  summed on-hand quantity (+ gDParam1..4)
//
// Typical use by a window:
//
//   sfi_AllowKit = true; sfi_AllowArchive = false; sfi_PickChild = true;
//   const int recId = sfi_FindStockItem(edStockCode->text());   // 0: not found
//   ...read the item by RecID, then
//   sfi_GetSellPrice(stockCode, linkCode, priceCode, QString(), QString());
//   if (gPIncl == 0) ... no price valid today
//   const double onhand = sfi_GetOnhandStock(stockCode, QString(), QString(), QString());
//
// Every value goes into the statements quoted, inner quotes doubled. A failed
// read shows the error dialog and gives the routine's "not found" value.

// ---- Search state, kept between calls ----
// The code the current search step looks for.
inline QString sfi_StockCode;
// Codes found by the last alternative barcode or supplier lookup.
inline QString sfi_FoundStockCode, sfi_FoundLinkCode;
// Set all three before each find; nothing resets them.
inline bool sfi_AllowKit = false;     // false: kits (type 'K', kit function '3'/'4') are not found
inline bool sfi_AllowArchive = false; // false: archived items (Status 'X') are not found
inline bool sfi_PickChild = false;    // true: a found parent item opens the linked-item picker

// The record id of the item that `xStockCode` names, trying in turn its
// barcode, link code, stock code, alternative barcode, supplier's code and
// alternative supplier; 0 when nothing matches or the entry is blank. A
// parent item with sfi_PickChild set asks for one of its linked items; no
// choice goes on with the next step. gData.vQuery1 and vQuery2 are closed on
// return.
int sfi_FindStockItem(const QString &xStockCode);

// One STKMaster search for sfi_StockCode by "BARCODE", "LINKCODE",
// "STOCKCODE", "SUPPCODE" or "ALTSUPP" (both supplier's code); the record id
// or 0.
int sfi_SearchStockCode(const QString &xIndex);
// sfi_StockCode looked up in STKAltBarCodes / STKAltSuppliers: the stock code
// found (empty when none), with sfi_FoundStockCode and sfi_FoundLinkCode set.
QString sfi_SearchAltBarcode();
QString sfi_SearchAltSupplier();
// Shows the linked-item picker for the parent row gData.vQuery1 stands on;
// the record id chosen, or 0.
int sfi_PickChildren();

// Fills the price lookup result (gPExcl, gPIncl, gPFromDate, gPToDate, gPMUP,
// gPGP, gPDiscP, gPDiscV, gPMaxDiscP, gPMaxDiscV, gPDefaultMUP, gPDefaultGP,
// gPPriceRule, gPRounding, gIRecID) from the first STKPrice row of the item
// and price code that is valid today; every field is reset first, so a miss
// leaves 0 and empty texts. An empty branch or company means the session's
// (gSTKBranch, gCO). False when the item has no row for the price code at
// all (or the read failed); true otherwise, even when no row is valid today:
// test gPExcl or gPIncl to know whether a price was found.
bool sfi_GetSellPrice(const QString &xStockCode, const QString &xLinkCode, const QString &xPRCode,
                      const QString &xBranch, const QString &xCO);

// The summed on-hand quantity of a stock code. Resets every scratch parameter
// first, then sets gDParam1 purchase orders, gDParam2 sales orders, gDParam3
// lay-byes and gDParam4 dispatches. An empty warehouse means every
// warehouse, an empty branch gSTKBranch, "*ALL*" every branch, an empty
// company gCO. gData.vLoadQuery1 is left open on the row of sums.
double sfi_GetOnhandStock(const QString &xStockCode, const QString &xWH, const QString &xBranch,
                          const QString &xCO);
