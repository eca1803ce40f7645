/*
 * Shows a query as a read-only list: DataGridModel copies every field of every row into m_rows in
 * the query's field order (m_names) and maps each GridColumn, which names its field, to a field
 * position in m_columnField; DataGrid is the view that sets the columns, loads, sizes the columns
 * and keeps the current row. The map has to be rebuilt whenever the columns or the rows change,
 * because the field order comes from the query, so setColumns and load both call mapColumns inside
 * their model reset. Column widths only grow: setColumns widens them to the bold captions, load to
 * the values of at most 2000 rows, measured by WidestText.
 */
#include "platform/widgets/DataGrid.h"

#include "platform/machine/VclText.h"
#include "platform/sql/Query.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QtMath>

#include <array>
#include <QStyle>

// ---- DataGridModel ---------------------------------------------------------------

DataGridModel::DataGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataGridModel::setColumns(const QVector<GridColumn> &columns)
{
    // The reset tells attached views to drop all indexes, so the columns can be swapped at once.
    beginResetModel();
    m_columns = columns;
    mapColumns();
    endResetModel();
}

int DataGridModel::columnOf(const QString &field) const
{
    // Case is ignored and the first column showing the field wins; a later column with the same
    // field is never found.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void DataGridModel::load(sqlsrv::Query &query)
{
    beginResetModel();
    m_names.clear();
    m_rows.clear();
    // An inactive query leaves names and rows empty, so every column maps to -1 and shows empty.
    if (query.isActive()) {
        m_names = query.fieldNames();
        // The loop leaves the query past its last row; a positive position saved here is put back
        // afterwards.
        const int recNo = query.recNo();
        m_rows.reserve(query.recordCount());
        for (query.first(); !query.eof(); query.next()) {
            QVector<QVariant> row;
            row.reserve(m_names.size());
            for (int f = 0; f < m_names.size(); ++f)
                row.append(query.field(f).value());
            m_rows.append(row);
        }
        if (recNo > 0)
            query.setRecNo(recNo);
    }
    // Remapped on every load, because another query may list its fields in a different order.
    mapColumns();
    endResetModel();
}

void DataGridModel::clear()
{
    beginResetModel();
    m_rows.clear();
    // Only the rows go; columns, field names and the column map stay, so the headers remain.
    endResetModel();
}

int DataGridModel::fieldIndex(const QString &field) const
{
    for (int f = 0; f < m_names.size(); ++f)
        if (m_names.at(f).compare(field, Qt::CaseInsensitive) == 0)
            return f;
    return -1;
}

void DataGridModel::mapColumns()
{
    m_columnField.clear();
    for (const GridColumn &c : std::as_const(m_columns))
        m_columnField.append(fieldIndex(c.field));
}

QVariant DataGridModel::value(int row, const QString &field) const
{
    const int f = fieldIndex(field);
    // An unknown field or a row out of range gives an invalid QVariant.
    if (row < 0 || row >= m_rows.size() || f < 0)
        return QVariant();
    return m_rows.at(row).at(f);
}

QString DataGridModel::text(int row, const QString &field) const
{
    // Wrapping the value in a Field converts it the same way a query field is read.
    return sqlsrv::Field(field, value(row, field)).asString();
}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString DataGridModel::displayText(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return QString();
    // A column whose field the query lacks shows empty.
    const int f = m_columnField.at(column);
    if (f < 0)
        return QString();
    const QVariant v = m_rows.at(row).at(f);
    const GridColumn &c = m_columns.at(column);
    // A display function takes precedence over displayFormat and the null check, and it receives
    // even null values, converted to text by Field.
    if (c.display)
        return c.display(sqlsrv::Field(c.field, v).asString());
    if (!v.isValid() || v.isNull())
        return QString();
    if (!c.displayFormat.isEmpty()) {
        // The format applies only when the value converts to a number; e.g. a text such as "abc"
        // falls through to plain text.
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok)
            return VclText::formatFloat(c.displayFormat, d);
    }
    return sqlsrv::Field(c.field, v).asString();
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // A check-box column has no text and no tooltip, and it is ticked only for exactly "Y"; "y" or
    // "Yes" stays unticked.
    const bool checkBox = m_columns.at(index.column()).checkBox;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return checkBox ? QVariant() : QVariant(displayText(index.row(), index.column()));
    case Qt::CheckStateRole:
        if (!checkBox)
            return QVariant();
        return displayText(index.row(), index.column()) == QLatin1String("Y") ? Qt::Checked
                                                                              : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns.at(index.column()).alignment);
    default:
        return QVariant();
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header has captions; the vertical one is hidden by the grid.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns.at(section).header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns.at(section).headerAlignment);
    return QVariant();
}

// ---- DataGrid --------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), m_model(new DataGridModel(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control instead of moving between cells.
    setTabKeyNavigation(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setSortingEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
}

