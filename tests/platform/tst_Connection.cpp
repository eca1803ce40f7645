// Sessions, transactions, batches and lost links.
#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionString.h"
#include "platform/sql/Query.h"
#include "platform/sql/RowWriter.h"
#include "platform/sql/SqlText.h"
#include "tests/support/FailingDisk.h"
#include "tests/support/SqlTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace sqlsrv;

namespace
{

// A picture as a label run sets it, more than a row's worth of bytes.
QByteArray pictureBytes()
{
    // The result is 8 + 700 + 1 = 709 bytes and ends in a NUL. picturesInExpressions expects
    // DATALENGTH to report all 709, so every byte, the trailing NUL included, must survive being
    // stored and read back.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(700, 'p') + QByteArray(1, '\0');
}

// Every database made by fresh starts from this schema: one table Item holding the single row
// ('A', 1). The count, IF, batch and failover tests read that row back as "1", "found A" and
// "A|1".
const char *const kSchema = "CREATE TABLE Item (Code TEXT COLLATE MSSQL_CI, Qty INTEGER);"
                            "INSERT INTO Item VALUES ('A', 1);";

} // namespace

class tst_Connection : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Connects `c` to a database of its own for the running test and data row.
    void fresh(Connection &c)
    {
        // The name joins the test function with the ASCII letters and digits of the data tag. For
        // example, "quoting" with the tag "inner blank" gives "quotinginnerblank", so rows whose
        // tags differ in those characters get different databases.
        QString database = QString::fromLatin1(QTest::currentTestFunction());
        for (const QChar ch : QString::fromUtf8(QTest::currentDataTag()))
            if (ch.isLetterOrNumber() && ch.unicode() < 128)
                database += ch;
        // The database is made under m_dir, which QTemporaryDir removes with the test object, and
        // is built from kSchema before the connection opens it.
        SqlTestSupport::createDatabase(m_dir.path(), database, QString::fromUtf8(kSchema));
        SqlTestSupport::connect(c, m_dir.path(), database);
    }

