/*
 * Builds the data of a GRV document in four connection-local temporary tables on the till
 * connection, then previews the stored report that reads them. GrvRun::run works in a fixed order.
 * readGrv leaves the header, details and serials open in the shared slots vQuery1, vQuery2 and
 * vQuery4, and createTables builds the tables. createDetails then writes return, discount,
 * selling-price or standard rows for each detail row inside one transaction. createSerials and
 * createHeader follow, the header last because it carries totals counted during the details. Row
 * turns named values into one insert's marker values, and GrvRun keeps one RowWriter per table and
 * column list. Once the tables exist, the run ends by closing the queries and dropping the tables,
 * after the preview window has closed or a step has failed.
 */
#include "reports/repSTK299RB.h"

#include "data/DataModules.h"
#include "data/DataULVQ.h"
#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysLoadData.h"
#include "platform/machine/VclText.h"
#include "platform/sql/Query.h"
#include "platform/sql/RowWriter.h"
#include "platform/sql/SqlText.h"
#include "reports/SysReport.h"
#include "reports/SysTempTables.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace
{

const QString kProgram = QStringLiteral("repSTK299RB");

// One column of a temporary table. The type letter goes to stt_AddField as is. The length is both
// the nvarchar width and, in Row::text, where text values are cut; non-text columns carry 0.
struct Column {
    const char *name;
    char type; // 'C' text of `length` characters, 'F' floating, 'I' integer
    int length;
};

// The header table STK299RBHD, one row per run; the create and every insert list columns in this
// array's order.
const Column kHeader[] = {
    {"Account", 'C', 10},      {"Name", 'C', 50},        {"Addr1", 'C', 50},
    {"Addr2", 'C', 50},        {"Addr3", 'C', 50},       {"Addr4", 'C', 50},
    {"Addr5", 'C', 50},        {"GRVNo", 'C', 10},       {"GRVDate", 'C', 10},
    {"DocNo", 'C', 20},        {"DocDate", 'C', 10},     {"DocType", 'C', 1},
    {"DocReference", 'C', 20}, {"DocTotalExcl", 'F', 0}, {"DocTotalIncl", 'F', 0},
    {"DocTax", 'F', 0},        {"OrderNo", 'C', 10},     {"GRVStatus", 'C', 1},
    {"TaxIndicator", 'C', 1},  {"WH", 'C', 10},          {"WHName", 'C', 20},
    {"BuyerCode", 'C', 10},    {"BuyerName", 'C', 50},   {"AuthDate", 'C', 10},
    {"AuthUser", 'C', 10},     {"GRVTotalExcl", 'F', 0}, {"GRVTotalIncl", 'F', 0},
    {"GRVTax", 'F', 0},        {"GRVDiscount", 'F', 0},  {"GRVLineDiscounts", 'F', 0},
    {"GRVLines", 'I', 0},      {"CCYCode", 'C', 5},
};

// The detail table STK299RBDT, which takes the standard, discount and selling-price rows of each
// line.
const Column kDetail[] = {
    {"StockCode", 'C', 25},
    {"LinkCode", 'C', 25},
    {"PrintCode", 'C', 25},
    {"Description1", 'C', 50},
    {"RecvQty", 'F', 0},
    {"RecvFreeQty", 'F', 0},
    {"RecvPrice", 'F', 0},
    {"RecvDiscount", 'F', 0},
    {"RecvTax", 'F', 0},
    {"RecvTotal", 'F', 0},
    {"RecvDocCharges", 'F', 0},
    {"RecvDocDisc", 'F', 0},
    {"PrevGRVNo", 'I', 0},
    {"PrevGRVDate", 'C', 10},
    {"PrevGRVQty", 'F', 0},
    {"PrevGRVFreeQty", 'F', 0},
    {"PrevGRVPrice", 'F', 0},
    {"BarCode", 'C', 25},
    {"SuppCode", 'C', 25},
    {"DiscDesc", 'C', 50},
    {"DiscType", 'C', 1},
    {"DiscValue", 'F', 0},
    {"DiscExcl", 'F', 0},
    {"DiscIncl", 'F', 0},
    {"RecvCases", 'I', 0},
    {"InvCases", 'I', 0},
    {"ScaleType", 'C', 1},
    {"PriceCode", 'C', 10},
    {"PriceDesc", 'C', 50},
    {"Excl", 'F', 0},
    {"Incl", 'F', 0},
    {"MUP", 'F', 0},
    {"GP", 'F', 0},
    {"OldExcl", 'F', 0},
    {"OldIncl", 'F', 0},
    {"OldMUP", 'F', 0},
    {"OldGP", 'F', 0},
    {"SizeItem", 'C', 1},
    {"SizeCode", 'C', 25},
    {"SizeQty", 'F', 0},
    {"CostExcl", 'F', 0},
    {"CostIncl", 'F', 0},
    {"TotalCostExcl", 'F', 0},
    {"TotalCostIncl", 'F', 0},
    {"SerialNo", 'C', 25},
    // Which GRV line the row belongs to (1 for the first line of the GRV), and
    // which of the line's size or serial rows it was written for (1 for the
    // first; always 1 without sizes or serials). A template groups by these
    // instead of guessing where a line ends from the rows around it.
    {"GRVLine", 'I', 0},
    {"GRVLineRow", 'I', 0},
};

// STK299RBRTN, the rows of return lines; its column is spelled "Barcode", unlike the detail
// table's "BarCode", and Row::set needs the exact spelling of the table it fills.
const Column kReturn[] = {
    {"StockCode", 'C', 25},  {"LinkCode", 'C', 25}, {"Description1", 'C', 50}, {"RecvQty", 'F', 0},
    {"RecvFreeQty", 'F', 0}, {"RecvPrice", 'F', 0}, {"RecvDiscount", 'F', 0},  {"RecvTax", 'F', 0},
    {"RecvTotal", 'F', 0},   {"Barcode", 'C', 25},  {"SuppCode", 'C', 25},     {"GRVLine", 'I', 0},
    {"GRVLineRow", 'I', 0},
};

// STK299RBRSR, one row per serial number of the GRV, filled whatever the print flags say.
const Column kSerial[] = {
    {"StockCode", 'C', 25},
    {"LinkCode", 'C', 25},
    {"SerialNo", 'C', 25},
};

// The element count taken from the array's type, so it follows the array without a second edit.
template <size_t N> constexpr int count(const Column (&)[N])
{
    return int(N);
}
// The counts are fixed here, so adding or removing a column fails the build until this line
// changes with it.
static_assert(count(kHeader) == 32 && count(kDetail) == 45 + 2 && count(kReturn) == 11 + 2 &&
                  count(kSerial) == 3,
              "the GRV document tables, the line's two numbers after their own columns");

// How an insert spells column names: as in the array, in square brackets, or in capitals. Each
// table is always written with one spelling (detail Plain, return Capitals, header and serial
// Bracketed), and the spelling is part of the writer cache key.
enum class Names { Plain, Bracketed, Capitals };

// One row of a table: values by column, in the table's order. Columns never
// set keep an empty text or 0.
class Row
{
public:
    // Every value starts as an invalid QVariant; the column array is only pointed to, and the four
    // arrays live for the whole program.
    Row(const Column *columns, int n) : m_columns(columns), m_values(n) {}

    // A name that is not a column of this table ends the program through qFatal, so a misspelling
    // shows on the first run instead of filling a wrong column.
    void set(const char *name, const QVariant &value) { m_values[index(name)] = value; }

    // "INSERT INTO #<table> ( <columns> ) VALUES ( <values>)", every value
    // quoted; texts cut to their column's width first.
    QString insert(const QString &table, Names names, const QVector<int> &skip = {}) const
    {
        // This literal text is only written to the error file; the row itself is sent through the
        // writer's markers by bind.
        QStringList vals;
        // skip holds column indexes to leave out; the same skip must reach columns and bind, or
        // names and values stop lining up.
        for (int i = 0; i < m_values.size(); ++i)
            if (!skip.contains(i))
                vals << sqlsrv::quoteString(text(m_columns[i], m_values.at(i)));
        return QStringLiteral("INSERT INTO #") + table + QStringLiteral(" ( ") +
               columns(names, skip).join(QStringLiteral(", ")) + QStringLiteral(" ) VALUES ( ") +
               vals.join(QLatin1Char(',')) + QLatin1Char(')');
    }

    // The columns the insert names, in the table's order.
    QStringList columns(Names names, const QVector<int> &skip = {}) const
    {
        QStringList list;
        for (int i = 0; i < m_values.size(); ++i)
            if (!skip.contains(i))
                list << columnName(m_columns[i], names);
        return list;
    }

    // The same values for the insert's markers, as texts in column order.
    void bind(sqlsrv::Values &values, const QVector<int> &skip = {}) const
    {
        // p counts markers, not columns, because skipped columns have none: with skip {10, 11} on
        // kDetail, column 12 (PrevGRVNo) fills marker 10.
        int p = 0;
        for (int i = 0; i < m_values.size(); ++i)
            if (!skip.contains(i))
                values.setText(p++, boundText(m_columns[i], m_values.at(i)));
    }

    static int indexIn(const Column *columns, int n, const char *name)
    {
        for (int i = 0; i < n; ++i)
            if (qstrcmp(columns[i].name, name) == 0)
                return i;
        // qFatal ends the program, so the -1 is never returned.
        qFatal("repSTK299RB: no column %s", name);
        return -1;
    }

private:
    static QString columnName(const Column &c, Names names)
    {
        const QString name = QLatin1String(c.name);
        if (names == Names::Bracketed)
            return QLatin1Char('[') + name + QLatin1Char(']');
        if (names == Names::Capitals)
            return name.toUpper();
        return name;
    }

    int index(const char *name) const { return indexIn(m_columns, int(m_values.size()), name); }

    static QString text(const Column &c, const QVariant &v)
    {
        switch (c.type) {
        case 'C':
            // Texts are cut to the column width: a 60-character description goes in as its first
            // 50 characters.
            return v.toString().left(c.length);
        case 'I':
            // An invalid value, such as a column never set, gives 0 through QVariant::toInt.
            return QString::number(v.toInt());
        default:
            // An empty text stays empty; the server stores 0 for it.
            if (!v.isValid())
                return QStringLiteral("0");
            // A text set into a number column, such as SizeQty's empty text, is sent as written.
            if (v.userType() == QMetaType::QString)
                return v.toString();
            return VclText::floatToSqlText(v.toDouble());
        }
    }

    // The same value for a marker: the server reads the same number from
    // the shortest 15-digit form in either spelling.
    static QString boundText(const Column &c, const QVariant &v)
    {
        if (c.type == 'F' && v.isValid() && v.userType() != QMetaType::QString) {
            const double d = v.toDouble();
            // Zero binds as "0"; 1234.5 binds as "1234.5".
            return d == 0 ? QStringLiteral("0") : QString::number(d, 'g', 15);
        }
        return text(c, v);
    }

    const Column *m_columns;
    QVector<QVariant> m_values;
};

// A value as a quoted SQL text literal, for statements built as text.
QString q(const QString &value)
{
    return sqlsrv::quoteString(value);
}

QString q(int value)
{
    // The number goes in as a quoted text, leaving its conversion to the column's type to the
    // server.
    return sqlsrv::quoteString(QString::number(value));
}

bool mc()
{
    // True when repB_PrtMultiCurrency is "Y"; amounts are then read from the GRV-currency columns.
    return rep_STK299RB_FlagOn(repB_PrtMultiCurrency);
}

bool sizesOn()
{
    return rep_STK299RB_FlagOn(repB_PrtSizes);
}

// Sizes win over serials: the layout for both is the sizes layout, and one
// statement cannot join both lists under one alias.
bool serialsJoined()
{
    return !sizesOn() && rep_STK299RB_FlagOn(repB_PrtSerials);
}

double convert(double amount, double rate)
{
    // A zero rate gives 0 instead of a division by zero; otherwise the result is rounded to two
    // places, e.g. 1150 at rate 11.5 gives 100.
    return rate == 0 ? 0.0 : sfg_RoundTo(amount / rate, 2);
}

void sqlError(const QString &errorNo, const QString &table, const QString &reason,
              const QString &routine)
{
    // The reason follows a carriage return after the table name.
    sfg_ErrorDlg(errorNo,
                 QStringLiteral("SQL Error on Table: ") + table + QStringLiteral(" :-\r") + reason,
                 kProgram, routine);
}

using Binds = std::initializer_list<std::pair<const char *, QString>>;

// Opens `query` on `sql`; false after the error dialog when the server
// refuses. Values given in `binds` fill the statement's markers (the lines'
// statements, run once a line, keep one text that way).
bool open(sqlsrv::Query &query, const QString &sql, const QString &errorNo, const QString &table,
          const QString &routine, Binds binds = {})
{
    try {
        // Closed first, so a slot still open from another user can take the new statement.
        query.close();
        // Marker checking is on only for statements that come with values; it is turned off again
        // on failure and by release, which is the state the slot's other users get.
        query.setParamCheck(binds.size() > 0);
        query.clearSql();
        query.setSql(sql);
        for (const auto &b : binds)
            query.setParam(QLatin1String(b.first), b.second);
        query.open();
        return true;
    } catch (const std::exception &e) {
        query.close();
        query.setParamCheck(false);
        gErrorMsg = DataModules::errorText(e);
        sqlError(errorNo, table, gErrorMsg, routine);
        return false;
    }
}

// Closes a query that `open` gave markers, for its other users.
void release(sqlsrv::Query &query)
{
    query.close();
    query.setParamCheck(false);
}

QString str(const sqlsrv::Query &query, const char *field)
{
    return query.fieldByName(QLatin1String(field)).asString();
}

double num(const sqlsrv::Query &query, const char *field)
{
    return query.fieldByName(QLatin1String(field)).asFloat();
}

int whole(const sqlsrv::Query &query, const char *field)
{
    return query.fieldByName(QLatin1String(field)).asInteger();
}

QString printCode(const QString &stockCode, const QString &linkCode)
{
    // The link code when it has any non-blank text, else the stock code: "ABC" with a blank link
    // code prints "ABC".
    return VclText::trim(linkCode).isEmpty() ? stockCode : linkCode;
}

Row detailRow()
{
    return Row(kDetail, count(kDetail));
}

// Built once to write a serial and again, on failure, for the error file.
Row serialRow(const sqlsrv::Query &s)
{
    Row row(kSerial, count(kSerial));
    row.set("StockCode", str(s, "StockCode"));
    row.set("LinkCode", str(s, "LinkCode"));
    row.set("SerialNo", str(s, "SerialNo"));
    return row;
}

// In createTables' order; dropTables drops all four by these names.
const char *const kTables[] = {"STK299RBHD", "STK299RBDT", "STK299RBRTN", "STK299RBRSR"};

// Codes compared as the server compares them: without regard to case or
// trailing blanks.
QString itemKey(const QString &stockCode, const QString &linkCode)
{
    // The 0x1f separator keeps apart items whose codes only split differently: "AB" with "C" and
    // "A" with "BC" give different keys.
    return VclText::trimRight(stockCode).toUpper() + QChar(0x1f) +
           VclText::trimRight(linkCode).toUpper();
}

// What became of a line's discounts.
enum class Discounts {
    Written, // the line went as its discount rows
    None,    // none found (or they could not be read, shown): the line goes as usual
    Refused, // a row was refused, shown: the run stops
};

// One run of the document, and all it keeps while it runs: made by
// rep_STK299RB and gone with it, so that nothing passes from one run to the
// next. Every step that writes rows returns false once a row is refused
// (the reason shown), and the run stops there.
class GrvRun
{
public:
    GrvRun();
    bool run();

private:
    bool readGrv();
    bool createTables();
    bool createDetails();
    bool insertStandard(const sqlsrv::Query &d);
    bool insertReturn(const sqlsrv::Query &d);
    bool sellingPrices(const QString &stockCode, const QString &linkCode);
    Discounts lineDiscounts();
    void previousReceipt(const QString &stockCode, const QString &linkCode);
    bool createSerials();
    bool createHeader();
    sqlsrv::RowWriter &writer(const Row &row, const QString &table, Names names,
                              const QVector<int> &skip = {});
    bool insertRow(const Row &row, const QString &table, Names names, const QString &routine,
                   const QVector<int> &skip = {});
    bool loadPrices();
    void fillShared(Row &row, const sqlsrv::Query &d) const;
    double lineTotalMC(const sqlsrv::Query &d) const;
    void fillAmounts(Row &row, const sqlsrv::Query &d) const;
    void closeQueries();
    void dropTables();

    // The header's tax indicator, read once before the details; "I" makes lineTotalMC take the
    // inclusive total.
    QString m_taxIndicator;
    double m_ccyRate = 0; // home-currency amount / rate = GRV currency
    // The detail row's GRV line and which of its size or serial rows it is.
    int m_line = 0;
    int m_lineRow = 0;
    // Added for every row of the details query and written to the header's GRVLineDiscounts.
    double m_lineDiscounts = 0;
    // The item's previous receipt (the highest other GRV number), per detail row.
    int m_prevGrvNo = 0;
    QString m_prevGrvDate;
    double m_prevQty = 0;
    double m_prevFreeQty = 0;
    double m_prevPrice = 0;
    // The selling prices of the whole GRV, read at the first line that needs
    // them: a statement a line costs more than the line's rows. Rows by item,
    // in PriceCode order.
    bool m_pricesRead = false;
    // The result of the one attempt to read the prices; later calls return it without trying
    // again.
    bool m_pricesOk = false;
    // Item key to record numbers in vQuery3, used with setRecNo to revisit an item's price rows.
    QHash<QString, QVector<int>> m_prices;
    // The two columns the selling-price and discount rows leave to their default.
    const QVector<int> m_docColumns;
    // A writer for each table, spelling and columns left out, made when first
    // needed.
    QHash<QString, std::shared_ptr<sqlsrv::RowWriter>> m_writers;
};

// Both indexes are looked up once by name; renaming either column ends the program here on the
// first run.
GrvRun::GrvRun()
    : m_docColumns{Row::indexIn(kDetail, count(kDetail), "RecvDocCharges"),
                   Row::indexIn(kDetail, count(kDetail), "RecvDocDisc")}
{
}

// A refused statement shows its dialog. An empty header or detail result shows none and leaves its
// reason in repB_ReturnMsg.
bool GrvRun::readGrv()
{
    const QString routine = QStringLiteral("rep_STK299RB_ReadGRV");
    // The creditor is joined on gCRDBranch rather than repB_Branch.
    const QString header =
        QStringLiteral("SELECT T0.*, T1.BusAddress1, T1.BusAddress2, T1.BusAddress3, "
                       "T1.BusAddress4, T1.BusPostCode FROM STKGRVHead T0 WITH (NOLOCK) INNER "
                       "JOIN CRDMaster T1 WITH (NOLOCK) ON (T1.CO = T0.CO AND T1.Branch = ") +
        q(gCRDBranch) + QStringLiteral(" AND T1.Account = T0.Account) WHERE T0.CO = ") + q(gCO) +
        QStringLiteral(" AND T0.Branch = ") + q(repB_Branch) +
        QStringLiteral(" AND T0.Account = ") + q(repB_Account) + QStringLiteral(" AND T0.TxTp = ") +
        q(repB_TxTp) + QStringLiteral(" AND T0.GRVNo = ") + q(repB_GRVNo);
    sqlsrv::Query &head = gData->vQuery1;
    if (!open(head, header, QStringLiteral("900001"), QStringLiteral("STKGRVHEAD"), routine))
        return false;
    if (head.recordCount() == 0) {
        repB_ReturnMsg = QStringLiteral("No GRV Header Record Found");
        head.close();
        return false;
    }

    // Sizes win when both flags are on, so at most one list is joined under T1.
    const bool sizes = sizesOn();
    const bool serials = serialsJoined();
    const QString join =
        QStringLiteral(" WITH (NOLOCK) ON (T1.CO = T0.CO AND T1.Branch = T0.Branch AND T1.TxTp = "
                       "T0.TxTp AND T1.GRVNo = T0.GRVNo AND T1.StockCode = T0.StockCode AND "
                       "T1.LinkCode = T0.LinkCode)");
    // A left outer join keeps a line with no size or serial rows as one row whose joined columns
    // are empty.
    QString details = QStringLiteral("SELECT T0.*");
    if (sizes)
        details +=
            QStringLiteral(", T1.SizeCode, T1.Quantity AS SizeQty, T1.CostExcl, T1.CostIncl");
    else if (serials)
        details += QStringLiteral(", T1.SerialNo");
    details += QStringLiteral(" FROM STKGRVDetl T0 WITH (NOLOCK)");
    if (sizes)
        details += QStringLiteral(" LEFT OUTER JOIN STKGRVDSizes T1") + join;
    else if (serials)
        details += QStringLiteral(" LEFT OUTER JOIN STKGRVDSer T1") + join;
    details += QStringLiteral(" WHERE T0.CO = ") + q(gCO) + QStringLiteral(" AND T0.Branch = ") +
               q(repB_Branch) + QStringLiteral(" AND T0.TxTp = ") + q(repB_TxTp) +
               QStringLiteral(" AND T0.GRVNo = ") + q(repB_GRVNo) +
               QStringLiteral(" ORDER BY T0.[LineNo]");
    // Under sizes, a line's size rows keep their stored order, which GRVLineRow then numbers.
    if (sizes)
        details += QStringLiteral(", T1.[RecId]");
    sqlsrv::Query &detl = gData->vQuery2;
    if (!open(detl, details, QStringLiteral("900002"), QStringLiteral("STKGRVDETL"), routine))
        return false;
    if (detl.recordCount() == 0) {
        repB_ReturnMsg = QStringLiteral("No GRV Details Records Found");
        detl.close();
        return false;
    }

    // Read on its own, whatever the flags say, for the serial table.
    const QString serialSql = QStringLiteral("SELECT * FROM STKGRVDSer WITH (NOLOCK) WHERE CO = ") +
                              q(gCO) + QStringLiteral(" AND Branch = ") + q(repB_Branch) +
                              QStringLiteral(" AND TxTp = ") + q(repB_TxTp) +
                              QStringLiteral(" AND GRVNo = ") + q(repB_GRVNo) +
                              QStringLiteral(" ORDER BY [LineNo]");
    return open(gData->vQuery4, serialSql, QStringLiteral("900002"), QStringLiteral("STKGRVDSer"),
                routine);
}

bool GrvRun::createTables()
{
    struct Table {
        const char *name;
        const Column *columns;
        int n;
    };
    const Table tables[] = {{kTables[0], kHeader, count(kHeader)},
                            {kTables[1], kDetail, count(kDetail)},
                            {kTables[2], kReturn, count(kReturn)},
                            {kTables[3], kSerial, count(kSerial)}};
    // Each table is built as stt_TempTable, one field per column, then stt_CreateTempTable; the
    // first refusal stops the loop with its reason in gErrorMsg.
    for (const Table &t : tables) {
        stt_TempTable(QLatin1String(t.name));
        for (int i = 0; i < t.n; ++i)
            stt_AddField(QLatin1String(t.columns[i].name), QString(QLatin1Char(t.columns[i].type)),
                         t.columns[i].length);
        if (!stt_CreateTempTable())
            return false;
    }
    return true;
}

sqlsrv::RowWriter &GrvRun::writer(const Row &row, const QString &table, Names names,
                                  const QVector<int> &skip)
{
    // Price and discount rows skip RecvDocCharges and RecvDocDisc, so their key
    // "STK299RBDT/0/10/11" and the standard rows' "STK299RBDT/0" get writers with different column
    // lists.
    QString key = table + QLatin1Char('/') + QString::number(int(names));
    for (int i : skip)
        key += QLatin1Char('/') + QString::number(i);
    std::shared_ptr<sqlsrv::RowWriter> &w = m_writers[key];
    if (!w)
        w = std::make_shared<sqlsrv::RowWriter>(tData->LumivarTILL, QLatin1Char('#') + table,
                                                row.columns(names, skip));
    // The writer itself is returned, not the hash slot, so a later insertion into m_writers leaves
    // the reference valid.
    return *w;
}

// One row, one statement. A refused row is shown with its reason; false.
bool GrvRun::insertRow(const Row &row, const QString &table, Names names, const QString &routine,
                       const QVector<int> &skip)
{
    sqlsrv::RowWriter &w = writer(row, table, names, skip);
    // A writer made on an earlier call is reused, with this row's values bound into it.
    row.bind(w.values(), skip);
    sqlsrv::Connection &till = tData->LumivarTILL;
    // Cleared so the dialog never shows a reason left from an earlier step.
    gErrorMsg.clear();
    try {
        // A connection still missing after one attempt is reported as not connected.
        if (!till.isConnected())
            tData->ConnectDB_TIL();
        if (till.isConnected()) {
            w.insert();
            return true;
        }
        gErrorMsg = kProgram + QStringLiteral(" - Not connected to the TILL database.");
    } catch (const std::exception &e) {
        // The error file shows the row with its values written in.
        DataModules::saveBatch(gSQLPath + QStringLiteral("SQLError-TILL.log"),
                               row.insert(table, names, skip) + QStringLiteral(" ;"));
        gErrorMsg = kProgram + QStringLiteral(" - Error Executing SQL Command. Reason: ") +
                    DataModules::errorText(e);
    }
    // Both failures, not connected and refused, end in the same dialog.
    sqlError(QStringLiteral("999999"), QLatin1Char('#') + table, gErrorMsg, routine);
    return false;
}

// The detail rows of the current line that the three kinds share.
void GrvRun::fillShared(Row &row, const sqlsrv::Query &d) const
{
    // The line numbers and previous-receipt values come from members that createDetails and
    // previousReceipt set for the current detail row.
    row.set("GRVLine", m_line);
    row.set("GRVLineRow", m_lineRow);
    row.set("Description1", str(d, "Description1"));
    row.set("RecvQty", num(d, "RecvQty"));
    row.set("RecvFreeQty", num(d, "RecvFreeQty"));
    row.set("PrevGRVNo", m_prevGrvNo);
    row.set("PrevGRVDate", m_prevGrvDate);
    row.set("PrevGRVQty", m_prevQty);
    row.set("PrevGRVFreeQty", m_prevFreeQty);
    row.set("PrevGRVPrice", m_prevPrice);
    row.set("BarCode", str(d, "Barcode"));
    row.set("SuppCode", str(d, "SuppCode"));
}

double GrvRun::lineTotalMC(const sqlsrv::Query &d) const
{
    // Under MC the line total is inclusive when the header's tax indicator is "I", exclusive
    // otherwise.
    return VclText::trim(m_taxIndicator) == QLatin1String("I") ? num(d, "RecvCCYTotalIncl")
                                                               : num(d, "RecvCCYTotalExcl");
}

// Price, discount, tax and total of the line, in the GRV's currency under MC.
void GrvRun::fillAmounts(Row &row, const sqlsrv::Query &d) const
{
    const bool m = mc();
    row.set("RecvPrice", m ? num(d, "RecvCCYPrice") : num(d, "RecvPrice"));
    row.set("RecvDiscount", m ? num(d, "RecvCCYDiscount") : num(d, "RecvDiscount"));
    row.set("RecvTax", m ? num(d, "RecvCCYTax") : num(d, "RecvTax"));
    row.set("RecvTotal", m ? lineTotalMC(d) : num(d, "RecvTotal"));
}

bool GrvRun::insertStandard(const sqlsrv::Query &d)
{
    const bool sizes = sizesOn();
    Row row = detailRow();
    const QString stockCode = str(d, "StockCode"), linkCode = str(d, "LinkCode");
    row.set("StockCode", stockCode);
    row.set("LinkCode", linkCode);
    row.set("PrintCode", printCode(stockCode, linkCode));
    fillShared(row, d);
    fillAmounts(row, d);
    if (mc()) {
        // A rate that is not positive writes 0 charges; convert alone would only catch a rate of
        // exactly 0.
        const bool rated = m_ccyRate > 0;
        row.set("RecvDocCharges", rated ? convert(num(d, "RecvDocCharges"), m_ccyRate) : 0.0);
        row.set("RecvDocDisc", rated ? convert(num(d, "RecvDocDisc"), m_ccyRate) : 0.0);
    } else {
        row.set("RecvDocCharges", num(d, "RecvDocCharges"));
        row.set("RecvDocDisc", num(d, "RecvDocDisc"));
    }
    row.set("RecvCases", whole(d, "RecvCases"));
    row.set("InvCases", whole(d, "InvCases"));
    row.set("ScaleType", str(d, "ScaleType"));
    row.set("SizeItem", str(d, "SizeItem"));
    if (sizes) {
        const double qty = num(d, "SizeQty");
        row.set("SizeCode", str(d, "SizeCode"));
        row.set("SizeQty", qty);
        row.set("CostIncl", num(d, "CostIncl"));
        row.set("CostExcl", num(d, "CostExcl"));
        // Totals are the unit cost times the size quantity: CostExcl 12.50 for a SizeQty of 4
        // gives 50.
        row.set("TotalCostIncl", num(d, "CostIncl") * qty);
        row.set("TotalCostExcl", num(d, "CostExcl") * qty);
    } else {
        // An empty text, not 0: Row::text sends a text in a number column as written.
        row.set("SizeQty", QString());
    }
    // vQuery2 carries SerialNo only when serials are joined.
    if (serialsJoined())
        row.set("SerialNo", str(d, "SerialNo"));
    // The standard row writes every column, the document charges included.
    return insertRow(row, QStringLiteral("STK299RBDT"), Names::Plain,
                     QStringLiteral("rep_STK299RB_Create_Details"));
}

bool GrvRun::insertReturn(const sqlsrv::Query &d)
{
    // A return line is written only here, without the price, discount or previous-receipt columns
    // of the detail table.
    Row row(kReturn, count(kReturn));
    row.set("StockCode", str(d, "StockCode"));
    row.set("LinkCode", str(d, "LinkCode"));
    row.set("Description1", str(d, "Description1"));
    row.set("RecvQty", num(d, "RecvQty"));
    row.set("RecvFreeQty", num(d, "RecvFreeQty"));
    fillAmounts(row, d);
    row.set("Barcode", str(d, "Barcode"));
    row.set("SuppCode", str(d, "SuppCode"));
    row.set("GRVLine", m_line);
    row.set("GRVLineRow", m_lineRow);
    return insertRow(row, QStringLiteral("STK299RBRTN"), Names::Capitals,
                     QStringLiteral("rep_STK299RB_Create_Details"));
}

void GrvRun::closeQueries()
{
    // Every slot the run's steps may have left open, so the shared data module keeps no result
    // after the run.
    for (sqlsrv::Query *query : {&gData->vQuery1, &gData->vQuery2, &gData->vQuery3, &gData->vQuery4,
                                 &gData->vQuery5, &gData->vLoadQuery1})
        query->close();
}

void GrvRun::dropTables()
{
    // The reason of a failed run outlives the drops' own batches.
    const QString reason = gErrorMsg;
    for (const char *table : kTables) {
        // Each drop is tried on its own, so one that throws does not stop the others.
        try {
            stt_DropTempTable(QLatin1String(table));
        } catch (...) {
            // A session that is gone took its tables with it.
        }
    }
    gErrorMsg = reason;
}

// False when the prices cannot be read (shown once; the lines then go
// without their price rows).
bool GrvRun::loadPrices()
{
    // The prices are read once per run, at the first line that asks for them.
    if (m_pricesRead)
        return m_pricesOk;
    m_pricesRead = true;
    const QString sql = QStringLiteral(
        "SELECT * FROM STKGRVDPrice WITH (NOLOCK) WHERE CO = :co AND Branch = :branch AND TxTp = "
        ":txTp AND GRVNo = :grvNo ORDER BY [StockCode], [LinkCode], [PriceCode]");
    sqlsrv::Query &price = gData->vQuery3;
    m_pricesOk = open(price, sql, QStringLiteral("900002"), QStringLiteral("STKGRVDPrice"),
                      QStringLiteral("rep_STK299RB_SellingPrices"),
                      {{"co", gCO},
                       {"branch", repB_Branch},
                       {"txTp", repB_TxTp},
                       {"grvNo", QString::number(repB_GRVNo)}});
    if (!m_pricesOk)
        return false;
    // Record numbers are collected in query order, so each item's list stays in PriceCode order.
    for (price.first(); !price.eof(); price.next())
        m_prices[itemKey(str(price, "StockCode"), str(price, "LinkCode"))].append(price.recNo());
    return true;
}

void GrvRun::previousReceipt(const QString &stockCode, const QString &linkCode)
{
    // Reset first, so a failed or empty read leaves zeros instead of the previous line's receipt.
    m_prevGrvNo = 0;
    m_prevGrvDate.clear();
    m_prevQty = 0;
    m_prevFreeQty = 0;
    m_prevPrice = 0;
    // Only the first row is used: the highest other GRV number of the branch with TxTp 'STKGRV',
    // whatever repB_TxTp is.
    const QString sql = QStringLiteral(
        "SELECT TOP(10) GRVNo, GRVDate, RecvQty, RecvFreeQty, RecvPrice, RecvDocDisc, "
        "RecvDiscount, RecvDocCharges, RecvCCYPrice FROM STKGRVDetl WITH (NOLOCK) WHERE CO = :co "
        "AND Branch = :branch AND StockCode = :stockCode AND LinkCode = :linkCode AND TxTp = "
        "'STKGRV' AND GRVNo <> :grvNo ORDER BY GRVNo DESC");
    // vLoadQuery1 is shared with lineDiscounts; each releases it before createDetails moves on.
    sqlsrv::Query &prev = gData->vLoadQuery1;
    // Unreadable: shown, and the line goes without its previous receipt.
    if (!open(prev, sql, QStringLiteral("999999"), QStringLiteral("STKGRVDetl"),
              QStringLiteral("rep_STK299RB_Get_PrevRecvPrice"),
              {{"co", gCO},
               {"branch", repB_Branch},
               {"stockCode", stockCode},
               {"linkCode", linkCode},
               {"grvNo", QString::number(repB_GRVNo)}}))
        return;
    if (prev.recordCount() > 0) {
        prev.first();
        m_prevGrvNo = whole(prev, "GRVNo");
        m_prevGrvDate = str(prev, "GRVDate");
        m_prevQty = num(prev, "RecvQty");
        m_prevFreeQty = num(prev, "RecvFreeQty");
        // Under MC the price comes from the previous receipt's currency column.
        m_prevPrice = mc() ? num(prev, "RecvCCYPrice") : num(prev, "RecvPrice");
    }
    release(prev);
}

// The item's selling-price rows; prices that cannot be read write none.
bool GrvRun::sellingPrices(const QString &stockCode, const QString &linkCode)
{
    // Unreadable prices return true, so the line still gets its standard row.
    if (!loadPrices())
        return true;
    sqlsrv::Query &price = gData->vQuery3;
    // An item without price rows gets an empty list and writes nothing.
    const QVector<int> rows = m_prices.value(itemKey(stockCode, linkCode));
    // The current detail row, still positioned on the line being written.
    const sqlsrv::Query &d = gData->vQuery2;
    for (int recNo : rows) {
        // setRecNo moves the price query only; the detail query stays on its line.
        price.setRecNo(recNo);
        Row row = detailRow();
        const QString priceStock = str(price, "StockCode"), priceLink = str(price, "LinkCode");
        row.set("StockCode", priceStock);
        row.set("LinkCode", priceLink);
        row.set("PrintCode", printCode(priceStock, priceLink));
        fillShared(row, d);
        // Home-currency amounts whatever the currency flag says.
        row.set("RecvPrice", num(d, "RecvPrice"));
        row.set("RecvDiscount", num(d, "RecvDiscount"));
        row.set("RecvTax", num(d, "RecvTax"));
        row.set("RecvTotal", num(d, "RecvTotal"));
        row.set("PriceCode", str(price, "PriceCode"));
        row.set("PriceDesc", str(price, "Description"));
        for (const char *c : {"Excl", "Incl", "MUP", "GP", "OldExcl", "OldIncl", "OldMUP", "OldGP"})
            row.set(c, num(price, c));
        row.set("SizeQty", 0.0);
        // Skipping RecvDocCharges and RecvDocDisc leaves them at the table's DEFAULT 0, so
        // document charges appear only on standard rows.
        if (!insertRow(row, QStringLiteral("STK299RBDT"), Names::Plain,
                       QStringLiteral("rep_STK299RB_SellingPrices"), m_docColumns))
            return false;
    }
    return true;
}

Discounts GrvRun::lineDiscounts()
{
    const sqlsrv::Query &d = gData->vQuery2;
    const QString stockCode = str(d, "StockCode"), linkCode = str(d, "LinkCode");
    const QString sizeItem = str(d, "SizeItem");
    const QString code = printCode(stockCode, linkCode);
    const QString sql = QStringLiteral(
        "SELECT * FROM STKGRVDDisc WITH (NOLOCK) WHERE CO = :co AND Branch = :branch AND GRVNO = "
        ":grvNo AND StockCode = :stockCode AND LinkCode = :linkCode ORDER BY SeqNo");
    sqlsrv::Query &disc = gData->vLoadQuery1;
    // An unreadable discount list has shown its dialog; None lets the line go as a standard row.
    if (!open(disc, sql, QStringLiteral("999999"), QStringLiteral("STKGRVDDisc"),
              QStringLiteral("rep_STK299RB_Create_LineDiscounts"),
              {{"co", gCO},
               {"branch", repB_Branch},
               {"grvNo", QString::number(repB_GRVNo)},
               {"stockCode", stockCode},
               {"linkCode", linkCode}}))
        return Discounts::None;
    if (disc.recordCount() == 0) {
        release(disc);
        return Discounts::None;
    }
    const bool m = mc();
    Discounts outcome = Discounts::Written;
    for (disc.first(); !disc.eof(); disc.next()) {
        Row row = detailRow();
        row.set("StockCode", stockCode);
        row.set("LinkCode", linkCode);
        row.set("PrintCode", code);
        fillShared(row, d);
        fillAmounts(row, d);
        row.set("DiscDesc", str(disc, "Description"));
        row.set("DiscType", str(disc, "DiscType"));
        // Converted with the discount row's own CCYRate, e.g. 23 at 11.5 gives 2. Under MC the
        // result fills both DiscValue and DiscExcl, and DiscIncl takes CCYTotal.
        const double converted = convert(num(disc, "DiscValue"), num(disc, "CCYRate"));
        row.set("DiscValue", m ? converted : num(disc, "DiscValue"));
        row.set("DiscExcl", m ? converted : num(disc, "Discount"));
        row.set("DiscIncl", m ? num(disc, "CCYTotal") : num(disc, "DiscountIncl"));
        row.set("ScaleType", str(d, "ScaleType"));
        row.set("SizeItem", sizeItem);
        row.set("SizeQty", 0.0);
        if (!insertRow(row, QStringLiteral("STK299RBDT"), Names::Plain,
                       QStringLiteral("rep_STK299RB_Create_LineDiscounts"), m_docColumns)) {
            // The first refused row stops the loop; rows already written stay in the transaction
            // that run then rolls back.
            outcome = Discounts::Refused;
            break;
        }
    }
    // Released on every path after a successful open, refused or not.
    release(disc);
    return outcome;
}

bool GrvRun::createDetails()
{
    repB_DetlLines = 0;
    sqlsrv::Query &d = gData->vQuery2;
    const bool m = mc();
    // Without a join every detail row is a line of its own. With one, a
    // line's size or serial rows follow each other in [LineNo] order, and a
    // row of another number or item starts the next line.
    const bool joined = sizesOn() || serialsJoined();
    QString lineKey;
    m_line = 0;
    for (d.first(); !d.eof(); d.next()) {
        if (joined) {
            // Example: rows (1, A, small), (1, A, large) and (2, B) give GRVLine 1 rows 1 and 2,
            // then GRVLine 2 row 1.
            const QString key =
                str(d, "LineNo") + QChar(0x1f) + itemKey(str(d, "StockCode"), str(d, "LinkCode"));
            if (m_line == 0 || key != lineKey) {
                lineKey = key;
                ++m_line;
                m_lineRow = 1;
            } else {
                ++m_lineRow;
            }
        } else {
            ++m_line;
            m_lineRow = 1;
        }
        const double lineDiscount = m ? num(d, "RecvCCYDiscount") : num(d, "RecvDiscount");
        // Summed before the row is sorted into a kind, so return lines add theirs too.
        m_lineDiscounts += lineDiscount;
        const QString stockCode = str(d, "StockCode"), linkCode = str(d, "LinkCode");
        // Read for every detail row before the kind is chosen, so fillShared always has this row's
        // values.
        previousReceipt(stockCode, linkCode);
        // Counts rows, not lines: with sizes joined, a line of three size rows adds three to the
        // header's GRVLines.
        ++repB_DetlLines;
        // A return line writes its return row only; no discount or price rows follow.
        if (str(d, "ReturnLine") == QLatin1String("Y")) {
            if (!insertReturn(d))
                return false;
            continue;
        }
        // A line whose discount rows were written goes as those rows alone, without price rows or
        // a standard row.
        if (lineDiscount > 0) {
            const Discounts discounts = lineDiscounts();
            if (discounts == Discounts::Refused)
                return false;
            if (discounts == Discounts::Written)
                continue;
        }
        // Price rows go first and the standard row after, so in RecID order each line's prices
        // come before it.
        if (!sellingPrices(stockCode, linkCode) || !insertStandard(d))
            return false;
    }
    return true;
}

// The serial numbers in one transaction of their own: a refused row undoes
// them all, and the error file holds every one, as the till's batches do.
bool GrvRun::createSerials()
{
    sfg_ClearSQL();
    gErrorMsg.clear();
    sqlsrv::Query &s = gData->vQuery4;
    // With no serials nothing is written and no connection is needed.
    if (s.recordCount() == 0)
        return true;
    sqlsrv::Connection &till = tData->LumivarTILL;
    if (!till.isConnected())
        tData->ConnectDB_TIL(); // a refused connection reaches the run
    // Worded as the till's batches word their failures: the message the clerk knows.
    if (!till.isConnected()) {
        gErrorMsg = QStringLiteral("DataUTIL.til_ExecSQL - Not connected to the TILL database.");
    } else {
        try {
            // All serial rows share one Bracketed writer inside this transaction.
            till.startTransaction();
            for (s.first(); !s.eof(); s.next()) {
                const Row row = serialRow(s);
                sqlsrv::RowWriter &w = writer(row, QStringLiteral("STK299RBRSR"), Names::Bracketed);
                row.bind(w.values());
                w.insert();
            }
            till.commit();
            return true;
        } catch (const std::exception &e) {
            // The rollback goes first; the error file then gets every serial as a literal insert,
            // by walking vQuery4 again from its first row.
            DataModules::rollbackQuietly(till);
            QString batch;
            for (s.first(); !s.eof(); s.next())
                batch += serialRow(s).insert(QStringLiteral("STK299RBRSR"), Names::Bracketed) +
                         QStringLiteral(" ;\r\n");
            DataModules::saveBatch(gSQLPath + QStringLiteral("SQLError-TILL.log"), batch);
            gErrorMsg =
                QStringLiteral("DataUTIL.til_ExecSQL - Error Executing SQL Command. Reason: ") +
                DataModules::errorText(e);
        }
    }
    // Both the not-connected and the refused case end in this dialog.
    sqlError(QStringLiteral("999999"), QStringLiteral("#STK299RBRSR"), gErrorMsg,
             QStringLiteral("rep_STK299RB_Create_Serials"));
    return false;
}

bool GrvRun::createHeader()
{
    // vQuery1 still sits on the single header row that readGrv opened.
    const sqlsrv::Query &h = gData->vQuery1;
    Row row(kHeader, count(kHeader));
    const QString account = str(h, "ACCOUNT");
    row.set("Account", account);
    // The name is looked up separately; the address lines come from the join, with the post code
    // as Addr5.
    row.set("Name", sld_Get_CreditorName(account));
    row.set("Addr1", str(h, "BusAddress1"));
    row.set("Addr2", str(h, "BusAddress2"));
    row.set("Addr3", str(h, "BusAddress3"));
    row.set("Addr4", str(h, "BusAddress4"));
    row.set("Addr5", str(h, "BusPostCode"));
    // These header fields are copied as texts, cut to their column widths.
    for (const char *c :
         {"GRVNo", "GRVDate", "DocNo", "DocDate", "DocType", "DocReference", "OrderNo", "GRVStatus",
          "TaxIndicator", "WH", "AuthDate", "AuthUser", "CCYCode"})
        row.set(c, str(h, c));
    const bool m = mc();
    const double rate = num(h, "CCYRate");
    for (const char *c : {"DocTotalExcl", "DocTotalIncl", "DocTax"})
        row.set(c, m ? convert(num(h, c), rate) : num(h, c));
    for (const char *c : {"GRVTotalExcl", "GRVTotalIncl", "GRVTax"})
        row.set(c, !m ? num(h, c) : rate > 0 ? convert(num(h, c), rate) : 0.0);
    row.set("GRVDiscount", num(h, "GRVDiscount"));
    // Both are counted by createDetails, which is why the header is written after the details.
    row.set("GRVLineDiscounts", m_lineDiscounts);
    row.set("GRVLines", repB_DetlLines);
    return insertRow(row, QStringLiteral("STK299RBHD"), Names::Bracketed,
                     QStringLiteral("rep_STK299RB_Create_Header"));
}

bool GrvRun::run()
{
    // Cleared so a reason from an earlier call is not reported for this one.
    repB_ReturnMsg.clear();
    repB_DetlLines = 0;
    gErrorMsg.clear();

    // A false here has either shown its dialog or left its reason in repB_ReturnMsg.
    if (!readGrv())
        return false;
    bool created = false;
    try {
        created = createTables();
    } catch (const std::exception &e) {
        // A till connection that cannot be opened again.
        gErrorMsg = DataModules::errorText(e);
    }
    if (!created)
        return false;

    bool written = false;
    try {
        // Called when set, once the four tables exist and before any row goes in.
        if (repB_AfterCreateTables)
            repB_AfterCreateTables();
        // Read after the hook, from the header row still in vQuery1.
        m_taxIndicator = str(gData->vQuery1, "TaxIndicator");
        m_ccyRate = num(gData->vQuery1, "CCYRate");
        sfg_ClearSQL();
        // The rows of the lines in one transaction: a refused row fails the
        // document anyway, and a thousand commits cost more than the rows.
        sqlsrv::Connection &till = tData->LumivarTILL;
        till.startTransaction();
        written = createDetails();
        if (written)
            till.commit();
        else
            DataModules::rollbackQuietly(till);
        // Serials commit in their own transaction and the header is written last; the first false
        // skips the rest.
        written = written && createSerials() && createHeader();
        if (written) {
            // The request globals are reset, so criteria left by an earlier caller do not filter
            // this report; "N" previews it.
            sr_InitRepCriteria();
            // sr_PrintReport is modal, so the tables are dropped only after the preview window
            // closes.
            sr_PrintReport(QStringLiteral("STK"), rep_STK299RB_ReportName(), QString(),
                           QStringLiteral("N"));
        }
    } catch (const std::exception &e) {
        // On an exception the open transaction is rolled back and the run counts as failed.
        gErrorMsg = DataModules::errorText(e);
        DataModules::rollbackQuietly(tData->LumivarTILL);
        written = false;
    }
    // Reached on every path once the tables exist.
    closeQueries();
    dropTables();
    return written;
}

} // namespace

bool rep_STK299RB_FlagOn(const QString &xFlag)
{
    // Only "Y" after trimming turns a flag on; "y" counts as off.
    return VclText::trim(xFlag) == QLatin1String("Y");
}

QString rep_STK299RB_ReportName()
{
    // Sizes win, then multi-currency, then serials: with sizes and multi-currency both on, the
    // report is "STK299S".
    if (rep_STK299RB_FlagOn(repB_PrtSizes))
        return QStringLiteral("STK299S");
    if (rep_STK299RB_FlagOn(repB_PrtMultiCurrency))
        return QStringLiteral("STK299BA");
    if (rep_STK299RB_FlagOn(repB_PrtSerials))
        return QStringLiteral("STK299G");
    return QStringLiteral("STK299B");
}

bool rep_STK299RB()
{
    GrvRun run;
    return run.run();
}
