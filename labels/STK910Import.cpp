/*
 * Fills a label list from three sources: goods received (GRV) lines, promotion contract lines and
 * audited price changes. Each source builds its SQL, opens it through openQuery and writes one
 * label line per record into a LabelListTarget, using placeRow to pick the row. Two targets share
 * that interface: LabelLinesTarget over an in-memory LabelLines with a title row 0, and
 * StringGridTarget over a shown grid, which holds back column fitting while updates are suspended.
 * Each import holds an ImportRun for its loop, so progress, repainting and the label count are
 * restored however the loop ends. Prices come through the StockLookups callbacks, and the imports
 * read the results from the globals gPExcl, gPIncl, gPFromDate and gPToDate straight after each
 * lookup.
 */
#include "labels/STK910Import.h"

#include "frame/DialogService.h"
#include "frame/SysFuncGlobal.h"
#include "labels/LVQ112.h"
#include "labels/LVQ200.h"
#include "labels/SysSTKFindItem.h"
#include "platform/machine/SafeFile.h"
#include "platform/machine/VclText.h"
#include "platform/machine/WinPath.h"
#include "platform/sql/Query.h"
#include "platform/sql/SqlText.h"
#include "platform/widgets/StatusBarEx.h"
#include "platform/widgets/StringGrid.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <climits>
#include <cmath>

// ======================================================================
// LabelLinesTarget
// ======================================================================

LabelLinesTarget::LabelLinesTarget(LabelLines &lines) : m_lines(lines)
{
    // An empty list gets one blank line so that row 1 exists; placeRow then fills that blank line
    // instead of adding another.
    if (m_lines.isEmpty())
        m_lines.append(LabelLine());
}

int LabelLinesTarget::rowCount() const
{
    // Row 0 is the title row, so the count is one more than the lines: 3 lines give 4 rows, and
    // the last data row is 3.
    return int(m_lines.size()) + 1;
}

QString LabelLinesTarget::cells(int col, int row) const
{
    // Row 0 answers with the column titles, as a grid's fixed row would.
    if (row == 0)
        return LabelLine::columnTitle(col);
    // Rows outside the lines read as empty text instead of failing.
    if (row < 1 || row > m_lines.size())
        return QString();
    return m_lines.at(row - 1).cell(col);
}

void LabelLinesTarget::setCells(int col, int row, const QString &text)
{
    // A write to a row that does not exist is dropped; callers add the row with addRow first.
    if (row >= 1 && row <= m_lines.size())
        m_lines[row - 1].setCell(col, text);
}

void LabelLinesTarget::setFloats(int col, int row, double value)
{
    // Floats are kept as text fixed to 2 places, so both targets hold the same text for a price.
    setCells(col, row, VclText::formatFixed(value, 2));
}

void LabelLinesTarget::setInts(int col, int row, int value)
{
    setCells(col, row, QString::number(value));
}

void LabelLinesTarget::addRow()
{
    // New rows are blank lines at the end, so the new row number is rowCount() - 1.
    m_lines.append(LabelLine());
}

// ======================================================================
// StringGridTarget
// ======================================================================

StringGridTarget::StringGridTarget(StringGrid *grid, std::function<void()> fit)
    : m_grid(grid), m_fit(std::move(fit))
{
}

int StringGridTarget::rowCount() const
{
    // Reads and writes pass straight to the grid; only the fitting of columns is handled in this
    // class.
    return m_grid->rowCount();
}

QString StringGridTarget::cells(int col, int row) const
{
    return m_grid->cells(col, row);
}

void StringGridTarget::setCells(int col, int row, const QString &text)
{
    m_grid->setCells(col, row, text);
}

void StringGridTarget::setFloats(int col, int row, double value)
{
    m_grid->setFloats(col, row, value);
}

void StringGridTarget::setInts(int col, int row, int value)
{
    m_grid->setInts(col, row, value);
}

void StringGridTarget::addRow()
{
    m_grid->addRow();
}

void StringGridTarget::beginUpdate()
{
    // m_updates counts nested begin/end pairs, so only the outermost endUpdate runs the deferred
    // fitting.
    ++m_updates;
    m_grid->beginUpdate();
}

void StringGridTarget::endUpdate()
{
    m_grid->endUpdate();
    // The m_updates > 0 test keeps an unmatched endUpdate from driving the count below zero;
    // queued columns are fitted once here rather than once per row.
    if (m_updates > 0 && --m_updates == 0 && !m_grow.isEmpty()) {
        // A fit callback, when given, stands in for growing each column and runs once for the
        // whole queue.
        if (m_fit) {
            m_fit();
        } else {
            for (int col : std::as_const(m_grow))
                m_grid->autoGrowColumn(col);
        }
        // The queue is emptied so the next suspension starts afresh.
        m_grow.clear();
    }
}

