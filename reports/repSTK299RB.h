#pragma once

#include <QString>

// The goods-received voucher (GRV) as a document. A caller sets the inputs
// below and calls rep_STK299RB: the run reads the GRV from the main database,
// copies it into four temporary tables on the till connection (#STK299RBHD
// the header, #STK299RBDT the detail, selling-price and discount rows,
// #STK299RBRTN the return lines, #STK299RBRSR the serial numbers), shows the
// report chosen by the flags in the report window and drops the tables.
// Each row of #STK299RBDT and #STK299RBRTN also carries its GRV line
// (GRVLine) and which of the line's size or serial rows it came with
// (GRVLineRow), after the table's own columns.
//
// A flag is on only when its value, trimmed, is exactly "Y".

// ---- Inputs, kept from one run to the next ----
inline QString repB_Account; // creditor account of the GRV
inline int repB_GRVNo = 0;
inline QString repB_TxTp;             // "STKGRV"
inline QString repB_Branch;           // the branch that holds the GRV
inline QString repB_PrtSizes;         // "Y": size lines, layout STK299S
inline QString repB_PrtSerials;       // "Y": serial numbers on the lines, layout STK299G
inline QString repB_PrtMultiCurrency; // "Y": amounts in the GRV's currency, layout STK299BA

// ---- What the last run left for its caller ----
// Why the GRV was not read ("No GRV Header Record Found", "No GRV Details
// Records Found"); cleared at the start of a run.
inline QString repB_ReturnMsg;
inline int repB_DetlLines = 0; // detail rows read

// The run. False when the GRV cannot be read (reason in repB_ReturnMsg), the
// tables cannot be created, or a row cannot be written (reason in gErrorMsg,
// already shown; no report then, the tables are dropped). True when the
// report was asked for.
bool rep_STK299RB();

// Called once the four tables exist, before the first row is written; tests
// plant a refusal through it.
inline void (*repB_AfterCreateTables)() = nullptr;

// True when `xFlag`, trimmed, is exactly "Y".
bool rep_STK299RB_FlagOn(const QString &xFlag);
// The template the flags ask for: "STK299S", "STK299BA", "STK299G" or "STK299B".
QString rep_STK299RB_ReportName();
