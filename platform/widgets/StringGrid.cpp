/*
 * Lays a string grid with a header row over Qt's model/view classes. StringGridModel addresses
 * cells as (column, row), keeps column titles in row 0 and maps grid row r to model row r - 1;
 * storage is left to subclasses through storeCell, storeRowCount and storeRemove. StringTable
 * stores into a HiddenTable. StringGrid is a QTableView that forwards every grid call to its
 * current model and falls back to its own table. Between beginUpdate and endUpdate, which nest by
 * a counter, changes go straight to storage and views get one reset at the end; outside such a
 * block, each change sends its own row or data signals.
 */
#include "platform/widgets/StringGrid.h"

#include "platform/machine/VclText.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include <algorithm>
#include <climits>

// ======================================================================
// StringGridModel
// ======================================================================

StringGridModel::StringGridModel(QObject *parent) : QAbstractTableModel(parent) {}

// The base model keeps no row colours: every row reads as invalid, and setting a colour is
// ignored.
QColor StringGridModel::rowColor(int) const
{
    return QColor();
}

void StringGridModel::setRowColor(int, const QColor &) {}

int StringGridModel::rowCount(const QModelIndex &parent) const
{
    // The header row is not a model row, so a grid of 5 rows shows 4.
    return parent.isValid() ? 0 : gridRowCount() - 1;
}

int StringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : colCount();
}

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int col = index.column();
    // Model row 0 is grid row 1.
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return displayText(col, row);
    case Qt::EditRole:
        return cells(col, row);
    case Qt::TextAlignmentRole: {
        QString format;
        // Only whether the handler claims the cell matters here: numbers are right-aligned,
        // everything else left-aligned.
        if (floatFormat(col, row, &format))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole: {
        const QColor c = rowColor(row);
        // An invalid colour returns no value, so the view's own alternating colours apply.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Titles come from grid row 0, and the vertical header counts from 1, matching grid rows.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return cells(section, 0);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void StringGridModel::setCells(int col, int row, const QString &text)
{
    if (row < 0 || row >= gridRowCount() || col < 0 || col >= colCount())
        return;
    storeCell(col, row, text);
    // Inside an update block no signal is sent for each cell; the reset at endUpdate covers them.
    if (m_updates > 0)
        return;
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = index(row - 1, col);
        emit dataChanged(i, i);
    }
}

void StringGridModel::setRowCount(int rows)
{
    // A grid always keeps the header and at least one data row. Growing from 5 to 8 rows inserts
    // model rows 4 to 6, which are grid rows 5 to 7.
    rows = std::max(rows, 2);
    const int now = gridRowCount();
    if (rows == now)
        return;
    if (m_updates > 0) {
        storeRowCount(rows);
        return;
    }
    if (rows > now) {
        beginInsertRows(QModelIndex(), now - 1, rows - 2);
        storeRowCount(rows);
        endInsertRows();
    } else {
        // Shrinking from 5 to 3 removes model rows 2 and 3, which are grid rows 3 and 4.
        beginRemoveRows(QModelIndex(), rows - 1, now - 2);
        storeRowCount(rows);
        endRemoveRows();
    }
    emit gridRowsChanged();
}

void StringGridModel::addRow()
{
    setRowCount(gridRowCount() + 1);
}

void StringGridModel::removeGridRows(int row, int count)
{
    // last is taken before row is clamped, so row 0 uses up part of the count: removeGridRows(0,
    // 3) on 6 rows removes grid rows 1 and 2.
    const int last = std::min(row + count - 1, gridRowCount() - 1);
    row = std::max(row, 1);
    if (last < row)
        return;
    if (m_updates > 0) {
        // This may leave only the header; endUpdate restores the blank data row.
        storeRemove(row, last - row + 1);
        return;
    }
    beginRemoveRows(QModelIndex(), row - 1, last - 1);
    storeRemove(row, last - row + 1);
    // The count is checked before endRemoveRows. If only the header is left, one blank data row is
    // inserted at once, so views never see a grid with fewer than two rows for long.
    const bool emptied = gridRowCount() < 2;
    endRemoveRows();
    if (emptied) {
        beginInsertRows(QModelIndex(), 0, 0);
        storeRowCount(2);
        endInsertRows();
    }
    emit gridRowsChanged();
}

void StringGridModel::beginUpdate()
{
    // Only the outermost call starts a reset; nested calls just count.
    if (m_updates++ == 0)
        beginResetModel();
}

void StringGridModel::endUpdate()
{
    // An endUpdate with no matching beginUpdate is ignored.
    if (m_updates == 0)
        return;
    if (--m_updates == 0) {
        // Restores the header plus one data row after removals inside the block.
        if (gridRowCount() < 2)
            storeRowCount(2);
        endResetModel();
        emit gridRowsChanged();
    }
}

void StringGridModel::beginChange()
{
    beginUpdate();
}

void StringGridModel::endChange()
{
    endUpdate();
}

void StringGridModel::setFloatFormatHandler(FloatFormatHandler handler)
{
    m_floatFormat = std::move(handler);
}

bool StringGridModel::floatFormat(int col, int row, QString *format) const
{
    // False when no handler is set.
    return m_floatFormat && m_floatFormat(col, row, format);
}

QString StringGridModel::displayText(int col, int row) const
{
    const QString text = cells(col, row);
    QString format;
    // Header cells and cells the handler does not claim are shown exactly as stored.
    if (row < 1 || !floatFormat(col, row, &format))
        return text;
    const QString trimmed = VclText::trim(text);
    if (trimmed.isEmpty())
        return text;
    double value = 0;
    try {
        value = VclText::strToFloat(trimmed);
    } catch (const ConvertError &) {
        return text; // not a number: shown as it is
    }
    // "%.<n>n" with thousands, "%.<n>f" without.
    const QChar kind = format.isEmpty() ? QLatin1Char('f') : format.back();
    const int dot = format.indexOf(QLatin1Char('.'));
    const int decimals = dot >= 0 ? format.mid(dot + 1, format.size() - dot - 2).toInt() : 2;
    return kind == QLatin1Char('n') ? VclText::formatNumber(value, decimals)
                                    : VclText::formatFixed(value, decimals);
}

// ======================================================================
// StringTable
// ======================================================================

StringTable::StringTable(QObject *parent) : StringGridModel(parent) {}

void StringTable::setColumns(const QVector<HiddenTable::Column> &columns)
{
    beginChange();
    // Replacing the table discards every cell, and views see one reset.
    m_table = HiddenTable(columns);
    endChange();
}

void StringTable::storeCell(int col, int row, const QString &text)
{
    m_table.setCell(col, row, text);
}

void StringTable::storeRowCount(int rows)
{
    m_table.setRowCount(rows);
}

void StringTable::storeRemove(int row, int count)
{
    m_table.removeRows(row, count);
}

// ======================================================================
// StringGrid
// ======================================================================

StringGrid::StringGrid(QWidget *parent) : QTableView(parent), m_table(new StringTable(this))
{
    // The grid starts on its own table.
    setGridModel(m_table);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are not edited in place, and Tab leaves the grid rather than moving between cells.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // Row height follows the font: its height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAlternatingRowColors(true);
}

// The grid's own table goes with the grid's children, after this part of the
// grid is gone: its "destroyed" must not reach the grid any more.
StringGrid::~StringGrid()
{
    for (const QMetaObject::Connection &c : std::as_const(m_watch))
        disconnect(c);
}

void StringGrid::setGridModel(StringGridModel *model)
{
    for (const QMetaObject::Connection &c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    // A null model means the grid's own table.
    m_model = model ? model : m_table;
    setModel(m_model);
    // These connections are kept so they can be cut when the model changes and when the grid is
    // destroyed.
    m_watch << connect(m_model, &StringGridModel::gridRowsChanged, this, &StringGrid::rowsChanged);
    // A model that goes first leaves the grid its own table.
    m_watch << connect(m_model, &QObject::destroyed, this, [this] {
        if (m_model != m_table)
            setGridModel(m_table);
    });
    // Makes row 1 current when nothing is current yet.
    rowsChanged();
}

void StringGrid::setColumns(const QVector<HiddenTable::Column> &columns)
{
    // Columns always go to the grid's own table, even while another model is shown; the header
    // widths are set on the view either way.
    m_table->setColumns(columns);
    for (int c = 0; c < columns.size(); ++c)
        horizontalHeader()->resizeSection(c, columns.at(c).width);
}

int StringGrid::colCount() const
{
    return m_model->colCount();
}

int StringGrid::rowCount() const
{
    return m_model->gridRowCount();
}

void StringGrid::setRowCount(int rows)
{
    m_model->setRowCount(rows);
}

QString StringGrid::cells(int col, int row) const
{
    return m_model->cells(col, row);
}

void StringGrid::setCells(int col, int row, const QString &text)
{
    m_model->setCells(col, row, text);
}

double StringGrid::floats(int col, int row) const
{
    // A blank cell or one that is not a number reads as 0.0.
    return VclText::strToFloatDef(VclText::trim(cells(col, row)), 0.0);
}

void StringGrid::setFloats(int col, int row, double value)
{
    // Always written with two decimals and no thousands separator.
    setCells(col, row, VclText::formatFixed(value, 2));
}

int StringGrid::ints(int col, int row) const
{
    return VclText::cellToInt(cells(col, row));
}

void StringGrid::setInts(int col, int row, int value)
{
    setCells(col, row, QString::number(value));
}

void StringGrid::addRow()
{
    m_model->addRow();
}

void StringGrid::removeRows(int row, int count)
{
    m_model->removeGridRows(row, count);
}

void StringGrid::removeSelectedRows()
{
    QList<int> rows = selectedRows();
    // Removing from the bottom up keeps the lower numbers valid: with rows 2 and 5 selected,
    // removing 5 first leaves row 2 where it was. The block gives views one reset for the whole
    // removal.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    beginUpdate();
    for (int r : rows)
        removeRows(r, 1);
    endUpdate();
}

int StringGrid::row() const
{
    const QModelIndex i = currentIndex();
    // With no current cell, the current row reads as 1.
    return i.isValid() ? i.row() + 1 : 1;
}

void StringGrid::setRow(int row)
{
    // The header row and rows out of range are ignored; the current column is kept.
    if (row < 1 || row >= rowCount())
        return;
    const int col = std::max(currentIndex().column(), 0);
    selectionModel()->setCurrentIndex(m_model->index(row - 1, col),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
}

QList<int> StringGrid::selectedRows() const
{
    QList<int> rows;
    const QModelIndexList selected = selectionModel()->selectedRows();
    for (const QModelIndex &i : selected)
        rows.append(i.row() + 1);
    std::sort(rows.begin(), rows.end());
    // With nothing selected, the current row counts as selected, so the result always holds at
    // least one row.
    if (rows.isEmpty())
        rows.append(row());
    return rows;
}

void StringGrid::selectRows(const QList<int> &rows)
{
    QItemSelection selection;
    // Rows outside the data range are skipped, and each kept row is selected across all columns.
    for (int r : rows)
        if (r >= 1 && r < rowCount())
            selection.select(m_model->index(r - 1, 0), m_model->index(r - 1, colCount() - 1));
    if (selection.isEmpty())
        return;
    const int col = std::max(currentIndex().column(), 0);
    // NoUpdate moves the current cell without touching the selection, which the next call then
    // replaces.
    selectionModel()->setCurrentIndex(m_model->index(rows.first() - 1, col),
                                      QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void StringGrid::beginUpdate()
{
    m_model->beginUpdate();
}

void StringGrid::endUpdate()
{
    m_model->endUpdate();
}

void StringGrid::setFloatFormatHandler(FloatFormatHandler handler)
{
    m_model->setFloatFormatHandler(std::move(handler));
    // The handler changes what cells show without any model signal, so the viewport is repainted
    // directly.
    viewport()->update();
}

QString StringGrid::displayText(int col, int row) const
{
    return m_model->displayText(col, row);
}

void StringGrid::autoGrowColumn(int col)
{
    if (col < 0 || col >= colCount())
        return;
    // The column only grows to fit its contents and never shrinks.
    const int wanted = sizeHintForColumn(col);
    if (wanted > columnWidth(col))
        horizontalHeader()->resizeSection(col, wanted);
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter with no modifier other than the keypad one becomes enterPressed and does not reach
    // QTableView; Enter with another modifier, such as Shift, goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit enterPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void StringGrid::rowsChanged()
{
    // After a row change, if nothing is current and a data row exists, row 1 becomes current.
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        setRow(1);
}
