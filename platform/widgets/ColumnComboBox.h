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
};
