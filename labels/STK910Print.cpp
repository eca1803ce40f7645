/*
 * Turns the label list into rows of the temporary table #STK910R on the TILL connection and prints
 * them through a report, a PDF or the raw price-label printer. kInsert describes every column
 * once: the table definition, the bulk insert's values and the text statement written to the error
 * file are all built from it. A run goes dxPrintClick, then run, then Create_TempTable, then
 * Load_TempTable (insertRows, then the pictures), then PrintReport. The table is dropped when run
 * returns. The flag g_running blocks a second run while processEvents lets the window handle
 * input, and m_locked carries a locked-image error from LoadImage to the steps after it.
 */
#include "labels/STK910Print.h"

#include "data/DataModules.h"
#include "data/DataUTIL.h"
#include "frame/SysFuncGlobal.h"
#include "labels/SysPrtPriceLabel01.h"
#include "platform/machine/VclText.h"
#include "platform/sql/RowWriter.h"
#include "platform/sql/SqlText.h"
#include "platform/widgets/StatusBarEx.h"
#include "reports/SysReport.h"
#include "reports/SysTempTables.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <charconv>

namespace
{

// Where a value of a row comes from.
enum class Source {
    Cell,      // the list column `cell`
    PrintCode, // Link Code when not blank, else Stock Code
    Copies,    // No. of Labels as a whole number
    UnitPrice, // Sell Incl. / Units when Units > 1
    Picture,   // filled afterwards by the image update
    ShowDate,
    Title,
};

// One column of #STK910R. `type` is 'C' for text cut to `length`, 'I' for integer, 'F' for decimal
// and 'P' for picture. `cell` is the LabelLine column it is read from, or -1 when `source` is not
// Cell.
struct InsertColumn {
    const char *name;
    char type;
    int length;
    Source source;
    int cell;
};

// In the inserts' order; the table's own order differs only in the place of
// the two pictures. PrintCode and UnitPrice come after the cells they are
// made of.
const InsertColumn kInsert[] = {
    {"StockCode", 'C', 25, Source::Cell, LabelLine::StockCode},
    {"LinkCode", 'C', 25, Source::Cell, LabelLine::LinkCode},
    {"PrintCode", 'C', 25, Source::PrintCode, -1},
    {"Description1", 'C', 50, Source::Cell, LabelLine::Description},
    {"Description3", 'C', 50, Source::Cell, LabelLine::Description3},
    {"Excl01", 'F', 0, Source::Cell, LabelLine::SellExcl},
    {"Incl01", 'F', 0, Source::Cell, LabelLine::SellIncl},
    {"Excl02", 'F', 0, Source::Cell, LabelLine::SecondExcl},
    {"Incl02", 'F', 0, Source::Cell, LabelLine::SecondIncl},
    {"FromDate", 'C', 10, Source::Cell, LabelLine::ValidFrom},
    {"ToDate", 'C', 10, Source::Cell, LabelLine::ValidTo},
    {"Units", 'I', 0, Source::Cell, LabelLine::Units},
    {"PackSize", 'C', 20, Source::Cell, LabelLine::PackSize},
    {"LabelCnt", 'I', 0, Source::Copies, LabelLine::NoOfLabels},
    {"Barcode", 'C', 25, Source::Cell, LabelLine::Barcode},
    {"BinLocation", 'C', 20, Source::Cell, LabelLine::BinLocation},
    {"SuppCode", 'C', 25, Source::Cell, LabelLine::SuppCode},
    {"CostCode", 'C', 25, Source::Cell, LabelLine::CostCode},
    {"MinBuy", 'I', 0, Source::Cell, LabelLine::MinBuy},
    {"PromoCode", 'C', 5, Source::Cell, LabelLine::PromoCode},
    {"PromoDesc", 'C', 50, Source::Cell, LabelLine::PromoDesc},
    {"PrintDate", 'C', 10, Source::Cell, LabelLine::PrintDate},
    {"Status", 'C', 1, Source::Cell, LabelLine::Status},
    {"DCItem", 'C', 1, Source::Cell, LabelLine::DCItem},
    {"UnitPrice", 'F', 0, Source::UnitPrice, -1},
    {"ImageSmall", 'P', 1, Source::Picture, -1},
    {"ImageLarge", 'P', 1, Source::Picture, -1},
    {"Express", 'C', 1, Source::Cell, LabelLine::Express},
    {"TileItem", 'C', 1, Source::Cell, LabelLine::TileItem},
    {"SQMBox", 'F', 0, Source::Cell, LabelLine::SQMBox},
    {"ShowDate", 'C', 1, Source::ShowDate, -1},
    {"Title", 'C', 100, Source::Title, -1},
    {"AvgSalesQty", 'F', 0, Source::Cell, LabelLine::AvgSaleQty},
};
constexpr int kColumnCount = int(sizeof(kInsert) / sizeof(kInsert[0]));
// A column added to kInsert must also be placed in the table, whose order comes from
// stk910r_Columns.
static_assert(kColumnCount == 33, "#STK910R has 33 columns after RecID");

// The value the server keeps for a decimal written into the inserts' text:
// 15 significant digits, halves rounded up as VclText::floatToSqlText rounds
// them. Done on a character buffer, as every label row needs it several times.
double decimalValue(double value)
{
    // Zero is returned straight away, because the exponent read below has no meaningful value for
    // it.
    if (value == 0)
        return 0.0;
    if (!std::isfinite(value))
        return VclText::floatToSqlText(value).toDouble();
    // Prices have cents at most: a value that is the nearest double of a
    // whole number of cents under 15 digits reads back as itself.
    const double cents = std::nearbyint(value * 100);
    // For example, 12.5 gives cents 1250, and 1250/100 is 12.5 again, so it is returned unchanged
    // without any formatting.
    if (std::fabs(cents) < 1e15 && cents / 100 == value)
        return value;
    char buf[64];
    // buf[0] is the first significant digit, buf[1] is the point and buf[2..15] are the next 14
    // digits, so kept receives 15 significant digits.
    std::snprintf(buf, sizeof buf, "%.30e", std::fabs(value)); // d.ddd...e+xx
    char kept[16];
    kept[0] = buf[0];
    std::memcpy(kept + 1, buf + 2, 14);
    // The value then reads as 0.<kept> times ten to the power `point`. For 1/3, the exponent -1
    // gives point 0 and kept "333333333333333", so the result is 0.333333333333333.
    int point = std::atoi(std::strchr(buf, 'e') + 1) + 1;
    // buf[16] is the sixteenth significant digit. For 2/3 it is '6', so the last kept digit 6
    // becomes 7 and the result is 0.666666666666667.
    if (buf[16] >= '5') {
        int i = 14;
        while (i >= 0 && kept[i] == '9')
            kept[i--] = '0';
        // Every kept digit was 9, so the carry leaves all zeros. The value becomes 0.1 times ten
        // to one power higher: 0.999...95 rounds to 1.
        if (i < 0) {
            kept[0] = '1';
            ++point;
        } else {
            ++kept[i];
        }
    }
    kept[15] = '\0';
    char text[64];
    // The sign was dropped by fabs above and is put back here.
    std::snprintf(text, sizeof text, "%s0.%se%d", value < 0 ? "-" : "", kept, point);
    return std::strtod(text, nullptr);
}

// Doubling each single quote keeps a text such as O'Neil inside one SQL string literal.
QString quoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// The error file writes a line's copies as one statement that a clerk can run
// again: they come from the stacked digits of a ten-row tally, enough for any
// int count.
const char kTally[] = "WITH Tally (Num) AS (SELECT 0 UNION ALL SELECT Num + 1 FROM Tally WHERE "
                      "Num < 9) ";
// Ten crossed copies of the 0-9 tally give 10^10 rows, which is more than the largest int. SELECT
// TOP (copies) therefore always finds enough rows for a line's label count.
const char kTallyFrom[] = " FROM Tally T0 CROSS JOIN Tally T1 CROSS JOIN Tally T2 CROSS JOIN "
                          "Tally T3 CROSS JOIN Tally T4 CROSS JOIN Tally T5 CROSS JOIN Tally T6 "
                          "CROSS JOIN Tally T7 CROSS JOIN Tally T8 CROSS JOIN Tally T9";

// Only the opening of the statement is built here. stk910r_InsertText appends the row count, the
// values and kTallyFrom.
QString insertHead()
{
    QString sql = QString::fromLatin1(kTally) + QStringLiteral("INSERT INTO #STK910R ( ");
    for (int i = 0; i < kColumnCount; ++i) {
        sql += QLatin1Char('[') + QLatin1String(kInsert[i].name) + QLatin1Char(']');
        sql += i + 1 < kColumnCount ? QStringLiteral(", ") : QStringLiteral(" ");
    }
    return sql + QStringLiteral(" ) SELECT TOP (");
}

} // namespace

