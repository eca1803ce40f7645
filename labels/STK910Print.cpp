#include "labels/STK910Print.h"

#include "frame/SysFuncGlobal.h"
#include "platform/machine/VclText.h"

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

struct InsertColumn {
    const char *name;
    char type;
    int length;
    Source source;
    int cell;
};

// In the inserts' order; the table's own order differs only in the place of
// the two pictures.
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
static_assert(kColumnCount == 33, "#STK910R has 33 columns after RecID");

// A decimal as the inserts write it: up to 15 significant digits.
QString decimalText(double value)
{
    return VclText::floatToStr(value);
}

QString quoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Copies come from the stacked digits of a ten-row tally, enough for any int
// count, so the statement stays one line's size whatever the count.
const char kTally[] = "WITH Tally (Num) AS (SELECT 0 UNION ALL SELECT Num + 1 FROM Tally WHERE "
                      "Num < 9) ";
const char kTallyFrom[] = " FROM Tally T0 CROSS JOIN Tally T1 CROSS JOIN Tally T2 CROSS JOIN "
                          "Tally T3 CROSS JOIN Tally T4 CROSS JOIN Tally T5 CROSS JOIN Tally T6 "
                          "CROSS JOIN Tally T7 CROSS JOIN Tally T8 CROSS JOIN Tally T9";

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

QStringList stk910r_InsertColumns()
{
    QStringList names;
    for (const InsertColumn &c : kInsert)
        names.append(QLatin1String(c.name));
    return names;
}

int stk910r_Copies(const LabelLine &line)
{
    return line.isEmpty() ? 0 : std::max(0, line.integer(LabelLine::NoOfLabels));
}

QVector<QVariant> stk910r_RowValues(const LabelLine &line, const QString &showDate,
                                    const QString &title)
{
    QVector<QVariant> values;
    values.reserve(kColumnCount);
    const int units = line.integer(LabelLine::Units);
    for (const InsertColumn &c : kInsert) {
        switch (c.source) {
        case Source::Cell:
            if (c.type == 'C')
                values.append(line.cell(c.cell).left(c.length));
            else if (c.type == 'I')
                values.append(line.integer(c.cell));
            else
                values.append(decimalText(line.number(c.cell)).toDouble());
            break;
        case Source::PrintCode: {
            const QString link = line.cell(LabelLine::LinkCode);
            const QString code =
                VclText::trim(link).isEmpty() ? line.cell(LabelLine::StockCode) : link;
            values.append(code.left(c.length));
            break;
        }
        case Source::Copies:
            values.append(line.integer(LabelLine::NoOfLabels));
            break;
        case Source::UnitPrice:
            values.append(units > 1 ? decimalText(sfg_RoundTo(
                                                      line.number(LabelLine::SellIncl) / units, 2))
                                          .toDouble()
                                    : 0.0);
            break;
        case Source::Picture:
            values.append(QByteArray("", 0));
            break;
        case Source::ShowDate:
            values.append(showDate.left(c.length));
            break;
        case Source::Title:
            values.append(title.left(c.length));
            break;
        }
    }
    return values;
}

QString stk910r_InsertStatement()
{
    QString sql = insertHead() + QStringLiteral(":copies) ");
    for (int i = 0; i < kColumnCount; ++i) {
        sql += QStringLiteral(":v") + QString::number(i + 1);
        if (i + 1 < kColumnCount)
            sql += QLatin1Char(',');
    }
    return sql + QLatin1String(kTallyFrom);
}

QString stk910r_InsertText(const LabelLine &line, const QString &showDate, const QString &title)
{
    const QVector<QVariant> values = stk910r_RowValues(line, showDate, title);
    QString sql = insertHead() + QString::number(stk910r_Copies(line)) + QStringLiteral(") ");
    for (int i = 0; i < kColumnCount; ++i) {
        const QVariant &v = values.at(i);
        switch (kInsert[i].type) {
        case 'F':
            sql += quoted(decimalText(v.toDouble()));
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
