/*
 * Keeps one string list per row plus a parallel list of row colours, with row 0 built from the
 * column titles by reset. setRowCount, removeRows and reset change both lists together so their
 * lengths match. Reads out of range return an empty value and writes out of range do nothing.
 */
#include "platform/widgets/HiddenTable.h"

HiddenTable::HiddenTable(const QVector<Column> &columns) : m_columns(columns)
{
    reset();
}

void HiddenTable::setRowCount(int rows)
{
    // Row 0 is the header and is never cut, so a count of 0 or less still leaves it.
    rows = qMax(rows, 1);
    const QStringList empty(colCount());
    while (m_rows.size() < rows) {
        m_rows.append(empty);
        m_colors.append(QColor());
    }
    // When growing, the loop has already reached the count and this changes nothing; when
    // shrinking, this cuts rows off the end.
    m_rows.resize(rows);
    m_colors.resize(rows);
}

QString HiddenTable::cell(int col, int row) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= colCount())
        return QString();
    return m_rows.at(row).at(col);
}

void HiddenTable::setCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= colCount())
        return;
    m_rows[row][col] = text;
}

QStringList HiddenTable::row(int row) const
{
    return row >= 0 && row < rowCount() ? m_rows.at(row) : QStringList();
}

QString HiddenTable::columnTitle(int col) const
{
    return col >= 0 && col < colCount() ? m_columns.at(col).title : QString();
}

QColor HiddenTable::rowColor(int row) const
{
    return row >= 0 && row < rowCount() ? m_colors.at(row) : QColor();
}

void HiddenTable::setRowColor(int row, const QColor &color)
{
    if (row >= 0 && row < rowCount())
        m_colors[row] = color;
}

bool HiddenTable::isEmpty() const
{
    // A table that removeRows left with only the header counts as not empty.
    if (rowCount() != 2)
        return false;
    for (const QString &c : m_rows.at(1))
        if (!c.isEmpty())
            return false;
    return true;
}

int HiddenTable::addDataRow()
{
    // Reuses the blank first row, so loading three rows into a fresh table fills rows 1 to 3
    // rather than leaving row 1 blank.
    if (isEmpty())
        return 1;
    setRowCount(rowCount() + 1);
    return rowCount() - 1;
}

void HiddenTable::reset()
{
    m_rows.clear();
    m_colors.clear();
    QStringList header;
    for (const Column &c : m_columns)
        header.append(c.title);
    m_rows.append(header);
    m_colors.append(QColor());
    setRowCount(2);
}

void HiddenTable::removeRows(int row, int count)
{
    // Row 0 is skipped and the count is cut at the end: removeRows(0, 5) on a 4-row table removes
    // rows 1 to 3.
    row = qMax(row, 1);
    count = qMin(count, rowCount() - row);
    if (count <= 0)
        return;
    m_rows.remove(row, count);
    m_colors.remove(row, count);
}