// The table order: every non-picture column in kInsert order, then the two pictures. Built once on
// the first call.
const QVector<Stk910rColumn> &stk910r_Columns()
{
    static const QVector<Stk910rColumn> columns = [] {
        QVector<Stk910rColumn> list;
        QVector<Stk910rColumn> pictures;
        for (const InsertColumn &c : kInsert) {
            if (c.type == 'P')
                pictures.append({c.name, c.type, c.length});
            else
                list.append({c.name, c.type, c.length});
        }
        return list + pictures;
    }();
    return columns;
}

// The names in insert order, which differs from stk910r_Columns in where the two pictures go.
QStringList stk910r_InsertColumns()
{
    QStringList names;
    for (const InsertColumn &c : kInsert)
        names.append(QLatin1String(c.name));
    return names;
}

// An empty line counts 0 copies, and a negative label count is treated as 0.
int stk910r_Copies(const LabelLine &line)
{
    return line.isEmpty() ? 0 : std::max(0, line.integer(LabelLine::NoOfLabels));
}

namespace
{

// A decimal cell as LabelLine::number reads it. Plain decimals, what the
// cells hold, are read here without the copies of the general reader.
double cellNumber(const LabelLine &line, int column, const std::optional<QLatin1StringView> &text)
{
    // Without a Latin-1 view of the cell, the general reader decides the value.
    if (!text)
        return line.number(column);
    if (text->isEmpty())
        return 0.0;
    // Only digits, one program decimal separator and a leading minus are taken. With separator ','
    // the text "12,50" becomes "12.50" and reads as 12.5. Anything else, such as a second
    // separator or a thousands mark, goes to LabelLine::number.
    const QChar separator = FormatSettings::program().decimalSeparator;
    char buf[32];
    int n = 0, digits = 0;
    bool point = false;
    for (const QChar ch : *text) {
        // A text of 31 characters or more does not fit the buffer and is left to the general
        // reader.
        if (n >= int(sizeof buf) - 1)
            return line.number(column);
        if (ch >= u'0' && ch <= u'9') {
            buf[n++] = char(ch.unicode());
            ++digits;
        } else if (ch == separator && !point) {
            buf[n++] = '.';
            point = true;
        } else if (ch == u'-' && n == 0) {
            buf[n++] = '-';
        } else {
            return line.number(column);
        }
    }
    // A text of only "-" or only the separator has no digits to read.
    if (digits == 0)
        return line.number(column);
    double value = 0;
    const auto parsed = std::from_chars(buf, buf + n, value);
    if (parsed.ec != std::errc() || parsed.ptr != buf + n || !std::isfinite(value))
        return line.number(column);
    return value;
}

// A text cell into value `i`, cut to its column.
void setCellText(sqlsrv::Values &out, int i, const LabelLine &line, int cell, int length,
                 const std::optional<QLatin1StringView> &latin1)
{
    // Cutting to the column length here means the server never receives a value longer than its
    // column.
    if (latin1)
        out.setTextView(i, latin1->left(length)); // the line outlives the statement
    else
        out.setText(i, QStringView(line.cell(cell)).left(length));
}

// Blank as VclText::trim sees it, without the trimmed copy.
bool isBlank(const LabelLine &line, int cell, const std::optional<QLatin1StringView> &latin1)
{
    // An empty cell counts as blank too, so PrintCode falls back to the stock code.
    if (latin1)
        return std::all_of(latin1->begin(), latin1->end(), [](char c) { return uchar(c) <= 0x20; });
    const QString text = line.cell(cell);
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

// A line's values written straight into values `base` on of a statement.
void rowValuesInto(const LabelLine &line, const QString &showDate, const QString &title,
                   sqlsrv::Values &out, int base)
{
    // Both picture columns are inserted empty. putImage fills them for every row afterwards.
    static const QByteArray noPicture("", 0);
    LabelLine::Latin1Cells cells;
    line.latin1Cells(cells);
    const int units = line.integer(LabelLine::Units);
    double incl = 0.0;
    for (int i = 0; i < kColumnCount; ++i) {
        const InsertColumn &c = kInsert[i];
        const int at = base + i;
        switch (c.source) {
        case Source::Cell:
            if (c.type == 'C') {
                setCellText(out, at, line, c.cell, c.length, cells[c.cell]);
            } else if (c.type == 'I') {
                out.setInteger(at, line.integer(c.cell));
            } else {
                const double number = cellNumber(line, c.cell, cells[c.cell]);
                // UnitPrice comes later in kInsert than Incl01, so this value has already been
                // kept by the time UnitPrice is written.
                if (c.cell == LabelLine::SellIncl)
                    incl = number;
                out.setDouble(at, decimalValue(number));
            }
            break;
        case Source::PrintCode: {
            const int code = isBlank(line, LabelLine::LinkCode, cells[LabelLine::LinkCode])
                                 ? LabelLine::StockCode
                                 : LabelLine::LinkCode;
            setCellText(out, at, line, code, c.length, cells[code]);
            break;
        }
        case Source::Copies:
            out.setInteger(at, line.integer(LabelLine::NoOfLabels));
            break;
        case Source::UnitPrice:
            // Sell Incl. 10.00 with Units 3 gives round(3.333..., 2), which is 3.33. With Units 0
            // or 1 the column is 0.
            out.setDouble(at, units > 1 ? decimalValue(sfg_RoundTo(incl / units, 2)) : 0.0);
            break;
        case Source::Picture:
            out.setBytes(at, noPicture);
            break;
        case Source::ShowDate:
            out.setText(at, QStringView(showDate).left(c.length));
            break;
        case Source::Title:
            out.setText(at, QStringView(title).left(c.length));
            break;
        }
    }
}

} // namespace

QVector<QVariant> stk910r_RowValues(const LabelLine &line, const QString &showDate,
                                    const QString &title)
{
    // Built through the same writer path as the bulk insert, so the text statement shows exactly
    // the values that were sent.
    sqlsrv::Values row(kColumnCount);
    rowValuesInto(line, showDate, title, row, 0);
    QVector<QVariant> values;
    values.reserve(kColumnCount);
    for (int i = 0; i < kColumnCount; ++i)
        values.append(kInsert[i].type == 'I' ? QVariant(int(row.integer(i))) : row.value(i));
    return values;
}

QString stk910r_InsertText(const LabelLine &line, const QString &showDate, const QString &title)
{
    const QVector<QVariant> values = stk910r_RowValues(line, showDate, title);
    // The row count goes into TOP (n): a line with 3 labels inserts 3 identical rows from the
    // tally.
    QString sql = insertHead() + QString::number(stk910r_Copies(line)) + QStringLiteral(") ");
    for (int i = 0; i < kColumnCount; ++i) {
        const QVariant &v = values.at(i);
        switch (kInsert[i].type) {
        case 'F':
            // Decimals are written as quoted text through floatToSqlText, which rounds them the
            // same way decimalValue does.
            sql += quoted(VclText::floatToSqlText(v.toDouble()));
            break;
        case 'P':
            sql += QStringLiteral("''");
            break;
        default:
            sql += quoted(v.toString());
            break;
        }
        if (i + 1 < kColumnCount)
            sql += QLatin1Char(',');
    }
    return sql + QLatin1String(kTallyFrom);
}

// ======================================================================
// The run
// ======================================================================

namespace
{

const QString kTable = QStringLiteral("STK910R");
const QString kProgram = QStringLiteral("STK910");

// A second F10 while the run lets the window handle its messages would drop
// the table under the first run.
bool g_running = false;

// The table name and reason go into message "999999" under program STK910, with the routine that
// failed.
void sqlErrorDialog(const QString &table, const QString &reason, const QString &routine)
{
    sfg_ErrorDlg(QStringLiteral("999999"),
                 QStringLiteral("SQL Error on Table: ") + table + QStringLiteral(" :-\r") + reason,
                 kProgram, routine);
}

} // namespace

TLabelPrintRun::TLabelPrintRun(const LabelLines &lines, const LabelPrintOptions &options)
    : m_lines(lines), m_options(options), m_statusBar(options.statusBar)
{
}

LabelPrintResult TLabelPrintRun::dxPrintClick()
{
    // Returns Busy while a run is still in progress, because processEvents in progress() can let a
    // second click through.
    if (g_running)
        return LabelPrintResult::Busy;
    // A raw label goes out once per listed item; a report label as many times as asked.
    const bool raw = VclText::trim(m_options.labelType) == QLatin1String("C") &&
                     VclText::trim(m_options.reportName).isEmpty();
    // In raw mode a line without labels still counts if it has a stock code, since the raw printer
    // receives the whole list.
    const bool printable = std::any_of(m_lines.begin(), m_lines.end(), [raw](const LabelLine &l) {
        return raw ? !l.isEmpty() : stk910r_Copies(l) > 0;
    });
    if (!printable) {
        sfg_DisplayBar(QStringLiteral("Warn"),
                       QStringLiteral("Nothing to print: no line has a stock code and a number "
                                      "of labels."),
                       m_statusBar, 1);
        return LabelPrintResult::Nothing;
    }
    if (!sfg_QuestionDlg(QStringLiteral("Shelf Labels Printing"), QStringLiteral("Begin Print ?")))
        return LabelPrintResult::Declined;
    return run();
}

LabelPrintResult TLabelPrintRun::run()
{
    if (g_running)
        return LabelPrintResult::Busy;
    // The Running guard clears the flag on every return and exception from here on.
    g_running = true;
    struct Running {
        ~Running() { g_running = false; }
    } running;

    bool created = false;
    try {
        // Create_TempTable may throw instead of returning false. The reason is put into gErrorMsg
        // so that both failures show the same dialog.
        created = Create_TempTable();
    } catch (const std::exception &e) {
        // A till connection that cannot be opened again.
        gErrorMsg = DataModules::errorText(e);
    }
    if (!created) {
        sqlErrorDialog(QStringLiteral("#STK910R"), gErrorMsg, QStringLiteral("Create_TempTable"));
        return LabelPrintResult::NotCreated;
    }
    // From here on the table goes whatever happens, also when the report
    // window raises.
    struct Drop {
        ~Drop()
        {
            // The reason of a failed run outlives the drop's own batch.
            const QString reason = gErrorMsg;
            try {
                // The drop's own batch may overwrite gErrorMsg. When the drop succeeds, the
                // earlier reason is put back for the caller.
                if (stt_DropTempTable(kTable))
                    gErrorMsg = reason;
            } catch (...) {
                // A session that is gone took the table with it.
            }
        }
    } drop;

    if (!Load_TempTable()) {
        // A locked image read has already shown its own dialog in LoadImage, so a second one is
        // not shown.
        if (!m_locked)
            sqlErrorDialog(QStringLiteral("#STK910R"), gErrorMsg, QStringLiteral("Load_TempTable"));
        return LabelPrintResult::NotLoaded;
    }
    return PrintReport();
}

bool TLabelPrintRun::Create_TempTable()
{
    // The columns are defined in stk910r_Columns order, with the pictures last, while the inserts
    // name their columns explicitly.
    stt_TempTable(kTable);
    for (const Stk910rColumn &c : stk910r_Columns())
        stt_AddField(QLatin1String(c.name), QString(QLatin1Char(c.type)), c.length);
    return stt_CreateTempTable();
}

bool TLabelPrintRun::Load_TempTable()
{
    progress(0, true);
    sfg_ClearSQL();
    const bool loaded = insertRows();
    // A failed batch left nothing to put pictures on.
    if (loaded) {
        gPrtImageCode = QStringLiteral("IMAGESMALL");
        // A non-blank value of parameter 148 replaces IMAGESMALL as the code of the small picture.
        // It is still stored in the ImageSmall column.
        const QString branchCode = sfg_GetParam(QStringLiteral("BRANCH"), 148);
        if (!VclText::trim(branchCode).isEmpty())
            gPrtImageCode = branchCode;
        if (LoadImage(gPrtImageCode))
            putImage(QStringLiteral("IMAGESMALL"));
        // After a lock on the image table, the large picture is not tried, and the load reports
        // failure.
        if (!m_locked && LoadImage(QStringLiteral("IMAGELARGE")))
            putImage(QStringLiteral("IMAGELARGE"));
    }
    progress(0, false);
    // A locked image table fails the load even though the rows were inserted, so nothing is
    // printed.
    return loaded && !m_locked;
}

bool TLabelPrintRun::insertRows()
{
    // m_rows counts inserted rows, that is copies and not lines, and is reset to 0 again if the
    // batch fails.
    m_rows = 0;
    gErrorMsg.clear();
    const QString showDate = m_options.printDate ? QStringLiteral("Y") : QStringLiteral("N");
    // Cut to 100, the length of the Title column.
    const QString title = m_options.title.left(100);
    sqlsrv::Connection &till = tData->LumivarTILL;
    QStringList columns;
    for (const InsertColumn &c : kInsert)
        columns << QLatin1Char('[') + QLatin1String(c.name) + QLatin1Char(']');
    // The writer names its columns in kInsert order, which is the order rowValuesInto fills values
    // 0 to 32.
    sqlsrv::RowWriter writer(till, QLatin1Char('#') + kTable, columns);

    int failedAt = -1;
    try {
        if (!till.isConnected())
            tData->ConnectDB_TIL();
        // A connection that still fails after ConnectDB_TIL returns before any transaction has
        // started.
        if (!till.isConnected()) {
            gErrorMsg =
                QStringLiteral("STK910.Load_TempTable - Not connected to the TILL database.");
            return false;
        }
        till.startTransaction();
        const int n = m_lines.size();
        int shown = -1;
        for (int r = 0; r < n; ++r) {
            // The window's messages are handled often enough without a round
            // for every line, which would cost more than the line's insert.
            const int position = int(double(r + 1) / n * 100);
            // The bar is updated when the percentage changes and at least every 256 lines. With
            // 100000 lines the percentage moves only every 1000 lines, so the check every 256
            // keeps the window responsive.
            if (position != shown || (r & 255) == 0) {
                progress(position, true);
                shown = position;
            }
            const LabelLine &line = m_lines.at(r);
            // Lines without labels insert nothing and do not appear in the error file.
            const int copies = stk910r_Copies(line);
            if (copies <= 0)
                continue;
            // failedAt records the line being sent, so that the error file stops at the line that
            // failed.
            failedAt = r;
            rowValuesInto(line, showDate, title, writer.values(), 0);
            writer.insert(copies);
            m_rows += copies;
        }
        // Past the loop, a failure in commit names no line, and the error file then holds every
        // line.
        failedAt = -1;
        till.commit();
        return true;
    } catch (const std::exception &e) {
        DataModules::rollbackQuietly(till);
        m_rows = 0;
        // The error file shows what was sent, with the values written in.
        QString batch;
        // Every counted line up to the failed one, as text statements. When no line was being
        // written (connect, transaction start or commit), every line is included.
        for (int r = 0; r < m_lines.size() && (failedAt < 0 || r <= failedAt); ++r)
            if (stk910r_Copies(m_lines.at(r)) > 0)
                batch +=
                    stk910r_InsertText(m_lines.at(r), showDate, title) + QStringLiteral(" ;\r\n");
        DataModules::saveBatch(gSQLPath + QStringLiteral("SQLError-TILL.log"), batch);
        gErrorMsg =
            QStringLiteral("STK910.Load_TempTable - Error Executing SQL Command. Reason: ") +
            DataModules::errorText(e);
        return false;
    }
}

// On success the picture is left in gImageStream for putImage. A missing row or empty ImageData
// returns false and leaves gImageStream unchanged.
bool TLabelPrintRun::LoadImage(const QString &xImageCode)
{
    sqlsrv::Query &q = tData->qryImages;
    try {
        q.close();
        q.clearSql();
        q.setSql(QStringLiteral("SELECT ImageData FROM SysRepImages WITH (NOLOCK)") +
                 QStringLiteral(" WHERE CO = ") + sqlsrv::quoteString(gCO) +
                 QStringLiteral(" AND ImageCode = ") + sqlsrv::quoteString(xImageCode));
        q.open();
        if (q.recordCount() == 0)
            return false;
        const QByteArray data = q.fieldByName(QStringLiteral("ImageData")).asBytes();
        q.close();
        if (data.isEmpty())
            return false;
        gImageStream = data;
        return true;
    } catch (const std::exception &e) {
        q.close();
        const auto *sql = dynamic_cast<const sqlsrv::SqlError *>(&e);
        // Only a lock error sets m_locked. Load_TempTable and run read it to stop the load and to
        // skip their own error dialog.
        m_locked = sql && sql->locked();
        sqlErrorDialog(QStringLiteral("SysRepImages"), DataModules::errorText(e),
                       QStringLiteral("LoadImage"));
        return false;
    }
}

void TLabelPrintRun::putImage(const QString &column)
{
    sqlsrv::Query &q = tData->qryImages;
    try {
        q.close();
        q.clearSql();
        // The UPDATE has no WHERE, so every row gets the same picture.
        q.setSql(QStringLiteral("UPDATE #STK910R SET ") + QLatin1Char(' ') + column +
                 QStringLiteral(" = :imgBlob "));
        q.setBlobParam(QStringLiteral("imgBlob"), gImageStream);
        q.execute();
        q.close();
    } catch (const std::exception &e) {
        // Not a fault of the label table: say why, and that the labels still print.
        q.close();
        sfg_ErrorDlg(QStringLiteral("999999"),
                     QStringLiteral("The label pictures could not be stored.\r") +
                         DataModules::errorText(e) +
                         QStringLiteral("\rThe labels print without their pictures."),
                     kProgram, QStringLiteral("Load_TempTable"));
    }
}

LabelPrintResult TLabelPrintRun::PrintReport()
{
    const QString code = VclText::trim(m_options.labelType);
    const QString report = VclText::trim(m_options.reportName);
    sfg_ResetStatusBar(m_statusBar, 1);
    sfg_DisplayBar(QStringLiteral("Warn"), QStringLiteral("Printing Price Tags.."), m_statusBar, 1);

    // A report name takes precedence over the label type. Label type C goes to the raw printer
    // only when no report is named.
    if (!report.isEmpty()) {
        if (m_options.pdfFile.isEmpty()) {
            sr_PrintReport(QStringLiteral("STK"), report, QString(), QStringLiteral("N"));
        } else {
            QString reason;
            if (!sr_PrintReportToPdf(report, m_options.pdfFile, &reason)) {
                sfg_DisplayBar(QStringLiteral("Error"), reason, m_statusBar, 1);
                return LabelPrintResult::PrintFailed;
            }
        }
    } else if (code == QLatin1String("C")) {
        // The raw printer reads the whole list through sl01Grid, including lines without labels,
        // rather than the rows of the temporary table.
        sl01Grid = m_lines;
        QString reason;
        if (!ss_PriceLabel01(&reason)) {
            sfg_DisplayBar(QStringLiteral("Error"), reason, m_statusBar, 1);
            return LabelPrintResult::PrintFailed;
        }
    } else {
        // Say why nothing came out, and leave it shown.
        sfg_DisplayBar(QStringLiteral("Error"),
                       code.isEmpty()
                           ? QStringLiteral("No label type is selected: nothing printed.")
                           : QStringLiteral("Label type \"%1\" has no report layout: "
                                            "nothing printed.")
                                 .arg(code),
                       m_statusBar, 1);
        return LabelPrintResult::NoOutput;
    }
    sfg_ResetStatusBar(m_statusBar, 1);
    // sr_RunMessages is filled only by the report paths, so the summary is checked only when a
    // report was run.
    if (!report.isEmpty() && !sr_RunMessages.isEmpty())
        // The labels printed, but not all as laid out: say so, and leave it shown.
        sfg_DisplayBar(QStringLiteral("Warn"), sr_RunSummary(), m_statusBar, 1);
    return LabelPrintResult::Printed;
}

void TLabelPrintRun::progress(int position, bool showPercent)
{
    if (m_statusBar) {
        m_statusBar->setShowPercent(2, showPercent);
        m_statusBar->setProgress(2, position);
    }
    // Called on every progress step, and this is where window input can start a second click
    // during a run.
    QCoreApplication::processEvents();
}

// One run object per call. The result tells the window whether anything printed and, if not, why.
LabelPrintResult stk910_PrintLabels(const LabelLines &lines, const LabelPrintOptions &options)
{
    TLabelPrintRun run(lines, options);
    return run.dxPrintClick();
}
