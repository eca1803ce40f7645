/*
 * Checks a till log-in and loads the session of a user who passes. sli_LogIn stores the typed code
 * and password in the shared sli_ globals and calls sli_Verify_User, which reads the user's row
 * through the shared query tData->tLoadQuery1 and leaves its reason in sli_ReturnMsg. Only a
 * verified user who does not hold the initial password reaches sli_Load_SystemSettings. That
 * function hands the user code to the siu_ loaders, runs them in a fixed order and stops at the
 * first failure, taking its message. It then sets the session's printer widths, tender names and
 * user price code.
 */
#include "frame/SysTillLogIn.h"

#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysInitUser.h"
#include "frame/SysLoadData.h"
#include "platform/machine/VclText.h"
#include "platform/sql/SqlText.h"

bool sli_LogIn(const QString &xUserCode, const QString &xUserPswd)
{
    // Cleared first so a reason left by an earlier attempt is never reported for this one.
    sli_ReturnMsg.clear();
    sli_UserCode = xUserCode;
    sli_UserPswd = xUserPswd;

    // A verified user holding the initial password also returns true, and is told apart only by
    // sli_UpdatePassword in sli_ReturnMsg.
    bool result = sli_Verify_User();
    if (result && sli_ReturnMsg == sli_UpdatePassword) {
        // This program offers no password change, and letting the user in
        // without a session would skip every check the session makes.
        sli_ReturnMsg = sli_InitialPasswordRefused;
        result = false;
    } else if (result) {
        result = sli_Load_SystemSettings();
    }
    // Closed here on every outcome, because sli_Verify_User returns with the shared query still
    // open after reading the user row.
    tData->tLoadQuery1.close();
    return result;
}

bool sli_Verify_User()
{
    sqlsrv::Query &q = tData->tLoadQuery1;
    QString storedPswd, status, userName;
    // The query is shared, so it is closed and its statement emptied before the new one is built.
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("SELECT * FROM SysUser "));
    q.addSql(QStringLiteral(" WHERE UserCode = ") + sqlsrv::quoteString(sli_UserCode));
    // On this failure sli_ReturnMsg stays empty; the details go to sfg_OpenQuery with its error
    // text.
    if (!sfg_OpenQuery(q, QStringLiteral("999999"), sfg_TableErrorMsg(QStringLiteral("SysUser")),
                       QStringLiteral("SysTillLogIn"), QStringLiteral("sli_Verify_User")))
        return false;
    if (q.recordCount() == 0) {
        sli_ReturnMsg = QStringLiteral("User Code Entered is INVALID");
        return false;
    }
    // Only the first row is read, even if several rows carry the same code.
    q.first();
    storedPswd = q.fieldByName(QStringLiteral("UserPswd")).asString();
    status = q.fieldByName(QStringLiteral("Status")).asString();
    userName = q.fieldByName(QStringLiteral("UserName")).asString();

    // Both sides are trimmed, so "ABC " matches "ABC"; letter case still counts.
    if (VclText::trim(sli_UserPswd) != VclText::trim(storedPswd)) {
        sli_ReturnMsg = QStringLiteral("The Password entered is INVALID");
        return false;
    }
    // The password is checked before the status, so a wrong password is reported even for an
    // inactive user. Only status "A" may log in.
    if (VclText::trim(status) != QLatin1String("A")) {
        sli_ReturnMsg = QStringLiteral("This user is not ACTIVE. Contact your Supervisor");
        return false;
    }
    sli_UserName = userName;
    // An installation without a marker has no initial password.
    const QString marker = VclText::trim(gIniInitialPswd);
    // A matching marker still returns true; sli_LogIn decides what happens to such a user.
    if (!marker.isEmpty() && VclText::trim(storedPswd) == marker)
        sli_ReturnMsg = sli_UpdatePassword;
    return true;
}

bool sli_Load_SystemSettings()
{
    // The siu_ loaders read the user from siu_UserCode and report through siu_ReturnMsg, so both
    // are set before any of them runs.
    siu_UserCode = sli_UserCode;
    siu_ReturnMsg.clear();
    // Both grids are emptied first, so rows from a previous session cannot mix with this one's.
    sfg_ClearGrid(grdParams, false, false);
    sfg_ClearGrid(grdAccess, false, false);

    using Loader = bool (*)();
    // Till parameters read USER 34 and BRANCH 41: they come after the user
    // and branch parameters.
    const Loader loaders[] = {siu_Load_UserProfile,   siu_LoadCompParams,   siu_LoadBranchParams,
                              siu_LoadSharedBranches, siu_LoadUserGroup,    siu_LoadUserParams,
                              siu_LoadUserAccess,     siu_Load_Till_Params, siu_Load_Module_Params,
                              siu_LoadTenderNames,    sui_LoadVATRates};
    // The first loader that fails ends the log-in with its own message, and the loaders after it
    // do not run.
    for (Loader load : loaders) {
        if (!load()) {
            sli_ReturnMsg = siu_ReturnMsg;
            return false;
        }
    }

    if (!sui_Load_Period(sfg_Date(0)) && !sui_Load_Period(sfg_Date(0))) {
        sli_ReturnMsg = QStringLiteral("Accounting Periods NOT FOUND");
        return false;
    }

    gDefCOFTillNo = sfg_GetParam(QStringLiteral("BRANCH"), 17);
    if (!VclText::trim(gPrtSlipPrinter).isEmpty())
        gDefaultPrinter = gPrtSlipPrinter;
    // The widths are 39 and 28 for every printer type except "C" and "D", which take 49 and 25.
    gPrtCol = 39;
    gPrtWCol = 28;
    if (gIniPrinterType == QLatin1String("C") || gIniPrinterType == QLatin1String("D")) {
        gPrtCol = 49;
        gPrtWCol = 25;
    }

    const QString Y = QStringLiteral("Y");
    // Only tenders enabled with "Y" get a description; the others keep the name they already had.
    if (gAllowTenderType1 == Y)
        gTender1Name = sld_GetTenderDesc(gTenderType1);
    if (gAllowTenderType2 == Y)
        gTender2Name = sld_GetTenderDesc(gTenderType2);
    if (gAllowTenderType3 == Y)
        gTender3Name = sld_GetTenderDesc(gTenderType3);
    if (gAllowTenderType4 == Y)
        gTender4Name = sld_GetTenderDesc(gTenderType4);

    // The user's own price code replaces the company's and the branch's.
    const QString priceCode = sfg_GetParam(QStringLiteral("USER"), 28);
    if (sfg_GetParam(QStringLiteral("USER"), 27) == Y && !priceCode.isEmpty()) {
        // Row 0 is not examined. Column 0 holds the module, column 1 the number and column 3 the
        // value, and a number that is not an integer becomes -1 and matches neither parameter. For
        // example, with USER 27 = "Y" and USER 28 = "R2", the rows CO 33 and BRANCH 6 both get the
        // value "R2".
        for (int row = 1; row < grdParams.rowCount(); ++row) {
            const QString mod = grdParams.cell(0, row);
            const int number = VclText::strToIntDef(grdParams.cell(1, row), -1);
            if ((mod == QLatin1String("CO") && number == 33) ||
                (mod == QLatin1String("BRANCH") && number == 6))
                grdParams.setCell(3, row, priceCode);
        }
    }
    return true;
}
