/*
 * Loads a log-in's user, group, company, branch, till, tender, tax and period settings from the
 * database into globals and the hidden tables grdParams, grdAccess and grdVATRate. Each loader
 * builds its SELECT text, runs it on the single shared query tData->tLoadQuery1 and then reads the
 * first row or walks every row. Failures either set siu_ReturnMsg and return false, or show the
 * error dialog through sfg_ErrorDlg. The loaders depend on each other's globals:
 * siu_Load_UserProfile sets gUserCode, gUserGroup, the tender types and gDefTillNo used later, and
 * the group parameters must be placed before the user's own values overlay them.
 * siu_Load_Till_Params reads USER and BRANCH parameters from grdParams, so those loaders run
 * first.
 */
#include "frame/SysInitUser.h"

#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysLoadData.h"
#include "platform/machine/VclText.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/SqlText.h"

#include <QDate>

#include <exception>

namespace
{

// Passed as the program name to every error dialog raised from this file.
const QString kUnit = QStringLiteral("SysInitUser");
const QChar CR = QLatin1Char('\r');

QString quoted(const QString &value)
{
    return sqlsrv::quoteString(value);
}

// Every loader shares this one query, so each open replaces whatever the previous loader left in
// it.
sqlsrv::Query &loadQuery()
{
    return tData->tLoadQuery1;
}

// Closes the shared read query, gives it `lines` and opens it on its first row.
void openQuery(const QStringList &lines)
{
    sqlsrv::Query &q = loadQuery();
    q.close();
    q.clearSql();
    for (const QString &line : lines)
        q.addSql(line);
    // Nothing here catches a failure from open; the exception goes to the caller's try block.
    q.open();
    q.first();
}

// The same; a statement the server rejects shows the error dialog instead.
bool openOrReport(const QStringList &lines, const char *errorNo, const char *table,
                  const char *routine)
{
    sqlsrv::Query &q = loadQuery();
    q.close();
    q.clearSql();
    for (const QString &line : lines)
        q.addSql(line);
    // On a server error sfg_OpenQuery has already closed the query and shown the dialog with the
    // message "SQL Error on Table: <table>" followed by CR, so the caller only returns false.
    if (!sfg_OpenQuery(q, QLatin1String(errorNo),
                       QStringLiteral("SQL Error on Table: ") + QLatin1String(table) + CR, kUnit,
                       QLatin1String(routine)))
        return false;
    q.first();
    return true;
}

bool noRows()
{
    // Counts the rows of the whole result set, not just the current one.
    return loadQuery().recordCount() == 0;
}

QString str(const char *field)
{
    // str, num and whole read the named field of the shared query's current row, so they track
    // whichever row a loop has moved to.
    return loadQuery().fieldByName(QString::fromLatin1(field)).asString();
}

double num(const char *field)
{
    return loadQuery().fieldByName(QString::fromLatin1(field)).asFloat();
}

int whole(const char *field)
{
    return loadQuery().fieldByName(QString::fromLatin1(field)).asInteger();
}

// The row a loader writes next: a table whose first data row is still blank
// in column 0 takes the value there (or in its last row), otherwise a row is
// added at the end.
int placeRow(HiddenTable &table)
{
    // Row 0 is never written here. Example: a fresh table of 1 row grows to 2 and, with cell (0,1)
    // blank, returns 1. After that row holds "USER", the count of 2 grows to 3 and returns 2.
    if (table.rowCount() < 2)
        table.setRowCount(2);
    if (!VclText::trim(table.cell(0, 1)).isEmpty())
        table.setRowCount(table.rowCount() + 1);
    return table.rowCount() - 1;
}

void placeRow(HiddenTable &table, const QStringList &cells)
{
    // Cells are set column by column from 0, so a shorter list leaves the later columns of a
    // reused row as they were.
    const int row = placeRow(table);
    for (int col = 0; col < cells.size(); ++col)
        table.setCell(col, row, cells.at(col));
}

// Files the rows of the open read query into grdParams under `modCode`.
void placeParams(const QString &modCode, bool withName)
{
    sqlsrv::Query &q = loadQuery();
    // Each row becomes module code, ParamNo, name or blank, and ParamValue in columns 0 to 3, so
    // rows from different loads differ only by the code in column 0.
    for (q.first(); !q.eof(); q.next())
        placeRow(grdParams, {modCode, str("ParamNo"), withName ? str("ParamName") : QString(),
                             str("ParamValue")});
}

bool sameNumber(const QString &cell, int number)
{
    bool ok = false;
    // Trimming first lets a cell such as " 7" or "07" match number 7. A blank or non-numeric cell
    // never matches.
    const int value = VclText::trim(cell).toInt(&ok);
    return ok && value == number;
}

QString periodCode(int year, int month)
{
    // The month is zero-padded, so year and month 3 give the four-digit year followed by "03".
    return QString::number(year) + QString::asprintf("%02d", month);
}

} // namespace

