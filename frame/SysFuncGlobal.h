#pragma once

#include "platform/widgets/HiddenTable.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>

#include <stdexcept>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPainter;
class QRect;
class StatusBarEx;
class StringGrid;
namespace sqlsrv
{
class Query;
}

// The session state and the shared routines of the program.
//
// Every value starts zero-initialised (empty text, 0, false). The machine
// configuration (sfg_ReadSysReg) fills the configuration values, then
// sfg_InitGlobalVars the folders, facts, buffers and hidden tables, and the
// log-in the user, company, branch and till values. All of it is used on the
// user-interface thread only.
//
// Folders: gEXEPath is the program folder ending in "/"; the work paths add
// the Windows-style names the suite uses (gSQLPath = gEXEPath + "SQL\").
// Pass such a path through WinPath::local() before it reaches the file system.

// ---- Machine configuration: till database ----
inline QString gLocDBConnector, gLocHost, gLocUser, gLocPswd, gLocDBName;
inline QString gLocAzure; // nothing sets it
// ---- Machine configuration: main database ----
inline QString gDBConnector, gDBHost, gDBUser, gDBPswd, gDBDBase;
// ---- Machine configuration: company, branch, till ----
inline QString gCO, gBranch, gHQBranch;
inline QString gIniTillNo, gIniCashierName, gIniTillMode, gIniTimerCheck, gIniPrinterType;
inline QString gIniPoleDisplay, gIniScreenRatio;
inline QString gPrtSlipPrinter, gPrtSalesSlip, gPrtReceiptSlip;
inline QString gIni2Screen, gIni2ScreenRatio, gIni2PlayVideo, gIni2VideoIdle;
// The installation's initial-password marker ([HelpSet] "InitPswd"): a user whose
// stored password equals it must change it before logging in. Empty: none.
inline QString gIniInitialPswd;
// ---- Machine configuration: devices and web services (kept for the suite) ----
inline QString gCGActive, gCGInitSettings, gCGUseComm, gCGComPort, gCGUseIP, gCGIPAddress,
    gCGIPPort;
inline QString gScaleActive, gScalePath, gPricerActive, gM1Path, gI1Path, gR1Path;
inline QString gRevmaxActive, gRevmaxURL;
inline QString gCIActive, gCIConWSDL, gCIConURL, gCIConService, gCIConPort;
inline QString gCIEventWSDL, gCIEventURL, gCIEventService, gCIEventPort, gCIUserName, gCIPassword;

// ---- Program, folders, machine facts ----
inline QString gEXEPath, gEXEName;
inline QString gMACAddress, gSerialID, gPCName, gIPAddress;
inline QString gVersion;
inline QString gTempPath, gSQLPath, gReportPath;
inline QString gHelpFile;
// Printer control texts; each character is one byte on the printer.
inline QString psDark, psBold, psReset;

// ---- Company and branch ----
inline QString gCOName, gCOBusAdd1, gCOBusAdd2, gCOBusAdd3, gCOBusAdd4;
inline QString gCOPostAdd1, gCOPostAdd2, gCOPostAdd3, gCOPostAdd4;
inline QString gCOPhone, gCOFax, gCOEMail, gCORegNo, gCOVatNo, gCOWebSite;
inline QString gCOBankName, gCOBankBranch, gCOBankAccNo; // nothing sets them
inline QString gBRName, gBRShortName, gBRBusAdd1, gBRBusAdd2, gBRBusAdd3, gBRBusAdd4;
inline QString gBRPostAdd1, gBRPostAdd2, gBRPostAdd3, gBRPostAdd4;
inline QString gBRPhone, gBRFax, gBREMail, gBRWebSite, gBRCategory, gBRType, gBRPoleDisplay,
    gBROnline;
// Shared branches: whose stock, creditors, debtors, ledger and VIP data the session uses.
inline QString gSTKBranch, gCRDBranch, gDEBBranch, gGLGBranch, gVIPBranch;

// ---- Till ----
inline int gCashUpNo = 0;
inline QString gCashierName, gCashierID, gTillStatus, gReturnTill, gReliefTill, gReturnVouchers,
    gAdminTill, gParkSalesOnly, gExpressTill;
inline QString gTillCardTerminalID, gTillCardSerialNo, gTillCardIssuer, gTillCardUniqueID,
    gTillCardHostAddress, gTillCardStatus;
