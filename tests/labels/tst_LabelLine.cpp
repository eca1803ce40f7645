/*
 * Tests LabelLine, a row of ColumnCount text cells, against plain QStringList expectations.
 * compareCells reads a line back every way it offers: the whole list, each cell, and each cell as
 * Latin-1 both in bulk and one at a time, where a cell with any character above U+00FF has no
 * Latin-1 value. Lines are built from a list, filled cell by cell in both directions, and edited
 * at random, with copies checked after later edits. Numeric readings of the Units cell cover
 * parsing, rounding and clamping.
 */
#include "labels/LabelLine.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

#include <climits>

namespace
{

// The cells a line must read back: the given ones cut or padded to 27.
QStringList padded(QStringList cells)
{
    // mid drops any cells past ColumnCount; the loop pads the rest with empty strings.
    cells = cells.mid(0, LabelLine::ColumnCount);
    while (cells.size() < LabelLine::ColumnCount)
        cells.append(QString());
    return cells;
}

void compareCells(const LabelLine &line, const QStringList &expected)
{
    QCOMPARE(line.cells(), expected);
    // Read in place, a cell is the same text, or none when it goes beyond Latin-1.
    LabelLine::Latin1Cells inPlace;
    line.latin1Cells(inPlace);
    for (int i = 0; i < LabelLine::ColumnCount; ++i) {
        QCOMPARE(line.cell(i), expected.at(i));
        QCOMPARE(line.cell(i).size(), expected.at(i).size());
        // A cell counts as Latin-1 when every UTF-16 unit is at most 0xFF; surrogates, € and CJK
        // are not.
        const bool latin1 = std::all_of(expected.at(i).begin(), expected.at(i).end(),
                                        [](QChar c) { return c.unicode() <= 0xFF; });
        QCOMPARE(inPlace[i].has_value(), latin1);
        QCOMPARE(line.latin1Cell(i).has_value(), latin1);
        if (latin1) {
            QCOMPARE(QString(*inPlace[i]), expected.at(i));
            QCOMPARE(QString(*line.latin1Cell(i)), expected.at(i));
        }
    }
    // Indexes outside 0..ColumnCount-1 read as empty rather than failing.
    QVERIFY(line.cell(-1).isEmpty());
    QVERIFY(line.cell(LabelLine::ColumnCount).isEmpty());
}

} // namespace