// ======================================================================
// User side
// ======================================================================

bool siu_Load_UserProfile()
{
    // Cleared first, so a true result leaves the message empty.
    siu_ReturnMsg.clear();
    try {
        // The user code is quoted with sqlsrv::quoteString before it joins the statement text.
        openQuery({QStringLiteral("SELECT * FROM SysUser "),
                   QStringLiteral(" WHERE UserCode = ") + quoted(siu_UserCode)});
        if (noRows()) {
            siu_ReturnMsg =
                QStringLiteral("The User Code : ") + siu_UserCode + QStringLiteral(" is INVALID ");
            return false;
        }
        // The logged-in user is taken from the stored row, not from siu_UserCode as typed.
        gUserCode = str("UserCode");
        gLogInUser = gUserCode;
        gUserName = str("UserName");
        gUserStatus = str("Status");
        gDefCO = str("DefCO");
        gDefBranch = str("DefBranch");
        gDefWH = str("DefWH");
        gDefSalesRep = str("DefSalesrep");
        gDefAccount = str("DefAccount");
        gDefTillNo = str("DefTillNo");
        gUserGroup = str("UserGroup");
        gSupervisor = str("Supervisor");
        gSuperCardNo = str("SuperCardNo");
        gAllowCash = str("AllowCash");
        gAllowCheques = str("AllowCheques");
        gAllowCreditCards = str("AllowCreditCards");
        gAllowVouchers = str("AllowVouchers");
        gAllowTransfers = str("AllowTransfers");
        gAllowTenderType1 = str("AllowTenderType1");
        gAllowTenderType2 = str("AllowTenderType2");
        gAllowTenderType3 = str("AllowTenderType3");
        gAllowTenderType4 = str("AllowTenderType4");
        gTenderType1 = str("TenderType1");
        gTenderType2 = str("TenderType2");
        gTenderType3 = str("TenderType3");
        gTenderType4 = str("TenderType4");
        gLimitCash = num("LimitCash");
        gLimitCheques = num("LimitCheques");
        gLimitCreditCards = num("LimitCreditCards");
        gLimitVouchers = num("LimitVouchers");
        gLimitTransfers = num("LimitTransfers");
        gLimitTenderType1 = num("LimitTenderType1");
        gLimitTenderType2 = num("LimitTenderType2");
        gLimitTenderType3 = num("LimitTenderType3");
        gLimitTenderType4 = num("LimitTenderType4");
        gTenderForm1 = str("TenderForm1");
        gTenderForm2 = str("TenderForm2");
        gTenderForm3 = str("TenderForm3");
        gTenderForm4 = str("TenderForm4");
        gAllowViewCost = str("AllowViewCost");
        gAllowViewProfit = str("AllowViewProfit");
        // The column only says whether the user prints; the printer is the till's own.
        gDefaultPrinter.clear();
        if (!str("DefaultPrinter").isEmpty())
            gDefaultPrinter = gPrtSlipPrinter;
    } catch (const sqlsrv::SqlError &e) {
        // Only server errors are caught here; the tender check below runs only after a successful
        // read.
        siu_ReturnMsg = QStringLiteral("Error Reading SysUser") + CR + e.message();
        return false;
    }

    bool result = true;
    const QString Y = QStringLiteral("Y");
    // A tender counts as allowed only when its flag is exactly "Y"; "y" or a padded value does
    // not. The globals above stay set even when this check fails.
    if (gAllowCash != Y && gAllowCheques != Y && gAllowCreditCards != Y && gAllowVouchers != Y &&
        gAllowTransfers != Y && gAllowTenderType1 != Y && gAllowTenderType2 != Y &&
        gAllowTenderType3 != Y && gAllowTenderType4 != Y) {
        siu_ReturnMsg = QStringLiteral("The User : ") + siu_UserCode +
                        QStringLiteral(" has NO Tender Types Defined");
        result = false;
    }
    // Runs whether or not the tender check passed, replacing the till read from SysUser with
    // gIniTillNo, which siu_Load_Till_Params then looks up.
    gDefTillNo = gIniTillNo;
    return result;
}

