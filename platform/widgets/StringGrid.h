#pragma once

#include "platform/widgets/HiddenTable.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>

// Text cells addressed (column, row) as the grids address them: row 0 holds
// the column titles, data rows start at row 1, and there is always at least
// one data row. A subclass keeps the cells; this class tells the views of
// every change (at once at the end while updates are suspended) and says
// what a cell shows. View row r is grid row r + 1.
class StringGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit StringGridModel(QObject *parent = nullptr);

    virtual int colCount() const = 0;
    // Rows including the header row.
    virtual int gridRowCount() const = 0;
    virtual QString cells(int col, int row) const = 0;
    virtual QColor rowColor(int row) const;
    // Stores without colours ignore it.
    virtual void setRowColor(int row, const QColor &color);

    void setCells(int col, int row, const QString &text);
    // Never below one data row.
    void setRowCount(int rows);
    // Adds an empty row at the end.
    void addRow();
    // Removes `count` rows from `row` on; removing every data row leaves one
    // empty data row.
    void removeGridRows(int row, int count);

    // Changes made between these two calls are shown at once at the end.
    void beginUpdate();
    void endUpdate();

    // Asked per cell: return true and set `format` ("%.2n", "%.2f") for a
    // cell that shows its value as a float.
    using FloatFormatHandler = std::function<bool(int col, int row, QString *format)>;
    void setFloatFormatHandler(FloatFormatHandler handler);
    bool floatFormat(int col, int row, QString *format) const;
    // What a cell shows.
    QString displayText(int col, int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // Rows were added or removed, or the whole table changed.
    void gridRowsChanged();

protected:
    // The store's own changes; the signals are this class's business.
    virtual void storeCell(int col, int row, const QString &text) = 0;
    virtual void storeRowCount(int rows) = 0;
    virtual void storeRemove(int row, int count) = 0;

    // Whole-store changes of a subclass: a reset unless updates are suspended.
    void beginChange();
    void endChange();
    bool updating() const { return m_updates > 0; }

private:
    FloatFormatHandler m_floatFormat;
    int m_updates = 0;
};

// The plain row store of a grid: a HiddenTable as a table model.
class StringTable : public StringGridModel
{
    Q_OBJECT
public:
    explicit StringTable(QObject *parent = nullptr);

    // Sets the columns and leaves one empty data row.
    void setColumns(const QVector<HiddenTable::Column> &columns);
    HiddenTable &table() { return m_table; }

    int colCount() const override { return m_table.colCount(); }
    int gridRowCount() const override { return m_table.rowCount(); }
    QString cells(int col, int row) const override { return m_table.cell(col, row); }
    QColor rowColor(int row) const override { return m_table.rowColor(row); }
    void setRowColor(int row, const QColor &color) override { m_table.setRowColor(row, color); }

protected:
    void storeCell(int col, int row, const QString &text) override;
    void storeRowCount(int rows) override;
    void storeRemove(int row, int count) override;

private:
    HiddenTable m_table;
};

// A text grid showing a StringGridModel (its own StringTable unless given
// another), whose cells are addressed (column, row) with the header in row 0
// and data from row 1. Every cell is text; the float and integer accessors
// write and read numbers in the program's number form. Rows are selected
// whole, as a range (Shift) or one by one (Ctrl).
class StringGrid : public QTableView
{
    Q_OBJECT
public:
    explicit StringGrid(QWidget *parent = nullptr);
    ~StringGrid() override;

    // Shows `model` (not owned) in place of the grid's own table.
    void setGridModel(StringGridModel *model);
    StringGridModel *gridModel() const { return m_model; }

    // Sets the columns (titles, widths in pixels) of the grid's own table and
    // leaves one empty data row.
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

    // Changes made between these two calls are shown at once at the end.
    void beginUpdate();
    void endUpdate();

    using FloatFormatHandler = StringGridModel::FloatFormatHandler;
    // Set on the model shown.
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
    void rowsChanged();

    StringTable *m_table;
    StringGridModel *m_model = nullptr;
    QList<QMetaObject::Connection> m_watch;
};
