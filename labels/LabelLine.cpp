#include "labels/LabelLine.h"

#include "platform/machine/VclText.h"

namespace
{

const char *const kTitles[LabelLine::ColumnCount] = {
    "Stock Code",  "Link Code",    "Description", "Sell Excl.",    "Sell Incl.", "Valid From",
    "Valid To",    "Units",        "Pack Size",   "No. of Labels", "Barcode",    "Supp. Code",
    "Min. Buy",    "Promo. Code",  "Promo. Desc", "Status",        "DCItem",     "Print Date",
    "BinLocation", "Cost Code",    "Express",     "TileItem",      "SQM Box",    "2nd.Excl",
    "2nd.Incl",    "Description3", "AvgSaleQty",
};

} // namespace

QString LabelLine::columnTitle(int column)
{
    if (column < 0 || column >= ColumnCount)
        return QString();
    return QString::fromLatin1(kTitles[column]);
}

LabelLine::LabelLine()
{
    m_cells.resize(ColumnCount);
}

LabelLine::LabelLine(const QStringList &cells) : m_cells(cells.mid(0, ColumnCount))
{
    m_cells.resize(ColumnCount);
}

QString LabelLine::cell(int column) const
{
    return column >= 0 && column < ColumnCount ? m_cells.at(column) : QString();
}

void LabelLine::setCell(int column, const QString &text)
{
    if (column >= 0 && column < ColumnCount)
        m_cells[column] = text;
}

void LabelLine::setNumber(int column, double value)
{
    setCell(column, VclText::formatFixed(value, 2));
}

void LabelLine::setInteger(int column, int value)
{
    setCell(column, QString::number(value));
}

double LabelLine::number(int column) const
{
    const QString text = VclText::trim(cell(column));
    // Most number cells of a line are empty; skip the failed conversion.
    return text.isEmpty() ? 0.0 : VclText::strToFloatDef(text, 0.0);
}

int LabelLine::integer(int column) const
{
    return VclText::cellToInt(cell(column));
}

bool LabelLine::isEmpty() const
{
    return VclText::trim(stockCode()).isEmpty();
}