bool siu_LoadUserGroup()
{
    // "ZUN" stays as the group type when the group is missing or the read fails.
    gGroupType = QStringLiteral("ZUN");
    bool result = false;
    try {
        openQuery({QStringLiteral("SELECT * FROM SysUserGroup "),
                   QStringLiteral(" WHERE CO = ") + quoted(gCO),
                   QStringLiteral(" AND UserGroup = ") + quoted(gUserGroup)});
        if (noRows()) {
            siu_ReturnMsg = QStringLiteral("The User Group was NOT FOUND : ") + gUserGroup;
        } else {
            gGroupType = str("GroupType");
            result = true;
        }
    } catch (const sqlsrv::SqlError &e) {
        siu_ReturnMsg = QStringLiteral("Error Reading SysUserGroup") + CR + e.message();
    }
    // Closes the shared query on every path, including the not-found and error ones.
    loadQuery().close();
    return result;
}

bool siu_LoadUserParams()
{
    sqlsrv::Query &q = loadQuery();
    // Group rows are filed under "USER" with a blank name column. Note the routine name passed to
    // the dialog is "siu_LoadGroupParams".
    if (!openOrReport({QStringLiteral("SELECT * FROM SYSGrpParam ") +
                       QStringLiteral(" WHERE ModCode = ") + quoted(gModCode) +
                       QStringLiteral(" AND UserGroup = ") + quoted(gUserGroup) +
                       QStringLiteral(" ORDER BY ParamNo ")},
                      "900004", "SYSGrpParam", "siu_LoadGroupParams"))
        return false;
    // No group rows is a failure, while no user rows below is not: the group values then stand.
    if (noRows()) {
        siu_ReturnMsg =
            QStringLiteral("There are NO Default User Group Parameters for Group : ") + gUserGroup;
        return false;
    }
    placeParams(QStringLiteral("USER"), false);

    // The user's rows are filtered on module "TIL", whereas the group's rows use gModCode.
    if (!openOrReport({QStringLiteral("SELECT * FROM SysUserParam ") +
                       QStringLiteral(" WHERE CO = ") + quoted(gCO) +
                       QStringLiteral(" AND   Branch = ") + quoted(gBranch) +
                       QStringLiteral(" AND   ModCode = ") + quoted(QStringLiteral("TIL")) +
                       QStringLiteral(" AND   UserCode = ") + quoted(gUserCode) +
                       QStringLiteral(" ORDER BY ParamNo ")},
                      "900005", "SysUserParam", "siu_LoadGroupParams"))
        return false;
    // The user's own value replaces the group's; a number the group
    // does not have is dropped.
    for (q.first(); !q.eof(); q.next()) {
        const int number = whole("ParamNo");
        const QString value = str("ParamValue");
        // Every "USER" row with the same number takes the value, so duplicates are all updated.
        // Example: the group gives row USER / "5" / "" / "N"; a user row 5 with "Y" turns column 3
        // to "Y".
        for (int row = 0; row < grdParams.rowCount(); ++row)
            if (grdParams.cell(0, row) == QLatin1String("USER") &&
                sameNumber(grdParams.cell(1, row), number))
                grdParams.setCell(3, row, value);
    }
    return true;
}

