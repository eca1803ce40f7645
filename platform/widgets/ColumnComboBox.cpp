/*
 * Shows a drop-down whose items are rows of several text columns: a QStandardItemModel holds the
 * rows, a header-less QTableView shows them as the open list, and the closed box paints the
 * current row's columns side by side itself. The widths in m_widths are shared by all of it:
 * setColumnWidths sets them, addRow only ever widens them to fit a text, and sizeHint,
 * minimumSizeHint, showPopup and paintEvent sum or split them. Call setColumnWidths before addRow,
 * since the model's column count comes from it and addRow drops texts beyond that count.
 */
#include "platform/widgets/ColumnComboBox.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStylePainter>
#include <QTableView>

ColumnComboBox::ColumnComboBox(QWidget *parent)
    : QComboBox(parent), m_model(new QStandardItemModel(0, 1, this)), m_view(new QTableView)
{
    // The combo's model is the table model, so the view set just below lists every column of a row
    // rather than only the first.
    setModel(m_model);
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    setView(m_view);
    setMaxVisibleItems(15);
}

void ColumnComboBox::setColumnWidths(const QVector<int> &widths)
{
    m_widths = widths;
    // The model's column count follows the widths, so each later addRow makes one item per width.
    m_model->setColumnCount(widths.size());
    for (int c = 0; c < widths.size(); ++c)
        m_view->setColumnWidth(c, widths.at(c));
    updateGeometry();
}

int ColumnComboBox::columnCount() const
{
    return m_model->columnCount();
}

void ColumnComboBox::clearRows()
{
    m_model->removeRows(0, m_model->rowCount());
}

void ColumnComboBox::addRow(const QStringList &texts)
{
    QList<QStandardItem *> items;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        // Missing texts become empty items and surplus texts are dropped, so every row has exactly
        // columnCount() items.
        auto *item = new QStandardItem(c < texts.size() ? texts.at(c) : QString());
        item->setTextAlignment(Qt::AlignCenter);
        item->setEditable(false);
        items.append(item);
    }
    m_model->appendRow(items);
    // The set widths are the least; a wider text widens its column, so that
    // no code or name is cut.
    for (int c = 0; c < m_widths.size() && c < texts.size(); ++c) {
        // Text width plus 12 pixels of padding; e.g. a text 70 pixels wide needs 82, which widens
        // an 80-pixel column to 82.
        const int needed = fontMetrics().horizontalAdvance(texts.at(c)) + 12;
        if (needed > m_widths.at(c)) {
            m_widths[c] = needed;
            m_view->setColumnWidth(c, needed);
        }
    }
    updateGeometry();
}

QString ColumnComboBox::columnText(int row, int col) const
{
    return m_model->index(row, col).data(Qt::DisplayRole).toString();
}

QSize ColumnComboBox::sizeHint() const
{
    int width = 0;
    for (int w : m_widths)
        width += w;
    QSize s = QComboBox::sizeHint();
    // The sum of all widths plus 30, unless the base hint is wider; e.g. widths 60 and 100 give at
    // least 190.
    s.setWidth(qMax(s.width(), width + 30));
    return s;
}

QSize ColumnComboBox::minimumSizeHint() const
{
    // Never narrower than its columns: a cut code or report name misleads.
    // Only the column that may give way shrinks, down to a few characters.
    int width = sizeHint().width();
    // Only the elided column may shrink, down to eight widths of 'x'; e.g. a 200-pixel column with
    // a 7-pixel 'x' keeps 56, so 144 comes off. The result never goes below 120.
    if (m_elided >= 0 && m_elided < m_widths.size())
        width -= qMax(0, m_widths.at(m_elided) - fontMetrics().horizontalAdvance(QLatin1Char('x')) * 8);
    return QSize(qMax(120, width), QComboBox::minimumSizeHint().height());
}

void ColumnComboBox::setElidedColumn(int column)
{
    m_elided = column;
    updateGeometry();
}

QVector<int> ColumnComboBox::fieldWidths(int width) const
{
    QVector<int> widths = m_widths;
    int total = 0;
    for (int w : widths)
        total += w;
    // The whole excess comes off the elided column, down to zero; e.g. widths 100 and 150 in a 200
    // field make the elided second column 100. Without an elided column the widths come back
    // unchanged and paintEvent clips the last cell.
    if (total > width && m_elided >= 0 && m_elided < widths.size())
        widths[m_elided] = qMax(0, widths.at(m_elided) - (total - width));
    return widths;
}

void ColumnComboBox::showPopup()
{
    int width = 0;
    for (int w : m_widths)
        width += w;
    // The open list is at least as wide as all columns, so it shows them whole even when the
    // closed box is narrower.
    m_view->setMinimumWidth(width + 4);
    QComboBox::showPopup();
}

void ColumnComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // With currentText cleared the style draws only the frame and arrow; the columns are then
    // drawn by hand into the edit field's rectangle.
    opt.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const int row = currentIndex();
    // No current item: the box stays empty.
    if (row < 0)
        return;
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const QVector<int> widths = fieldWidths(field.width());
    int x = field.left();
    for (int c = 0; c < m_model->columnCount() && x < field.right(); ++c) {
        // Columns beyond the set widths get 60 pixels.
        const int w = c < widths.size() ? widths.at(c) : 60;
        // The cell that reaches the field's right edge is clipped to it, and the loop stops once x
        // gets there.
        const QRect cell(x, field.top(), qMin(w, field.right() - x), field.height());
        QString text = columnText(row, c);
        if (c == m_elided)
            text = fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 4);
        p.drawText(cell, Qt::AlignCenter, text);
        x += w;
    }
}
