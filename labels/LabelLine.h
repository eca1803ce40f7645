#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// One label line: the 27 text cells of a data row of the label list grid,
// in the grid's column order. Number columns hold their text as the grid
// writes it ("%.2f"); the typed accessors read it back.
//
// A print run or an import holds 100,000s of lines, so the cells share one
// implicitly shared block: a copy costs a reference, an empty cell a byte, an
// empty line nothing. An empty cell reads as a null string.
class LabelLine
{
public:
    enum Column {
        StockCode = 0,
        LinkCode = 1,
        Description = 2,
        SellExcl = 3,
        SellIncl = 4,
        ValidFrom = 5,
        ValidTo = 6,
        Units = 7,
        PackSize = 8,
        NoOfLabels = 9,
        Barcode = 10,
        SuppCode = 11,
        MinBuy = 12,
        PromoCode = 13,
        PromoDesc = 14,
        Status = 15,
        DCItem = 16,
        PrintDate = 17,
        BinLocation = 18,
        CostCode = 19,
        Express = 20,
        TileItem = 21,
        SQMBox = 22,
        SecondExcl = 23,
        SecondIncl = 24,
        Description3 = 25,
        AvgSaleQty = 26,
    };
    static constexpr int ColumnCount = 27;

    // The grid's header text of a column ("Stock Code", "Sell Excl." ...).
    static QString columnTitle(int column);

    LabelLine();
    // Cells in column order; missing ones are empty, extra ones dropped.
    explicit LabelLine(const QStringList &cells);

    QString cell(int column) const;
    // The same text without a copy, valid while the line is not changed;
    // nothing when the cell holds characters beyond Latin-1.
    std::optional<QLatin1StringView> latin1Cell(int column) const;
    using Latin1Cells = std::optional<QLatin1StringView>[27];
    // Every cell as latin1Cell gives it, read at once.
    void latin1Cells(Latin1Cells &cells) const;
    void setCell(int column, const QString &text);
    // Written as the grid writes numbers: "%.2f", and whole numbers plain.
    void setNumber(int column, double value);
    void setInteger(int column, int value);
    // All 27 cells, built on each call: cell() reads one without the list.
    QStringList cells() const;

    // A decimal cell read as the grid's float accessor does: empty or not a
    // number reads as 0.
    double number(int column) const;
    // A whole-number cell read as the grid's integer accessor does: empty or
    // not a number reads as 0, a decimal rounds (halves to even); a whole
    // number beyond the int range is clamped, a decimal beyond it reads as 0.
    int integer(int column) const;

    // A line whose stock code is blank after trimming; printing skips it.
    bool isEmpty() const;

    QString stockCode() const { return cell(StockCode); }
    QString linkCode() const { return cell(LinkCode); }
    QString description() const { return cell(Description); }
    double sellExcl() const { return number(SellExcl); }
    QString packSize() const { return cell(PackSize); }
    QString barcode() const { return cell(Barcode); }

private:
    // Null when every cell is empty; the layout is in LabelLine.cpp.
    QByteArray m_data;
};

Q_DECLARE_TYPEINFO(LabelLine, Q_RELOCATABLE_TYPE);

using LabelLines = QVector<LabelLine>;
