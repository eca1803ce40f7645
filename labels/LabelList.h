#pragma once

#include "labels/LabelLine.h"
#include "platform/widgets/StringGrid.h"

// The label list: the label lines of the window in order, as a table model
// that the window's grid shows (grid row r is line r - 1, row 0 the column
// titles). Like the grid it always holds at least one line; a new or cleared
// list holds one empty line.
class LabelList : public StringGridModel
{
    Q_OBJECT
public:
    explicit LabelList(const LabelLines &lines = {}, QObject *parent = nullptr);

    int count() const { return int(m_lines.size()); }
    const LabelLine &line(int index) const { return m_lines.at(index); }
    const LabelLines &lines() const { return m_lines; }
    void append(const LabelLine &line);
    // Fills the one empty line of a new or cleared list (when the first line
    // is empty, the last one), else appends; the index written.
    int add(const LabelLine &line);
    void set(int index, const LabelLine &line);
    // Removes `n` lines from `index` on; removing them all leaves one empty line.
    void remove(int index, int n = 1);

    int colCount() const override { return LabelLine::ColumnCount; }
    int gridRowCount() const override { return count() + 1; }
    QString cells(int col, int row) const override;

protected:
    void storeCell(int col, int row, const QString &text) override;
    void storeRowCount(int rows) override;
    void storeRemove(int row, int count) override;

private:
    LabelLines m_lines;
};
