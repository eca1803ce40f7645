#pragma once

#include <QComboBox>
#include <QVector>

class QStandardItemModel;
class QTableView;

// A drop-down list whose items have several columns, shown side by side in
// the list and in the closed box. Column texts are read through the model
// (sfg_StripColCode, sfg_FindColComboIndex).
class ColumnComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ColumnComboBox(QWidget *parent = nullptr);

    // Column widths in pixels; every column is centred.
    void setColumnWidths(const QVector<int> &widths);
    // The column that gives way when the closed box is narrower than all
    // columns (its text cut with "..."); -1, the default: none, the box is
    // never narrower than its columns. The list always shows every column whole.
    void setElidedColumn(int column);
    int columnCount() const;
    void clearRows();
    void addRow(const QStringList &texts);
    QString columnText(int row, int col) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStandardItemModel *m_model;
    QTableView *m_view;
    QVector<int> m_widths;
    int m_elided = -1;
    // The widths the closed box draws with in a field `width` wide.
    QVector<int> fieldWidths(int width) const;
};