bool siu_LoadUserAccess()
{
    sqlsrv::Query &q = loadQuery();
    if (!openOrReport({QStringLiteral("SELECT * FROM SYSGrpAccess ") +
                       QStringLiteral(" WHERE CO = ") + quoted(gCO) +
                       QStringLiteral(" AND UserGroup = ") + quoted(gUserGroup) +
                       QStringLiteral(" AND ModCode = ") + quoted(gModCode) +
                       QStringLiteral(" ORDER BY AccessNo ")},
                      "900006", "SYSGrpAccess", "siu_LoadAccessParams"))
        return false;
    // With no group rows the user's access rows are never read, so nothing is added to grdAccess.
    if (noRows())
        return true;
    for (q.first(); !q.eof(); q.next())
        placeRow(grdAccess, {gModCode, str("AccessNo"), str("Options"), QString()});

    if (!openOrReport({QStringLiteral("SELECT * FROM SYSUserAccess ") +
                       QStringLiteral(" WHERE CO = ") + quoted(gCO) +
                       QStringLiteral(" AND Branch = ") + quoted(gBranch) +
                       QStringLiteral(" AND UserCode = ") + quoted(gUserCode) +
                       QStringLiteral(" AND ModCode = ") + quoted(gModCode) +
                       QStringLiteral(" ORDER BY AccessNo ")},
                      "900007", "SysUserAccess", "siu_LoadAccessParams"))
        return false;
    for (q.first(); !q.eof(); q.next()) {
        const int number = whole("AccessNo");
        const QString options = str("Options");
        int match = -1;
        // The search starts at row 1 and stops at the first match. A user number the group lacks
        // is appended as a new row, unlike in the parameter overlay.
        for (int row = 1; row < grdAccess.rowCount() && match < 0; ++row)
            if (grdAccess.cell(0, row) == gModCode && sameNumber(grdAccess.cell(1, row), number))
                match = row;
        if (match >= 0)
            grdAccess.setCell(2, match, options);
        else
            placeRow(grdAccess, {gModCode, str("AccessNo"), options, QString()});
    }
    return true;
}

bool siu_LoadParamArray(const QString &xModCode, const QString &xBranch)
{
    // An empty result is not an error here; nothing is added and true is returned.
    if (!openOrReport({QStringLiteral("SELECT * FROM SysParameter ") +
                       QStringLiteral(" WHERE CO = ") + quoted(gCO) +
                       QStringLiteral(" AND   Branch = ") + quoted(xBranch) +
                       QStringLiteral(" AND   ModCode = ") + quoted(xModCode) +
                       QStringLiteral(" ORDER BY ParamNo ")},
                      "900018", "SYSPARAMETER", "siu_LoadParamArray"))
        return false;
    placeParams(xModCode, true);
    return true;
}

// ======================================================================
// Company, branch and till
// ======================================================================

