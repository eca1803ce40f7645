/*
 * Turns a lookup key into a SELECT statement and fills combos from it. sld_LoadComboSQL uppercases
 * the key and tries four fixed tables of simple keys, each tied to one company or branch filter,
 * and then falls back to special(), which builds the keys that take caller parameters. Every
 * statement is put together through Lookup, which keeps its conditions in order and joins them
 * with AND. sld_LoadCombo first falls back to the session company and branch when the combo ones
 * are blank, then builds the statement and reads it on the shared till query. The two single-value
 * lookups also run on shared queries, so each closes and clears its query before adding text.
 */
#include "frame/SysLoadData.h"

#include "data/DataULVQ.h"
#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/VclText.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/SqlText.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace
{

// Values compared in conditions pass through here; column names, raw conditions and order tails do
// not.
QString quoted(const QString &value)
{
    return sqlsrv::quoteString(value);
}

// A value made only of blanks counts as absent, so "  " as a filter parameter adds no condition.
// The exact comparisons with "X", "N" or the SYSTXTP codes are made on the untrimmed text.
bool given(const QString &value)
{
    return !VclText::trim(value).isEmpty();
}

// SELECT <columns> FROM <table> [ WHERE c1 AND c2 ...] [<order>]
struct Lookup {
    // The select list, copied into the statement as it stands; it may hold expressions and
    // aliases, as SYSBUDGETPERIODS does.
    QString columns;
    // The table text, copied as it stands; it may carry a table hint or a whole join, as
    // SVMTECHBILLCODES does.
    QString from;
    // Conditions in the order they were added; text() puts WHERE before the first and AND before
    // each of the rest.
    QStringList conditions;
    // Empty means no ordering; orderBy overwrites it, so only the last call counts.
    QString order; // the whole tail, " ORDER BY ..." or a caller's clause

    // Appends raw SQL text with nothing quoted, so only program text belongs here. An empty
    // condition still adds a bare WHERE or AND.
    Lookup &where(const QString &condition)
    {
        conditions.append(condition);
        return *this;
    }
    // Equality with the value quoted; e.g. where("CO", "01") adds CO = '01'.
    Lookup &where(const QString &column, const QString &value)
    {
        return where(column + QStringLiteral(" = ") + quoted(value));
    }
    Lookup &orderBy(const QString &columns)
    {
        order = QStringLiteral(" ORDER BY ") + columns;
        return *this;
    }
    // Example: columns "Name, Code", table "SYSBANK", a CO condition with value 01 and
    // orderBy("Name") give SELECT Name, Code FROM SYSBANK  WHERE CO = '01' ORDER BY Name. The
    // double space comes from the blank after the table plus the one before WHERE. With no
    // conditions the text ends in the table name, a blank and the order tail.
    QString text() const
    {
        QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + from +
                      QLatin1Char(' ');
        for (int i = 0; i < conditions.size(); ++i)
            sql +=
                (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + conditions.at(i);
        return sql + order;
    }
};

// Starts a statement with no conditions and no order; callers chain where and orderBy on the
// result.
Lookup lookup(const QString &columns, const QString &from)
{
    Lookup l;
    l.columns = columns;
    l.from = from;
    return l;
}

// The keys whose list is filtered by the combo company only, in the order
// of the catalogue: key, columns, table, order.
struct Simple {
    // Uppercase key, matched exactly against the uppercased caller key.
    const char *key;
    const char *columns;
    const char *from;
    const char *order; // nullptr: no ORDER BY
};

// Filtered by the combo company (gCmbCO).
const Simple byComboCompany[] = {
    {"SYSBANK", "Name, Code", "SYSBANK", "Name"},
    {"SYSBUYER", "BuyerCode, BuyerName", "SYSBUYER", "BuyerCode"},
    {"SYSPRICES", "PriceCode, Description", "SysPrices WITH (NOLOCK)", "PriceCode"},
    {"SYSTENDER", "TenderType, TenderDesc", "SYSTENDER", "TenderType"},
    {"SYSUSERGROUP", "UserGroup, GroupDesc", "SYSUSERGROUP", "UserGroup"},
    {"STKDEPT", "DeptCode, Description", "STKDept", "Description"},
    {"PACKSIZES", "PackSize, Description", "STKPACK", "PackSize"},
    {"STKMSTGLPOSTGROUP", "GroupCode, Description", "STKMstGLPostGroup", "GroupCode"},
    {"CRDGROUPS", "GroupCode, Description", "CRDGROUPS", "GroupCode"},
    {"CRDREBATECODE", "REBATECODE, Description", "CRDREBATECODE", "REBATECODE"},
    {"CRDCATEGORY", "CATEGORY, DESCRIPTION", "CRDCATEGORY", "CATEGORY"},
    {"CRDFILECATS", "CatCode, Description", "CRDFILECATS", "CatCode"},
    {"PURCARDRULE", "RuleCode, Description", "PURCARDRULE", nullptr},
    {"GLGBANKMASTER", "BankCode, BankName", "GLGBankMaster", "BankCode"},
    {"GLGACCCATEGORY", "GLCategory, Description", "GLGAccCategory", "GLCategory"},
    {"GLGCOSTCENTERMASTER", "CostCenter, Description", "GLGCOSTCENTERMASTER", "CostCenter"},
    {"DEBAREA", "Area, Description", "DEBAREA", "Area"},
    {"DEBCATEGORY1", "Category1, Description", "DEBCATEGORY1", "Category1"},
    {"DEBCATEGORY2", "Category2, Description", "DEBCATEGORY2", "Category2"},
    {"DEBGROUP", "CustGroup, Description", "DEBGROUP", "CustGroup"},
    {"DEBREGION", "REGION, DESCRIPTION", "DEBREGION", "REGION"},
    {"DEBROUTE", "ROUTE, DESCRIPTION", "DEBROUTE", "ROUTE"},
};

// Filtered by the session company (gCO).
const Simple bySessionCompany[] = {
    {"POSVIPCARDTYPES", "CardType, Description", "POSVIPCardTypes", "CardType"},
    {"POSVIPCATEGORY", "VIPCatCode, Description", "POSVIPCategory", "VIPCatCode"},
    {"POSVIPCONTRACTS", "VIPContCode, Description", "POSVIPContracts", "VIPContCode"},
    {"POSVIPGRADES", "VIPGradeCode, Description", "POSVIPGrades", "VIPGradeCode"},
    {"POSVIPPACKAGE", "VIPPackCode, Description", "POSVIPPackage", "VIPPackCode"},
    {"FLTMASTER", "RegNo, Description", "FLTMaster", "Description"},
    {"FLTVEHTYPES", "VehType, Description", "FLTVehTypes", "VehType"},
};

// Filtered by the session company and branch (gCO, gBranch).
const Simple bySessionBranch[] = {
    {"POSCOFTILLMST", "COFTillNo, Name", "POSCOFTillMst", "COFTillNo"},
    {"SVMTECHMASTER", "TechCode, TechName", "SVMTechMaster", "TechName"},
};

// Not filtered.
const Simple unfiltered[] = {
    {"SYSCOMPANY", "CO, CONAME", "SYSCOMPANY", "CO"},
    {"SYSFORMS", "FormCode, FormName", "SysForms", "FormCode"},
    {"SYSCURRENCYMST", "CCYCode, CCYName", "SYSCurrencyMst", "CCYCode"},
    {"SYSUSER", "UserCode, UserName", "SYSUSER", "UserCode"},
    {"SYSTAX", "TaxCode, TaxDesc, TaxRate, FromDate, ToDate", "SysTax", "TaxCode DESC"},
    {"GLGCBTXTP", "TxTp, Description, DrCr", "GLGCBTXTP", "TxTp"},
    {"GSMCRDCATEGORY", "Category, Description", "GSMCRDCategory", "Category"},
    {"GSMCRDCLAIMRSN", "ClaimCode, Description", "GSMCRDClaimRsn", "ClaimCode"},
    {"GSMCRDGROUPS", "GroupCode, Description", "GSMCRDGroups", "GroupCode"},
    {"GSMCRDREBATECODE", "REBATECODE, Description", "GSMCRDREBATECODE", "REBATECODE"},
    {"GSMVIPCARDTYPES", "CardType, Description", "GSMVIPCardTypes", "CardType"},
    {"GSMVIPCATEGORY", "VIPCatCode, Description", "GSMVIPCategory", "VIPCatCode"},
    {"GSMVIPCONTRACTS", "VIPContCode, Description", "GSMVIPContracts", "VIPContCode"},
    {"GSMVIPGRADES", "VIPGradeCode, Description", "GSMVIPGrades", "VIPGradeCode"},
    {"GSMVIPPACKAGE", "VIPPackCode, Description", "GSMVIPPackage", "VIPPackCode"},
};

// Linear search that returns the first entry whose key matches, or nullptr. sld_LoadComboSQL
// searches the four tables in turn, so a key in an earlier table would hide the same key in a
// later table or in special().
template <size_t N> const Simple *find(const Simple (&table)[N], const QString &key)
{
    for (const Simple &s : table)
        if (key == QLatin1String(s.key))
            return &s;
    return nullptr;
}

// Builds the bare SELECT of one table entry; the caller then adds the company or branch conditions
// that the entry's table stands for.
Lookup fromSimple(const Simple &s)
{
    Lookup l = lookup(QString::fromLatin1(s.columns), QString::fromLatin1(s.from));
    if (s.order)
        l.orderBy(QString::fromLatin1(s.order));
    return l;
}

// Statements of the keys with filters of their own; empty for other keys.
QString special(const QString &key, const QString &xParam1, const QString &xParam2,
                const QString &xParam3)
{
    // SYSBRANCH: a combo company of "*ALL*" (blanks ignored) drops the company filter. xParam1
    // limits the list to one trading branch. xParam2 "X" leaves out category H, and any other
    // given value keeps only that category. E.g. combo company *ALL*, empty xParam1 and xParam2
    // "X" give ... WHERE BranchCategory <> 'H' ORDER BY Branch.
    if (key == QLatin1String("SYSBRANCH")) {
        Lookup l = lookup(QStringLiteral("Branch, ShortName"), QStringLiteral("SYSBRANCH"));
        if (VclText::trim(gCmbCO) != QLatin1String("*ALL*"))
            l.where(QStringLiteral("CO"), gCmbCO);
        if (given(xParam1))
            l.where(QStringLiteral("TradingBranch"), xParam1);
        if (xParam2 == QLatin1String("X"))
            l.where(QStringLiteral("BranchCategory <> ") + quoted(QStringLiteral("H")));
        else if (given(xParam2))
            l.where(QStringLiteral("BranchCategory"), xParam2);
        return l.orderBy(QStringLiteral("Branch")).text();
    }
    if (key == QLatin1String("SYSWH")) {
        Lookup l = lookup(QStringLiteral("WH, WHName"), QStringLiteral("SYSWH"));
        l.where(QStringLiteral("CO"), gCmbCO);
        // A branch given in xParam1 wins over the combo branch.
        l.where(QStringLiteral("Branch"), given(xParam1) ? xParam1 : gCmbBranch);
        return l.orderBy(QStringLiteral("WH")).text();
    }
    if (key == QLatin1String("SYSSALESREPS")) {
        Lookup l = lookup(QStringLiteral("RepCode, RepName"), QStringLiteral("SYSSALESREPS"));
        l.where(QStringLiteral("CO"), gCmbCO);
        l.where(QStringLiteral("Branch"), given(xParam1) ? xParam2 : gCmbBranch);
        return l.orderBy(QStringLiteral("RepCode")).text();
    }
    if (key == QLatin1String("SYSBUDGETPERIODS")) {
        // The server builds the Period column from FromAP and ToAP, so the combo's description
        // shows each budget year's range.
        Lookup l = lookup(QStringLiteral("BudYear, ' [ ' + FromAP + '  to  ' + ToAP + ']' AS "
                                         "Period"),
                          QStringLiteral("SYSBudgetPeriods"));
        l.where(QStringLiteral("CO"), gCmbCO);
        // The ModCode condition is always added, unlike the optional filters of the other keys.
        l.where(QStringLiteral("ModCode"), xParam1);
        return l.orderBy(QStringLiteral("BudYear")).text();
    }
    // SYSMESSAGE: branch and module are each optional filters within the combo company.
    if (key == QLatin1String("SYSMESSAGE")) {
        Lookup l = lookup(QStringLiteral("MsgCode, MsgName"), QStringLiteral("SYSMESSAGE"));
        l.where(QStringLiteral("CO"), gCmbCO);
        if (given(xParam1))
            l.where(QStringLiteral("Branch"), xParam1);
        if (given(xParam2))
            l.where(QStringLiteral("ModCode"), xParam2);
        return l.orderBy(QStringLiteral("MsgCode")).text();
    }
    // SYSTXTP has no company filter. xParam1 limits the module, and xParam2 chooses a type filter
    // by code: "0" gives type N, "1" S, "2" X, and "3" the rows with AllowGL = 'Y'.
    if (key == QLatin1String("SYSTXTP")) {
        Lookup l = lookup(QStringLiteral("TxTp, TxTpDesc"), QStringLiteral("SYSTXTP"));
        if (given(xParam1))
            l.where(QStringLiteral("ModCode"), xParam1);
        if (given(xParam2)) {
            // Callers pass one of the four codes; any other leaves the
            // condition empty and the server refuses the statement.
            if (xParam2 == QLatin1String("0"))
                l.where(QStringLiteral("TxTpType"), QStringLiteral("N"));
            else if (xParam2 == QLatin1String("1"))
                l.where(QStringLiteral("TxTpType"), QStringLiteral("S"));
            else if (xParam2 == QLatin1String("2"))
                l.where(QStringLiteral("TxTpType"), QStringLiteral("X"));
            else if (xParam2 == QLatin1String("3"))
                l.where(QStringLiteral("AllowGL"), QStringLiteral("Y"));
            else
                l.where(QString());
        }
        return l.orderBy(QStringLiteral("TxTp")).text();
    }
    if (key == QLatin1String("SYSCODEMASTER")) {
        Lookup l = lookup(QStringLiteral("Code, Description"), QStringLiteral("SYSCodeMaster"));
        l.where(QStringLiteral("CO"), gCmbCO);
        l.where(QStringLiteral("CodeType"), xParam1);
        // With xParam2 "N", rows whose UserFld3 is N are left out. Under SQL comparison rules a
        // NULL UserFld3 is left out as well.
        if (xParam2 == QLatin1String("N"))
            l.where(QStringLiteral("UserFld3 <> ") + quoted(QStringLiteral("N")));
        // xParam3 replaces the whole tail, and text() appends it directly after the last
        // condition, so it must bring its own leading blank and ORDER BY.
        if (given(xParam3))
            l.order = xParam3;
        else
            l.orderBy(QStringLiteral("Code"));
        return l.text();
    }
    // STKSUBDEPT and STKPROPERTY always filter on their parent from xParam1, the department code
    // or the property number.
    if (key == QLatin1String("STKSUBDEPT")) {
        Lookup l = lookup(QStringLiteral("SubDept, Description"), QStringLiteral("STKSubDept"));
        l.where(QStringLiteral("CO"), gCmbCO);
        l.where(QStringLiteral("DeptCode"), xParam1);
        return l.orderBy(QStringLiteral("Description")).text();
    }
    if (key == QLatin1String("STKPROPERTY")) {
        Lookup l =
            lookup(QStringLiteral("PROPCODE, PROPDESCRIPTION"), QStringLiteral("STKProperty"));
        l.where(QStringLiteral("CO"), gCmbCO);
        l.where(QStringLiteral("PROPNO"), xParam1);
        return l.orderBy(QStringLiteral("PROPCODE")).text();
    }
    // Both keys share one shape and differ only in columns, table and order. They filter by the
    // stock branch gSTKBranch, not by the combo branch.
    if (key == QLatin1String("STKPRODGROWERS") || key == QLatin1String("STKPRODSITES")) {
        const bool growers = key == QLatin1String("STKPRODGROWERS");
        Lookup l =
            growers
                ? lookup(QStringLiteral("GrowerCode, GrowerName"), QStringLiteral("STKProdGrowers"))
                : lookup(QStringLiteral("SiteCode, SiteName"), QStringLiteral("STKProdSites"));
        l.where(QStringLiteral("CO"), gCmbCO);
        l.where(QStringLiteral("Branch"), gSTKBranch);
        return l.orderBy(growers ? QStringLiteral("GrowerCode") : QStringLiteral("SiteCode"))
            .text();
    }
    // CRDCLAIMRSN: xParam1 is one letter naming a flag column that must be Y. The letters are all
    // different, so at most one condition is added, and an unknown letter lists every claim reason
    // of the company. E.g. "R" adds UpdateRebate = 'Y'.
    if (key == QLatin1String("CRDCLAIMRSN")) {
        Lookup l = lookup(QStringLiteral("CLAIMCODE, DESCRIPTION"), QStringLiteral("CRDCLAIMRSN"));
        l.where(QStringLiteral("CO"), gCmbCO);
        static const struct {
            const char *letter;
            const char *flag;
        } flags[] = {{"S", "UpdateStockValue"}, {"R", "UpdateRebate"},   {"P", "PriceDifference"},
                     {"O", "OtherIncome"},      {"D", "SettlementDisc"}, {"T", "TallyClaim"}};
        if (given(xParam1))
            for (const auto &f : flags)
                if (xParam1 == QLatin1String(f.letter))
                    l.where(QString::fromLatin1(f.flag), QStringLiteral("Y"));
        return l.orderBy(QStringLiteral("CLAIMCODE")).text();
    }
    if (key == QLatin1String("CRDBUYERS")) {
        Lookup l = lookup(QStringLiteral("BuyerCode, BuyerName"), QStringLiteral("CRDBUYERS"));
        l.where(QStringLiteral("CO"), gCmbCO);
        if (given(xParam1))
            l.where(QStringLiteral("BuyerType"), xParam1);
        return l.orderBy(QStringLiteral("BuyerCode")).text();
    }
    if (key == QLatin1String("DEBCRMMASTER")) {
        Lookup l = lookup(QStringLiteral("CRMCODE, CRMNAME"), QStringLiteral("DEBCRMMASTER"));
        l.where(QStringLiteral("CO"), gCmbCO);
        if (given(xParam1))
            l.where(QStringLiteral("DefBranch"), xParam1);
        return l.orderBy(QStringLiteral("CRMCODE")).text();
    }
    // POSTILLMASTER: company and branch each fall back to the combo ones unless xParam1 or xParam2
    // gives them.
    if (key == QLatin1String("POSTILLMASTER")) {
        Lookup l = lookup(QStringLiteral("TillNo, Name"), QStringLiteral("POSTillMaster"));
        l.where(QStringLiteral("CO"), given(xParam1) ? xParam1 : gCmbCO);
        l.where(QStringLiteral("Branch"), given(xParam2) ? xParam2 : gCmbBranch);
        return l.orderBy(QStringLiteral("TillNo")).text();
    }
    // Cash-ups of till xParam1 in the combo branch, newest number first.
    if (key == QLatin1String("POSTILLHCASHUP")) {
        Lookup l = lookup(QStringLiteral("CashupNo, CashupDate"), QStringLiteral("POSTillHistory"));
        l.where(QStringLiteral("CO"), gCmbCO);
        l.where(QStringLiteral("Branch"), gCmbBranch);
        l.where(QStringLiteral("TillNo"), xParam1);
        return l.orderBy(QStringLiteral("CashupNo DESC")).text();
    }
    // POSCASHIERS filters by the session company and branch, not the combo ones, and keeps only
    // Status A. Name is the first column, so items read "name - employee number".
    if (key == QLatin1String("POSCASHIERS")) {
        Lookup l = lookup(QStringLiteral("Name, EmplNo"), QStringLiteral("POSCashiers"));
        l.where(QStringLiteral("CO"), gCO);
        l.where(QStringLiteral("Branch"), gBranch);
        l.where(QStringLiteral("Status"), QStringLiteral("A"));
        return l.orderBy(QStringLiteral("Name")).text();
    }
    if (key == QLatin1String("SVMTECHBILLCODES")) {
        // The join takes each bill code's description from the code master rows of type SVMBIL in
        // the same company; the WHERE conditions apply to the bill code table T0.
        Lookup l = lookup(QStringLiteral("T0.BillCode, T1.Description"),
                          QStringLiteral("SVMTechBillCodes T0 INNER JOIN SysCodeMaster T1 ON "
                                         "T1.CO = T0.CO AND T1.CodeType = ") +
                              quoted(QStringLiteral("SVMBIL")) +
                              QStringLiteral(" AND T1.Code = T0.BillCode"));
        l.where(QStringLiteral("T0.CO"), gCO);
        l.where(QStringLiteral("T0.Branch"), gBranch);
        l.where(QStringLiteral("T0.TechCode"), xParam1);
        // Same rule as SYSCODEMASTER: a given xParam3 replaces the whole order tail.
        if (given(xParam3))
            l.order = xParam3;
        else
            l.orderBy(QStringLiteral("T0.BillCode"));
        return l.text();
    }
    // For an unknown key the empty text tells sld_LoadCombo to leave its combo untouched.
    return QString();
}

} // namespace

QString sld_LoadComboSQL(const QString &xTable, const QString &xParam1, const QString &xParam2,
                         const QString &xParam3, const QString & /*xCO*/,
                         const QString & /*xBranch*/)
{
    // Uppercasing makes the key lookup case-insensitive, because every table key and every
    // comparison in special() is uppercase.
    const QString key = xTable.toUpper();
    // The order of the tables decides the filter: combo company, then session company, then
    // session company and branch, then none. Keys found in none of the four go to special().
    if (const Simple *s = find(byComboCompany, key))
        return fromSimple(*s).where(QStringLiteral("CO"), gCmbCO).text();
    if (const Simple *s = find(bySessionCompany, key))
        return fromSimple(*s).where(QStringLiteral("CO"), gCO).text();
    if (const Simple *s = find(bySessionBranch, key))
        return fromSimple(*s)
            .where(QStringLiteral("CO"), gCO)
            .where(QStringLiteral("Branch"), gBranch)
            .text();
    if (const Simple *s = find(unfiltered, key))
        return fromSimple(*s).text();
    return special(key, xParam1, xParam2, xParam3);
}

namespace
{

// Tax rates read the same on every till, whatever its decimal separator.
QString taxRateText(double rate)
{
    // floatToStr follows the program's format settings, so with a comma separator a rate would
    // read "15,5". The comma is swapped for a point, giving "15.5".
    QString text = VclText::floatToStr(rate);
    const QChar sep = FormatSettings::program().decimalSeparator;
    if (sep != QLatin1Char('.'))
        text.replace(sep, QLatin1Char('.'));
    return text;
}

} // namespace

void sld_LoadCombo(const QString &xTable, QComboBox *cmbCombo, const QString &xALL,
                   const QString &xParam1, const QString &xParam2, const QString &xParam3)
{
    // Blank combo company and branch fall back to the session ones before the statement is built,
    // because special() and the combo-company table read them. The fallback stays in the globals
    // for later calls.
    if (VclText::trim(gCmbCO).isEmpty())
        gCmbCO = gCO;
    if (VclText::trim(gCmbBranch).isEmpty())
        gCmbBranch = gBranch;

    const QString sql = sld_LoadComboSQL(xTable, xParam1, xParam2, xParam3, QString(), QString());
    // Both checks come before the combo is touched, so an unknown key or a null combo leaves the
    // existing items in place.
    if (VclText::trim(sql).isEmpty() || !cmbCombo)
        return;

    // Blocking signals stops the clear and each addItem from firing the combo's change handlers,
    // and disabling updates avoids a repaint for every row. The blocker ends when the function
    // returns; updates are turned back on by hand on each path.
    const QSignalBlocker blocker(cmbCombo);
    cmbCombo->setUpdatesEnabled(false);
    cmbCombo->clear();
    // The optional first item goes in before the rows, so row items start at index 1 unless xALL
    // is "N". E.g. xALL "Branches" gives "*ALL* - Branches".
    if (xALL == QLatin1String("*BLANK*"))
        cmbCombo->addItem(QString());
    else if (xALL != QLatin1String("N"))
        cmbCombo->addItem(QStringLiteral("*ALL* - ") + xALL);

    // The key is uppercased again so the two specially formatted keys match whatever case the
    // caller used.
    const QString key = xTable.toUpper();
    // The shared till query may still hold an earlier statement, so it is closed and cleared
    // before the new text goes in.
    sqlsrv::Query &q = tData->tLoadQuery1;
    try {
        q.close();
        q.clearSql();
        q.addSql(sql);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QString item;
            // SYSTAX and GLGCBTXTP add a third column in brackets: the rate, or the DrCr column.
            // E.g. a SYSTAX row with code V, description Standard and rate 15.5 reads "V -
            // Standard (15.5)". All other keys join their first two columns.
            if (key == QLatin1String("SYSTAX"))
                item = q.fieldByName(QStringLiteral("TAXCODE")).asString() + QStringLiteral(" - ") +
                       q.fieldByName(QStringLiteral("TAXDESC")).asString() + QStringLiteral(" (") +
                       taxRateText(q.fieldByName(QStringLiteral("TAXRATE")).asFloat()) +
                       QLatin1Char(')');
            else if (key == QLatin1String("GLGCBTXTP"))
                item = q.fieldByName(QStringLiteral("TxTp")).asString() + QStringLiteral(" - ") +
                       q.fieldByName(QStringLiteral("Description")).asString() +
                       QStringLiteral(" (") + q.fieldByName(QStringLiteral("DrCr")).asString() +
                       QLatin1Char(')');
            else
                item = q.field(0).asString() + QStringLiteral(" - ") + q.field(1).asString();
            cmbCombo->addItem(item);
        }
        // The caller chooses what is selected.
        cmbCombo->setCurrentIndex(-1);
    } catch (const sqlsrv::SqlError &e) {
        // On an SQL error the rows already added stay in the combo. Updates are turned back on and
        // the query closed before the dialog is shown.
        cmbCombo->setUpdatesEnabled(true);
        q.close();
        sfg_ErrorDlg(QStringLiteral("SLD-001"),
                     QStringLiteral("SQL Error: ") + xTable + QLatin1Char('\r') + e.message(),
                     QStringLiteral("SysLoadData"), QStringLiteral("sld_LoadComboBox"));
        return;
    }
    cmbCombo->setUpdatesEnabled(true);
    q.close();
}

