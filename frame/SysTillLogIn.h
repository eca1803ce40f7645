#pragma once

#include <QString>

// Till log-in: checks the typed user code and password against the till
// database's user table and loads the session of a user who passes.

// The user code and password as typed (stored by sli_LogIn).
inline QString sli_UserCode;
inline QString sli_UserPswd;
// The user's name, once the user has passed every check.
inline QString sli_UserName;
// Why the last log-in failed; empty after a complete log-in.
inline QString sli_ReturnMsg;

// What sli_Verify_User leaves in sli_ReturnMsg for a user who still holds
// the installation's initial password.
inline const QString sli_UpdatePassword = QStringLiteral("UPDATE PASSWORD");
// Why sli_LogIn refuses such a user: the program cannot change a password.
inline const QString sli_InitialPasswordRefused =
    QStringLiteral("Your password must be changed before use. Contact your Supervisor");

// True when the user may work and the whole session was loaded; on false the
// reason is in sli_ReturnMsg (empty when a dialog already showed it). A user
// holding the initial password is refused and nothing is loaded.
bool sli_LogIn(const QString &xUserCode, const QString &xUserPswd);

// Checks sli_UserCode and sli_UserPswd in this order: known code, password
// (both trimmed, exact case), active status. True when all pass; then
// sli_ReturnMsg is "UPDATE PASSWORD" for a stored password equal to the
// initial-password marker gIniInitialPswd (none when the marker is blank).
bool sli_Verify_User();

// Loads the session of sli_UserCode: user, company, branch, shared branches,
// group, parameters, access, till, module parameters, tenders, tax rates and
// today's accounting period, then the session defaults. True when all of it
// loaded; on false the reason is in sli_ReturnMsg.
bool sli_Load_SystemSettings();
