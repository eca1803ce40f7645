/*
 * Tests DataGrid loading rows from a sqlsrv::Query over a three-row table built once per run in a
 * temporary directory. Each test opens its own Query on the shared connection, gives the grid a
 * column list with setColumns, then calls load. Displayed text, alignment, headers and check
 * states are read through the grid's model. Widths, hidden columns, the current row and key moves
 * are read from the grid itself. Field lookups by name are checked to ignore case and to reach
 * fields that no column shows.
 */
#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"
#include "platform/widgets/DataGrid.h"
#include "tests/support/SqlTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_DataGrid : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before the directory that holds its database file;
    // initTestCase connects it and cleanupTestCase disconnects it.
    sqlsrv::Connection m_db{QStringLiteral("grid")};

    // The second entry of each column names the field it reads, as the Flag column reading Note
    // shows. "code" and "BarCode" differ in case from the table's Code and Barcode, Units is read
    // but hidden, and NoSuchField names no field, so one list meets every lookup rule.
    QVector<GridColumn> columns() const
    {
        const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
        return {
            {QStringLiteral("Code"), QStringLiteral("code"), 80, true, {}, {}},
            {QStringLiteral("Price"), QStringLiteral("Price"), 80, true, right, ",0.00;-,0.00"},
            {QStringLiteral("BarCode"), QStringLiteral("BarCode"), 80, true, {}, {}},
            {QStringLiteral("Hidden"), QStringLiteral("Units"), 40, false, {}, {}},
            {QStringLiteral("Missing"), QStringLiteral("NoSuchField"), 40, true, {}, {}},
        };
    }

