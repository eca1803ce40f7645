#pragma once

#include <QString>

// Session loaders: each reads one part of the session from the till database
// into the session globals and the hidden tables grdParams, grdAccess and
// grdVATRate (frame/SysFuncGlobal.h). They run in a fixed order from
// sli_Load_SystemSettings (frame/SysTillLogIn.h) and share the till read
// query. Each returns true on success; on false the reason is in
// siu_ReturnMsg, or was shown in an error dialog (the reason then stays empty).

// The user whose session is loaded.
inline QString siu_UserCode;
// The reason left by the loader that failed; emptied when a loading starts.
inline QString siu_ReturnMsg;

// ---- User side ----
bool siu_Load_UserProfile();
bool siu_LoadUserGroup();
bool siu_LoadUserParams();
bool siu_LoadUserAccess();
// Files the SysParameter rows of module `xModCode` for branch `xBranch`.
bool siu_LoadParamArray(const QString &xModCode, const QString &xBranch);

// ---- Company, branch and till ----
bool siu_LoadCompParams();
bool siu_LoadBranchParams();
bool siu_LoadSharedBranches();
bool siu_Load_Till_Params();
// The card terminal of the till; never fails the log-in (always true).
bool sui_GetTerminalID();
// POS, DEB, STK, VIP, SYS with the session branch, GLG without; always true.
bool siu_Load_Module_Params();
bool siu_LoadTenderNames();
bool sui_LoadVATRates();

// ---- Accounting period ----
// Loads the period of the session company covering `xDate` ("yyyy/mm/dd").
// When none covers it, creates or reopens the twelve monthly periods from
// that month in one batch and leaves the period values as they were. False
// only after a database error.
bool sui_Load_Period(const QString &xDate);
// Creates (or reopens, dates untouched) `xCount` monthly periods from the
// month of `xDate` in one till batch; true when the batch ran.
bool siu_Generate_Periods(const QString &xDate, int xCount);
// The batch statement that creates or reopens period `xAP` (yyyymm) of the
// session company with the given dates, without the closing " ;".
QString siu_PeriodStatement(const QString &xAP, const QString &xFromDate, const QString &xToDate);