inline QString gTender1Name, gTender2Name, gTender3Name, gTender4Name;
// Accounting period.
inline int gAP = 0;
inline QString gAPFrom, gAPTo;

// ---- User ----
inline QString gUserCode, gLogInUser, gUserName, gUserStatus, gUserGroup, gGroupType;
inline QString gDefCO, gDefBranch, gDefWH, gDefSalesRep, gDefAccount, gDefTillNo, gDefCOFTillNo;
inline QString gSupervisor, gSuperCardNo;
inline QString gAllowCash, gAllowCheques, gAllowCreditCards, gAllowVouchers, gAllowTransfers;
inline QString gAllowTenderType1, gAllowTenderType2, gAllowTenderType3, gAllowTenderType4;
inline QString gTenderType1, gTenderType2, gTenderType3, gTenderType4;
inline double gLimitCash = 0, gLimitCheques = 0, gLimitCreditCards = 0, gLimitVouchers = 0,
              gLimitTransfers = 0;
inline double gLimitTenderType1 = 0, gLimitTenderType2 = 0, gLimitTenderType3 = 0,
              gLimitTenderType4 = 0;
inline QString gTenderForm1, gTenderForm2, gTenderForm3, gTenderForm4;
inline QString gAllowViewCost, gAllowViewProfit;
inline QString gDefaultPrinter;
inline QString gModCode; // nothing sets it
inline int gPrtCol = 0, gPrtWCol = 0;

// ---- Lookup lists ----
inline QString gCmbCO, gCmbBranch;

// ---- Outcome texts ----
// "OK" / "CANCEL" from the log-in; the reason of the last failed SQL batch.
inline QString gErrorMsg;
// A pending line for the next error dialog, which consumes it.
inline QString gErrorLogMsg;

// ---- Status-bar message slots (one set for every window) ----
inline QString gStatusMsg1, gStatusMsg2, gStatusMsg3;
inline QString gStatusType1, gStatusType2, gStatusType3;

// ---- Scratch parameters (sfg_ResetParamFields) ----
inline QString gSParam1, gSParam2, gSParam3, gSParam4, gSParam5, gSParam6, gSParam7, gSParam8,
    gSParam9, gSParam10, gSParam11, gSParam12, gSParam13, gSParam14, gSParam15;
inline int gIParam1 = 0, gIParam2 = 0, gIParam3 = 0, gIParam4 = 0, gIParam5 = 0, gIParam6 = 0,
           gIParam7 = 0, gIParam8 = 0, gIParam9 = 0, gIParam10 = 0, gIParam11 = 0, gIParam12 = 0;
inline double gDParam1 = 0, gDParam2 = 0, gDParam3 = 0, gDParam4 = 0, gDParam5 = 0, gDParam6 = 0,
              gDParam7 = 0, gDParam8 = 0, gDParam9 = 0, gDParam10 = 0, gDParam11 = 0, gDParam12 = 0;
inline bool gBParam1 = false, gBParam2 = false, gBParam3 = false, gBParam4 = false,
            gBParam5 = false, gBParam6 = false;

// ---- Price lookup result ----
inline double gPExcl = 0, gPIncl = 0;
inline QString gPFromDate, gPToDate;
inline double gPMUP = 0, gPGP = 0, gPDiscP = 0, gPDiscV = 0, gPMaxDiscP = 0, gPMaxDiscV = 0,
              gPDefaultMUP = 0, gPDefaultGP = 0;
inline QString gPPriceRule, gPRounding;
inline int gIRecID = 0;

// ---- Reports and label images ----
inline QString gRepName, gRepDesc, gRepEmail;
inline bool gRepGroupHdrVisible = false;
inline QString gPrtImageCode;
inline QByteArray gImageStream;

// ---- Hidden tables (header row 0, data from row 1, one empty data row when new) ----
inline HiddenTable grdParams;      // ModCode, ParamNo, ParamName, ParamValue
inline HiddenTable grdAccess;      // ModCode, AccessNo, AccessValue, AccessName
inline HiddenTable grdVATRate;     // VATCode, Description, VATRate, FromDate, ToDate
inline HiddenTable grdRepCriteria; // Selection Criteria, Value
inline HiddenTable grdForms, grdSelectCriteria, grdSuperParams, grdSuperAccess, grdImpDocs,
    grdComboHdr, grdComboDetl, grdComboAlloc, grdVarPromo, grdCoinage, gPriceGrid, grdMaxCust,
    grdPromoFree, grdQuickSubMenu;

