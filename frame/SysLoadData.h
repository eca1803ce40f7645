#pragma once

#include <QString>

class QComboBox;

// Lookup lists: the codes and descriptions of the suite's master tables for
// lookup combos, and two single-value lookups.

// The SELECT that lists the codes and descriptions of table key `xTable`
// (any case: "SysPrices", "SYSPRICES") for the session's company, with the
// key's optional filters `xParam1` to `xParam3`; empty for an unknown key.
// Every value enters the text quoted, inner quotes doubled; the one
// exception is an ORDER BY clause in `xParam3` (SYSCODEMASTER,
// SVMTECHBILLCODES), which callers pass as fixed program text. `xCO` and
// `xBranch` are not used: company and branch come from the session.
QString sld_LoadComboSQL(const QString &xTable, const QString &xParam1, const QString &xParam2,
                         const QString &xParam3, const QString &xCO, const QString &xBranch);

// Fills `cmbCombo` with one item per row, "code - description", read on the
// till database. `xALL`: "N" adds nothing first, "*BLANK*" an empty item, any
// other text "*ALL* - " + that text. An unknown key leaves the combo as it
// was; a database error shows an error dialog and keeps the items read so far.
// Selects nothing.
void sld_LoadCombo(const QString &xTable, QComboBox *cmbCombo, const QString &xALL,
                   const QString &xParam1, const QString &xParam2, const QString &xParam3);

// The description of tender type `xTenderType` of the session company;
// empty when the type is empty, unknown or cannot be read.
QString sld_GetTenderDesc(const QString &xTenderType);

// The name of creditor account `xAccount` (shared creditor branch) on the
// main database; empty when not found. Resets the scratch parameters first.
QString sld_Get_CreditorName(const QString &xAccount);