private slots:
    // A write the file system refuses is told in words, not as an engine's
    // "disk I/O error".
    void refusedWriteInWords()
    {
        // The default action of SIGXFSZ ends the process. Ignoring it lets a write past the file
        // size limit fail with an error that the connection can report.
        std::signal(SIGXFSZ, SIG_IGN); // as the program does
        Connection c;
        fresh(c);
        QString error;
        {
            // The 64 KiB limit holds only inside this block. The bound text of 1,048,576
            // characters cannot fit under it, and leaving the block lifts the limit before the
            // count below runs.
            TestSupport::FileSizeLimit limit(64 * 1024);
            try {
                c.execute(QStringLiteral("INSERT INTO Item ( Code, Qty ) VALUES ( :code, 1 )"),
                          {{QStringLiteral("code"), QString(1024 * 1024, QLatin1Char('x'))}});
            } catch (const SqlError &e) {
                error = e.message();
            }
        }
        QCOMPARE(error,
                 QStringLiteral("The file is too large: the size limit for files was reached."));
        // The refused insert leaves the table as kSchema made it, so the count is 1, and the
        // connection still answers after the failure.
        QCOMPARE(c.open(QStringLiteral("SELECT COUNT(*) FROM Item")).rows.first().first().toInt(),
                 1);
    }

    // A value with no semicolon, quote or outer blank stays bare, even with an inner blank or an
    // equals sign. A semicolon or a single quote brings double quotes. A double quote alone brings
    // single quotes.
    void quoting_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("quoted");

        QTest::newRow("plain") << "secret"
                               << "secret";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("inner blank") << "my pass"
                                     << "my pass";
        QTest::newRow("equals sign") << "a=b"
                                     << "a=b";
        QTest::newRow("semicolon") << "a;b"
                                   << "\"a;b\"";
        QTest::newRow("double quote") << "a\"b"
                                      << "'a\"b'";
        QTest::newRow("single quote") << "it's"
                                      << "\"it's\"";
        // With both kinds of quote, the value is wrapped in double quotes and its inner double
        // quote is doubled, so a'b"c becomes "a'b""c".
        QTest::newRow("both quotes") << "a'b\"c"
                                     << "\"a'b\"\"c\"";
        // A leading blank also forces quotes, and the parse in quoting must give back " pw" with
        // its blank.
        QTest::newRow("outer blank") << " pw"
                                     << "\" pw\"";
    }

    void quoting()
    {
        QFETCH(QString, value);
        QFETCH(QString, quoted);
        // The quoted form must first match the table. It is then set as the Password between two
        // other keys and parsed back, so the parser must be able to read what the quoting writes.
        QCOMPARE(quoteConnectionValue(value), quoted);
        const QString text =
            QStringLiteral("Server=s;Password=") + quoted + QStringLiteral(";Login Prompt=False;");
        const auto pairs = parseConnectionString(text);
        // The key is asked for as "password" though it is written "Password", so the lookup
        // ignores case. "Login Prompt" still reading "False" shows the quoted value ended in the
        // right place; for example, "a;b" did not swallow the next pair.
        QCOMPARE(connectionValue(pairs, QStringLiteral("password")), value);
        QCOMPARE(connectionValue(pairs, QStringLiteral("Login Prompt")), QStringLiteral("False"));
    }

    // A server text of the form "host, port" splits into SERVER and PORT with the blank dropped. A
    // bare host gets PORT=1433. A name with a backslash instance gets no PORT at all.
    void odbcText_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");

        QTest::newRow("default port") << "tillsrv"
                                      << "pw"
                                      << "DRIVER={FreeTDS};Timeout=30;SERVER=tillsrv;PORT=1433;DATABASE=TILL;"
                                         "UID=sa;PWD=pw;TDS_Version=7.4";
        QTest::newRow("host and port")
            << "10.0.0.5, 1500"
            << "pw"
            << "DRIVER={FreeTDS};Timeout=30;SERVER=10.0.0.5;PORT=1500;DATABASE=TILL;"
               "UID=sa;PWD=pw;TDS_Version=7.4";
        QTest::newRow("named instance")
            << "tillsrv\\SQLEXPRESS"
            << "pw"
            << "DRIVER={FreeTDS};Timeout=30;SERVER=tillsrv\\SQLEXPRESS;DATABASE=TILL;"
               "UID=sa;PWD=pw;TDS_Version=7.4";
        // A password holding ';' or '}' is wrapped in braces and each '}' is doubled, so a;b}c
        // becomes {a;b}}c}. The plain "pw" of the other rows stays bare.
        QTest::newRow("semicolon and brace in the password")
            << "tillsrv"
            << "a;b}c"
            << "DRIVER={FreeTDS};Timeout=30;SERVER=tillsrv;PORT=1433;DATABASE=TILL;UID=sa;PWD={a;b}}c};"
               "TDS_Version=7.4";
    }

    void odbcText()
    {
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        // The database TILL and the user sa are the same for every row, so only the server and
        // password parts of the text vary.
        QCOMPARE(odbcConnectionText(server, QStringLiteral("TILL"), QStringLiteral("sa"), password),
                 expected);
    }

    // Bound texts arrive whole, also with a NUL inside; a text too long for its
    // column is refused.
    void boundTexts_data()
    {
        QTest::addColumn<QString>("text");
        // The four texts cover an apostrophe, a null string, three characters with a NUL in the
        // middle, and characters beyond Latin-1. All of them fit the seven-character column.
        QTest::newRow("plain") << QStringLiteral("O'Brien");
        QTest::newRow("empty") << QString();
        QTest::newRow("NUL inside") << QString::fromUtf16(u"a\0b", 3);
        QTest::newRow("outside Latin-1") << QStringLiteral("caf\u00e9 \u20ac5");
    }
    void boundTexts()
    {
        QFETCH(QString, text);
        Connection c(QStringLiteral("bound"));
        fresh(c);
        // The #B table has a seven-character Code column. Each data row writes one text and reads
        // it back through the same connection.
        c.execute(QStringLiteral("CREATE TABLE [dbo].[#B] ([RecID]                  int "
                                 "IDENTITY(1, 1) NOT NULL, [Code]  nvarchar(7) NOT NULL )"));
        c.execute(QStringLiteral("INSERT INTO #B ( [Code] ) VALUES ( :code )"),
                  {{QStringLiteral("code"), text}});
        const ResultSet r = c.open(QStringLiteral("SELECT Code FROM #B"));
        // Exactly one row, with a text equal to the bound one, shows that nothing was cut or
        // changed on the way in or out.
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows.first().first().toString(), text);
        if (text.contains(QChar(0)))
            return; // the engine counts characters up to a NUL
        // Eight extra characters make even the empty text 8 long, one over the width of 7, so
        // every row that reaches this point must be refused.
        QVERIFY_THROWS_EXCEPTION(
            SqlError, c.execute(QStringLiteral("INSERT INTO #B ( [Code] ) VALUES ( :code )"),
                                {{QStringLiteral("code"), text + QStringLiteral("12345678")}}));
    }

    // Many texts of one statement, a name used twice among them, each value
    // arriving in its own column, also when the kept statement runs again
    // with other values.
    void boundTextsOfOneStatement()
    {
        Connection c(QStringLiteral("many"));
        fresh(c);
        c.execute(QStringLiteral("CREATE TABLE [dbo].[#M] ([RecID] int IDENTITY(1, 1) NOT NULL, "
                                 "[A] nvarchar(20), [B] nvarchar(20), [C] nvarchar(20), "
                                 "[D] float DEFAULT 0 NOT NULL)"));
        // The text uses :a twice in the first tuple and :c twice in the second, with :d in both.
        // Four names therefore feed eight markers, and each execute inserts two rows.
        const QString insert = QStringLiteral("INSERT INTO #M ( [A], [B], [C], [D] ) VALUES "
                                              "( :a, :b, :a, :d ), ( :b, :c, :c, :d )");
        // The second run changes every value and moves the null text from c to b, so a value left
        // over from the first run would show up in the compares.
        const QList<QStringList> values{
            {QStringLiteral("first"), QStringLiteral("caf\u00e9 \u20ac5"), QString()},
            {QStringLiteral("x"), QString(), QStringLiteral("O'Brien")}};
        // Both runs use the same insert text, so the second execute runs on whatever the
        // connection kept from the first.
        for (const QStringList &v : values)
            c.execute(insert, {{QStringLiteral("a"), v[0]},
                               {QStringLiteral("b"), v[1]},
                               {QStringLiteral("c"), v[2]},
                               {QStringLiteral("d"), QStringLiteral("1.5")}});
        const ResultSet r = c.open(QStringLiteral("SELECT A, B, C, D FROM #M ORDER BY RecID"));
        QCOMPARE(r.rows.size(), 4);
        // Run k wrote rows 2k and 2k+1. The first holds a, b, a and the second holds b, c, c, as
        // laid out in VALUES. D, bound as the text "1.5", reads back as the number 1.5.
        for (int k = 0; k < values.size(); ++k) {
            const QStringList &v = values[k];
            const QVector<QVariant> &one = r.rows[2 * k], &two = r.rows[2 * k + 1];
            QCOMPARE(one[0].toString(), v[0]);
            QCOMPARE(one[1].toString(), v[1]);
            QCOMPARE(one[2].toString(), v[0]);
            QCOMPARE(two[0].toString(), v[1]);
            QCOMPARE(two[1].toString(), v[2]);
            QCOMPARE(two[2].toString(), v[2]);
            QCOMPARE(one[3].toDouble(), 1.5);
        }
        // A marker's look-alike in a literal or a comment is none; names
        // match without regard to case.
        c.execute(QStringLiteral("DELETE FROM #M"));
        c.execute(QStringLiteral("INSERT INTO #M ( [A], [B], [C], [D] ) VALUES "
                                 "( ':a', :B, /* :c */ :a, :d ) -- :d"),
                  {{QStringLiteral("a"), QStringLiteral("one")},
                   {QStringLiteral("b"), QStringLiteral("two")},
                   {QStringLiteral("d"), 2.5}});
        QCOMPARE(SqlTestSupport::rows(c, QStringLiteral("SELECT A, B, C, D FROM #M")),
                 QStringLiteral(":a|two|one|2.5"));
    }

    // Values given by position land where their marker names first appear in
    // the text as written (the translation moves TOP to the end), of their
    // own type, also when a value repeats, changes or turns null between
    // runs, and when the same text runs with named parameters in between.
    void valuesByPosition()
    {
        Connection c(QStringLiteral("values"));
        fresh(c);
        c.execute(QStringLiteral("CREATE TABLE [dbo].[#V] ([RecID] int IDENTITY(1, 1) NOT NULL, "
                                 "[Code] nvarchar(7) NOT NULL, [Name] nvarchar(20), [Qty] int, "
                                 "[Price] float, [Pic] Image)"));
        // The markers first appear in the order code, name, qty, price, pic, other, with other
        // showing only in the second tuple. Positions 0 to 5 in the Values below follow that
        // order.
        const QString insert =
            QStringLiteral("INSERT INTO #V ( [Code], [Name], [Qty], [Price], [Pic] ) VALUES "
                           "( :code, :name, :qty, :price, :pic ), ( :code, :other, :qty, :price, :pic )");
        // The picture is 301 bytes, the last one a NUL.
        const QByteArray picture = QByteArray(300, 'p') + QByteArray(1, '\0');
        struct Round {
            QString code, name, other;
            QVariant qty, price;
            QByteArray pic;
            bool named;
        };
        // Round two repeats round one with other turned null. Round three has a null qty, the
        // price as the text "1.25", an empty picture and a name holding a NUL. Round four binds by
        // name, and round five goes back to positions with the same insert text.
        const QList<Round> rounds{
            {QStringLiteral("A1"), QStringLiteral("caf\u00e9"), QStringLiteral("\u20ac5"), 3, 2.5,
             picture, false},
            {QStringLiteral("A1"), QStringLiteral("caf\u00e9"), QString(), 3, 2.5, picture, false},
            {QStringLiteral("B2"), QString::fromUtf16(u"a\0b", 3), QStringLiteral("x"), QVariant(),
             QStringLiteral("1.25"), QByteArray("", 0), false},
            {QStringLiteral("C3"), QStringLiteral("named"), QStringLiteral("y"), 7, 4.0, picture, true},
            {QStringLiteral("C3"), QStringLiteral("caf\u00e9"), QStringLiteral("y"), 7, 4.0, picture,
             false},
        };
        QStringList expected;
        for (const Round &r : rounds) {
            if (r.named) {
                c.execute(insert, {{QStringLiteral("code"), r.code},
                                   {QStringLiteral("name"), r.name},
                                   {QStringLiteral("qty"), r.qty},
                                   {QStringLiteral("price"), r.price},
                                   {QStringLiteral("pic"), r.pic},
                                   {QStringLiteral("other"), r.other}});
            } else {
                Values v(6);
                v.setText(0, QLatin1StringView(r.code.toLatin1()));
                // A Latin-1 text may be given in place, accents and NUL included.
                const QByteArray latin1 = r.name.toLatin1();
                // A text survives Latin-1 only if converting it back gives the same string. In
                // that case it may be passed as a view of the Latin-1 bytes; otherwise it is
                // passed as a full text.
                if (QString::fromLatin1(latin1) == r.name)
                    v.setTextView(1, QLatin1StringView(latin1));
                else
                    v.setText(1, r.name);
                if (r.qty.isValid())
                    v.setInteger(2, r.qty.toInt());
                else
                    v.setNull(2);
                if (r.price.typeId() == QMetaType::QString)
                    v.setText(3, r.price.toString());
                else
                    v.setDouble(3, r.price.toDouble());
                v.setBytes(4, r.pic);
                v.setText(5, r.other);
                c.execute(insert, v);
            }
            // Each round expects two rows that differ only in Name, because VALUES repeats code,
            // qty, price and pic. The picture is compared by its size, 301 or 0.
            const QString qty = r.qty.isValid() ? r.qty.toString() : QStringLiteral("NULL");
            const QString price = QString::number(r.price.toDouble());
            const QString pic = QString::number(r.pic.size());
            expected << QStringList{r.code, r.name, qty, price, pic}.join(u'|')
                     << QStringList{r.code, r.other, qty, price, pic}.join(u'|');
        }
        const ResultSet rows = c.open(QStringLiteral("SELECT Code, Name, Qty, Price, Pic FROM #V ORDER BY RecID"));
        QStringList got;
        // A null Qty reads back null and is written "NULL", the same spelling the expected list
        // uses.
        for (const QVector<QVariant> &row : rows.rows)
            got << QStringList{row[0].toString(), row[1].toString(),
                               row[2].isNull() ? QStringLiteral("NULL") : row[2].toString(),
                               QString::number(row[3].toDouble()),
                               QString::number(row[4].toByteArray().size())}
                       .join(u'|');
        QCOMPARE(got, expected);
        // Beyond the sizes, the first row's picture must equal all 301 bytes, the trailing NUL
        // included.
        QCOMPARE(rows.rows[0][4].toByteArray(), picture);

        // TOP (:n) goes to the end of the engine's text.
        Values top(2);
        // :n is written first, so position 0 is the row count 1 and position 1 is the name.
        // Several rows pass Name <> 'x', and TOP cuts them to one.
        top.setInteger(0, 1);
        top.setText(1, QStringLiteral("x"));
        QCOMPARE(c.execute(QStringLiteral("SELECT TOP (:n) Code FROM #V WHERE Name <> :name ORDER BY RecID"), top)
                     .rows.size(),
                 1);

        // A wrong count, a text too long for its column and a text that is
        // no number fail the statement, and keep none of its rows.
        QVERIFY_THROWS_EXCEPTION(SqlError, c.execute(insert, Values(5)));
        // All six positions get "1", which the int and float columns accept. Only position 5,
        // other, is then made 21 characters, one over its nvarchar(20).
        Values bad(6);
        for (int i = 0; i < 6; ++i)
            bad.setText(i, QStringLiteral("1"));
        bad.setText(5, QString(21, u'x'));
        try {
            c.execute(insert, bad);
            QFAIL("a text longer than its column was kept");
        } catch (const SqlError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("would be truncated")), qPrintable(e.message()));
        }
        bad.setText(5, QStringLiteral("fits"));
        // With other back within its width, the price text "1,5x" cannot become a number, so this
        // statement fails for a reason of its own.
        bad.setText(3, QStringLiteral("1,5x"));
        QVERIFY_THROWS_EXCEPTION(SqlError, c.execute(insert, bad));
        // Five rounds of two rows kept ten, and the count must still be ten after the three
        // refused statements.
        QCOMPARE(SqlTestSupport::rows(c, QStringLiteral("SELECT COUNT(*) FROM #V")),
                 QString::number(expected.size()));
    }

    // Texts of an insert by position are refused or kept exactly as the same
    // texts given by name, also right after a text that fitted.
    void measuredTexts_data()
    {
        QTest::addColumn<QStringList>("texts"); // Code (4), Name (5), Size (3)
        QTest::addColumn<QString>("refused");   // the column named, or empty
        // The widths are Code 4, Name 5 and Size 3. "Anna " is five characters with its blank, so
        // it sits exactly at the width.
        QTest::newRow("at their widths") << QStringList{"ABCD", "Anna ", "XL"} << "";
        QTest::newRow("a later column too long") << QStringList{"AB", "Anna", "XXXL"}
                                                  << "Size, Colour";
        // "AB   " and "Anna        " run over their widths only by trailing blanks, which are cut,
        // so the row is kept.
        QTest::newRow("trailing blanks") << QStringList{"AB   ", "Anna        ", "S"} << "";
        QTest::newRow("accented: n characters")
            << QStringList{QStringLiteral("\u00d1o\u00f1o"), QStringLiteral("\u00d1and\u00fa"), "S"}
            << "";
        // "Ñandúé" is six characters against five. The five-character row above, with the same
        // letters and more bytes than characters, fits, so only characters count.
        QTest::newRow("accented: n + 1 characters")
            << QStringList{"AB", QStringLiteral("\u00d1and\u00fa\u00e9"), "S"} << "Name";
        QTest::newRow("beyond Latin-1: n characters")
            << QStringList{QStringLiteral("\u65e5\u672c"), QStringLiteral("\u65e5\u672c\u8a9e\u306e\u672c"), "S"}
            << "";
        // Five characters beyond Latin-1 in the four-wide Code are refused, while the
        // five-character name of the row above fits Name.
        QTest::newRow("beyond Latin-1: n + 1 characters")
            << QStringList{QStringLiteral("\u65e5\u672c\u8a9e\u306e\u672c"), "x", "S"} << "Code";
        // Nine units including the NUL are over Name's five, so here the NUL does not end the
        // count.
        QTest::newRow("NUL inside, counted") << QStringList{"AB", QString::fromUtf16(u"ab\0cdefgh", 9), "S"}
                                    << "Name";
    }
    void measuredTexts()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, refused);
        // The column [Size, Colour] has a comma in its name, and the refusal must name it whole,
        // as the "a later column too long" row expects.
        const QString insert = QStringLiteral(
            "INSERT INTO #L ( [Code], [Name], [Size, Colour], [Qty] ) VALUES "
            "( :code, :name, :size, 1 ), ( :code, :name, :size, 2 )");
        QStringList outcomes;
        // Each mode gets a new Connection with its own #L, so the named and positional outcomes
        // are built separately and compared afterwards.
        for (const bool positional : {false, true}) {
            Connection c(QStringLiteral("measured"));
            fresh(c);
            c.execute(QStringLiteral("CREATE TABLE [dbo].[#L] ([RecID] int IDENTITY(1, 1) NOT NULL, "
                                     "[Code] nvarchar(4) NOT NULL, [Name] nvarchar(5), "
                                     "[Size, Colour] nvarchar(3), [Qty] int)"));
            QString refusal;
            // The fitting row runs first, so a refusal can only come from the data row, and
            // refusal stays empty when both rows fit.
            for (const QStringList &row : {QStringList{"AB", "Anna", "S"}, texts}) {
                try {
                    if (positional) {
                        Values v(3);
                        for (int i = 0; i < 3; ++i)
                            v.setText(i, row.at(i));
                        c.execute(insert, v);
                    } else {
                        c.execute(insert, {{QStringLiteral("code"), row.at(0)},
                                           {QStringLiteral("name"), row.at(1)},
                                           {QStringLiteral("size"), row.at(2)}});
                    }
                } catch (const SqlError &e) {
                    refusal = e.message();
                }
            }
            // Each outcome is the message, " / " and the row count. The count is 4 when both
            // statements kept their two rows, and 2 when the data row's statement was refused
            // whole.
            outcomes << refusal + QStringLiteral(" / ") +
                            SqlTestSupport::rows(c, QStringLiteral("SELECT COUNT(*) FROM #L"));
        }
        // Named and positional binding must agree before either one is checked against the
        // expected text.
        QCOMPARE(outcomes.at(1), outcomes.at(0));
        const QString expected =
            refused.isEmpty()
                ? QStringLiteral(" / 4")
                : QStringLiteral("String or binary data would be truncated in table '#L', "
                                 "column '%1'. / 2")
                      .arg(refused);
        QCOMPARE(outcomes.at(1), expected);
    }

    // Pictures set into a #table come back whole and in their own rows, read
    // all at once or row by row, also after a picture is set again, through an
    // alias, next to a picture kept in the row itself and after the table is
    // dropped and made again.
    void picturesOfATempTable()
    {
        Connection c(QStringLiteral("pictures"));
        fresh(c);
        const QString create =
            QStringLiteral("CREATE TABLE [dbo].[#P] ([RecID] int IDENTITY(1, 1) NOT NULL, "
                           "[Code] nvarchar(5) NOT NULL, [Small] Image, [Large] Image)");
        // small is 600 bytes. large is 1901 bytes ending in a NUL. other differs from large only
        // at byte 5. tiny is six bytes.
        const QByteArray small(600, 's'), large = QByteArray(1900, 'L') + QByteArray(1, '\0');
        QByteArray other = large;
        other[5] = 'x';
        const QByteArray tiny("GIF89a", 6);
        // Both rounds use the same connection. The second runs after #P is dropped and made again,
        // with other changed, so a picture carried over from round one would not match.
        for (int round = 0; round < 2; ++round) {
            c.execute(create);
            // Rows start with Small null and Large an empty picture. Row C keeps that empty Large
            // to the end.
            for (const char *code : {"A", "B", "C"})
                c.execute(QStringLiteral("INSERT INTO #P ( [Code], [Small], [Large] ) VALUES "
                                         "( :code, :small, :large )"),
                          {{QStringLiteral("code"), QString::fromLatin1(code)},
                           {QStringLiteral("small"), QString()},
                           {QStringLiteral("large"), QByteArray("", 0)}});
            // Inside the transaction, every row's Small becomes small. A and B get other, then A
            // alone is overwritten with large, so the second update of a column must replace the
            // first.
            c.startTransaction();
            c.execute(QStringLiteral("UPDATE #P SET Small = :img"),
                      {{QStringLiteral("img"), small}});
            c.execute(QStringLiteral("UPDATE #P SET  Large = :imgBlob WHERE Code <> 'C'"),
                      {{QStringLiteral("imgBlob"), other}});
            c.execute(QStringLiteral("UPDATE #P SET Large = :imgBlob WHERE Code = 'A'"),
                      {{QStringLiteral("imgBlob"), large}});
            c.commit();
            // After the commit, only B's Small becomes the six-byte tiny.
            c.execute(QStringLiteral("UPDATE #P SET [Small] = :s WHERE Code = 'B'"),
                      {{QStringLiteral("s"), tiny}});

            // The columns come back as Code, S, then T0.* as RecID, Code, Small, Large. Indexes 1
            // and 4 therefore both read Small, and index 5 reads Large.
            const ResultSet r =
                c.open(QStringLiteral("SELECT T0.Code, T0.Small AS S, T0.* FROM #P T0 "
                                      "ORDER BY T0.Code"));
            QCOMPARE(r.rows.size(), 3);
            // In code order the expected values are: A small and large, B tiny and other, C small
            // and empty.
            const QList<QByteArray> smalls{small, tiny, small};
            const QList<QByteArray> larges{large, other, QByteArray("")};
            for (int k = 0; k < 3; ++k) {
                QCOMPARE(r.rows[k][1].toByteArray(), smalls[k]);
                QCOMPARE(r.rows[k][4].toByteArray(), smalls[k]);
                QCOMPARE(r.rows[k][5].toByteArray(), larges[k]);
                // Even C's empty picture must come back typed as a byte array.
                QCOMPARE(r.rows[k][5].typeId(), int(QMetaType::QByteArray));
            }
            // The forward reader gives Large one row at a time. It must return the same three
            // pictures in code order and then report no fourth row.
            const auto reader = c.openForward(QStringLiteral("SELECT Large FROM #P ORDER BY Code"));
            QVector<QVariant> row;
            for (int k = 0; k < 3; ++k) {
                QVERIFY(reader->next(row));
                QCOMPARE(row[0].toByteArray(), larges[k]);
            }
            QVERIFY(!reader->next(row));
            c.execute(QStringLiteral("IF OBJECT_ID('tempdb..#P') IS NOT NULL  DROP TABLE #P"));
            // Swapping bytes 5 and 6 turns 'x','L' into 'L','x', so round two's other differs from
            // round one's while keeping the same size.
            std::swap(other[5], other[6]);
        }
    }

    // A picture in a #table is a value like any other: every expression over
    // its column sees the picture itself.
    void picturesInExpressions_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QVariant>("expected");
        // Img and Img3 hold this 709-byte picture and Img2 is null, so each expression must reach
        // the picture through the column or past the null.
        const QByteArray picture = pictureBytes();
        QTest::newRow("the column") << "SELECT Img FROM #P" << QVariant(picture);
        QTest::newRow("ISNULL over a picture") << "SELECT ISNULL(Img, Img2) FROM #P"
                                               << QVariant(picture);
        QTest::newRow("ISNULL over a null") << "SELECT ISNULL(Img2, Img) FROM #P"
                                            << QVariant(picture);
        QTest::newRow("CASE") << "SELECT CASE WHEN Img IS NULL THEN Img2 ELSE Img END FROM #P"
                              << QVariant(picture);
        // The count is 1 only if the stored bytes match a bound copy, or Img3's separately set
        // copy, in full.
        QTest::newRow("= a bound picture") << "SELECT COUNT(*) FROM #P WHERE Img = :img"
                                           << QVariant(qlonglong(1));
        QTest::newRow("= another column") << "SELECT COUNT(*) FROM #P WHERE Img = Img3"
                                          << QVariant(qlonglong(1));
        QTest::newRow("DATALENGTH") << "SELECT DATALENGTH(Img) FROM #P"
                                    << QVariant(qlonglong(picture.size()));
        // DATALENGTH of the null Img2 is null, given here as an invalid QVariant.
        QTest::newRow("DATALENGTH of a null") << "SELECT DATALENGTH(Img2) FROM #P" << QVariant();
    }
    void picturesInExpressions()
    {
        QFETCH(QString, select);
        QFETCH(QVariant, expected);
        Connection c(QStringLiteral("pictures"));
        fresh(c);
        c.execute(QStringLiteral("CREATE TABLE [dbo].[#P] ([RecID] int IDENTITY(1, 1) NOT NULL, "
                                 "[Code] nvarchar(5) NOT NULL, [Img] Image, [Img2] Image, "
                                 "[Img3] Image)"));
        // There is a single row A, with Img2 null and Img and Img3 not yet set.
        c.execute(QStringLiteral("INSERT INTO #P ( [Code], [Img2] ) VALUES ( 'A', NULL )"));
        // Set as the print run sets its pictures, the same one twice.
        c.execute(QStringLiteral("UPDATE #P SET Img = :imgBlob"),
                  {{QStringLiteral("imgBlob"), pictureBytes()}});
        c.execute(QStringLiteral("UPDATE #P SET Img3 = :imgBlob"),
                  {{QStringLiteral("imgBlob"), pictureBytes()}});
        // Only the "= a bound picture" text holds a ':', so only that row binds img. The others
        // run without parameters.
        const Params params = select.contains(u':')
                                  ? Params{{QStringLiteral("img"), pictureBytes()}}
                                  : Params();
        const ResultSet r = c.open(select, params);
        QCOMPARE(r.rows.size(), 1);
        const QVariant got = r.rows[0][0];
        // Null-ness is checked on its own, so the DATALENGTH-of-null row passes on any null
        // result. Values are compared only when one is expected.
        QCOMPARE(got.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(got, expected);
    }

    // Markers are found in the text as the server finds them: ":name"
    // outside literals and comments, names without regard to case, one value
    // for every use of a name. A marker of another form, or one without a
    // value, refuses the statement with a clear message.
    void markers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names"); // given, each with the value "v<name>"
        QTest::addColumn<QString>("expected");  // the row, or the refusal
        // Each given name n is bound to the text "vn", so "va|vb" means a and then b came back in
        // marker order.
        QTest::newRow("named") << "SELECT :a, :b" << QStringList{"a", "b"} << "va|vb";
        QTest::newRow("repeated, any case") << "SELECT :a, :B, :A" << QStringList{"a", "b"}
                                            << "va|vb|va";
        QTest::newRow("in a literal or a comment") << "SELECT ':a', :b /* :c */ -- :d"
                                                   << QStringList{"b"} << ":a|vb";
        QTest::newRow("in a nested comment") << "SELECT :a /* x /* y */ :b, ? */"
                                             << QStringList{"a"} << "va";
        QTest::newRow("anonymous") << "SELECT ?" << QStringList{}
                                   << "The statement holds the parameter marker '?'; parameter "
                                      "markers are written :name.";
        QTest::newRow("named and anonymous") << "SELECT :a, ?" << QStringList{"a"}
                                             << "The statement holds the parameter marker '?'; "
                                                "parameter markers are written :name.";
        // @x is not a marker form the statement refuses. It reaches the engine, and the engine's
        // own message comes back.
        QTest::newRow("named and a variable")
            << "SELECT :a, :a, @x" << QStringList{"a"}
            << "Must declare the scalar variable \"@x\".";
        // A ':' followed by a digit is refused as a marker of another form, and the message quotes
        // ':' alone.
        QTest::newRow("named and numbered") << "SELECT :a, :1" << QStringList{"a"}
                                            << "The statement holds the parameter marker ':'; "
                                               "parameter markers are written :name.";
        QTest::newRow("named and the engine's own") << "SELECT :a, $x" << QStringList{"a"}
                                                    << "The statement holds the parameter marker "
                                                       "'$'; parameter markers are written :name.";
        QTest::newRow("unbound") << "SELECT :a, :b" << QStringList{"a"}
                                 << "No value was given for the parameter ':b'.";
        QTest::newRow("none given") << "SELECT :a" << QStringList{}
                                    << "No value was given for the parameter ':a'.";
    }
    void markers()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(QString, expected);
        Connection c(QStringLiteral("markers"));
        fresh(c);
        // Each row builds its params from names, valuing each one "v" plus the name.
        Params params;
        for (const QString &name : names)
            params.append({name, u'v' + name});
        // The second round runs the same text again on the same connection, and it must give the
        // same row or refusal as the first.
        for (int round = 0; round < 2; ++round) { // kept, then run again
            QString got;
            try {
                got = SqlTestSupport::rows(c, sql, params);
            } catch (const SqlError &e) {
                got = e.message();
            }
            QCOMPARE(got, expected);
        }
        // By position: value N for name N as first written.
        Values values(int(names.size()));
        for (int i = 0; i < names.size(); ++i)
            values.setText(i, u'v' + names.at(i));
        QString got;
        try {
            const ResultSet r = c.execute(sql, values);
            QStringList cells;
            // value(0) gives an empty row when there are no result rows, so the joined text is
            // then empty.
            for (const QVariant &v : r.rows.value(0))
                cells << v.toString();
            got = cells.join(u'|');
        } catch (const SqlError &e) {
            got = e.message();
        }
        // When a name lacks a value, the positional count falls short of the markers. The refusal
        // is then the one about counts, beginning "The statement has", not the named one.
        if (!expected.startsWith(QLatin1String("No value")))
            QCOMPARE(got, expected);
        else
            QVERIFY2(got.startsWith(QLatin1String("The statement has")), qPrintable(got));
    }

    // The test of an IF sees the statement's values, so it takes the branch
    // they call for.
    void parametersInTheTestOfAnIf_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("found") << "A" << "found A";
        QTest::newRow("not found") << "Z" << "missing Z";
    }
    void parametersInTheTestOfAnIf()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        Connection c(QStringLiteral("if"));
        fresh(c);
        // :code appears three times: in the EXISTS test and in both branches. Item holds only 'A',
        // so "A" gives "found A" and "Z" gives "missing Z".
        const QString sql =
            QStringLiteral("IF EXISTS (SELECT 1 FROM Item WHERE Code = :code) SELECT 'found ' "
                           "|| :code ELSE SELECT 'missing ' || :code");
        QCOMPARE(SqlTestSupport::rows(c, sql, {{QStringLiteral("code"), code}}), expected);
        // One positional value serves all three uses, because they share one name.
        Values values(1);
        values.setText(0, code);
        QCOMPARE(c.execute(sql, values).rows.value(0).value(0).toString(), expected);
    }

    // After a rollback of a transaction that dropped and made again a
    // #table, its columns are what they were before: the old widths hold.
    void rollbackRestoresTheTable_data()
    {
        QTest::addColumn<bool>("batch"); // the re-create in one batch that fails
        QTest::newRow("caller's transaction") << false;
        QTest::newRow("failed batch") << true;
    }
    void rollbackRestoresTheTable()
    {
        QFETCH(bool, batch);
        Connection c(QStringLiteral("rollback"));
        fresh(c);
        // Before the re-create, Code is nvarchar(50) and Qty is int.
        c.execute(QStringLiteral("CREATE TABLE [dbo].[#W] ([RecID] int IDENTITY(1, 1) NOT NULL, "
                                 "[Code] nvarchar(50), [Qty] int)"));
        // The re-create narrows Code to five characters and makes Qty text. If it survived, the
        // ten-character insert below would be refused.
        const QString again =
            QStringLiteral("IF OBJECT_ID('tempdb..#W') IS NOT NULL  DROP TABLE #W ;\r\n"
                           "CREATE TABLE [dbo].[#W] ([RecID] int IDENTITY(1, 1) NOT NULL, "
                           "[Code] nvarchar(5), [Qty] nvarchar(9)) ;\r\n");
        if (batch) {
            // The batch ends with an insert into a missing table, so the whole batch, drop and
            // create included, must be undone.
            QVERIFY_THROWS_EXCEPTION(
                SqlError, c.execute(again + QStringLiteral("INSERT INTO Nowhere VALUES (1) ;")));
        } else {
            c.startTransaction();
            c.execute(again);
            c.rollback();
        }
        const QString insert = QStringLiteral("INSERT INTO #W ( [Code], [Qty] ) VALUES ( :c, :q )");
        // Ten characters fit 50 but not 5. The null text for q goes into the int Qty and reads
        // back as 0.
        c.execute(insert, {{QStringLiteral("c"), QString(10, u'x')}, {QStringLiteral("q"), QString()}});
        // 51 characters exceed 50, which shows the width is exactly 50 again.
        QVERIFY_THROWS_EXCEPTION(SqlError, c.execute(insert, {{QStringLiteral("c"), QString(51, u'y')},
                                                             {QStringLiteral("q"), 1}}));
        // Only the first insert's row stays.
        QCOMPARE(SqlTestSupport::rows(c, QStringLiteral("SELECT Code, Qty FROM #W")),
                 QString(10, u'x') + QStringLiteral("|0"));
    }

    // Each declared width of a label run's table, written every way a
    // statement can write it: one message for a text too long, and none of
    // the statement's rows kept; blanks beyond the width cut.
    void widthsOnEveryWrite_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept"); // empty: refused
        // Six shapes with nine rows each and "literal" with eight, times seven widths, make 434
        // data rows. Each one gets its own database through fresh.
        const QStringList shapes{"by name", "by position", "literal",           "from a query",
                                 "update",  "row writer",  "row writer, copies"};
        for (const QString &shape : shapes) {
            for (const int width : {1, 5, 10, 20, 25, 50, 100}) {
                // Tags read like "by name, 5: over".
                const auto row = [&](const char *name, const QString &text, const QString &kept) {
                    QTest::addRow("%s, %d: %s", qPrintable(shape), width, name)
                        << shape << width << text << kept;
                };
                const QString at(width, u'x');
                // For width 5, "under" is four x's and "at" is five x's, both kept; "over" is six
                // x's and is refused.
                row("under", at.left(width - 1), at.left(width - 1));
                row("at", at, at);
                row("over", at + u'x', QString());
                // Beyond the basic plane each character is two units.
                const QString emoji = QStringLiteral("\U0001F600");
                // Width counts UTF-16 units. At width 5, two emoji (four units) plus one x make
                // five units in three characters and are kept, while three emoji are six units and
                // are refused. At width 1, "at" is a single x and "over" is one two-unit emoji.
                row("two-unit characters at", emoji.repeated(width / 2) + at.left(width % 2),
                    emoji.repeated(width / 2) + at.left(width % 2));
                row("two-unit characters over", emoji.repeated(width / 2 + 1), QString());
                // width + 1 characters of é are one over, counted in characters rather than bytes.
                row("accented over", QString(width + 1, QChar(0xe9)), QString());
                // Three blanks past the width are cut, and the row keeps exactly width x's.
                row("trailing blanks", at + QStringLiteral("   "), at);
                // A blank followed by an x is not trailing, so width - 1 x's plus " x" is one over
                // and is refused.
                row("blank inside over", at.left(width - 1) + QStringLiteral(" x"), QString());
                if (shape != QLatin1String("literal")) // a literal ends at a NUL
                    row("NUL counted", QString(1, QChar(0)) + at, QString());
            }
        }
    }
    void widthsOnEveryWrite()
    {
        QFETCH(QString, shape);
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        Connection c(QStringLiteral("widths"));
        fresh(c);
        // Text is the only column whose width varies. Other, at 100, never refuses the short 'a'
        // and 'b' written to it.
        c.execute(QStringLiteral("CREATE TABLE [dbo].[#STK910R] ([RecID] int IDENTITY(1, 1) NOT "
                                 "NULL, [Other] nvarchar(100), [Text] nvarchar(%1), [Qty] int)")
                      .arg(width));
        // The seed row has Qty 1, so the read of Qty > 1 below sees only the two rows each shape
        // writes, with Qty 2 and 3.
        c.execute(QStringLiteral("INSERT INTO #STK910R ( [Other], [Text], [Qty] ) VALUES ( 'x', "
                                 "'', 1 )"));
        const QString insert = QStringLiteral(
            "INSERT INTO #STK910R ( [Other], [Text], [Qty] ) VALUES ( 'a', :t, 2 ), ( 'b', :t, 3 )");
        QString refusal;
        // The transaction is committed even after a refusal, so a refused statement must undo its
        // own rows; nothing here rolls them back.
        c.startTransaction();
        try {
            if (shape == QLatin1String("by name")) {
                c.execute(insert, {{QStringLiteral("t"), text}});
            } else if (shape == QLatin1String("by position")) {
                Values v(1);
                v.setText(0, text);
                c.execute(insert, v);
            } else if (shape.startsWith(QLatin1String("row writer"))) {
                // Rows as the label run and the GRV document write them.
                RowWriter writer(
                    c, QStringLiteral("#STK910R"),
                    {QStringLiteral("[Other]"), QStringLiteral("[Text]"), QStringLiteral("[Qty]")});
                writer.values().setText(0, QStringLiteral("a"));
                writer.values().setText(1, text);
                writer.values().setInteger(2, 2);
                if (shape.endsWith(QLatin1String("copies"))) {
                    // insert(2) writes two rows from the same values, both with Qty 2, which still
                    // makes two rows with Qty above 1.
                    writer.insert(2);
                } else {
                    writer.insert();
                    writer.values().setText(0, QStringLiteral("b"));
                    writer.values().setInteger(2, 3);
                    writer.insert();
                }
            } else if (shape == QLatin1String("literal")) {
                // Both :t markers are replaced by the quoted literal, so no value is bound at all.
                c.execute(QString(insert).replace(QStringLiteral(":t"), quoteString(text)));
            } else if (shape == QLatin1String("from a query")) {
                // Item's one row ('A', 1) gives Qty 2 through Qty + 1, and the UNION ALL row gives
                // 3.
                c.execute(QStringLiteral("INSERT INTO #STK910R ( [Other], [Text], [Qty] ) SELECT "
                                         "Code, :t, Qty + 1 FROM Item UNION ALL SELECT 'b', :t, 3"),
                          {{QStringLiteral("t"), text}});
            } else {
                // The update shape first inserts both rows with empty texts, so a refused update
                // leaves those two rows holding '' rather than no rows.
                c.execute(QStringLiteral("INSERT INTO #STK910R ( [Other], [Text], [Qty] ) VALUES "
                                         "( 'a', '', 2 ), ( 'b', '', 3 )"));
                // Qty = Qty leaves Qty as it was, so both rows still match Qty > 1.
                c.execute(QStringLiteral("UPDATE #STK910R SET Qty = Qty, [Text] = :t WHERE Qty > 1"),
                          {{QStringLiteral("t"), text}});
            }
        } catch (const SqlError &e) {
            refusal = e.message();
        }
        c.commit();
        const ResultSet r = c.open(QStringLiteral("SELECT [Text] FROM #STK910R WHERE Qty > 1"));
        if (kept.isNull()) {
            // Every shape must give this one message, naming the table and the column.
            QCOMPARE(refusal, QStringLiteral("String or binary data would be truncated in table "
                                             "'#STK910R', column 'Text'."));
            if (shape == QLatin1String("update")) {
                QCOMPARE(r.rows.size(), 2);
                QCOMPARE(r.rows[0][0].toString(), QString());
            } else {
                QCOMPARE(r.rows.size(), 0);
            }
        } else {
            QCOMPARE(refusal, QString());
            // Both kept rows hold kept. For "trailing blanks", that is the text without its three
            // blanks.
            QCOMPARE(r.rows.size(), 2);
            QCOMPARE(r.rows[0][0].toString(), kept);
            QCOMPARE(r.rows[1][0].toString(), kept);
        }
    }

    // Values bound again and again to one kept statement, and rows read whole
    // or one at a time: each value lands in and comes back from its own row, of
    // its own type, where a value comes again, changes or turns null.
    void rowsOfEveryType_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::newRow("all rows") << false;
        QTest::newRow("row by row") << true;
    }
    void rowsOfEveryType()
    {
        QFETCH(bool, forward);
        Connection c(QStringLiteral("types"));
        fresh(c);
        // This is a plain table rather than a #table, with the engine's own column types. N
        // records the order in which the rows were bound.
        c.execute(QStringLiteral("CREATE TABLE T (N INTEGER, T TEXT, I INTEGER, F REAL, B BLOB, "
                                 "X TEXT)"));
        // one and two are both 100 bytes and differ only in the last byte, so a stale or swapped
        // blob shows in the compare.
        const QByteArray one(100, 'a'), two = QByteArray(99, 'a') + 'b';
        // Values repeat, change or turn null from row to row in every column, and empty texts and
        // empty bytes sit beside nulls. The last row binds empty bytes into the TEXT column X.
        const QList<QVariantList> rows{
            {QStringLiteral("abc"), qlonglong(1), 1.5, one, QVariant()},
            {QStringLiteral("abc"), qlonglong(2), 1.5, one, QStringLiteral("x")},
            {QStringLiteral("abd"), QVariant(), 2.5, two, QVariant()},
            {QStringLiteral("caf\u00e9"), qlonglong(2), QVariant(), QByteArray("", 0),
             QStringLiteral("")},
            {QStringLiteral("caf\u00e9"), qlonglong(3), 2.5, QVariant(), QStringLiteral("7")},
            {QString(), qlonglong(3), 1.0, two, QStringLiteral("x")},
            {QStringLiteral(""), qlonglong(3), 1.0, QByteArray("", 0), QStringLiteral("")},
            {QStringLiteral(""), 3, 1.0, QByteArray("", 0), QVariant()},
            {QStringLiteral("abc"), 4, -0.0, QVariant(), QByteArray("", 0)},
        };
        // The same insert text runs nine times, with k as N.
        for (int k = 0; k < rows.size(); ++k) {
            const QVariantList &r = rows[k];
            c.execute(QStringLiteral("INSERT INTO T VALUES (:n, :t, :i, :f, :b, :x)"),
                      {{QStringLiteral("n"), k},
                       {QStringLiteral("t"), r[0]},
                       {QStringLiteral("i"), r[1]},
                       {QStringLiteral("f"), r[2]},
                       {QStringLiteral("b"), r[3]},
                       {QStringLiteral("x"), r[4]}});
        }
        const QString select = QStringLiteral("SELECT T, I, F, B, X FROM T ORDER BY N");
        QList<QVector<QVariant>> read;
        if (forward) {
            const auto reader = c.openForward(select);
            QVector<QVariant> row;
            while (reader->next(row))
                read.append(row);
        } else {
            read = c.open(select).rows;
        }
        QCOMPARE(read.size(), rows.size());
        for (int k = 0; k < rows.size(); ++k) {
            for (int f = 0; f < 5; ++f) {
                const QVariant &want = rows[k][f], &got = read[k][f];
                // A null must come back null and a non-null must not, so an empty text or empty
                // bytes may never come back as null, nor the reverse.
                QVERIFY2(want.isNull() == got.isNull(),
                         qPrintable(QStringLiteral("row %1 field %2").arg(k).arg(f)));
                if (want.isNull())
                    continue;
                QCOMPARE(got, want);
                // A value bound as int must come back as long long, and every other value must
                // come back with the type it was bound with.
                QCOMPARE(got.typeId(), want.typeId() == QMetaType::Int ? int(QMetaType::LongLong)
                                                                       : want.typeId());
            }
        }
    }

    // A kept insert of several rows that is refused half way through a run
    // undoes the whole run; the same statement then writes its next values
    // whole, none left over from the refused ones.
    void refusedRowsUndoTheRun()
    {
        Connection c(QStringLiteral("refused"));
        fresh(c);
        c.execute(QStringLiteral("CREATE TABLE [dbo].[#R] ([RecID] int IDENTITY(1, 1) NOT NULL, "
                                 "[Code] nvarchar(4) NOT NULL, [Qty] int DEFAULT 0 NOT NULL, "
                                 "[Price] float DEFAULT 0 NOT NULL, [Pic] Image)"));
        const QString insert =
            QStringLiteral("INSERT INTO #R ( [Code], [Qty], [Price], [Pic] ) "
                           "VALUES ( :c1, :q1, :p1, :i1 ), ( :c2, :q2, :p2, :i2 )");
        // Each call binds eight names for two rows: first A with qty, 1.25 and empty bytes, then
        // the given code with qty, a null price and 100 bytes of 'p'.
        auto values = [](const QString &second, const QVariant &qty) {
            return Params{{QStringLiteral("c1"), QStringLiteral("A")},
                          {QStringLiteral("q1"), qty},
                          {QStringLiteral("p1"), 1.25},
                          {QStringLiteral("i1"), QByteArray("", 0)},
                          {QStringLiteral("c2"), second},
                          {QStringLiteral("q2"), qty},
                          {QStringLiteral("p2"), QString()},
                          {QStringLiteral("i2"), QByteArray(100, 'p')}};
        };
        c.startTransaction();
        try {
            // Two runs add four rows inside the transaction before the third, whose "TOO LONG" has
            // eight characters against four, is refused.
            c.execute(insert, values(QStringLiteral("B"), 1));
            c.execute(insert, values(QStringLiteral("C"), 1));
            c.execute(insert, values(QStringLiteral("TOO LONG"), 1));
            QFAIL("the long code went in");
        } catch (const SqlError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("truncated")), qPrintable(e.message()));
            // The rollback also takes the four earlier rows, so the count below is 0.
            c.rollback();
        }
        QCOMPARE(SqlTestSupport::rows(c, QStringLiteral("SELECT COUNT(*) FROM #R")),
                 QStringLiteral("0"));
        // The empty text for both qty markers and the null price read back as 0. A's empty picture
        // reads as an empty cell, and D's as 100 p's.
        c.execute(insert, values(QStringLiteral("D"), QStringLiteral("")));
        QCOMPARE(SqlTestSupport::rows(
                     c, QStringLiteral("SELECT Code, Qty, Price, Pic FROM #R ORDER BY RecID")),
                 QStringLiteral("A|0|1.25|;D|0|0|") + QString::fromLatin1(QByteArray(100, 'p')));
    }

    void refusedServer()
    {
        Connection c(QStringLiteral("refused"));
        // Port 1 of the local host is used, with Connect Timeout=0.
        c.setConnectionString(
            QStringLiteral("Provider Name=SQL Server;Server=127.0.0.1,1;Database=TILL;"
                           "User ID=sa;Password=a;b;Login Prompt=False;Connect Timeout=0;"));
        try {
            c.connect();
            QFAIL("connected to a closed port");
        } catch (const SqlError &e) {
            QCOMPARE(e.kind(), SqlError::Kind::Connect);
            QCOMPARE(e.message(), QStringLiteral("Unable to connect: Adaptive Server is "
                                                 "unavailable or does not exist"));
        }
        // A failed connect leaves the connection closed rather than half open.
        QVERIFY(!c.isConnected());
    }

    // A zero-length file would open as a database without tables and fail
    // later with "no such table"; it is refused like a missing one.
    void missingDatabaseFile_data()
    {
        QTest::addColumn<bool>("emptyFile");
        QTest::newRow("missing") << false;
        QTest::newRow("zero length") << true;
    }
    void missingDatabaseFile()
    {
        QFETCH(bool, emptyFile);
        Connection c(QStringLiteral("missing"));
        // Another database, "present", is made in the same directory, so only absent.db is
        // missing.
        SqlTestSupport::createDatabase(m_dir.path(), QStringLiteral("present"));
        const QString file = m_dir.filePath(QStringLiteral("absent.db"));
        // Any file left by the other data row is removed first. The zero-length row then makes an
        // empty file, which is closed when f leaves its block.
        QFile::remove(file);
        if (emptyFile) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        c.setConnectionString(
            SqlTestSupport::connectionString(m_dir.path(), QStringLiteral("absent")));
        try {
            c.connect();
            QFAIL("opened a database that is not there");
        } catch (const SqlError &e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Cannot open database \"absent\" requested by the login. "
                                    "The login failed."));
        }
        QVERIFY(!c.isConnected());
        // Connecting must not create the missing file, and must leave the empty one as it was, at
        // 0 bytes.
        QCOMPARE(QFile::exists(file), emptyFile);
        if (emptyFile)
            QCOMPARE(QFileInfo(file).size(), 0);
    }

    void reconnectStartsANewSession()
    {
        Connection c(QStringLiteral("again"));
        fresh(c);
        c.execute(QStringLiteral(
            "CREATE TABLE [dbo].[#T] ([RecID]                  int IDENTITY(1, 1) NOT NULL) ;"));
        // connect() on an open connection closes the old session. #T belonged to that session, so
        // the select afterwards finds no table and throws.
        c.connect(); // while connected: closed and opened again
        QVERIFY(c.isConnected());
        QVERIFY_THROWS_EXCEPTION(SqlError,
                                 SqlTestSupport::rows(c, QStringLiteral("SELECT * FROM #T")));
    }

    void batchIsAllOrNothing_data()
    {
        QTest::addColumn<bool>("callerTransaction");
        QTest::newRow("in the caller's transaction") << true;
        QTest::newRow("on its own") << false;
    }

    void batchIsAllOrNothing()
    {
        QFETCH(bool, callerTransaction);
        Connection c(QStringLiteral("batch"));
        fresh(c);
        // The second statement names a missing table. The first insert must be undone and the
        // update never run, which leaves Item at A|1.
        const QString batch = QStringLiteral("INSERT INTO Item VALUES ('B', 2) ;\r\n"
                                             "INSERT INTO Nowhere VALUES ('C', 3) ;\r\n"
                                             "UPDATE Item SET Qty = 9 ;\r\n");
        if (callerTransaction)
            c.startTransaction();
        try {
            c.execute(batch);
            QFAIL("the batch ran");
        } catch (const SqlError &e) {
            // The engine's message comes through unchanged.
            QCOMPARE(e.message(), QStringLiteral("no such table: Nowhere"));
        }
        if (callerTransaction)
            c.rollback();
        QCOMPARE(SqlTestSupport::rows(c, QStringLiteral("SELECT Code, Qty FROM Item")),
                 QStringLiteral("A|1"));
        // Whether or not the caller opened a transaction, none is left open afterwards.
        QVERIFY(!c.inTransaction());
    }

    void failover_data()
    {
        QTest::addColumn<bool>("execute"); // else an open
        QTest::addColumn<int>("mode");     // RetryMode the handler sets
        QTest::addColumn<int>("losses");
        QTest::addColumn<bool>("raises");
        QTest::addColumn<bool>("connectedAfter");

        // With one loss and ReconnectExecute, the update runs again on the new session, nothing is
        // raised, and Qty reads 5.
        QTest::newRow("execute, reconnect and run again")
            << true << int(RetryMode::ReconnectExecute) << 1 << false << true;
        // With two losses, the rerun is lost too, so the error reaches the caller and the
        // connection ends up closed.
        QTest::newRow("execute, lost again")
            << true << int(RetryMode::ReconnectExecute) << 2 << true << false;
        // With Reconnect on an open, the session comes back but the query is not run again, so the
        // error is raised and Qty stays 1.
        QTest::newRow("open, reconnect then report")
            << false << int(RetryMode::Reconnect) << 1 << true << true;
        // With Raise there is no reconnect, so the error is raised and the connection stays
        // closed.
        QTest::newRow("no handler's choice") << true << int(RetryMode::Raise) << 1 << true << false;
    }

    void failover()
    {
        QFETCH(bool, execute);
        QFETCH(int, mode);
        QFETCH(int, losses);
        QFETCH(bool, raises);
        QFETCH(bool, connectedAfter);
        Connection c(QStringLiteral("lost"));
        fresh(c);
        c.setLocalFailover(true);
        QVector<LostCause> causes;
        // The handler records every cause and sets the row's mode. causes.first() below needs it
        // to be called at least once in every row.
        c.onConnectionLost = [&](Connection &, LostCause cause, RetryMode &retry) {
            causes.append(cause);
            retry = RetryMode(mode);
        };
        // losses is the number of tries that fail: with 2, the rerun after the reconnect is lost
        // as well.
        c.injectConnectionLoss(losses);
        bool raised = false;
        try {
            if (execute)
                c.execute(QStringLiteral("UPDATE Item SET Qty = 5"));
            else
                c.open(QStringLiteral("SELECT Qty FROM Item"));
        } catch (const SqlError &e) {
            raised = true;
            // Every raised error must report a lost link, not some other failure.
            QVERIFY(e.connectionLost());
        }
        QCOMPARE(raised, raises);
        QCOMPARE(c.isConnected(), connectedAfter);
        QCOMPARE(causes.first(), execute ? LostCause::Execute : LostCause::Open);
        // A connected row must still answer queries, and the Qty it reads shows whether the update
        // ran.
        if (connectedAfter)
            QCOMPARE(SqlTestSupport::rows(c, QStringLiteral("SELECT Qty FROM Item")),
                     raises ? QStringLiteral("1") : QStringLiteral("5"));
    }

    void replayInsideATransaction()
    {
        // The first statement of a transaction runs again in a new one; a
        // later one cannot, since the statements before it went with the
        // old session.
        Connection c(QStringLiteral("tx"));
        fresh(c);
        c.setLocalFailover(true);
        c.onConnectionLost = [](Connection &, LostCause, RetryMode &retry) {
            retry = RetryMode::ReconnectExecute;
        };
        c.startTransaction();
        // The loss comes before the transaction's first statement. The whole batch, the update to
        // 6 and the insert of B, therefore runs again in a new transaction that stays open for the
        // commit.
        c.injectConnectionLoss();
        c.execute(
            QStringLiteral("UPDATE Item SET Qty = 6 ;\r\nINSERT INTO Item VALUES ('B', 2) ;\r\n"));
        QVERIFY(c.inTransaction());
        c.commit();
        QCOMPARE(
            SqlTestSupport::rows(c, QStringLiteral("SELECT Code, Qty FROM Item ORDER BY Code")),
            QStringLiteral("A|6;B|2"));

        c.startTransaction();
        // Qty 7 goes through the old session, and the loss before the second update means it
        // cannot be replayed. The error is raised, the transaction ends and Qty stays 6.
        c.execute(QStringLiteral("UPDATE Item SET Qty = 7"));
        c.injectConnectionLoss();
        QVERIFY_THROWS_EXCEPTION(SqlError, c.execute(QStringLiteral("UPDATE Item SET Qty = 8")));
        QVERIFY(c.isConnected());
        // The connection is open again, but outside any transaction.
        QVERIFY(!c.inTransaction());
        QCOMPARE(SqlTestSupport::rows(c, QStringLiteral("SELECT Qty FROM Item ORDER BY Code")),
                 QStringLiteral("6;2"));
    }

    void lostLinkWithoutFailover()
    {
        Connection c(QStringLiteral("plain"));
        fresh(c);
        c.onConnectionLost = [](Connection &, LostCause, RetryMode &retry) {
            retry = RetryMode::ReconnectExecute; // not asked: failover is off
        };
        // The loss reaches the caller as an error and the link stays down, unlike the failover
        // rows that make the same handler choice.
        c.injectConnectionLoss();
        QVERIFY_THROWS_EXCEPTION(SqlError, c.execute(QStringLiteral("UPDATE Item SET Qty = 5")));
        QVERIFY(!c.isConnected());
    }
};

QTEST_GUILESS_MAIN(tst_Connection)
#include "tst_Connection.moc"