// ---- Text buffers: the two SQL batch buffers and two unused ones ----
inline QStringList gSQL, gSQL2, gMemo, gNotes;

// ======================================================================
// Session
// ======================================================================

// Initialises folders, machine facts, version, printer texts, buffers and
// hidden tables, and creates the work folders that are missing. The program
// folder is that of the program file, or LABELPRINT_PROGRAM_DIR when set.
void sfg_InitGlobalVars();

// The value of the last loaded parameter with module code `xParamCode`
// (compared exactly) and number `xParamNo`; empty when none is loaded.
QString sfg_GetParam(const QString &xParamCode, int xParamNo);

// The session settings file gEXEPath + "Temp\lvqZUNSession.ini". Reading a
// missing file, section or key gives empty text; a failed write raises
// IniWriteError.
QString sfg_SessionIniPath();
void sfg_WriteSession_INIFile(const QString &xSection, const QString &xKeyName,
                              const QString &xValue);
QString sfg_ReadSession_INIFile(const QString &xSection, const QString &xKeyName);

// ======================================================================
// Machine configuration file
// ======================================================================

// A stored value of the machine configuration that cannot be decoded.
class ConfigValueError : public std::runtime_error
{
public:
    ConfigValueError(const QString &file, const QString &section, const QString &key,
                     const QString &reason);
    QString file, section, key, reason;
};

// A configuration file that is there but is no configuration (far too large).
class ConfigFileError : public std::runtime_error
{
public:
    ConfigFileError(const QString &file, const QString &reason);
    QString file, reason;
};

// The configuration file looked for under the folder standing for "C:\".
// Empty when a folder on the way or the file is missing; then `missing`
// (when given) names the first folder or file that was not found.
QString sfg_SysRegPath(QString *missing = nullptr);
// Reads and decodes the machine configuration into the session. False when
// the program-files folder, a sub-folder or the file is missing (`missing`
// names it). Raises ConfigValueError for a value that is not in the encoded
// form, ConfigFileError for a file over 1 MB (read before the log-in, a
// machine configuration is a page of keys).
bool sfg_ReadSysReg(QString *missing = nullptr);

// ======================================================================
// Message dialogs (answered through DialogService in tests)
// ======================================================================

// The error dialog: number, message, reporting unit, reporting routine.
// A repeat of an error already shown in the same user action (same number,
// same server message; see UserAction) goes to the error file,
// sfg_ErrorFilePath(), instead of a second dialog.
void sfg_ErrorDlg(const QString &xErrorNo, const QString &xMessage, const QString &xPrgName,
                  const QString &xRoutine);
// Opens `xQuery` on the statement it holds. A statement the server rejects
// closes the query and shows the error dialog with `xMessage` followed by the
// server's message (`xWithReason` false: `xMessage` alone); then false.
bool sfg_OpenQuery(sqlsrv::Query &xQuery, const QString &xErrorNo, const QString &xMessage,
                   const QString &xPrgName, const QString &xRoutine, bool xWithReason = true);
// "SQL Error on Table: " + table + " :-" and a line break, the start of most
// such messages.
QString sfg_TableErrorMsg(const QString &xTable);
// The yes/no prompt; true only for Yes.
bool sfg_QuestionDlg(const QString &xTitle, const QString &xMessage);
// gSQLPath + "SQLError-Messages.log": one line per error not shown.
QString sfg_ErrorFilePath();
// Appends `xText` to that file as one line after the time; to stderr when the file
// cannot be written.
void sfg_LogError(const QString &xText);
// Puts the picture of the named key (any case) on a button. The button keeps
// its image index in the property "imageIndex" (-1 for none) and the list
// name in "imageList".
void sfg_ImageKeybd32(QAbstractButton *xButton, const QString &xKey);

// ======================================================================
// Status-bar messages and cursor
// ======================================================================

// Shows message `xMsg` of type "Msg", "Info", "Error" or "Warn" in message
// panel `xPanel` (1 to 3) of the bar.
void sfg_DisplayBar(const QString &xType, const QString &xMsg, StatusBarEx *StatusBar, int xPanel);
// The draw-panel handler of every window that shows messages:
//   bar->setDrawPanelHandler(sfg_StatusBarDisplay);
void sfg_StatusBarDisplay(StatusBarEx *StatusBar, int Panel, QPainter &painter, const QRect &Rect);
// Gives message panel `xPanel` its own text back; the slot keeps its message.
void sfg_ResetStatusBar(StatusBarEx *StatusBar, int xPanel);
// A typed or scanned value holding a NUL (a scanner or a paste can bring one)
// is refused at its field: "The <what> holds a NUL character: type or scan
// it again" in message panel 1, the field focused and selected; true then.
bool sfg_RefuseNul(QLineEdit *xField, const QString &xWhat, StatusBarEx *StatusBar);

