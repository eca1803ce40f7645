/*
 * Supplies the functions that report layouts can call: texts built from session globals, logo file
 * names, an amount in words, the request's criteria grid set out as aligned lines, and
 * single-value lookups on the till database. Each lookup goes through lookUp, which rebuilds a
 * shared query from SQL lines with quoted values, runs a reader callback and turns database
 * exceptions into a false result with an optional message; firstText uses it to read one field.
 * rep_RegisterFunctions wraps each function as a Call over a QVariantList, converting arguments
 * with argText and argInt, and registers the whole list once per run.
 */
#include "reports/RepSys.h"

#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "platform/machine/VclText.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportFunctions.h"
#include "platform/sql/SqlText.h"
#include "reports/SysNumToWords.h"

#include <QVariant>

#include <cmath>
#include <exception>
#include <functional>

namespace
{

// Separator for the multi-line address and bank texts.
const QString kCRLF = QStringLiteral("\r\n");

QString quoted(const QString &value)
{
    // Every value placed in lookup SQL passes through here rather than being concatenated raw.
    return sqlsrv::quoteString(value);
}

QString joinLines(const QString &a, const QString &b, const QString &c, const QString &d)
{
    // Empty lines still get their separators: "A", "B", "", "" gives "A\r\nB\r\n\r\n", so the text
    // always has four lines.
    return a + kCRLF + b + kCRLF + c + kCRLF + d;
}

// Arguments as the signature types them; a missing argument is empty or 0.
QString argText(const QVariantList &args, int i)
{
    if (i >= args.size())
        return QString();
    const QVariant &v = args.at(i);
    // Invalid and null variants give an empty string, which the lookups then treat as blank and
    // replace with their defaults.
    if (!v.isValid() || v.isNull())
        return QString();
    // Floating values are formatted by VclText::floatToStr rather than by QVariant, so the text
    // follows the program's number formatting, which rep_GetAmtWords reads back with
    // strToFloatDef.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return VclText::floatToStr(v.toDouble());
    return v.toString();
}

int argInt(const QVariantList &args, int i)
{
    if (i >= args.size())
        return 0;
    const QVariant &v = args.at(i);
    // Strings are trimmed and parsed with a default of 0: " 12 " gives 12, "abc" gives 0.
    if (v.typeId() == QMetaType::QString)
        return VclText::strToIntDef(VclText::trim(v.toString()), 0);
    const double d = v.toDouble();
    // Non-finite values and values outside the int range give 0 instead of an undefined
    // conversion: 3e10 gives 0.
    if (!std::isfinite(d) || d > 2147483647.0 || d < -2147483648.0)
        return 0;
    // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    return int(std::trunc(d));
}

// Runs `read` on a shared till query that is closed before and after use.
// False on a database error, with its text in `error`.
bool lookUp(sqlsrv::Query &query, const QStringList &lines,
            const std::function<void(sqlsrv::Query &)> &read, QString *error, bool leaveOpen)
{
    try {
        // Closing first discards any result set the shared query was left holding, such as the one
        // rep_GetDebBalance keeps open.
        query.close();
        query.clearSql();
        for (const QString &line : lines)
            query.addSql(line);
        query.open();
        // The reader runs inside the try, so its own database errors also end in a false result.
        read(query);
        // With leaveOpen the result set stays available after success; a failure still closes the
        // query below.
        if (!leaveOpen)
            query.close();
        return true;
    } catch (const sqlsrv::SqlError &e) {
        if (error)
            *error = e.message();
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    // Reached only from a catch; exceptions of other types are not caught here and reach the
    // caller with the query as it was.
    query.close();
    return false;
}

QString firstText(sqlsrv::Query &query, const QStringList &lines, const QString &field,
                  bool errorText)
{
    QString result;
    QString error;
    const bool ok = lookUp(
        query, lines,
        [&](sqlsrv::Query &q) {
            // With no record the result stays empty; otherwise only the record the query stands on
            // after open is read.
            if (q.recordCount() > 0)
                result = q.fieldByName(field).asString();
        },
        &error, false);
    // With errorText the caller gets "ERROR : " plus the reason; without it, an error gives the
    // same empty text as a lookup that found nothing.
    if (!ok)
        return errorText ? QStringLiteral("ERROR : ") + error : QString();
    return result;
}

QString tenderType(int paramNo)
{
    // Reads branch parameter paramNo as a tender type code and looks up its description; a
    // database error gives "ERROR : " text.
    const QString type = sfg_GetParam(QStringLiteral("BRANCH"), paramNo);
    return firstText(tData->tLoadQuery1,
                     {QStringLiteral("SELECT * FROM SYSTender"),
                      QStringLiteral(" WHERE CO = ") + quoted(gCO),
                      QStringLiteral(" AND TenderType = ") + quoted(type)},
                     QStringLiteral("TenderDesc"), true);
}

using Call = std::function<QVariant(const QVariantList &)>;

Call text(QString (*fn)())
{
    // Adapts a function without arguments to a Call; any arguments the report passes are ignored.
    return [fn](const QVariantList &) { return QVariant(fn()); };
}

} // namespace

QString rep_Category()
{
    // Every function registered here carries this category, and rep_RegisterFunctions compares it
    // to detect an earlier registration.
    return QStringLiteral("Lumivar Functions");
}

// ---- Session texts ----

QString rep_GetCompanyName()
{
    return gCO + QStringLiteral(" - ") + gCOName;
}
QString rep_GetCompanyNameOnly()
{
    return gCOName;
}
QString rep_GetCompanyAddress()
{
    return joinLines(gCOBusAdd1, gCOBusAdd2, gCOBusAdd3, gCOBusAdd4);
}
QString rep_GetCompanyAddress01()
{
    return gCOBusAdd1;
}
QString rep_GetCompanyAddress02()
{
    return gCOBusAdd2;
}
QString rep_GetCompanyAddress03()
{
    return gCOBusAdd3;
}
QString rep_GetCompanyAddress04()
{
    return gCOBusAdd4;
}
QString rep_GetCOPhone()
{
    return gCOPhone;
}
QString rep_GetCOFax()
{
    return gCOFax;
}
QString rep_GetCOEMail()
{
    return gCOEMail;
}
QString rep_GetCOVATNo()
{
    return gCOVatNo;
}
QString rep_GetCORegNo()
{
    return gCORegNo;
}
QString rep_GetCOWebSite()
{
    return gCOWebSite;
}
QString rep_GetCOBankDetails()
{
    // Three lines joined by CR LF, with labels padded so the colons line up.
    return QStringLiteral("Bank Name   : ") + gCOBankName + kCRLF +
           QStringLiteral("Branch Code : ") + gCOBankBranch + kCRLF +
           QStringLiteral("Account No. : ") + gCOBankAccNo;
}
QString rep_GetBranchName()
{
    return gBranch + QStringLiteral("-") + gBRName;
}
QString rep_GetBranchNameOnly()
{
    return gBRName;
}
QString rep_GetBranchShortName()
{
    return gBRShortName;
}
QString rep_GetBranchSpecificAddress()
{
    return joinLines(gBRBusAdd1, gBRBusAdd2, gBRBusAdd3, gBRBusAdd4);
}
QString rep_GetBranchAddress01()
{
    return gBRBusAdd1;
}
QString rep_GetBranchAddress02()
{
    return gBRBusAdd2;
}
QString rep_GetBranchAddress03()
{
    return gBRBusAdd3;
}
QString rep_GetBranchAddress04()
{
    return gBRBusAdd4;
}
QString rep_GetBranchTelephone()
{
    return gBRPhone;
}
QString rep_GetBranchFax()
{
    return gBRFax;
}
QString rep_GetBranchEMail()
{
    return gBREMail;
}
QString rep_GetBranchWebSite()
{
    return gBRWebSite;
}
QString rep_GetUserName()
{
    return QStringLiteral("[") + gUserCode + QStringLiteral("] - ") + gUserName;
}
QString rep_GetVersion()
{
    return gVersion;
}
QString rep_GetReportName()
{
    return QStringLiteral("(") + gRepName + QStringLiteral(") - ") + gRepDesc;
}
QString rep_GetSmallImage()
{
    // For example, company "01" and branch "02" give "0102-LOGO-SMALL-1.jpg"; the large logo
    // depends on the company alone.
    return gCO + gBranch + QStringLiteral("-LOGO-SMALL-1.jpg");
}
QString rep_GetLargeImage()
{
    return QStringLiteral("LOGO-FULL-") + gCO + QStringLiteral(".jpg");
}
QString rep_GetLblType()
{
    return QStringLiteral("NORMAL");
}
bool rep_RePrint()
{
    return false;
}

// ---- Amount in words ----

QString rep_GetAmtWords(const QString &aAmount)
{
    // Text that is not a number is read as 0 and put into words like any other amount.
    return ntw_NumToWords(VclText::strToFloatDef(aAmount, 0)).toUpper();
}

// ---- Selection criteria ----

QString rep_SelectionCriteria()
{
    // Row 0 is skipped, so only rows 1 to last are criteria; with fewer than two rows both loops
    // are skipped and the result is empty.
    const int last = grdRepCriteria.rowCount() - 1;
    int width = 0;
    for (int row = 1; row <= last; ++row)
        width = std::max(width, int(VclText::trim(grdRepCriteria.cell(0, row)).size()));
    // Width is the longest trimmed criterion plus one.
    width += 1;
    QString result;
    for (int row = 1; row <= last; ++row) {
        const QString criterion = VclText::trim(grdRepCriteria.cell(0, row));
        result += criterion;
        // Dots fill each criterion out to width + 2 characters: with "Branch" (6) and "Date" (4),
        // width is 7, so "Branch" gets 3 dots and "Date" gets 5, and both reach 9 characters
        // before ": ".
        result += QString(width - int(criterion.size()) + 2, QLatin1Char('.'));
        result += QStringLiteral(": ");
        result += grdRepCriteria.cell(1, row);
        // Lines end with a lone carriage return, not CR LF.
        result += QLatin1Char('\r');
    }
    return result;
}

int rep_SelectionCriteriaLines()
{
    // Counts the same rows as rep_SelectionCriteria; an empty grid gives -1.
    return grdRepCriteria.rowCount() - 1;
}

// ---- Lookups ----

QString rep_GetWHName(const QString &aCompany, const QString &aBranch, const QString &aWH)
{
    QString company = aCompany, branch = aBranch, wh = aWH;
    // Whitespace-only arguments take defaults, while non-blank ones are passed on untrimmed.
    if (VclText::trim(company).isEmpty())
        company = gCO;
    if (VclText::trim(branch).isEmpty())
        branch = gBranch;
    if (VclText::trim(wh).isEmpty())
        wh = sfg_GetParam(QStringLiteral("BRANCH"), 2);
    // When a default is itself empty, no query runs and the result is empty.
    if (company.isEmpty() || branch.isEmpty() || wh.isEmpty())
        return QString();
    return firstText(tData->tLoadQuery1,
                     {QStringLiteral("SELECT WHNAME FROM SYSWH"),
                      QStringLiteral(" WHERE CO = ") + quoted(company),
                      QStringLiteral(" AND BRANCH = ") + quoted(branch),
                      QStringLiteral(" AND WH = ") + quoted(wh)},
                     QStringLiteral("WHNAME"), false);
}

double rep_GetDebBalance(const QString &aDebAcc, int aAP)
{
    double balance = 0;
    // Uses tQuery2 and leaves it open on success; errors are dropped (no message pointer), so a
    // failure returns 0.
    lookUp(
        tData->tQuery2,
        {QStringLiteral(" SELECT * FROM DEBBALANCE"),
         QStringLiteral(" WHERE CO    = ") + quoted(gCO),
         QStringLiteral(" AND BRANCH  = ") + quoted(gDEBBranch),
         QStringLiteral(" AND ACCOUNT = ") + quoted(aDebAcc),
         QStringLiteral(" AND AP      = ") + quoted(QString::number(aAP))},
        [&](sqlsrv::Query &q) {
            if (q.recordCount() == 0)
                return;
            double sum = 0;
            // Sums the current column and the aged columns of the record: 100 current plus 50 in
            // D030 gives 150.
            for (const char *field :
                 {"DCURR", "D030", "D060", "D090", "D120", "D150", "D180", "DOver"})
                sum += q.fieldByName(QLatin1String(field)).asFloat();
            balance = sum;
        },
        nullptr, true);
    return balance;
}

QString rep_GetMessage(const QString &aModCode, const QString &aMsgCode)
{
    // Only truly empty codes skip the query; whitespace-only codes are still looked up.
    if (aModCode.isEmpty() || aMsgCode.isEmpty())
        return QString();
    return firstText(tData->tQuery1,
                     {QStringLiteral("SELECT MSGTEXT FROM SYSMESSAGE"),
                      QStringLiteral(" WHERE CO = ") + quoted(gCO),
                      QStringLiteral(" AND BRANCH = ") + quoted(gBranch),
                      QStringLiteral(" AND MODCODE = ") + quoted(aModCode),
                      QStringLiteral(" AND MSGCODE = ") + quoted(aMsgCode)},
                     QStringLiteral("MSGTEXT"), true);
}

QString rep_GetDBBranchName(const QString &aCompany, const QString &aBranch)
{
    // Only empty strings take defaults here; unlike rep_GetWHName, whitespace-only values are
    // kept.
    const QString company = aCompany.isEmpty() ? gCO : aCompany;
    const QString branch = aBranch.isEmpty() ? gBranch : aBranch;
    return firstText(tData->tQuery1,
                     {QStringLiteral("SELECT BRName FROM SYSBranch"),
                      QStringLiteral(" WHERE CO = ") + quoted(company),
                      QStringLiteral(" AND Branch = ") + quoted(branch)},
                     QStringLiteral("BRName"), true);
}

QString rep_GetStockBranchName()
{
    // A blank stock branch means the session branch, which yields BranchName's text without a
    // query; another branch gives its code, "-" and the looked-up name, so an error gives
    // "03-ERROR : ..." for branch "03".
    const QString branch = VclText::trim(gSTKBranch).isEmpty() ? gBranch : gSTKBranch;
    if (branch == gBranch)
        return rep_GetBranchName();
    return branch + QStringLiteral("-") + rep_GetDBBranchName(gCO, branch);
}

QString rep_GetTenderType1()
{
    // The four tender functions read branch parameters 10 to 13 in order.
    return tenderType(10);
}
QString rep_GetTenderType2()
{
    return tenderType(11);
}
QString rep_GetTenderType3()
{
    return tenderType(12);
}
QString rep_GetTenderType4()
{
    return tenderType(13);
}

// ---- Registration ----

// The label table's fields as a shop calls them, for messages about a label.
void nameLabelFields()
{
    // Pairs of report field name and the wording used for it; both image fields share one wording.
    static const char *const words[][2] = {
        {"StockCode", "the stock code"},
        {"LinkCode", "the link code"},
        {"PrintCode", "the printed code"},
        {"Description1", "the description"},
        {"Description3", "the third description"},
        {"Excl01", "the price without tax"},
        {"Incl01", "the price"},
        {"Excl02", "the second price without tax"},
        {"Incl02", "the second price"},
        {"FromDate", "the promotion's first date"},
        {"ToDate", "the promotion's last date"},
        {"Units", "the units in the pack"},
        {"PackSize", "the pack size"},
        {"LabelCnt", "the number of labels"},
        {"Barcode", "the barcode"},
        {"BinLocation", "the bin location"},
        {"SuppCode", "the supplier's code"},
        {"CostCode", "the cost code"},
        {"MinBuy", "the promotion's minimum quantity"},
        {"PromoCode", "the promotion code"},
        {"PromoDesc", "the promotion's description"},
        {"PrintDate", "the print date"},
        {"UnitPrice", "the unit price"},
        {"SQMBox", "the square metres of a box"},
        {"Title", "the title"},
        {"AvgSalesQty", "the average sales"},
        {"ImageSmall", "the label picture"},
        {"ImageLarge", "the label picture"},
    };
    for (const auto &w : words)
        nameReportField(QLatin1String(w[0]), QLatin1String(w[1]));
}

void rep_RegisterFunctions()
{
    // Field wordings are set on every call, before the once-only check.
    nameLabelFields();
    const QString category = rep_Category();
    // Once per run; a registry cleared since (tests) gets them again.
    const ReportFunction *last = ReportFunctions::find(QStringLiteral("StockBranchName"));
    // StockBranchName is registered last, so finding it with this category means the whole list
    // ran earlier.
    if (last && last->category == category)
        return;

    // Every registration goes through this helper with the same category; hasParams is passed
    // through unchanged.
    auto reg = [&category](const char *name, const char *signature, bool hasParams, Call call) {
        ReportFunctions::registerFunction(QLatin1String(name), QLatin1String(signature), hasParams,
                                          category, std::move(call));
    };
    // Built once and used wherever CompanyAddress is registered below.
    const Call companyAddress = text(rep_GetCompanyAddress);

    reg("CompanyName", "function CompanyName :String;", true, text(rep_GetCompanyName));
    reg("CompanyNameOnly", "function CompanyNameOnly :String;", true, text(rep_GetCompanyNameOnly));
    reg("CompanyAddress", "function CompanyAddress :String;", true, companyAddress);
    reg("CompanyAddress01", "function CompanyAddress01 :String;", true,
        text(rep_GetCompanyAddress01));
    reg("CompanyAddress02", "function CompanyAddress02 :String;", true,
        text(rep_GetCompanyAddress02));
    reg("CompanyAddress03", "function CompanyAddress03 :String;", true,
        text(rep_GetCompanyAddress03));
    reg("CompanyAddress04", "function CompanyAddress04 :String;", true,
        text(rep_GetCompanyAddress04));
    reg("CompanyPhone", "function CompanyPhone :String;", true, text(rep_GetCOPhone));
    reg("CompanyFax", "function CompanyFax :String;", true, text(rep_GetCOFax));
    reg("CompanyEMail", "function CompanyEMail :String;", true, text(rep_GetCOEMail));
    reg("CompanyVATNo", "function CompanyVATNo :String;", true, text(rep_GetCOVATNo));
    reg("CompanyRegNo", "function CompanyRegNo :String;", true, text(rep_GetCORegNo));
    reg("CompanyWebSite", "function CompanyWebSite :String;", true, text(rep_GetCOWebSite));
    reg("CompanyBankDetails", "function CompanyBankDetails:String;", true,
        text(rep_GetCOBankDetails));
    reg("BranchName", "function BranchName :String;", true, text(rep_GetBranchName));
    reg("BranchNameOnly", "function BranchNameOnly :String;", true, text(rep_GetBranchNameOnly));
    reg("BranchShortName", "function BranchShortName :String;", true, text(rep_GetBranchShortName));
    reg("BranchSpecificAddress", "function BranchSpecificAddress :String;", true,
        text(rep_GetBranchSpecificAddress));
    reg("BranchAddress01", "function BranchAddress01 :String;", true, text(rep_GetBranchAddress01));
    reg("BranchAddress02", "function BranchAddress02 :String;", true, text(rep_GetBranchAddress02));
    reg("BranchAddress03", "function BranchAddress03 :String;", true, text(rep_GetBranchAddress03));
    reg("BranchAddress04", "function BranchAddress04 :String;", true, text(rep_GetBranchAddress04));
    reg("BranchTelephone", "function BranchTelephone :String;", true, text(rep_GetBranchTelephone));
    reg("BranchFax", "function BranchFax:String;", true, text(rep_GetBranchFax));
    reg("BranchEMail", "function BranchEMail :String;", true, text(rep_GetBranchEMail));
    reg("BranchWebSite", "function BranchWebSite :String;", true, text(rep_GetBranchWebSite));
    // Missing arguments become empty text, so WHName() with no arguments gives the session
    // company, branch and default warehouse.
    reg("WHName", "function WHName(aCompany: String; aBranch: String; aWH: String): string;", true,
        [](const QVariantList &a) {
            return QVariant(rep_GetWHName(argText(a, 0), argText(a, 1), argText(a, 2)));
        });
    reg("UserName", "function UserName :String;", false, text(rep_GetUserName));
    reg("Version", "function Version :String;", false, text(rep_GetVersion));
    reg("ReportName", "function ReportName : String;", false, text(rep_GetReportName));
    reg("GetSmallImage", "function GetSmallImage : String;", false, text(rep_GetSmallImage));
    reg("GetLargeImage", "function GetLargeImage : String;", false, text(rep_GetLargeImage));
    reg("CompanyAddress", "function CompanyAddress :String;", true, companyAddress);
    reg("AmtInWords", "function AmtInWords(aAmount :String) :String;", true,
        [](const QVariantList &a) { return QVariant(rep_GetAmtWords(argText(a, 0))); });
    reg("GetLblType", "function GetLblType :String;", true, text(rep_GetLblType));
    // The period argument goes through argInt: "5" and 5.7 both give 5.
    reg("GetDebtorBalance", "function GetDebtorBalance(aDebAcc: String; aAP: Integer): Double;",
        true, [](const QVariantList &a) {
            return QVariant(rep_GetDebBalance(argText(a, 0), argInt(a, 1)));
        });
    reg("RePrint", "function RePrint : Boolean;", true,
        [](const QVariantList &) { return QVariant(rep_RePrint()); });
    reg("SelectionCriteria", "function SelectionCriteria : String;", true,
        text(rep_SelectionCriteria));
    reg("SelectionCriteriaLines", "function SelectionCriteriaLines : Integer;", true,
        [](const QVariantList &) { return QVariant(rep_SelectionCriteriaLines()); });
    reg("GetMessage", "function GetMessage(aModCode: String; aMsgCode: String): String;", true,
        [](const QVariantList &a) {
            return QVariant(rep_GetMessage(argText(a, 0), argText(a, 1)));
        });
    // The first argument is taken as the company and the second as the branch, as
    // rep_GetDBBranchName expects.
    reg("GetDBBranchName", "function GetDBBranchName(aModCode: String; aMsgCode: String): String;",
        true, [](const QVariantList &a) {
            return QVariant(rep_GetDBBranchName(argText(a, 0), argText(a, 1)));
        });
    reg("GetTenderType1", "function GetTenderType1 :String;", false, text(rep_GetTenderType1));
    reg("GetTenderType2", "function GetTenderType2 :String;", false, text(rep_GetTenderType2));
    reg("GetTenderType3", "function GetTenderType3 :String;", false, text(rep_GetTenderType3));
    reg("GetTenderType4", "function GetTenderType4 :String;", false, text(rep_GetTenderType4));
    reg("StockBranchName", "function StockBranchName :String;", true, text(rep_GetStockBranchName));
}