class tst_LabelLine : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QStringList>("cells");
        const QString wide = QStringLiteral("Prix € 12 – 日本 😀");
        // NUL, tab, CR LF, lone surrogates and U+FFFF must all come back unchanged.
        const QString odd = QString(QChar(0)) + QStringLiteral("a\tb\r\n") + QChar(0xD800) +
                            QChar(0xFFFF) + QChar(0xDC00);
        QTest::newRow("no cells") << QStringList();
        QTest::newRow("empty cells") << QStringList(LabelLine::ColumnCount, QString(""));
        QTest::newRow("plain") << QStringList{"A100", "", "RED SHIRT", "12.50", "14.38"};
        QTest::newRow("latin-1") << QStringList{"CRÈME", "", "ÿ à la carte ©"};
        QTest::newRow("outside latin-1") << QStringList{wide, "", wide.right(2), "A", ""};
        QTest::newRow("odd characters")
            << QStringList{"", odd, QString(QChar(0)), QString(1, QChar(0xFF))};
        // padded({}).mid(1) gives ColumnCount-1 empty cells, so wide lands in the last cell.
        QTest::newRow("last cell only") << padded({}).mid(1) + QStringList{wide};
        QTest::newRow("long cells")
            << QStringList{QString(300, QChar('x')), "B", QString(200, QChar(0x20AC))};
        // Cells longer than 65535 characters, narrow and wide.
        QTest::newRow("very long cell")
            << QStringList{"A", QString(70000, QChar('y')), QString(40000, QChar(0x4E00)), "Z"};
        QStringList extra;
        for (int i = 0; i < LabelLine::ColumnCount + 3; ++i)
            extra << QStringLiteral("cell %1").arg(i);
        // ColumnCount + 3 cells; the last three must be dropped.
        QTest::newRow("extra cells dropped") << extra;
    }
    void roundTrip()
    {
        QFETCH(QStringList, cells);
        const QStringList expected = padded(cells);

        compareCells(LabelLine(cells), expected);

        // Cell by cell, both ways round, as the grid and the imports fill lines.
        LabelLine forward, backward;
        for (int i = 0; i < LabelLine::ColumnCount; ++i) {
            forward.setCell(i, expected.at(i));
            backward.setCell(LabelLine::ColumnCount - 1 - i,
                             expected.at(LabelLine::ColumnCount - 1 - i));
        }
        // Writes outside the range are ignored and must not disturb any cell.
        forward.setCell(LabelLine::ColumnCount, QStringLiteral("dropped"));
        forward.setCell(-1, QStringLiteral("dropped"));
        compareCells(forward, expected);
        compareCells(backward, expected);
    }

    // Random edits against a plain list: texts growing, shrinking, turning
    // wide and narrow and empty; copies keep what they were given.
    void edits()
    {
        const QStringList texts = {"",
                                   "1",
                                   "12.50",
                                   "A LONGER DESCRIPTION OF AN ITEM",
                                   QString(120, QChar('w')),
                                   QString(300, QChar('v')),
                                   QStringLiteral("€"),
                                   QStringLiteral("ĀĒĪŌŪ 😀"),
                                   QString(150, QChar(0x0416)),
                                   QString(QChar(0))};
        // Fixed seed, so every run makes the same edits.
        QRandomGenerator random(910);
        LabelLine line;
        QStringList expected = padded({});
        QList<QPair<LabelLine, QStringList>> copies;
        for (int step = 0; step < 3000; ++step) {
            const int column = int(random.bounded(LabelLine::ColumnCount));
            const QString &text = texts.at(int(random.bounded(int(texts.size()))));
            line.setCell(column, text);
            expected[column] = text;
            // Every 97th step keeps a copy with its expectation; the copies are checked at the
            // end, after later edits to line.
            if (step % 97 == 0)
                copies.append({line, expected});
            if (step % 10 == 0)
                compareCells(line, expected);
        }
        compareCells(line, expected);
        for (const auto &copy : std::as_const(copies))
            compareCells(copy.first, copy.second);

        for (int i = 0; i < LabelLine::ColumnCount; ++i)
            line.setCell(i, QString());
        compareCells(line, padded({}));
        // A line whose cells are all empty reports isEmpty.
        QVERIFY(line.isEmpty());
    }

    // integer() rounds half to even (2.5 to 2, 3.5 to 4) and clamps whole numbers beyond int to
    // INT_MAX or INT_MIN, but a decimal beyond int gives 0.
    void readings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("integer");
        QTest::newRow("empty") << "" << 0.0 << 0;
        QTest::newRow("no number") << "abc" << 0.0 << 0;
        QTest::newRow("decimal") << "12.50" << 12.5 << 12;
        QTest::newRow("padded") << " 7 " << 7.0 << 7;
        QTest::newRow("minus only") << "-" << 0.0 << 0;
        QTest::newRow("negative") << "-5" << -5.0 << -5;
        QTest::newRow("leading zeros") << "007" << 7.0 << 7;
        QTest::newRow("plus sign") << "+5" << 5.0 << 5;
        QTest::newRow("nine digits") << "123456789" << 123456789.0 << 123456789;
        QTest::newRow("ten digits") << "1234567890" << 1234567890.0 << 1234567890;
        QTest::newRow("half to even, down") << "2.50" << 2.5 << 2;
        QTest::newRow("half to even, up") << "3.50" << 3.5 << 4;
        QTest::newRow("whole beyond int") << "99999999999" << 99999999999.0 << INT_MAX;
        QTest::newRow("negative beyond int") << "-99999999999" << -99999999999.0 << INT_MIN;
        QTest::newRow("decimal beyond int") << "99999999999.5" << 99999999999.5 << 0;
    }
    void readings()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(int, integer);
        LabelLine line;
        // A non-Latin-1 text sits in Description while Units is read.
        line.setCell(LabelLine::Description, QStringLiteral("Prix €"));
        line.setCell(LabelLine::Units, text);
        QCOMPARE(line.number(LabelLine::Units), number);
        QCOMPARE(line.integer(LabelLine::Units), integer);
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_LabelLine)
#include "tst_LabelLine.moc"
