#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <QVector>

#include <functional>

namespace sqlsrv
{
class Query;
}

// One column of a read-only list: its header, the field it shows (found
// without regard to case; a missing field shows empty), its width in pixels
// and how values look. A `displayFormat` such as ",0.00;-,0.00" formats
// numbers; a null value shows empty.
struct GridColumn {
    QString header;
    QString field;
    int width = 80;
    bool visible = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString displayFormat;
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Shows a stored text another way (a status letter as its name).
    std::function<QString(const QString &stored)> display = nullptr;
    // A check box instead of the text: ticked for "Y".
    bool checkBox = false;
};

// The rows of an opened query, copied so that the list stays as it was when
// the query is closed or reused.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataGridModel(QObject *parent = nullptr);

    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    int columnOf(const QString &field) const; // -1 when no column shows it

    // Every row of `query` (which is left on the row it stood on); an
    // inactive query gives an empty list.
    void load(sqlsrv::Query &query);
    void clear();

    // A field of a row, whether or not a column shows it.
    QVariant value(int row, const QString &field) const;
    // The value as the client reads a field: "" for null, numbers in the
    // shortest form.
    QString text(int row, const QString &field) const;
    QStringList fieldNames() const { return m_names; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // What a cell shows.
    QString displayText(int row, int column) const;

private:
    int fieldIndex(const QString &field) const;
    void mapColumns();

    QVector<GridColumn> m_columns;
    QVector<int> m_columnField; // column -> index into m_names, -1 when missing
    QStringList m_names;
    QVector<QVector<QVariant>> m_rows;
};

// A read-only list of whole rows over DataGridModel, as the lookup dialogs
// show their queries: one current row, no editing, no sorting by header
// clicks; typing letters searches the current column (incremental search).
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);

    DataGridModel *gridModel() const { return m_model; }
    void setColumns(const QVector<GridColumn> &columns);
    void setColumnVisible(const QString &field, bool visible);
    bool isColumnVisible(const QString &field) const;

    // Loads the rows and makes the first one current.
    void load(sqlsrv::Query &query);
    void clear();

    int rowCount() const { return m_model->rowCount(); }
    bool isEmpty() const { return rowCount() == 0; }
    // The current row, -1 when the list is empty.
    int currentRow() const;
    void setCurrentRow(int row);
    QVariant value(const QString &field) const;            // of the current row
    QString text(const QString &field) const;              // of the current row
    QString cellText(int row, const QString &field) const; // as shown

protected:
    // Home and End go to the first and last row: the list selects whole rows.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    // Widens the columns whose values would be cut; never narrows one.
    void widenToValues();

    DataGridModel *m_model;
};