bool siu_LoadCompParams()
{
    try {
        openQuery({QStringLiteral("SELECT * FROM SysCompany "),
                   QStringLiteral(" WHERE CO = ") + quoted(gCO)});
        if (noRows()) {
            siu_ReturnMsg =
                QStringLiteral("Company Master Data NOT FOUND for Company: [") + gCO + ']';
            return false;
        }
        gCOName = str("COName");
        gCOBusAdd1 = str("COBusAddress1");
        gCOBusAdd2 = str("COBusAddress2");
        gCOBusAdd3 = str("COBusAddress3");
        gCOBusAdd4 = str("COBusAddress4");
        gCOPostAdd1 = str("COPostAddress1");
        gCOPostAdd2 = str("COPostAddress2");
        gCOPostAdd3 = str("COPostAddress3");
        gCOPostAdd4 = str("COPostAddress4");
        gCOPhone = str("COPhone");
        gCOFax = str("COFax");
        gCOEMail = str("COEMail");
        gCORegNo = str("CORegNo");
        gCOVatNo = str("COVATNo");
        gCOWebSite = str("COWebSite");
    } catch (const sqlsrv::SqlError &e) {
        siu_ReturnMsg = QStringLiteral("SQL Error on Table: SysCompany") + CR + e.message();
        return false;
    }

    try {
        // The same quoted empty value is used for Branch, ModCode and UserCode.
        // siu_LoadBranchParams repeats the query with gBranch in Branch.
        const QString none = quoted(QString());
        openQuery({QStringLiteral("SELECT * FROM SysParameter ") + QStringLiteral(" WHERE CO = ") +
                   quoted(gCO) + QStringLiteral(" AND   Branch = ") + none +
                   QStringLiteral(" AND   ModCode = ") + none +
                   QStringLiteral(" AND   UserCode = ") + none +
                   QStringLiteral(" ORDER BY ParamNo ASC")});
        // Company parameters are required; the branch parameters below may be empty.
        if (noRows()) {
            siu_ReturnMsg = QStringLiteral("Company Parameters NOT FOUND FOR : [") + gCO + ']';
            return false;
        }
        placeParams(QStringLiteral("CO"), true);
    } catch (const sqlsrv::SqlError &e) {
        // A SysParameter error shows the dialog, while a SysCompany error above only sets
        // siu_ReturnMsg.
        sfg_ErrorDlg(QStringLiteral("900012"),
                     QStringLiteral("SQL Error on Table: SYSPARAMETER") + CR + e.message(), kUnit,
                     QStringLiteral("siu_LoadCompParams"));
        return false;
    }
    return true;
}

bool siu_LoadBranchParams()
{
    try {
        openQuery({QStringLiteral("SELECT * FROM SYSBranch "),
                   QStringLiteral(" WHERE CO = ") + quoted(gCO),
                   QStringLiteral(" AND BRANCH = ") + quoted(gBranch)});
        if (noRows()) {
            siu_ReturnMsg = QStringLiteral("Branch Parameters NOT FOUND for : [") + gCO +
                            QStringLiteral("] - ") + gBranch;
            return false;
        }
        gBRName = str("BRName");
        gBRBusAdd1 = str("BRBusAddress1");
        gBRBusAdd2 = str("BRBusAddress2");
        gBRBusAdd3 = str("BRBusAddress3");
        gBRBusAdd4 = str("BRBusAddress4");
        gBRPostAdd1 = str("BRPostAddress1");
        gBRPostAdd2 = str("BRPostAddress2");
        gBRPostAdd3 = str("BRPostAddress3");
        gBRPostAdd4 = str("BRPostAddress4");
        gBRCategory = str("BranchCategory");
        gBRPhone = str("BRTel");
        gBRFax = str("BRFax");
        gBREMail = str("BREMail");
        gBRWebSite = str("BRWebSite");
        gBRType = str("BranchType");
        gBRShortName = str("ShortName");
        // The pole display text starts as the branch short name.
        gBRPoleDisplay = gBRShortName;
        gBROnline = str("ONLINE");
    } catch (const sqlsrv::SqlError &e) {
        siu_ReturnMsg = QStringLiteral("SQL Error on Table: SYSBranch") + CR + e.message();
        return false;
    }

    try {
        const QString none = quoted(QString());
        openQuery({QStringLiteral("SELECT * FROM SysParameter ") + QStringLiteral(" WHERE CO = ") +
                   quoted(gCO) + QStringLiteral(" AND   Branch = ") + quoted(gBranch) +
                   QStringLiteral(" AND   ModCode = ") + none +
                   QStringLiteral(" AND   UserCode = ") + none +
                   QStringLiteral(" ORDER BY ParamNo ASC")});
        placeParams(QStringLiteral("BRANCH"), true);
    } catch (const sqlsrv::SqlError &) {
        // The server's error text is not kept in this message.
        siu_ReturnMsg = QStringLiteral("SQL Error on Table: SysParameter [Branch Params]");
        return false;
    }
    return true;
}