private slots:
    void initTestCase()
    {
        // Every column but Code has a null somewhere: B has no Barcode or Note, and C has no Price
        // or Units. Sorted by Code the rows come as A, B, C, the row order each test below relies
        // on.
        SqlTestSupport::createDatabase(
            m_dir.path(), QStringLiteral("Grid"),
            QStringLiteral("CREATE TABLE T (Code TEXT, Price REAL, Barcode TEXT, Units INTEGER, "
                           "Note TEXT);"
                           "INSERT INTO T VALUES ('A', 1234.5, '600', 4, 'first');"
                           "INSERT INTO T VALUES ('B', -3, NULL, 1, NULL);"
                           "INSERT INTO T VALUES ('C', NULL, '601', NULL, 'third')"));
        SqlTestSupport::connect(m_db, m_dir.path(), QStringLiteral("Grid"));
    }

    void cleanupTestCase() { m_db.disconnect(); }

    void showsWhatTheColumnsSay()
    {
        sqlsrv::Query q(&m_db, false);
        q.setSql(QStringLiteral("SELECT * FROM T ORDER BY Code"));
        q.open();
        q.next(); // the list must not move the query
        DataGrid grid;
        grid.setColumns(columns());
        grid.load(q);
        // q stood on its second record before load, yet the grid holds all three rows and q is
        // still on record 2 afterwards.
        QCOMPARE(q.recNo(), 2);

        const DataGridModel *m = grid.gridModel();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->displayText(0, 0), QStringLiteral("A"));
        // The format ",0.00;-,0.00" gives 1234.5 two decimals and a blank between thousands. Its
        // part after the ';' writes -3 as -3.00, and a null Price gives empty text rather than
        // 0.00.
        QCOMPARE(m->displayText(0, 1), QStringLiteral("1 234.50"));
        QCOMPARE(m->displayText(1, 1), QStringLiteral("-3.00"));
        QCOMPARE(m->displayText(2, 1), QString()); // null
        QCOMPARE(m->displayText(1, 2), QString());
        QCOMPARE(m->displayText(2, 2), QStringLiteral("601"));
        QCOMPARE(m->displayText(0, 4), QString()); // no such field
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Price"));
        QCOMPARE(m->data(m->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        QVERIFY(grid.isColumnHidden(3));
        QCOMPARE(grid.columnWidth(0), 80);

        // Fields are there whether or not a column shows them.
        QCOMPARE(m->text(0, QStringLiteral("NOTE")), QStringLiteral("first"));
        // Lookups by field name ignore case. text gives the stored value unformatted (1234.5, not
        // 1 234.50), a null gives empty text, and a row past the last gives an invalid QVariant.
        QCOMPARE(m->text(1, QStringLiteral("Note")), QString());
        QCOMPARE(m->value(0, QStringLiteral("units")).toInt(), 4);
        QCOMPARE(m->text(0, QStringLiteral("Price")), QStringLiteral("1234.5"));
        QVERIFY(!m->value(5, QStringLiteral("Code")).isValid());

        // After load the first row is current, so grid.text reads the Code of row A.
        QCOMPARE(grid.currentRow(), 0);
        QCOMPARE(grid.text(QStringLiteral("Code")), QStringLiteral("A"));
    }

    void namedValuesCheckBoxesAndHeaders()
    {
        sqlsrv::Query q(&m_db, false);
        q.setSql(QStringLiteral("SELECT * FROM T ORDER BY Code"));
        q.open();
        GridColumn code{QStringLiteral("Code"), QStringLiteral("Code"), 80, true, {}, {}};
        // display maps each stored value to the text shown: "A" shows as Alpha and "B" passes
        // through unchanged.
        code.display = [](const QString &stored) {
            return stored == QLatin1String("A") ? QStringLiteral("Alpha") : stored;
        };
        code.headerAlignment = Qt::AlignCenter;
        GridColumn flag{QStringLiteral("Flag"), QStringLiteral("Note"), 40, true, {}, {}};
        flag.checkBox = true;
        DataGrid grid;
        grid.setColumns({code, flag});
        grid.load(q);
        const QAbstractItemModel *m = grid.model();
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("Alpha"));
        QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("B"));
        QCOMPARE(m->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::Alignment(Qt::AlignCenter));
        QCOMPARE(m->index(0, 0).data(Qt::CheckStateRole), QVariant());
        // A check box shows no text; only "Y" ticks it.
        QCOMPARE(m->index(0, 1).data(), QVariant());
        QCOMPARE(m->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        q.close();
        // The same grid and the model pointer m fetched earlier serve the new rows after a second
        // load; the 'Y' and 'N' rows give one ticked and one unticked box.
        q.setSql(QStringLiteral("SELECT 'Y' AS Note UNION ALL SELECT 'N'"));
        q.open();
        grid.load(q);
        QCOMPARE(m->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m->index(1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    // Columns widen to their widest value: never so little that a value is cut,
    // kerning pairs, accents and texts beyond Latin-1 included.
    void columnsFitTheirValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("kerning pairs") << QStringLiteral("AVAVAVAV WAVE To Ty Yo LT PA");
        QTest::newRow("accents") << QStringLiteral("CR\u00C8ME BR\u00DBL\u00C9E \u00E0 la fa\u00E7on");
        QTest::newRow("beyond Latin-1") << QStringLiteral("\u03A9MEGA \u20AC 12 \u2013 PLUG");
        QTest::newRow("narrow and wide") << QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiWWWWWWWW");
        QTest::newRow("long") << QString(60, QLatin1Char('M'));
    }

    void columnsFitTheirValues()
    {
        QFETCH(QString, text);
        sqlsrv::Query q(&m_db);
        // UNION ALL adds the bound text as a fourth row after A, B and C, so the widest value in
        // the column is always the text under test.
        q.setSql(QStringLiteral("SELECT Code FROM T UNION ALL SELECT :t"));
        q.setParam(QStringLiteral("t"), text);
        q.open();
        DataGrid grid;
        grid.setColumns({{QStringLiteral("Code"), QStringLiteral("Code"), 20, true, {}, {}}});
        grid.load(q);
        // The column must be at least the text's pixel advance plus the focus-frame margin and one
        // pixel on each side, and at most 4 pixels wider, so the 20 set in the column is outgrown.
        const int needed = grid.fontMetrics().horizontalAdvance(text) +
                           2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        QVERIFY2(grid.columnWidth(0) >= needed, qPrintable(QString::number(grid.columnWidth(0))));
        QVERIFY2(grid.columnWidth(0) <= needed + 4, qPrintable(QString::number(needed)));
    }

    void homeAndEndGoToTheFirstAndLastRow()
    {
        sqlsrv::Query q(&m_db, false);
        q.setSql(QStringLiteral("SELECT * FROM T ORDER BY Code"));
        q.open();
        DataGrid grid;
        grid.setColumns(columns());
        grid.load(q);
        // Right moves to column 1; End then goes to the last row and Home to the first, both
        // keeping column 1.
        QTest::keyClick(&grid, Qt::Key_Right);
        QTest::keyClick(&grid, Qt::Key_End);
        QCOMPARE(grid.currentRow(), 2);
        QCOMPARE(grid.currentIndex().column(), 1);
        QTest::keyClick(&grid, Qt::Key_Home);
        QCOMPARE(grid.currentRow(), 0);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.text(QStringLiteral("Code")), QStringLiteral("B"));
    }

    void emptyAndClosedQueries()
    {
        DataGrid grid;
        grid.setColumns(columns());
        // Never given SQL or opened: load must take a closed query and leave the grid empty, with
        // current row -1 and no value.
        sqlsrv::Query closed(&m_db, false);
        grid.load(closed);
        QVERIFY(grid.isEmpty());
        QCOMPARE(grid.currentRow(), -1);
        QVERIFY(!grid.value(QStringLiteral("Code")).isValid());

        sqlsrv::Query none(&m_db, false);
        none.setSql(QStringLiteral("SELECT * FROM T WHERE Code = 'Z'"));
        none.open();
        grid.load(none);
        QVERIFY(grid.isEmpty());
        QCOMPARE(grid.text(QStringLiteral("Code")), QString());
    }
};

// QTEST_MAIN creates the application object that a DataGrid widget needs.
QTEST_MAIN(tst_DataGrid)
#include "tst_DataGrid.moc"