void DataGrid::setColumns(const QVector<GridColumn> &columns)
{
    m_model->setColumns(columns);
    // The given widths are the least: a caption wider than its column widens it
    // (measured bold, as the windows' headers are drawn).
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics header(bold);
    // Twice the style's header margin plus 8; e.g. with a margin of 4, a caption 90 pixels wide in
    // bold widens an 80-pixel column to 106.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    for (int c = 0; c < columns.size(); ++c) {
        setColumnWidth(c, qMax(columns.at(c).width,
                               header.horizontalAdvance(columns.at(c).header) + margin));
        // Hidden columns still get their width, ready for when they are shown.
        setColumnHidden(c, !columns.at(c).visible);
    }
}

namespace
{

// The width of the widest of many texts. Shaping every value of a list again
// costs as much as reading the list, so Latin-1 texts are first estimated from
// the advances of their characters (kerning left out, which only narrows such
// texts), and only those near the widest estimate are measured exactly.
class WidestText
{
public:
    // -1 marks a character whose advance has not been measured yet.
    explicit WidestText(const QFont &font) : m_fm(font), m_fmF(font) { m_advance.fill(-1); }

    int widest(const QStringList &texts)
    {
        QVector<int> estimates(texts.size());
        int top = 0;
        for (int i = 0; i < texts.size(); ++i) {
            estimates[i] = estimate(texts.at(i));
            top = qMax(top, estimates.at(i));
        }
        // The threshold is the top estimate less an eighth; e.g. a top of 160 gives 140, so texts
        // estimated at 140 or more are measured exactly and the rest keep their estimates.
        const int near = top - top / 8;
        int widest = 0;
        for (int i = 0; i < texts.size(); ++i)
            widest = qMax(widest, estimates.at(i) >= near ? m_fm.horizontalAdvance(texts.at(i))
                                                          : estimates.at(i));
        return widest;
    }

private:
    int estimate(const QString &text)
    {
        qreal sum = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            // Control characters and anything beyond Latin-1 fall outside the 256-entry table, so
            // such a text is measured exactly at once.
            if (u < 0x20 || u > 0xff)
                return m_fm.horizontalAdvance(text);
            // Each character is measured once per WidestText and then reused for every later text.
            qreal &a = m_advance[u];
            if (a < 0)
                a = m_fmF.horizontalAdvance(ch);
            sum += a;
        }
        // Rounded up, so a fractional sum is never under the text's width.
        return qCeil(sum);
    }

    QFontMetrics m_fm;
    QFontMetricsF m_fmF;
    std::array<qreal, 256> m_advance;
};

} // namespace

void DataGrid::widenToValues()
{
    // A long list is measured on its first rows: enough for the widest values
    // a shop keeps, without measuring every row of a large stock file.
    const int rows = qMin(m_model->rowCount(), 2000);
    WidestText measure(font());
    // The margin is twice the style's focus-frame margin plus one, plus 4; e.g. a margin of 2
    // makes 10.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 4;
    QStringList texts;
    texts.reserve(rows);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Hidden and check-box columns keep their set width.
        if (isColumnHidden(c) || m_model->columns().at(c).checkBox)
            continue;
        texts.clear();
        for (int r = 0; r < rows; ++r)
            texts << m_model->displayText(r, c);
        const int widest = measure.widest(texts);
        // A column is only widened, never narrowed below its set or caption width.
        if (widest + margin > columnWidth(c))
            setColumnWidth(c, widest + margin);
    }
}

void DataGrid::setColumnVisible(const QString &field, bool visible)
{
    // An unknown field is ignored.
    const int c = m_model->columnOf(field);
    if (c >= 0)
        setColumnHidden(c, !visible);
}

bool DataGrid::isColumnVisible(const QString &field) const
{
    const int c = m_model->columnOf(field);
    return c >= 0 && !isColumnHidden(c);
}

void DataGrid::load(sqlsrv::Query &query)
{
    m_model->load(query);
    // The widths are measured on the new rows before the first row is made current; on an empty
    // list setCurrentRow does nothing.
    widenToValues();
    setCurrentRow(0);
}

void DataGrid::clear()
{
    m_model->clear();
}

int DataGrid::currentRow() const
{
    // An empty list gives -1 whatever currentIndex() holds.
    if (m_model->rowCount() == 0)
        return -1;
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    // A row out of range leaves the current row as it was.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Keep the column of the incremental search; start at the first shown one.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || isColumnHidden(column)) {
        column = 0;
        // The first shown column is used; when all are hidden the loop stops at the last one.
        while (column < m_model->columnCount() - 1 && isColumnHidden(column))
            ++column;
    }
    setCurrentIndex(m_model->index(row, column));
    scrollTo(currentIndex());
}

QVariant DataGrid::value(const QString &field) const
{
    return m_model->value(currentRow(), field);
}

QString DataGrid::text(const QString &field) const
{
    return m_model->text(currentRow(), field);
}

QString DataGrid::cellText(int row, const QString &field) const
{
    // An unknown field gives column -1, which displayText answers with an empty text.
    return m_model->displayText(row, m_model->columnOf(field));
}

QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rows = m_model->rowCount();
    // Home and End keep the current column and jump to the first or last row; all other moves, and
    // any move on an empty list, go to the base class.
    if (rows > 0 && (cursorAction == MoveHome || cursorAction == MoveEnd)) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        return m_model->index(cursorAction == MoveHome ? 0 : rows - 1, column);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}