bool siu_LoadSharedBranches()
{
    // Every shared branch defaults to the log-in branch and keeps it when SYSBRShare has no row.
    // The defaults are set even when the open fails.
    gSTKBranch = gBranch;
    gDEBBranch = gBranch;
    gCRDBranch = gBranch;
    gGLGBranch = gBranch;
    gVIPBranch = gBranch;
    if (!openOrReport({QStringLiteral("SELECT * FROM SYSBRShare "),
                       QStringLiteral(" WHERE CO = ") + quoted(gCO),
                       QStringLiteral(" AND Branch = ") + quoted(gBranch)},
                      "900008", "SYSBRShare", "siu_LoadSharedBranches"))
        return false;
    if (!noRows()) {
        // Read all five first, so that a failed read keeps the defaults.
        const QString crd = str("SHCRD"), stk = str("SHSTK"), deb = str("SHDEB"),
                      glg = str("SHGLG"), vip = str("SHVIP");
        gCRDBranch = crd;
        gSTKBranch = stk;
        gDEBBranch = deb;
        gGLGBranch = glg;
        gVIPBranch = vip;
    }
    return true;
}

bool siu_Load_Till_Params()
{
    try {
        // gDefTillNo here is the ini till that siu_Load_Till_Params relies on siu_Load_UserProfile
        // having set.
        openQuery({QStringLiteral("SELECT * FROM POSTillMaster "),
                   QStringLiteral(" WHERE CO = ") + quoted(gCO),
                   QStringLiteral(" AND BRANCH = ") + quoted(gBranch),
                   QStringLiteral(" AND TILLNO = ") + quoted(gDefTillNo)});
        if (noRows()) {
            siu_ReturnMsg =
                QStringLiteral("The Default TILL is not loaded on the TILL Master File") + CR +
                QStringLiteral("Please load a default till. [") + gCO + '/' + gBranch + '/' +
                gDefTillNo + QStringLiteral("] ") + CR +
                QStringLiteral("This Session cannot continue.....");
            return false;
        }
        gCashUpNo = whole("CashupNo");
        gCashierName = str("Name");
        gCashierID = str("CashierID");
        gTillStatus = str("Status");
        gReturnTill = str("ReturnTill");
        gReliefTill = str("ReliefTill");
        gReturnVouchers = str("ReturnVouchers");
        gAdminTill = str("AdminTill");
        gParkSalesOnly = str("ParkSalesOnly");
        gExpressTill = str("ExpressTill");
    } catch (const sqlsrv::SqlError &e) {
        siu_ReturnMsg = QStringLiteral("SQL Error on Table: POSTillMaster") + CR + e.message();
        return false;
    }

    // An administration till never needs a cash-up number.
    if (gAdminTill != QLatin1String("Y") && sfg_GetParam(QStringLiteral("USER"), 34) == "Y" &&
        gCashUpNo <= 0) {
        siu_ReturnMsg = QStringLiteral("NO Cashup Number Generated for This TILL : ") + gDefTillNo;
        return false;
    }
    // Reached only on success; the failure returns above leave the query open.
    loadQuery().close();
    if (sfg_GetParam(QStringLiteral("BRANCH"), 41) == QLatin1String("Y"))
        sui_GetTerminalID();
    return true;
}

bool sui_GetTerminalID()
{
    try {
        openQuery({QStringLiteral("SELECT * FROM SysCardDevices "),
                   QStringLiteral(" WHERE CO = ") + quoted(gCO),
                   QStringLiteral(" AND Branch = ") + quoted(gBranch),
                   QStringLiteral(" AND DefaultTill = ") + quoted(gDefTillNo),
                   QStringLiteral(" AND Status = ") + quoted(QStringLiteral("Y"))});
        // With no active device the six gTillCard globals keep their earlier values. With several
        // devices, only the first row is used.
        if (!noRows()) {
            const QString id = str("DeviceID"), serial = str("SerialNo"), issuer = str("Issuer"),
                          unique = str("UniqueID"), host = str("HostAddress"),
                          status = str("Status");
            gTillCardTerminalID = id;
            gTillCardSerialNo = serial;
            gTillCardIssuer = issuer;
            gTillCardUniqueID = unique;
            gTillCardHostAddress = host;
            gTillCardStatus = status;
        }
    } catch (const sqlsrv::SqlError &e) {
        // Errors only show the dialog, and the log-in goes on with the card globals unchanged.
        sfg_ErrorDlg(QStringLiteral("999999"),
                     QStringLiteral("SQL Error on Table: SysCardDevices :-") + CR + e.message(),
                     kUnit, QStringLiteral("GetTerminalID"));
    }
    return true;
}

