#pragma once

#include "frame/HiddenTable.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>

class StringGrid;

// The table behind a StringGrid: grid row 0 is the header, grid row r is
// model row r - 1.
class StringGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit StringGridModel(StringGrid *grid);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    friend class StringGrid;
    StringGrid *m_grid;
    HiddenTable m_table;
};

// A text grid whose cells are addressed (column, row) with the header in row
// 0 and data from row 1, and which always holds at least one data row. Every
// cell is text; the float and integer accessors write and read numbers in
// the program's number form. Rows are selected whole, as a range (Shift) or
// one by one (Ctrl).
class StringGrid : public QTableView
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);

    // Sets the columns (titles, widths in pixels) and leaves one empty data row.
    void setColumns(const QVector<HiddenTable::Column> &columns);
    int colCount() const;
    // Rows including the header row.
    int rowCount() const;
    void setRowCount(int rows);

    QString cells(int col, int row) const;
    void setCells(int col, int row, const QString &text);
    // Empty or not a number reads as 0; written with "%.2f".
    double floats(int col, int row) const;
    void setFloats(int col, int row, double value);
    // Empty reads as 0, a decimal text is rounded (halves to even), other
    // text reads as 0.
    int ints(int col, int row) const;
    void setInts(int col, int row, int value);
    QStringList rowCells(int row) const;

    // Adds an empty row at the end.
    void addRow();
    // Removes `count` rows from `row` on; removing every data row leaves one
    // empty data row.
    void removeRows(int row, int count);
    // Removes the selected rows (the current row when none is selected).
    void removeSelectedRows();

    // The current row (1 when the grid has no current cell) and moving it.
    int row() const;
    void setRow(int row);
    // Selected data rows in ascending order; the current row when nothing is
    // selected.
    QList<int> selectedRows() const;
    int selectedRowCount() const { return int(selectedRows().size()); }
    // Selects the rows (grid numbering) and makes the first one current.
    void selectRows(const QList<int> &rows);

    // Changes made between these two calls are shown at once at the end; the
    // table itself may be changed directly meanwhile (sfg_ClearGrid).
    void beginUpdate();
    void endUpdate();
    HiddenTable &table();

    // Asked per cell while painting: return true and set `format` ("%.2n",
    // "%.2f") for a cell that shows its value as a float.
    using FloatFormatHandler = std::function<bool(int col, int row, QString *format)>;
    void setFloatFormatHandler(FloatFormatHandler handler);
    // What a cell shows.
    QString displayText(int col, int row) const;

    // Widens a column to its longest text (never narrows it).
    void autoGrowColumn(int col);

signals:
    // Enter pressed in the grid (the key is not passed on).
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class StringGridModel;
    bool floatFormat(int col, int row, QString *format) const;
    void rowsChanged();

    StringGridModel *m_model;
    FloatFormatHandler m_floatFormat;
    int m_updates = 0;
};