QString sld_GetTenderDesc(const QString &xTenderType)
{
    QString result;
    // An empty type returns at once, without touching the shared query.
    if (xTenderType.isEmpty())
        return result;
    sqlsrv::Query &q = tData->tLoadQuery1;
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("SELECT TenderDesc FROM SYSTender"));
    q.addSql(QStringLiteral(" WHERE CO = ") + quoted(gCO));
    q.addSql(QStringLiteral(" AND TenderType = ") + quoted(xTenderType));
    // When sfg_OpenQuery reports a failure the result is empty; otherwise the description of the
    // first matching row is taken.
    if (!sfg_OpenQuery(q, QStringLiteral("SLD-015"), sfg_TableErrorMsg(QStringLiteral("SYSTender")),
                       QStringLiteral("SysLoadData"), QStringLiteral("sld_GetTenderDesc")))
        return QString();
    if (q.recordCount() > 0) {
        q.first();
        result = q.fieldByName(QStringLiteral("TenderDesc")).asString();
    }
    q.close();
    return result;
}

QString sld_Get_CreditorName(const QString &xAccount)
{
    QString result;
    sfg_ResetParamFields(QString());
    // This lookup reads through gData->vLoadQuery1, not through the till query used by the
    // functions above.
    sqlsrv::Query &q = gData->vLoadQuery1;
    q.close();
    q.clearSql();
    // Filters by the shared creditor branch gCRDBranch, not by the session branch.
    q.addSql(QStringLiteral("SELECT [Name] FROM CRDMaster  WITH (NOLOCK)") +
             QStringLiteral(" WHERE CO = ") + quoted(gCO) + QStringLiteral(" AND Branch = ") +
             quoted(gCRDBranch) + QStringLiteral(" AND Account = ") + quoted(xAccount));
    if (!sfg_OpenQuery(q, QStringLiteral("100001"),
                       QStringLiteral("SQL Error Reading CRDMaster : \r"), QStringLiteral("SysCrd"),
                       QStringLiteral("crd_GetCreditorName")))
        return QString();
    if (q.recordCount() > 0) {
        q.first();
        result = q.fieldByName(QStringLiteral("Name")).asString();
    }
    q.close();
    return result;
}