bool siu_Load_Module_Params()
{
    // A failure has shown its own dialog; the log-in goes on without those rows.
    siu_LoadParamArray(QStringLiteral("POS"), gBranch);
    siu_LoadParamArray(QStringLiteral("DEB"), gBranch);
    siu_LoadParamArray(QStringLiteral("STK"), gBranch);
    siu_LoadParamArray(QStringLiteral("VIP"), gBranch);
    siu_LoadParamArray(QStringLiteral("SYS"), gBranch);
    // GLG parameters are read with an empty branch, not gBranch.
    siu_LoadParamArray(QStringLiteral("GLG"), QString());
    return true;
}

bool siu_LoadTenderNames()
{
    // Cleared first, so a tender type with no SYSTender row ends with an empty name.
    gTender1Name.clear();
    gTender2Name.clear();
    gTender3Name.clear();
    gTender4Name.clear();
    sqlsrv::Query &q = loadQuery();
    try {
        openQuery({QStringLiteral("SELECT * FROM SYSTender "),
                   QStringLiteral(" WHERE CO = ") + quoted(gCO)});
        if (noRows()) {
            siu_ReturnMsg = QStringLiteral("NO Tender Names DEFINED");
            return false;
        }
        for (q.first(); !q.eof(); q.next()) {
            const QString type = str("TENDERTYPE");
            const QString desc = str("TENDERDESC");
            // The checks are independent: a type equal to several slots fills each of them, and a
            // later row with the same type overwrites an earlier one.
            if (type == gTenderType1)
                gTender1Name = desc;
            if (type == gTenderType2)
                gTender2Name = desc;
            if (type == gTenderType3)
                gTender3Name = desc;
            if (type == gTenderType4)
                gTender4Name = desc;
        }
    } catch (const sqlsrv::SqlError &e) {
        siu_ReturnMsg = QStringLiteral("SQL Error on Table: SYSTENDER") + CR + e.message();
        return false;
    }
    return true;
}

bool sui_LoadVATRates()
{
    // The grid is emptied first, so each call rebuilds the full list of rates.
    sfg_ClearGrid(grdVATRate, false, false);
    sqlsrv::Query &q = loadQuery();
    try {
        openQuery({QStringLiteral("SELECT * FROM SYSTAX"), QStringLiteral(" ORDER BY TAXCODE ")});
        if (noRows()) {
            siu_ReturnMsg = QStringLiteral("NO VAT Rates Found");
            return false;
        }
        for (q.first(); !q.eof(); q.next())
            placeRow(grdVATRate,
                     {str("TaxCode"), str("TaxDesc"), VclText::floatToStr(num("TaxRate")),
                      str("FromDate"), str("ToDate")});
    } catch (const sqlsrv::SqlError &e) {
        siu_ReturnMsg = QStringLiteral("SQL Error on Table: SYSTAX") + CR + e.message();
        return false;
    }
    return true;
}

// ======================================================================
// Accounting period
// ======================================================================

