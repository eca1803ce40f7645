// The query object: rows held after opening, fields by name, parameters.
#include "platform/sql/Query.h"
#include "tests/support/SqlTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace sqlsrv;

// Slots run in declaration order against one database file, built once in initTestCase and shared
// through m_db. So forwardOnly drops its #Rows table at the end, and quoteInAValue's insert into
// Master comes after repeatedNames has read Master.
class tst_Query : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    Connection m_db{QStringLiteral("query")};

private slots:
    void initTestCase()
    {
        // The MSSQL_CI collation makes Code and Barcode compare without regard to case. parameters
        // relies on it when 'b200' finds B200, and quoteInAValue when 'q''1;2' finds 'Q''1;2'.
        SqlTestSupport::createDatabase(
            m_dir.path(), QStringLiteral("main"),
            QStringLiteral(
                "CREATE TABLE Detl (Code TEXT COLLATE MSSQL_CI, Barcode TEXT COLLATE MSSQL_CI, Qty "
                "REAL, "
                "Units INTEGER, Note TEXT, Pic BLOB);"
                "INSERT INTO Detl VALUES ('A100', 'GRV-A', 3.0, 4, NULL, NULL), ('B200', 'GRV-B', "
                "2.5, 1, "
                "'12', X'0102');"
                "CREATE TABLE Master (Code TEXT COLLATE MSSQL_CI, Barcode TEXT COLLATE MSSQL_CI);"
                "INSERT INTO Master VALUES ('A100', 'ITEM-A'), ('B200', 'ITEM-B');"));
        SqlTestSupport::connect(m_db, m_dir.path(), QStringLiteral("main"));
    }

    void walkRows()
    {
        Query q(&m_db);
        q.addSql(QStringLiteral("SELECT * FROM Detl "));
        q.addSql(QStringLiteral(" ORDER BY Code"));
        // addSql appends each piece with CRLF after it and keeps the piece's own spaces.
        QCOMPARE(q.text(), QStringLiteral("SELECT * FROM Detl \r\n ORDER BY Code\r\n"));
        QVERIFY(!q.isActive());
        // A query that is not open reports zero rows.
        QCOMPARE(q.recordCount(), 0);
        q.open();
        QCOMPARE(q.recordCount(), 2);
        QVERIFY(!q.eof());
        // Field names match in any case: code, CODE and Code all find the same column.
        QCOMPARE(q.fieldByName(QStringLiteral("code")).asString(), QStringLiteral("A100"));
        q.next();
        // recNo counts from 1, so one next lands on record 2.
        QCOMPARE(q.recNo(), 2);
        QCOMPARE(q.fieldByName(QStringLiteral("CODE")).asString(), QStringLiteral("B200"));
        q.next();
        QVERIFY(q.eof());
        q.first();
        QCOMPARE(q.fieldByName(QStringLiteral("Code")).asString(), QStringLiteral("A100"));
        q.close();
        QVERIFY(!q.isActive());
        QCOMPARE(q.recordCount(), 0);
    }

    // Forward only: the rows of a large read come one at a time, and the
    // picture every row carries is one copy in memory; the current row's
    // values are those of its fields.
    void forwardOnly()
    {
        m_db.execute(QStringLiteral("CREATE TABLE [dbo].[#Rows] ([RecID] int IDENTITY(1, 1) NOT "
                                    "NULL, [Code] nvarchar(10) NOT NULL, [Pic] Image)"));
        QByteArray picture(4096, 'p');
        picture[0] = 'x';
        // The recursive WITH counts from 1 to 5000 and inserts one row per number, each binding
        // the same 4096-byte picture.
        m_db.execute(QStringLiteral("WITH N (I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE "
                                    "I < 5000) INSERT INTO #Rows (Code, Pic) SELECT I, :pic FROM N"),
                     {{QStringLiteral("pic"), picture}});
        const QString sql = QStringLiteral("SELECT Code, Pic FROM #Rows WITH (NOLOCK) WHERE "
                                           "RecID > :from ORDER BY RecID");
        // Each query runs once forward-only and once with all rows held. Both must give the same
        // 5000 rows, the same count and one shared picture.
        for (const bool forward : {true, false}) {
            Query q(&m_db);
            q.setForwardOnly(forward);
            q.setSql(sql);
            q.setParam(QStringLiteral("from"), 0);
            q.open();
            QCOMPARE(q.recNo(), 1);
            int rows = 0;
            const char *firstBytes = nullptr;
            bool shared = true;
            for (; !q.eof(); q.next()) {
                ++rows;
                // Code was filled from the counter I, so row n holds n.
                QCOMPARE(q.fieldByName(QStringLiteral("Code")).asInteger(), rows);
                const QByteArray pic = q.fieldByName(QStringLiteral("Pic")).asBytes();
                if (!firstBytes)
                    firstBytes = pic.constData();
                // shared stays true only while each row's picture has the first row's data pointer
                // and equal bytes, meaning one copy serves all rows.
                shared = shared && pic.constData() == firstBytes && pic == picture;
                const QVector<QVariant> values = q.currentValues();
                QCOMPARE(values.size(), 2);
                QCOMPARE(values[0].toInt(), rows);
                // currentValues hands back the same bytes buffer as the field.
                QVERIFY(values[1].toByteArray().constData() == pic.constData());
                // At row 10 a second statement runs on the same connection while the read is still
                // open; the walk must carry on unchanged.
                if (rows == 10) // another statement while the read is open
                    QCOMPARE(m_db.open(QStringLiteral("SELECT COUNT(*) FROM #Rows")).rows.size(), 1);
            }
            QCOMPARE(rows, 5000);
            // Past the last row there is no current row, so no values come back.
            QVERIFY(q.currentValues().isEmpty()); // past the last row
            QCOMPARE(q.recordCount(), 5000);
            QVERIFY(shared);
            if (forward) {
                // A forward-only read cannot step back, so prior and setRecNo(1) both throw.
                QVERIFY_THROWS_EXCEPTION(SqlError, q.prior());
                QVERIFY_THROWS_EXCEPTION(SqlError, q.setRecNo(1));
            }
            q.close();
        }
        m_db.execute(QStringLiteral("DROP TABLE #Rows"));
    }

    void forwardOnlyEdges()
    {
        Query q(&m_db);
        q.setForwardOnly(true);
        q.setSql(QStringLiteral("SELECT Code FROM Detl WHERE Code = 'none'"));
        q.open();
        QVERIFY(q.eof());
        QCOMPARE(q.recordCount(), 0);
        // Even with no rows the column names are known, and the field reads as null.
        QCOMPARE(q.fieldNames(), QStringList{QStringLiteral("Code")});
        QVERIFY(q.fieldByName(QStringLiteral("Code")).isNull());

        // A batch cannot be read forward by the engine: it comes whole.
        q.setSql(QStringLiteral("SELECT 1 AS A; SELECT Code FROM Detl ORDER BY Code"));
        // Of the two statements, the rows come from the second SELECT: A100, then B200.
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("Code")).asString(), QStringLiteral("A100"));
        q.next();
        QCOMPARE(q.fieldByName(QStringLiteral("Code")).asString(), QStringLiteral("B200"));

        // The link going away ends the read with an error, not a crash.
        Connection other(QStringLiteral("other"));
        SqlTestSupport::connect(other, m_dir.path(), QStringLiteral("main"));
        Query r(&other);
        r.setForwardOnly(true);
        r.setSql(QStringLiteral("SELECT Code FROM Detl ORDER BY Code"));
        r.open();
        // The connection closes while the forward-only read is still open; the next step must
        // throw SqlError.
        other.disconnect();
        QVERIFY_THROWS_EXCEPTION(SqlError, r.next());
    }

    void emptyResult()
    {
        Query q(&m_db);
        q.setSql(QStringLiteral("SELECT * FROM Detl WHERE Code = 'none'"));
        q.open();
        QVERIFY(q.isActive());
        QVERIFY(q.eof());
        QCOMPARE(q.recordCount(), 0);
        QVERIFY(q.fieldByName(QStringLiteral("Qty")).isNull());
        // A null field reads as 0.0 through asFloat.
        QCOMPARE(q.fieldByName(QStringLiteral("Qty")).asFloat(), 0.0);
    }

    void typedReads_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");

        // The REAL value 3.0 reads as the text "3", with no decimal part.
        QTest::newRow("whole float") << "Qty" << false << "3" << 3.0;
        QTest::newRow("integer") << "Units" << false << "4" << 4.0;
        QTest::newRow("null text") << "Note" << true << "" << 0.0;
        QTest::newRow("null picture") << "Pic" << true << "" << 0.0;
    }

    void typedReads()
    {
        QFETCH(QString, field);
        QFETCH(bool, isNull);
        QFETCH(QString, text);
        QFETCH(double, number);
        Query q(&m_db);
        q.setSql(QStringLiteral("SELECT * FROM Detl WHERE Code = 'A100'"));
        q.open();
        const Field f = q.fieldByName(field);
        QCOMPARE(f.isNull(), isNull);
        QCOMPARE(f.asString(), text);
        QCOMPARE(f.asFloat(), number);
        // asInteger must agree with asFloat cut to int: 3, 4, 0 and 0 across the rows.
        QCOMPARE(f.asInteger(), int(number));
    }

    void numberFromText()
    {
        Query q(&m_db);
        q.setSql(QStringLiteral("SELECT Note, Code, Qty FROM Detl WHERE Code = 'B200'"));
        q.open();
        // Note holds the text '12', which asInteger parses. Code holds 'B200', which is no number,
        // so it throws below.
        QCOMPARE(q.fieldByName(QStringLiteral("Note")).asInteger(), 12);
        QCOMPARE(q.fieldByName(QStringLiteral("Qty")).asString(), QStringLiteral("2.5"));
        QCOMPARE(q.fieldByName(QStringLiteral("Qty")).asInteger(), 2); // half to even
        QVERIFY_THROWS_EXCEPTION(SqlError, q.fieldByName(QStringLiteral("Code")).asInteger());
        // fieldByName throws on an unknown name, while findField returns a null field.
        QVERIFY_THROWS_EXCEPTION(SqlError, q.fieldByName(QStringLiteral("Nothing")));
        QVERIFY(q.findField(QStringLiteral("Nothing")).isNull());
    }

    void repeatedNames()
    {
        Query q(&m_db);
        q.setSql(
            QStringLiteral("SELECT T0.*, T1.Barcode FROM Detl T0 INNER JOIN Master T1 ON T1.Code = "
                           "T0.Code ORDER BY T0.Code"));
        q.open();
        // The second Barcode column is renamed Barcode_1. The plain name keeps the first column
        // (Detl's GRV-A), and Barcode_1 holds Master's ITEM-A.
        QCOMPARE(q.fieldNames(),
                 (QStringList{"Code", "Barcode", "Qty", "Units", "Note", "Pic", "Barcode_1"}));
        QCOMPARE(q.fieldByName(QStringLiteral("BARCODE")).asString(), QStringLiteral("GRV-A"));
        QCOMPARE(q.fieldByName(QStringLiteral("Barcode_1")).asString(), QStringLiteral("ITEM-A"));
    }

    void parameters()
    {
        Query q(&m_db);
        q.setSql(QStringLiteral("SELECT Code FROM Detl WHERE Code = :code OR Note = ':code'"));
        // code is listed once: the ':code' inside quotes is text, not a marker.
        QCOMPARE(q.paramNames(), QStringList{QStringLiteral("code")});
        // Parameter names match in any case. recordCount of 1 shows that only the unquoted marker
        // was bound.
        q.setParam(QStringLiteral("CODE"), QStringLiteral("b200"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        // Setting a parameter the text does not contain throws.
        QVERIFY_THROWS_EXCEPTION(SqlError, q.setParam(QStringLiteral("other"), 1));

        // Without marker checking the text goes as it stands.
        Query plain(&m_db, false);
        plain.setSql(QStringLiteral("SELECT ':code' AS T"));
        QVERIFY(plain.paramNames().isEmpty());
        plain.open();
        // The quoted ':code' comes back as written.
        QCOMPARE(plain.fieldByName(QStringLiteral("T")).asString(), QStringLiteral(":code"));
    }

    void quoteInAValue()
    {
        Query q(&m_db);
        // The doubled quotes stand for single quotes. The semicolon inside the value and the
        // trailing ' ;' with CRLF must not split the statement, so exactly one row is inserted.
        q.setSql(QStringLiteral("INSERT INTO Master VALUES ('Q''1;2', 'O''Brien') ;\r\n"));
        q.execute();
        QCOMPARE(q.rowsAffected(), 1);
        QCOMPARE(SqlTestSupport::rows(
                     m_db, QStringLiteral("SELECT Barcode FROM Master WHERE Code = 'q''1;2'")),
                 QStringLiteral("O'Brien"));
    }

    void notConnected()
    {
        Connection closed(QStringLiteral("closed"));
        Query q(&closed);
        q.setSql(QStringLiteral("SELECT 1"));
        // A connection that was never opened, and a query with no connection, both throw on open.
        QVERIFY_THROWS_EXCEPTION(SqlError, q.open());
        Query none;
        none.setSql(QStringLiteral("SELECT 1"));
        QVERIFY_THROWS_EXCEPTION(SqlError, none.open());
    }
};

QTEST_GUILESS_MAIN(tst_Query)
#include "tst_Query.moc"