void StringGridTarget::autoGrowColumn(int col)
{
    // Measuring needs the rows shown; while the grid is suspended, wait.
    if (m_updates > 0) {
        // Each column is queued once however many rows ask for it: an import of 50 rows asks for
        // every column from StockCode through Description on each row, but each is grown once at
        // the end.
        if (!m_grow.contains(col))
            m_grow.append(col);
    } else if (m_fit) {
        // Outside a suspension the fit callback runs at once, on each call.
        m_fit();
    } else {
        m_grid->autoGrowColumn(col);
    }
}

StockLookups stockLookups()
{
    // The sfi_ lookups get their extra arguments as empty strings; handing these through
    // ImportContext::stock lets an import run with other lookups, or none.
    StockLookups s;
    s.sellPrice = [](const QString &stockCode, const QString &linkCode, const QString &priceCode) {
        return sfi_GetSellPrice(stockCode, linkCode, priceCode, QString(), QString());
    };
    s.onhand = [](const QString &stockCode) {
        return sfi_GetOnhandStock(stockCode, QString(), QString(), QString());
    };
    return s;
}

// ======================================================================
// Shared steps of the three imports
// ======================================================================

namespace
{

// The program name handed to the error dialog.
const QString kPrgName = QStringLiteral("STK910");

QString q(const QString &value)
{
    // Every value placed in the SQL goes through sqlsrv::quoteString.
    return sqlsrv::quoteString(value);
}

QString q(int value)
{
    // Numbers are quoted too: their decimal text is sent as a quoted literal, as a string would
    // be.
    return sqlsrv::quoteString(QString::number(value));
}

void errorDlg(const QString &errorNo, const QString &table, const sqlsrv::SqlError &e,
              const QString &routine)
{
    // The table name and the server's message are separated by a carriage return.
    sfg_ErrorDlg(errorNo,
                 QStringLiteral("SQL Error on Table: ") + table + QStringLiteral(" :-\r") +
                     e.message(),
                 kPrgName, routine);
}

QString text(const sqlsrv::Query &query, const QString &name)
{
    return query.fieldByName(name).asString();
}

double number(const sqlsrv::Query &query, const QString &name)
{
    return query.fieldByName(name).asFloat();
}

// A field of the joined item where the first table has one of the same name:
// the data set names the second one "<name>_1".
QString joinedText(const sqlsrv::Query &query, const QString &name)
{
    // loadGrvSql selects T0.* and also T1.Barcode; if STKGRVDetl has its own Barcode, the
    // STKMaster one is the "Barcode_1" field and is read, otherwise the single Barcode is.
    const QString second = name + QStringLiteral("_1");
    return query.hasField(second) ? text(query, second) : text(query, name);
}

// The whole part of a quantity, toward zero; quantities beyond an Integer
// stop at its limits.
int wholePart(double value)
{
    // NaN gives 0; otherwise 3.9 gives 3, -2.7 gives -2 and 5e9 gives INT_MAX.
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t >= double(INT_MAX))
        return INT_MAX;
    if (t <= double(INT_MIN))
        return INT_MIN;
    return int(t);
}

// The row a new line goes into: the one empty line of a new or cleared list,
// else a row added at the end.
int placeRow(LabelListTarget &list)
{
    // A list with no data row, or whose row 1 has a blank stock code, has no line to keep in row
    // 1. A fresh LabelLinesTarget has 2 rows and a blank row 1, so nothing is added and row 1 is
    // returned; with 3 filled lines (4 rows) a row is added and 4 is returned.
    if (list.rowCount() < 2 || !VclText::trim(list.cells(LabelLine::StockCode, 1)).isEmpty())
        list.addRow();
    return list.rowCount() - 1;
}

// One run over the rows of an import: the message and the progress while it
// runs, the list's repainting suspended. Ending is left to the destructor so
// that the list is repainted and the progress hidden whatever stops the run.
class ImportRun
{
public:
    ImportRun(const ImportContext &ctx, int rows, const QString &message) : m_ctx(ctx), m_rows(rows)
    {
        // Panel 1 shows the message; panel 2, when the bar has it, shows the progress starting at
        // 0 with a percentage.
        if (StatusBarEx *bar = m_ctx.statusBar) {
            sfg_ResetStatusBar(bar, 1);
            sfg_DisplayBar(QStringLiteral("Info"), message, bar, 1);
            if (bar->panelCount() > 2) {
                bar->setProgress(2, 0);
                bar->setShowPercent(2, true);
            }
        }
        // Lets the message paint before the list is suspended and the loop takes over.
        QCoreApplication::processEvents();
        // Paired with the endUpdate in the destructor.
        m_ctx.list->beginUpdate();
    }