// What an owner-drawn panel shows: the slot's type and text, its colours and
// icon number. `slot` is 0 for a panel that is no message panel.
struct StatusPanelLook {
    int slot = 0;
    QString type;
    QString text;
    bool typed = false; // false: the canvas keeps its colours
    QRgb background = 0;
    QRgb textColor = 0;
    int icon = 49;
};
StatusPanelLook sfg_StatusPanelLook(const StatusBarEx *StatusBar, int Panel);

// Sets the screen cursor by name ("RESET", "BUSY", "HAND", "SQL"; any case);
// other names change nothing.
void sfg_SetCursor(const QString &xType);
// The name of the cursor in effect ("RESET" at start).
QString sfg_CurrentCursor();

// ======================================================================
// Shared routines
// ======================================================================

// Today (Clock) plus `xAddDays` as "yyyy/mm/dd".
QString sfg_Date(int xAddDays);
// "yyyy/mm/dd" to "yyyymmdd": characters 1-4, 6-7 and the last two.
QString sfg_DTOS(const QString &xDate);
// The text before the first `xCheckChar`, trimmed; with `xKeepSpace` "N"
// every blank and control character is dropped.
QString sfg_StripCode(const QString &xString, const QString &xCheckChar, const QString &xKeepSpace);
// Index of the first item whose code (text before "-" when `xStripCode`)
// equals `xString`, both trimmed; -1 when none.
int sfg_FindComboIndex(const QString &xString, const QComboBox *xComboBox, bool xStripCode);
// Column `xColNo` of the selected item of a column combo, trimmed; empty
// when nothing is selected.
QString sfg_StripColCode(const QComboBox *xComboBox, int xColNo);
// Index of the last item whose column `xCol` equals `xString` (trimmed); 0
// when none.
int sfg_FindColComboIndex(const QString &xString, const QComboBox *xComboBox, int xCol);
// `xString` padded on the left with `xChar` to `xLength`; never cut.
QString sfg_PADL(const QString &xString, QChar xChar, int xLength);
// "S", "I", "D", "B" or empty (all four) resets the scratch parameters.
void sfg_ResetParamFields(const QString &xType);
// Empties the data rows and leaves the header and one empty data row (or the
// header, one data row and an empty totals row).
void sfg_ClearGrid(HiddenTable &xGrid, bool xTotalsRow, bool xFooter);
// The same for a visible grid.
void sfg_ClearGrid(StringGrid *xGrid, bool xTotalsRow, bool xFooter);

// Raised by sfg_RoundTo for more than 20 decimal places.
class RangeError : public std::range_error
{
public:
    using std::range_error::range_error;
};
// `xValue` rounded to |xDecimal| places, exact halves to the even neighbour,
// computed in extended precision (1.005 -> 1.0, 0.125 -> 0.12, 0.375 -> 0.38).
double sfg_RoundTo(double xValue, int xDecimal);
// " AND (T0.<xField> LIKE '%word%') AND ..." for up to five words joined by
// "+"; quotes inside a word are doubled. Empty when there is no word.
QString sfg_SplitPlusKeyWords(const QString &xString, const QString &xField);

// ======================================================================
// SQL batch buffer and connection text (frame/SysFuncGlobalSql.cpp)
// ======================================================================

// Empties the batch buffer gSQL.
void sfg_ClearSQL();
// Appends `xSQL` + " ;" to gSQL; "NEW" (exactly) empties the buffer first.
// Always true.
bool sfg_AddSQL(const QString &xSQL, const QString &xFunction);
// "Provider Name=SQL Server;Server=...;Database=...;User ID=...;Password=...;
// Login Prompt=False;Connect Timeout=0;". A value holding ';', a quote or
// outer blanks is quoted so that it cannot break the text; `xProvider` and
// `xIsAzure` do not enter it.
QString sfg_BuildUNIConnectionStr(const QString &xServer, const QString &xDBase,
                                  const QString &xUser, const QString &xPswd,
                                  const QString &xProvider, const QString &xIsAzure);