bool sui_Load_Period(const QString &xDate)
{
    try {
        // xDate is compared as a quoted string against FromDate and ToDate, so it must be in a
        // form the server compares correctly.
        openQuery({QStringLiteral("SELECT * FROM SYSAP"),
                   QStringLiteral(" WHERE CO = ") + quoted(gCO),
                   QStringLiteral(" AND FromDate <= ") + quoted(xDate),
                   QStringLiteral(" AND ToDate >= ") + quoted(xDate)});
        if (!noRows()) {
            // Read into locals first, so a failed read leaves gAP, gAPFrom and gAPTo unchanged.
            const int ap = whole("AP");
            const QString from = str("FromDate"), to = str("ToDate");
            gAP = ap;
            gAPFrom = from;
            gAPTo = to;
            return true;
        }
        // The periods are written for the next run; this one goes on without.
        siu_Generate_Periods(xDate, 12);
        return true;
    } catch (const std::exception &e) {
        const QString message = dynamic_cast<const sqlsrv::SqlError *>(&e)
                                    ? static_cast<const sqlsrv::SqlError &>(e).message()
                                    : QString::fromUtf8(e.what());
        sfg_ErrorDlg(QStringLiteral("999999"),
                     QStringLiteral("SQL Error on Table: SYSAP :-") + CR + message, kUnit,
                     QStringLiteral("sui_Load_Period"));
        return false;
    }
}

QString siu_PeriodStatement(const QString &xAP, const QString &xFromDate, const QString &xToDate)
{
    const QString Y = quoted(QStringLiteral("Y"));
    const QString co = quoted(gCO);
    const QString ap = quoted(xAP);
    // Builds one IF EXISTS … UPDATE … ELSE INSERT statement. An existing CO and AP pair is only
    // set active and open, with its dates left alone. A new one is inserted with YearEnd "N", an
    // empty YearEndRun and GLYear "0".
    return QStringLiteral("IF EXISTS ( ") + QStringLiteral("SELECT RECID FROM SYSAP") +
           QStringLiteral(" WHERE CO = ") + co + QStringLiteral(" AND AP = ") + ap +
           QStringLiteral(" ) ") + QStringLiteral("UPDATE SYSAP SET ") +
           QStringLiteral("[APActive] = ") + Y + ',' + QStringLiteral("[APOpen] = ") + Y +
           QStringLiteral(" WHERE CO = ") + co + QStringLiteral(" AND AP = ") + ap +
           QStringLiteral(" ELSE ") + QStringLiteral("INSERT INTO SYSAP ( ") +
           QStringLiteral("[CO], [AP], [FromDate], [ToDate], [YearEnd], [YearEndRun], "
                          "[APActive], [APOpen],  ") +
           QStringLiteral("[GLYear]   ") + QStringLiteral(" ) VALUES ( ") + co + ',' + ap + ',' +
           quoted(xFromDate) + ',' + quoted(xToDate) + ',' + quoted(QStringLiteral("N")) + ',' +
           quoted(QString()) + ',' + Y + ',' + Y + ',' + quoted(QStringLiteral("0")) + ')';
}

bool siu_Generate_Periods(const QString &xDate, int xCount)
{
    // The date is read by position: the year from characters 0–3 and the month from 5–6, so xDate
    // needs a four-digit year and one separator before the month.
    int year = VclText::strToInt(xDate.left(4));
    int month = VclText::strToInt(xDate.mid(5, 2));
    // daysInMonth supplies the last day, so February's length follows the year.
    const auto lastDay = [](int y, int m) {
        const QDate first(y, m, 1);
        return VclText::dateToStr(QDate(y, m, first.daysInMonth()));
    };
    QString code = periodCode(year, month);
    QString from = VclText::dateToStr(QDate(year, month, 1));
    QString to = lastDay(year, month);

    // Clears the shared batch buffer first, dropping any unsent lines, so only these statements
    // are sent.
    sfg_ClearSQL();
    // Example: a date in month 11 with xCount 3 adds periods for months 11 and 12 of that year,
    // then month 13 wraps to month 1 of the next year.
    for (int i = 0; i < xCount; ++i) {
        sfg_AddSQL(siu_PeriodStatement(code, from, to), QString());
        if (++month > 12) {
            month = 1;
            ++year;
        }
        // Recomputed after each add, so the final pass prepares a period that is never added.
        code = periodCode(year, month);
        from =
            QString::number(year) + '/' + QString::asprintf("%02d", month) + QStringLiteral("/01");
        to = lastDay(year, month);
    }
    // All xCount statements go out as one batch, and the batch run's result is returned.
    return tData->til_ExecSQL(1);
}
