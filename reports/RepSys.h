#pragma once

#include <QString>
#include <QStringList>

// The program's own functions for report layouts: session texts (company,
// branch, user, version, report), logo file names, the amount in words, the
// selection criteria of the request, and lookups in the till database. Each
// function is registered in the report engine under its name, with the
// signature text layout writers see, whether it takes arguments, and the
// category "Lumivar Functions". The functions never show a dialog: a failed
// lookup gives its documented empty or "ERROR : " result and the report goes on.

// The category of every function registered here.
QString rep_Category();

// Registers the functions once per run (later calls do nothing). Every report
// window calls it before it lays out a report; the program calls it at start.
void rep_RegisterFunctions();

// ---- Session texts ----
QString rep_GetCompanyName();     // gCO + " - " + gCOName
QString rep_GetCompanyNameOnly(); // gCOName
QString rep_GetCompanyAddress();  // the four business address lines joined by CR LF
QString rep_GetCompanyAddress01();
QString rep_GetCompanyAddress02();
QString rep_GetCompanyAddress03();
QString rep_GetCompanyAddress04();
QString rep_GetCOPhone();
QString rep_GetCOFax();
QString rep_GetCOEMail();
QString rep_GetCOVATNo();
QString rep_GetCORegNo();
QString rep_GetCOWebSite();
QString rep_GetCOBankDetails();
QString rep_GetBranchName();     // gBranch + "-" + gBRName
QString rep_GetBranchNameOnly(); // gBRName
QString rep_GetBranchShortName();
QString rep_GetBranchSpecificAddress(); // the four branch address lines joined by CR LF
QString rep_GetBranchAddress01();
QString rep_GetBranchAddress02();
QString rep_GetBranchAddress03();
QString rep_GetBranchAddress04();
QString rep_GetBranchTelephone();
QString rep_GetBranchFax();
QString rep_GetBranchEMail();
QString rep_GetBranchWebSite();
QString rep_GetUserName();   // "[" + gUserCode + "] - " + gUserName
QString rep_GetVersion();    // gVersion
QString rep_GetReportName(); // "(" + gRepName + ") - " + gRepDesc
QString rep_GetSmallImage(); // gCO + gBranch + "-LOGO-SMALL-1.jpg"
QString rep_GetLargeImage(); // "LOGO-FULL-" + gCO + ".jpg"
QString rep_GetLblType();    // "NORMAL"
bool rep_RePrint();          // false

// ---- Amount in words ----
// The amount text read with the program's decimal separator (0 when it is no
// number), in upper-case words.
QString rep_GetAmtWords(const QString &aAmount);

// ---- Selection criteria of the request (grdRepCriteria) ----
// One line per criteria row: the criterion, full stops up to a common column,
// ": ", the value and a carriage return.
QString rep_SelectionCriteria();
int rep_SelectionCriteriaLines();

// ---- Lookups on the till database ----
// Warehouse name; blank arguments take the session company, branch and the
// branch's default warehouse. Empty when not found or on a database error.
QString rep_GetWHName(const QString &aCompany, const QString &aBranch, const QString &aWH);
// Current plus aged balances of a debtor account of the session's debtor
// branch in period aAP; 0 when there is none or on a database error.
double rep_GetDebBalance(const QString &aDebAcc, int aAP);
// Message text of the session company and branch; empty when either code is
// empty or none is found, "ERROR : " + the reason on a database error.
QString rep_GetMessage(const QString &aModCode, const QString &aMsgCode);
// Branch name; blank arguments take the session company and branch.
QString rep_GetDBBranchName(const QString &aCompany, const QString &aBranch);
// The branch whose stock the session uses (a GRV's own branch), as
// BranchName gives the session's: code "-" name.
QString rep_GetStockBranchName();
// Names of the tender types set in branch parameters 10 to 13.
QString rep_GetTenderType1();
QString rep_GetTenderType2();
QString rep_GetTenderType3();
QString rep_GetTenderType4();
