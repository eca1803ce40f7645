#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

// An invisible text grid used as an in-memory table: row 0 holds the column
// titles, data rows start at row 1, columns are numbered from 0, and a new or
// cleared table has exactly one empty data row. Cells are addressed as the
// grids of the program address them: cell(column, row).
class HiddenTable
{
public:
    struct Column {
        QString title;
        int width = 64;
    };

    HiddenTable() = default;
    explicit HiddenTable(const QVector<Column> &columns);

    int colCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    // Grows with empty rows or cuts rows off the end; never below the header.
    void setRowCount(int rows);

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    QStringList row(int row) const;

    const QVector<Column> &columns() const { return m_columns; }
    QString columnTitle(int col) const;

    // Row colour of a visible grid; kept so that grid routines behave alike.
    QColor rowColor(int row) const;
    void setRowColor(int row, const QColor &color);

    // True when the table holds only the header and one data row that is empty.
    bool isEmpty() const;
    // The row a loader fills next: the empty first data row of a new or
    // cleared table, otherwise a row added at the end.
    int addDataRow();
    // Removes `count` data rows from `row` on, with their colours; the header
    // stays, and may be left without data rows.
    void removeRows(int row, int count);
    // Back to the header and one empty data row.
    void reset();

private:
    QVector<Column> m_columns;
    QVector<QStringList> m_rows; // row 0 is the header
    QVector<QColor> m_colors;    // invalid: the grid's own window colour
};
