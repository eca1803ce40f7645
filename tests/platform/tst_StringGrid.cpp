/*
 * Tests StringGrid, whose cells are addressed as (column, row), with the titles in row 0 and data
 * from row 1, together with sfg_ClearGrid. Helpers give every test the same three columns, fill
 * column 0 with A1..An, and read that column back, so removals can be compared as lists. Cases
 * cover the header row and the single minimum data row, and text-to-number accessors. They also
 * cover per-column float formats, removing selected rows, the current row without a selection, and
 * the Enter signal.
 */
#include "frame/SysFuncGlobal.h"
#include "platform/widgets/StringGrid.h"

#include <QSignalSpy>
#include <QtTest>

namespace
{
QVector<HiddenTable::Column> threeColumns()
{
    return {
        {QStringLiteral("Code"), 80}, {QStringLiteral("Price"), 75}, {QStringLiteral("Qty"), 40}};
}

// Fills rows 1..n with "A1", "A2" ... in column 0.
void fill(StringGrid &grid, int n)
{
    // rowCount includes the title row, so n data rows need n + 1.
    grid.setRowCount(n + 1);
    for (int r = 1; r <= n; ++r)
        grid.setCells(0, r, QStringLiteral("A%1").arg(r));
}

QStringList codes(const StringGrid &grid)
{
    QStringList out;
    for (int r = 1; r < grid.rowCount(); ++r)
        out << grid.cells(0, r);
    return out;
}
} // namespace

class tst_StringGrid : public QObject
{
    Q_OBJECT
private slots:
    void newGridHasHeaderAndOneEmptyRow()
    {
        StringGrid grid;
        grid.setColumns(threeColumns());
        // Right after setColumns there are two rows: the titles and one empty data row, which is
        // the current row. The model holds only data rows, and its horizontal header gives the
        // titles.
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.cells(0, 0), QStringLiteral("Code"));
        QCOMPARE(grid.cells(0, 1), QString());
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Price"));
        QCOMPARE(grid.columnWidth(0), 80);
        QCOMPARE(grid.row(), 1);
    }

    void accessors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("asFloat");
        QTest::addColumn<int>("asInt");
        // floats trims blanks and reads empty or unparsable text as 0. ints rounds half to even
        // (2.50 gives 2, 3.5 gives 4), rounds -1.75 to -2, and caps values beyond 32 bits at
        // 2147483647.
        QTest::newRow("empty") << "" << 0.0 << 0;
        QTest::newRow("blanks") << "   " << 0.0 << 0;
        QTest::newRow("whole") << " 7 " << 7.0 << 7;
        QTest::newRow("half to even down") << "2.50" << 2.5 << 2;
        QTest::newRow("half to even up") << "3.5" << 3.5 << 4;
        QTest::newRow("decimal") << "12.34" << 12.34 << 12;
        QTest::newRow("negative") << "-1.75" << -1.75 << -2;
        QTest::newRow("not a number") << "abc" << 0.0 << 0;
        QTest::newRow("beyond 32 bits") << "6001234567890" << 6001234567890.0 << 2147483647;
    }
    void accessors()
    {
        QFETCH(QString, text);
        QFETCH(double, asFloat);
        QFETCH(int, asInt);
        StringGrid grid;
        grid.setColumns(threeColumns());
        grid.setCells(1, 1, text);
        QCOMPARE(grid.floats(1, 1), asFloat);
        QCOMPARE(grid.ints(1, 1), asInt);
    }

    void writesAndShowsNumbers()
    {
        StringGrid grid;
        grid.setColumns(threeColumns());
        // The handler supplies a format for column 1 only and returns false for the others. The
        // stored text keeps the plain two-decimal form, while displayText and the model's display
        // data use the format, here "1 234.50".
        grid.setFloatFormatHandler([](int col, int, QString *format) {
            if (col != 1)
                return false;
            *format = QStringLiteral("%.2n");
            return true;
        });
        grid.setFloats(1, 1, 1234.5);
        grid.setFloats(2, 1, 1);
        QCOMPARE(grid.cells(1, 1), QStringLiteral("1234.50"));
        // A column with no format still stores floats with two decimals, so 1 becomes "1.00".
        QCOMPARE(grid.cells(2, 1), QStringLiteral("1.00")); // stored text of a plain column
        QCOMPARE(grid.displayText(1, 1), QStringLiteral("1 234.50"));
        QCOMPARE(grid.displayText(2, 1), QStringLiteral("1.00"));
        QCOMPARE(grid.model()->index(0, 1).data().toString(), QStringLiteral("1 234.50"));
        grid.setInts(2, 1, 5);
        QCOMPARE(grid.cells(2, 1), QStringLiteral("5"));
        // A float column with text that is no number shows it as it is.
        grid.setCells(1, 1, QStringLiteral("n/a"));
        QCOMPARE(grid.displayText(1, 1), QStringLiteral("n/a"));
        grid.setCells(1, 1, QString());
        QCOMPARE(grid.displayText(1, 1), QString());
    }

    void removeRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("left");
        // Selections are data-row numbers. Removing every row, or the only one, leaves a single
        // empty data row.
        QTest::newRow("one of three") << 3 << QList<int>{2} << QStringList{"A1", "A3"};
        QTest::newRow("disjoint") << 4 << QList<int>{1, 3} << QStringList{"A2", "A4"};
        QTest::newRow("all leaves one empty row") << 3 << QList<int>{1, 2, 3} << QStringList{""};
        QTest::newRow("the only row") << 1 << QList<int>{1} << QStringList{""};
    }
    void removeRows()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, left);
        StringGrid grid;
        grid.setColumns(threeColumns());
        fill(grid, rows);
        grid.selectRows(selected);
        QCOMPARE(grid.selectedRows(), selected);
        QCOMPARE(grid.selectedRowCount(), selected.size());
        grid.removeSelectedRows();
        QCOMPARE(codes(grid), left);
        QCOMPARE(grid.model()->rowCount(), left.size());
    }

    void clearGridLeavesOneEmptyRow()
    {
        StringGrid grid;
        grid.setColumns(threeColumns());
        fill(grid, 4);
        // With both flags false, only the titles and one blank data row are expected to remain.
        sfg_ClearGrid(&grid, false, false);
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.cells(0, 1), QString());
        QCOMPARE(grid.cells(0, 0), QStringLiteral("Code"));
        QCOMPARE(grid.model()->rowCount(), 1);
    }

    void currentRowWithoutSelection()
    {
        StringGrid grid;
        grid.setColumns(threeColumns());
        fill(grid, 3);
        grid.setRow(3);
        QCOMPARE(grid.row(), 3);
        // With the selection cleared, selectedRows falls back to the current row, so row 3 is
        // still reported.
        grid.selectionModel()->clearSelection();
        QCOMPARE(grid.selectedRows(), QList<int>{3});
    }

    void enterIsReported()
    {
        StringGrid grid;
        grid.setColumns(threeColumns());
        // The main Return key and the keypad Enter are each expected to emit enterPressed once.
        QSignalSpy enter(&grid, &StringGrid::enterPressed);
        QTest::keyClick(&grid, Qt::Key_Return);
        QTest::keyClick(&grid, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(enter.count(), 2);
    }
};

QTEST_MAIN(tst_StringGrid)
#include "tst_StringGrid.moc"