    ~ImportRun()
    {
        // endUpdate comes first, so a StringGridTarget fits its queued columns before the bar and
        // count are reset.
        m_ctx.list->endUpdate();
        if (StatusBarEx *bar = m_ctx.statusBar) {
            sfg_ResetStatusBar(bar, 1);
            if (bar->panelCount() > 2) {
                bar->setProgress(2, 0);
                bar->setShowPercent(2, false);
            }
        }
        QCoreApplication::processEvents();
        // Row 0 is the title row, so a list of 3 lines shows 3.
        if (m_ctx.labelCount)
            m_ctx.labelCount->setText(QString::number(m_ctx.list->rowCount() - 1));
    }

    // A copy's destructor would end the list's update a second time.
    ImportRun(const ImportRun &) = delete;
    ImportRun &operator=(const ImportRun &) = delete;

    // Row `n` of the run, counted from 1.
    void step(int n)
    {
        // The percentage is truncated: row 1 of 3 gives 33 and row 3 of 3 gives 100. Each import
        // returns before building a run when the record count is 0, so m_rows is not 0 here.
        if (m_ctx.statusBar && m_ctx.statusBar->panelCount() > 2)
            m_ctx.statusBar->setProgress(2, wholePart(double(n) / m_rows * 100));
        QCoreApplication::processEvents();
    }

    void grow()
    {
        // With a StringGridTarget inside the run these calls only queue the columns.
        for (int col = LabelLine::StockCode; col <= LabelLine::Description; ++col)
            m_ctx.list->autoGrowColumn(col);
    }

private:
    // Held by reference: each run lives inside the import that was passed ctx, so the context
    // outlives it.
    const ImportContext &m_ctx;
    int m_rows;
};

// Opens `query` on `sql`. A statement the server rejects shows the error
// dialog and leaves the query closed.
bool openQuery(sqlsrv::Query &query, const QString &sql, const QString &errorNo,
               const QString &table, const QString &routine)
{
    // Closed first because callers hand the same query object to successive calls.
    query.close();
    query.setSql(sql);
    try {
        query.open();
    } catch (const sqlsrv::SqlError &e) {
        errorDlg(errorNo, table, e, routine);
        // After a rejected statement the caller is left with a closed query and false.
        query.close();
        return false;
    }
    return true;
}

bool usable(const ImportContext &ctx)
{
    // An import without a list returns true at once and never queries.
    return ctx.list != nullptr;
}

double lookUpOnhand(const ImportContext &ctx, const QString &stockCode)
{
    // Without an onhand lookup the stock counts as 0, so any label count taken from it becomes 0.
    return ctx.stock.onhand ? ctx.stock.onhand(stockCode) : 0.0;
}

void lookUpPrice(const ImportContext &ctx, const QString &stockCode, const QString &linkCode,
                 const QString &priceCode)
{
    // Without a price lookup the globals are set to zero prices and empty dates, so a line never
    // takes the previous item's price.
    if (ctx.stock.sellPrice) {
        ctx.stock.sellPrice(stockCode, linkCode, priceCode);
    } else {
        gPExcl = 0;
        gPIncl = 0;
        gPFromDate.clear();
        gPToDate.clear();
    }
}

} // namespace

