/*
 * Keeps the label lines behind the grid's model: grid row r maps to line r - 1 and row 0 to the
 * column titles, and the store hooks turn grid rows back into line indexes.
 */
#include "labels/LabelList.h"

#include <algorithm>

LabelList::LabelList(const LabelLines &lines, QObject *parent)
    : StringGridModel(parent), m_lines(lines)
{
    // A grid always has one data row, so an empty list gets one empty line.
    if (m_lines.isEmpty())
        m_lines.append(LabelLine());
}

void LabelList::append(const LabelLine &line)
{
    addRow();
    set(count() - 1, line);
}

int LabelList::add(const LabelLine &line)
{
    // An empty first line marks a new or cleared list, so its last line is overwritten instead of
    // a line being appended.
    if (!m_lines.first().isEmpty())
        append(line);
    else
        set(count() - 1, line);
    return count() - 1;
}

void LabelList::set(int index, const LabelLine &line)
{
    if (index < 0 || index >= count())
        return;
    m_lines[index] = line;
    if (!updating())
        emit dataChanged(this->index(index, 0), this->index(index, LabelLine::ColumnCount - 1));
}

void LabelList::remove(int index, int n)
{
    removeGridRows(index + 1, n);
}

QString LabelList::cells(int col, int row) const
{
    if (row == 0)
        return LabelLine::columnTitle(col);
    return row >= 1 && row <= count() ? m_lines.at(row - 1).cell(col) : QString();
}

void LabelList::storeCell(int col, int row, const QString &text)
{
    if (row >= 1)
        m_lines[row - 1].setCell(col, text);
}

void LabelList::storeRowCount(int rows)
{
    // rows counts the title row: one grid row keeps no lines.
    m_lines.resize(std::max(rows - 1, 0));
}

void LabelList::storeRemove(int row, int n)
{
    m_lines.remove(row - 1, n);
}
