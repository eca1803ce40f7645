#include "platform/widgets/StringGrid.h"

#include "platform/machine/VclText.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>

#include <algorithm>
#include <climits>

StringGridModel::StringGridModel(StringGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

int StringGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount() - 1;
}

int StringGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.colCount();
}

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int col = index.column();
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        return m_grid->displayText(col, row);
    case Qt::EditRole:
        return m_table.cell(col, row);
    case Qt::TextAlignmentRole: {
        QString format;
        if (m_grid->floatFormat(col, row, &format))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole: {
        const QColor c = m_table.rowColor(row);
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_table.cell(section, 0);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

StringGrid::StringGrid(QWidget *parent) : QTableView(parent), m_model(new StringGridModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAlternatingRowColors(true);
}

void StringGrid::setColumns(const QVector<HiddenTable::Column> &columns)
{
    m_model->beginResetModel();
    m_model->m_table = HiddenTable(columns);
    m_model->endResetModel();
    for (int c = 0; c < columns.size(); ++c)
        horizontalHeader()->resizeSection(c, columns.at(c).width);
    rowsChanged();
}

int StringGrid::colCount() const
{
    return m_model->m_table.colCount();
}

int StringGrid::rowCount() const
{
    return m_model->m_table.rowCount();
}

void StringGrid::setRowCount(int rows)
{
    rows = std::max(rows, 2);
    const int now = rowCount();
    if (rows == now)
        return;
    if (m_updates > 0) {
        m_model->m_table.setRowCount(rows);
        return;
    }
    if (rows > now) {
        m_model->beginInsertRows(QModelIndex(), now - 1, rows - 2);
        m_model->m_table.setRowCount(rows);
        m_model->endInsertRows();
    } else {
        m_model->beginRemoveRows(QModelIndex(), rows - 1, now - 2);
        m_model->m_table.setRowCount(rows);
        m_model->endRemoveRows();
    }
    rowsChanged();
}

QString StringGrid::cells(int col, int row) const
{
    return m_model->m_table.cell(col, row);
}

void StringGrid::setCells(int col, int row, const QString &text)
{
    HiddenTable &t = m_model->m_table;
    if (row < 0 || row >= t.rowCount() || col < 0 || col >= t.colCount())
        return;
    t.setCell(col, row, text);
    if (m_updates > 0)
        return;
    if (row == 0) {
        emit m_model->headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = m_model->index(row - 1, col);
        emit m_model->dataChanged(i, i);
    }
}

double StringGrid::floats(int col, int row) const
{
    return VclText::strToFloatDef(VclText::trim(cells(col, row)), 0.0);
}

void StringGrid::setFloats(int col, int row, double value)
{
    setCells(col, row, VclText::formatFixed(value, 2));
}

int StringGrid::ints(int col, int row) const
{
    const QString text = VclText::trim(cells(col, row));
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return int(std::clamp<qint64>(whole, INT_MIN, INT_MAX));
    const double value = VclText::strToFloatDef(text, 0.0);
    if (!(value > double(INT_MIN) && value < double(INT_MAX)))
        return 0;
    return int(VclText::roundHalfEven(value));
}

void StringGrid::setInts(int col, int row, int value)
{
    setCells(col, row, QString::number(value));
}

QStringList StringGrid::rowCells(int row) const
{
    return m_model->m_table.row(row);
}

void StringGrid::addRow()
{
    setRowCount(rowCount() + 1);
}

void StringGrid::removeRows(int row, int count)
{
    const int last = std::min(row + count - 1, rowCount() - 1);
    row = std::max(row, 1);
    if (last < row)
        return;
    HiddenTable &t = m_model->m_table;
    HiddenTable kept(t.columns());
    kept.setRowCount(t.rowCount() - (last - row + 1));
    for (int c = 0; c < t.colCount(); ++c)
        kept.setCell(c, 0, t.cell(c, 0));
    int to = 1;
    for (int r = 1; r < t.rowCount(); ++r) {
        if (r >= row && r <= last)
            continue;
        for (int c = 0; c < t.colCount(); ++c)
            kept.setCell(c, to, t.cell(c, r));
        kept.setRowColor(to, t.rowColor(r));
        ++to;
    }
    if (m_updates == 0)
        m_model->beginRemoveRows(QModelIndex(), row - 1, last - 1);
    const bool emptied = kept.rowCount() < 2;
    kept.setRowCount(std::max(kept.rowCount(), 2));
    t = kept;
    if (m_updates == 0) {
        m_model->endRemoveRows();
        if (emptied) {
            m_model->beginInsertRows(QModelIndex(), 0, 0);
            m_model->endInsertRows();
        }
        rowsChanged();
    }
}

void StringGrid::removeSelectedRows()
{
    QList<int> rows = selectedRows();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    beginUpdate();
    for (int r : rows)
        removeRows(r, 1);
    endUpdate();
}

int StringGrid::row() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 1;
}

void StringGrid::setRow(int row)
{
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
    if (rows.isEmpty())
        rows.append(row());
    return rows;
}

void StringGrid::selectRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (int r : rows)
        if (r >= 1 && r < rowCount())
            selection.select(m_model->index(r - 1, 0), m_model->index(r - 1, colCount() - 1));
    if (selection.isEmpty())
        return;
    const int col = std::max(currentIndex().column(), 0);
    selectionModel()->setCurrentIndex(m_model->index(rows.first() - 1, col),
                                      QItemSelectionModel::NoUpdate);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void StringGrid::beginUpdate()
{
    if (m_updates++ == 0)
        m_model->beginResetModel();
}

void StringGrid::endUpdate()
{
    if (m_updates == 0)
        return;
    if (--m_updates == 0) {
        HiddenTable &t = m_model->m_table;
        if (t.rowCount() < 2)
            t.setRowCount(2);
        m_model->endResetModel();
        rowsChanged();
    }
}

HiddenTable &StringGrid::table()
{
    return m_model->m_table;
}

void StringGrid::setFloatFormatHandler(FloatFormatHandler handler)
{
    m_floatFormat = std::move(handler);
    viewport()->update();
}

bool StringGrid::floatFormat(int col, int row, QString *format) const
{
    return m_floatFormat && m_floatFormat(col, row, format);
}

QString StringGrid::displayText(int col, int row) const
{
    const QString text = cells(col, row);
    QString format;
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

void StringGrid::autoGrowColumn(int col)
{
    if (col < 0 || col >= colCount())
        return;
    const int wanted = sizeHintForColumn(col);
    if (wanted > columnWidth(col))
        horizontalHeader()->resizeSection(col, wanted);
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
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
    if (!currentIndex().isValid() && m_model->rowCount() > 0)
        setRow(1);
}