namespace STK910Import
{

// Blank text gives 0 with *fits true; " 42 " gives 42; "12x" or a number beyond an int gives 0
// with *fits false.
int fieldValue(const QString &text, bool *fits)
{
    const QString t = VclText::trim(text);
    bool ok = true;
    int value = 0;
    if (!t.isEmpty()) {
        value = t.toInt(&ok);
        if (!ok)
            value = 0;
    }
    if (fits)
        *fits = ok;
    return value;
}

// ---------------------------------------------------------------- GRV

QString validateGrvSql(int grvNo)
{
    // The header is matched by company, stock branch, transaction type STKGRV and number.
    return QStringLiteral("SELECT Account, GRVNo, TxTp FROM STKGRVHead WITH (NOLOCK) WHERE CO = ") +
           q(gCO) + QStringLiteral(" AND Branch = ") + q(gSTKBranch) +
           QStringLiteral(" AND TxTp = ") + q(QStringLiteral("STKGRV")) +
           QStringLiteral(" AND GRVNo = ") + q(grvNo);
}

QString loadGrvSql(int grvNo)
{
    // Detail lines are joined to STKMaster on all four key columns; the master columns may share
    // names with T0's, which is why Load_GRV reads them through joinedText.
    return QStringLiteral(
               "SELECT T0.*, T1.Barcode, T1.SuppCode, T1.BinLocation, T1.DCItem, T1.Express, "
               "T1.TileItem, T1.PrintLabel, T1.CostCode, T1.SQMBox, T1.Description3, "
               "T1.AvgSalesQty FROM STKGRVDetl T0 WITH (NOLOCK) INNER JOIN STKMaster T1 WITH "
               "(NOLOCK) ON T0.CO = T1.CO AND T0.Branch = T1.Branch AND T0.StockCode = "
               "T1.StockCode AND T0.LinkCode = T1.LinkCode WHERE T0.CO = ") +
           q(gCO) + QStringLiteral(" AND T0.Branch = ") + q(gSTKBranch) +
           QStringLiteral(" AND T0.GRVNo = ") + q(grvNo);
}

bool Validate_GRV(sqlsrv::Query &vLoadQuery1, const QString &fieldText, GrvChoice &grv)
{
    // The account and number are cleared first, so a false result leaves sGRVNo at 0.
    grv.sGRVAccount.clear();
    grv.sGRVNo = 0;
    bool fits = false;
    const int no = fieldValue(fieldText, &fits);
    // Blank text (0), 0, negatives and non-numeric text are all turned down before any query runs.
    if (!fits || no <= 0)
        return false;
    if (!openQuery(vLoadQuery1, validateGrvSql(no), QStringLiteral("999999"),
                   QStringLiteral("STKGRVHead"), QStringLiteral("Validate_GRV")))
        return false;
    // On a match the fields of the first record are taken.
    const bool found = vLoadQuery1.recordCount() > 0;
    if (found) {
        grv.sGRVAccount = text(vLoadQuery1, QStringLiteral("Account"));
        grv.sGRVNo = vLoadQuery1.fieldByName(QStringLiteral("GRVNo")).asInteger();
        grv.sGRVTxTp = text(vLoadQuery1, QStringLiteral("TxTp"));
    }
    vLoadQuery1.close();
    return found;
}

bool Load_GRV(sqlsrv::Query &qryGRV, int sGRVNo, const QString &sPriceCode01,
              const ImportContext &ctx)
{
    // Every path returns true; a SQL failure is reported by the error dialog, not the result.
    if (!usable(ctx))
        return true;
    if (!openQuery(qryGRV, loadGrvSql(sGRVNo), QStringLiteral("910003"),
                   QStringLiteral("STKGRVDETL"), QStringLiteral("Load_GRV")))
        return true;
    const int rows = qryGRV.recordCount();
    if (rows == 0) {
        qryGRV.close();
        return true;
    }
    {
        ImportRun run(ctx, rows, QStringLiteral("Extracting GRV Lines..."));
        LabelListTarget &list = *ctx.list;
        // Read once, so every line of the run gets the same print date.
        const QString today = sfg_Date(0);
        int n = 0;
        for (qryGRV.first(); !qryGRV.eof(); qryGRV.next()) {
            run.step(++n);
            // Only an exact "N" keeps an item off the shelves.
            if (joinedText(qryGRV, QStringLiteral("PrintLabel")) == QLatin1String("N"))
                continue;
            // Received plus free quantity: RecvQty 10 and RecvFreeQty 2.5 give 12 labels.
            const int labels = wholePart(number(qryGRV, QStringLiteral("RecvQty")) +
                                         number(qryGRV, QStringLiteral("RecvFreeQty")));
            const QString stockCode = text(qryGRV, QStringLiteral("StockCode"));
            const QString linkCode = text(qryGRV, QStringLiteral("LinkCode"));
            // The price lands in the globals, so it is read from them below with no other lookup
            // in between.
            lookUpPrice(ctx, stockCode, linkCode, sPriceCode01);

            const int r = placeRow(list);
            list.setCells(LabelLine::StockCode, r, stockCode);
            list.setCells(LabelLine::LinkCode, r, linkCode);
            list.setCells(LabelLine::Description, r, text(qryGRV, QStringLiteral("Description1")));
            list.setFloats(LabelLine::SellExcl, r, gPExcl);
            list.setFloats(LabelLine::SellIncl, r, gPIncl);
            list.setCells(LabelLine::ValidFrom, r, gPFromDate);
            list.setCells(LabelLine::ValidTo, r, gPToDate);
            list.setInts(LabelLine::Units, r,
                         qryGRV.fieldByName(QStringLiteral("Units")).asInteger());
            list.setCells(LabelLine::PackSize, r, text(qryGRV, QStringLiteral("PackSize")));
            list.setInts(LabelLine::NoOfLabels, r, labels);
            list.setCells(LabelLine::Barcode, r, joinedText(qryGRV, QStringLiteral("Barcode")));
            list.setCells(LabelLine::SuppCode, r, joinedText(qryGRV, QStringLiteral("SuppCode")));
            // GRV lines are not promotions: minimum buy is 1 and the promotion and status cells
            // are blank.
            list.setFloats(LabelLine::MinBuy, r, 1);
            list.setCells(LabelLine::PromoCode, r, QString());
            list.setCells(LabelLine::PromoDesc, r, QString());
            list.setCells(LabelLine::Status, r, QString());
            list.setCells(LabelLine::DCItem, r, joinedText(qryGRV, QStringLiteral("DCItem")));
            list.setCells(LabelLine::PrintDate, r, today);
            list.setCells(LabelLine::BinLocation, r,
                          joinedText(qryGRV, QStringLiteral("BinLocation")));
            list.setCells(LabelLine::CostCode, r, joinedText(qryGRV, QStringLiteral("CostCode")));
            list.setCells(LabelLine::Express, r, joinedText(qryGRV, QStringLiteral("Express")));
            list.setCells(LabelLine::TileItem, r, joinedText(qryGRV, QStringLiteral("TileItem")));
            list.setCells(LabelLine::SQMBox, r, joinedText(qryGRV, QStringLiteral("SQMBox")));
            list.setCells(LabelLine::Description3, r,
                          joinedText(qryGRV, QStringLiteral("Description3")));
            list.setFloats(LabelLine::AvgSaleQty, r, number(qryGRV, QStringLiteral("AvgSalesQty")));
            run.grow();
        }
        qryGRV.close();
    }
    return true;
}

int BrowseGRV(QWidget *owner)
{
    // Every creditor's GRVs: the account filter stays empty.
    TfrmLVQ200 browser(owner);
    DialogService::execModal(&browser);
    return browser.xGRVNo;
}

// ---------------------------------------------------------------- Promotion

QString contractDetailsSql(const QString &fieldText)
{
    // The typed text itself is quoted into the query, not the number parsed from it.
    return QStringLiteral(
               "SELECT [CprNo], [Description] FROM STKCprHdr WITH (NOLOCK) WHERE [CO] = ") +
           q(gCO) + QStringLiteral(" AND [Branch] = ") + q(gSTKBranch) +
           QStringLiteral(" AND [CprNo] = ") + q(fieldText);
}

QString extractPromoSql(int cprNo)
{
    return QStringLiteral(
               "SELECT T0.CO, T0.Branch, T0.Description, T0.FromDate, T0.ToDate, T1.*, T2.Status, "
               "T2.DCItem, T2.Express, T2.TileItem, T2.PackSize, T2.PrintLabel, T2.BarCode, "
               "T2.SuppCode, T2.BinLocation, T2.CostCode, T2.SQMBox, T2.Description3, "
               "T2.AvgSalesQty, T2.Units FROM STKCprHdr T0 WITH (NOLOCK) INNER JOIN STKCprDet T1 "
               "WITH (NOLOCK) ON T0.CO = T1.CO AND T0.Branch = T1.Branch AND T0.CprNo = T1.CprNo "
               "INNER JOIN STKMaster T2 WITH (NOLOCK) ON T1.CO = T2.CO AND T1.Branch = T2.Branch "
               "AND T1.StockCode = T2.StockCode AND T1.LinkCode = T2.LinkCode WHERE T1.CO = ") +
           q(gCO) + QStringLiteral(" AND T1.Branch = ") + q(gSTKBranch) +
           QStringLiteral(" AND T1.CprNo = ") + q(cprNo);
}

bool GetContractDetails(sqlsrv::Query &qryContracts, const QString &fieldText, QString *description)
{
    bool fits = false;
    // Only checks that the text parses; the value is dropped. Blank text passes here and goes to
    // the query.
    fieldValue(fieldText, &fits);
    if (!fits)
        return false;
    if (!openQuery(qryContracts, contractDetailsSql(fieldText), QStringLiteral("999999"),
                   QStringLiteral("STKCprHdr"), QStringLiteral("GetContractDetails")))
        return false;
    // No match closes the query; a match leaves it open on its record for the caller.
    if (qryContracts.recordCount() == 0) {
        qryContracts.close();
        return false;
    }
    if (description)
        *description = text(qryContracts, QStringLiteral("Description"));
    return true;
}

bool ExtractPromo(sqlsrv::Query &qryPromo, int cprNo, bool onhandLabels, const ImportContext &ctx)
{
    if (!usable(ctx))
        return true;
    if (!openQuery(qryPromo, extractPromoSql(cprNo), QStringLiteral("910003"),
                   QStringLiteral("STKCPRDET"), QStringLiteral("ExtractPromo")))
        return true;
    const int rows = qryPromo.recordCount();
    if (rows == 0) {
        qryPromo.close();
        return true;
    }
    ImportRun run(ctx, rows, QStringLiteral("Extracting Promotion Lines..."));
    LabelListTarget &list = *ctx.list;
    const QString today = sfg_Date(0);
    int n = 0;
    for (qryPromo.first(); !qryPromo.eof(); qryPromo.next()) {
        run.step(++n);
        const QString stockCode = text(qryPromo, QStringLiteral("StockCode"));
        // One label per item unless onhandLabels asks for the stock on hand counted in units.
        int labels = 1;
        if (onhandLabels) {
            // An item of 0 units is counted in single units rather than
            // dividing by zero.
            int units = qryPromo.fieldByName(QStringLiteral("Units")).asInteger();
            if (units == 0)
                units = 1;
            // Truncated: 25 on hand in units of 6 gives 4 labels.
            labels = wholePart(lookUpOnhand(ctx, stockCode) / units);
        }

        const int r = placeRow(list);
        list.setCells(LabelLine::StockCode, r, stockCode);
        list.setCells(LabelLine::LinkCode, r, text(qryPromo, QStringLiteral("LinkCode")));
        list.setCells(LabelLine::Description, r, text(qryPromo, QStringLiteral("Description1")));
        // Prices and dates come from the contract records rather than the price lookup.
        list.setFloats(LabelLine::SellExcl, r, number(qryPromo, QStringLiteral("PriceExcl")));
        list.setFloats(LabelLine::SellIncl, r, number(qryPromo, QStringLiteral("PriceIncl")));
        list.setCells(LabelLine::ValidFrom, r, text(qryPromo, QStringLiteral("FromDate")));
        list.setCells(LabelLine::ValidTo, r, text(qryPromo, QStringLiteral("ToDate")));
        list.setInts(LabelLine::Units, r,
                     qryPromo.fieldByName(QStringLiteral("Units")).asInteger());
        list.setCells(LabelLine::PackSize, r, text(qryPromo, QStringLiteral("PackSize")));
        list.setInts(LabelLine::NoOfLabels, r, labels);
        list.setCells(LabelLine::Barcode, r, text(qryPromo, QStringLiteral("BarCode")));
        list.setCells(LabelLine::SuppCode, r, text(qryPromo, QStringLiteral("SuppCode")));
        // The minimum buy is the contract line's FromQty.
        list.setFloats(LabelLine::MinBuy, r, number(qryPromo, QStringLiteral("FromQty")));
        // PromoCode and PromoDesc carry the contract number and the header's description.
        list.setCells(LabelLine::PromoCode, r, text(qryPromo, QStringLiteral("CprNo")));
        list.setCells(LabelLine::PromoDesc, r, text(qryPromo, QStringLiteral("Description")));
        list.setCells(LabelLine::Status, r, text(qryPromo, QStringLiteral("Status")));
        list.setCells(LabelLine::DCItem, r, text(qryPromo, QStringLiteral("DCItem")));
        list.setCells(LabelLine::PrintDate, r, today);
        list.setCells(LabelLine::BinLocation, r, text(qryPromo, QStringLiteral("BinLocation")));
        list.setCells(LabelLine::CostCode, r, text(qryPromo, QStringLiteral("CostCode")));
        list.setCells(LabelLine::Express, r, text(qryPromo, QStringLiteral("Express")));
        list.setCells(LabelLine::TileItem, r, text(qryPromo, QStringLiteral("TileItem")));
        list.setCells(LabelLine::SQMBox, r, text(qryPromo, QStringLiteral("SQMBox")));
        list.setCells(LabelLine::Description3, r, text(qryPromo, QStringLiteral("Description3")));
        list.setFloats(LabelLine::AvgSaleQty, r, number(qryPromo, QStringLiteral("AvgSalesQty")));
        run.grow();
    }
    return true;
}

PromoChoice BrowseContracts()
{
    // The choice is copied from the browser's fields after it closes.
    TfrmLVQ112 browser;
    DialogService::execModal(&browser);
    PromoChoice choice;
    choice.xCprNo = browser.xCprNo;
    choice.xCRPRDescription = browser.xCRPRDescription;
    choice.xFromDate = browser.xFromDate;
    choice.xToDate = browser.xToDate;
    choice.xCRPType = browser.xCRPType;
    return choice;
}

// ---------------------------------------------------------------- Price changes

namespace
{
// storePriceRange and storedPriceRange use these four keys in the same order: from date, from
// time, to date, to time.
const QString kSection = QStringLiteral("STK910");
const char *const kRangeKeys[4] = {"STK910FD", "STK910FT", "STK910TD", "STK910TT"};
} // namespace

void storePriceRange(const PriceRange &range)
{
    const QString values[4] = {range.fromDate, range.fromTime, range.toDate, range.toTime};
    for (int i = 0; i < 4; ++i) {
        try {
            // Each key is written on its own, so one failing write does not stop the others.
            sfg_WriteSession_INIFile(kSection, QString::fromLatin1(kRangeKeys[i]), values[i]);
        } catch (const std::exception &) {
            // The range only spares the user typing it again next time.
        }
    }
}

PriceRange storedPriceRange()
{
    PriceRange range;
    QString *fields[4] = {&range.fromDate, &range.fromTime, &range.toDate, &range.toTime};
    for (int i = 0; i < 4; ++i)
        *fields[i] = sfg_ReadSession_INIFile(kSection, QString::fromLatin1(kRangeKeys[i]));
    return range;
}

QString priceDataSql(const PriceRange &range)
{
    // Date and time are joined by a space; the server converts them with style 111, as it does the
    // audit's DTODATE and DTOTIME joined the same way.
    const QString from = range.fromDate + QLatin1Char(' ') + range.fromTime;
    const QString to = range.toDate + QLatin1Char(' ') + range.toTime;
    // DISTINCT covers FieldDesc and DTODate among its columns, so an item changed under several
    // fields or on several dates gives several lines.
    return QStringLiteral(
               "SELECT DISTINCT T0.FormCode, T0.FieldDesc, T0.Account, T0.StockCode, T0.LinkCode, "
               "T0.Description1 AS AuditDesc, T2.Description1, T2.Description3, T0.DTODate, "
               "T2.Units, T2.Status, T2.DCItem, T2.Express, T2.TileItem, T2.PackSize, T2.Barcode, "
               "T2.SuppCode, T2.BinLocation, T2.CostCode, T2.SQMBox, T2.AvgSalesQty FROM SYSAudit "
               "T0 WITH (NOLOCK) INNER JOIN STKMaster T2 WITH (NOLOCK) ON T0.CO = T2.CO AND "
               "T0.Branch = T2.Branch AND T0.StockCode = T2.StockCode AND T0.LinkCode = "
               "T2.LinkCode WHERE T0.CO = ") +
           q(gCO) + QStringLiteral(" AND T0.Branch = ") + q(gSTKBranch) +
           QStringLiteral(" AND T0.ModCode = ") + q(QStringLiteral("STK")) +
           QStringLiteral(" AND T0.FormCode IN (") + q(QStringLiteral("STKSPA")) +
           QStringLiteral(", ") + q(QStringLiteral("STKSPU")) + QStringLiteral(", ") +
           q(QStringLiteral("STKPRC")) +
           QStringLiteral(") AND CONVERT(DATETIME, CONCAT(T0.DTODATE, ' ', T0.DTOTIME), 111) "
                          "BETWEEN CONVERT(DATETIME, ") +
           q(from) + QStringLiteral(", 111) AND CONVERT(DATETIME, ") + q(to) +
           QStringLiteral(", 111) ORDER BY T0.DTODate DESC");
}

QString priceDataTracePath()
{
    // The trace lies under gEXEPath, in its SQL folder.
    return WinPath::local(gEXEPath + QStringLiteral("SQL\\SQL-Lumivar.TXT"));
}

bool Extract_Price_Data(sqlsrv::Query &qryPriceData, const PriceRange &range,
                        const QString &sPriceCode01, const QString &sPriceCode02, bool onhandLabels,
                        const ImportContext &ctx)
{
    if (!usable(ctx))
        return true;
    const QString sql = priceDataSql(range);
    // The statement is set and traced before opening, so it is on file even when the server
    // rejects it.
    qryPriceData.close();
    qryPriceData.setSql(sql);
    // A trace for whoever looks into a range that found nothing; the import
    // does not depend on it.
    SafeFile::write(priceDataTracePath(), (sql + QStringLiteral("\r\n")).toUtf8());
    try {
        qryPriceData.open();
    } catch (const sqlsrv::SqlError &e) {
        errorDlg(QStringLiteral("999999"), QStringLiteral("SYSAUDIT"), e,
                 QStringLiteral("ExtractPrChg"));
        qryPriceData.close();
        return true;
    }
    const int rows = qryPriceData.recordCount();
    if (rows == 0) {
        qryPriceData.close();
        return true;
    }
    ImportRun run(ctx, rows, QStringLiteral("Extracting Price Data"));
    LabelListTarget &list = *ctx.list;
    const QString today = sfg_Date(0);
    // Only a non-blank second price code gets a second lookup; otherwise both second-price cells
    // hold 0.00.
    const bool secondPrice = !VclText::trim(sPriceCode02).isEmpty();
    int n = 0;
    for (qryPriceData.first(); !qryPriceData.eof(); qryPriceData.next()) {
        run.step(++n);
        const QString stockCode = text(qryPriceData, QStringLiteral("StockCode"));
        const QString linkCode = text(qryPriceData, QStringLiteral("LinkCode"));
        lookUpPrice(ctx, stockCode, linkCode, sPriceCode01);
        // The first code's results are copied out before the second lookup writes over the
        // globals.
        const double excl01 = gPExcl;
        const double incl01 = gPIncl;
        const QString validFrom = gPFromDate;
        double excl02 = 0;
        double incl02 = 0;
        if (secondPrice) {
            lookUpPrice(ctx, stockCode, linkCode, sPriceCode02);
            excl02 = gPExcl;
            incl02 = gPIncl;
        }
        // Unlike promotions the stock on hand is not divided by units: 25 on hand gives 25 labels.
        const int labels = onhandLabels ? wholePart(lookUpOnhand(ctx, stockCode)) : 1;

        const int r = placeRow(list);
        list.setCells(LabelLine::StockCode, r, stockCode);
        list.setCells(LabelLine::LinkCode, r, linkCode);
        list.setCells(LabelLine::Description, r,
                      text(qryPriceData, QStringLiteral("Description1")));
        list.setFloats(LabelLine::SellExcl, r, excl01);
        list.setFloats(LabelLine::SellIncl, r, incl01);
        list.setCells(LabelLine::ValidFrom, r, validFrom);
        // Only the price's from date is kept; the to date stays blank.
        list.setCells(LabelLine::ValidTo, r, QString());
        list.setInts(LabelLine::Units, r,
                     qryPriceData.fieldByName(QStringLiteral("Units")).asInteger());
        list.setCells(LabelLine::PackSize, r, text(qryPriceData, QStringLiteral("PackSize")));
        list.setInts(LabelLine::NoOfLabels, r, labels);
        list.setCells(LabelLine::Barcode, r, text(qryPriceData, QStringLiteral("Barcode")));
        list.setCells(LabelLine::SuppCode, r, text(qryPriceData, QStringLiteral("SuppCode")));
        list.setFloats(LabelLine::MinBuy, r, 1);
        list.setCells(LabelLine::PromoCode, r, QString());
        // PromoDesc holds the audit record's description, selected as AuditDesc, and PromoCode
        // stays blank.
        list.setCells(LabelLine::PromoDesc, r, text(qryPriceData, QStringLiteral("AuditDesc")));
        list.setCells(LabelLine::Status, r, text(qryPriceData, QStringLiteral("Status")));
        list.setCells(LabelLine::DCItem, r, text(qryPriceData, QStringLiteral("DCItem")));
        list.setCells(LabelLine::PrintDate, r, today);
        list.setCells(LabelLine::BinLocation, r, text(qryPriceData, QStringLiteral("BinLocation")));
        list.setCells(LabelLine::CostCode, r, text(qryPriceData, QStringLiteral("CostCode")));
        list.setCells(LabelLine::Express, r, text(qryPriceData, QStringLiteral("Express")));
        list.setCells(LabelLine::TileItem, r, text(qryPriceData, QStringLiteral("TileItem")));
        list.setCells(LabelLine::SQMBox, r, text(qryPriceData, QStringLiteral("SQMBox")));
        list.setFloats(LabelLine::SecondExcl, r, excl02);
        list.setFloats(LabelLine::SecondIncl, r, incl02);
        list.setCells(LabelLine::Description3, r,
                      text(qryPriceData, QStringLiteral("Description3")));
        list.setFloats(LabelLine::AvgSaleQty, r,
                       number(qryPriceData, QStringLiteral("AvgSalesQty")));
        run.grow();
    }
    return true;
}

} // namespace STK910Import
