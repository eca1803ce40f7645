// Statements found in a batch without ever looking inside quotes.
#include "platform/sql/SqlText.h"

#include <QtTest>

using namespace sqlsrv;

// Covers splitting a batch into statements, tokenizing without losing text, and finding parameter
// markers. In each case semicolons, quotes and colons may hide inside literals, bracketed names or
// comments.
class tst_SqlText : public QObject
{
    Q_OBJECT
private slots:
    // A semicolon splits only outside string literals (where '' is an escaped quote), bracketed
    // names, line comments and nested block comments. The semicolon itself is dropped, and text
    // after it, line breaks included, starts the next piece. Pieces of only blanks and comments
    // are left out, and an unclosed quote takes the rest of the batch.
    void splitBatch_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QStringList>("statements");

        QTest::newRow("buffer lines")
            << "INSERT INTO T VALUES ('a') ;\r\nINSERT INTO T VALUES ('b') ;\r\n"
            << QStringList{"INSERT INTO T VALUES ('a') ", "\r\nINSERT INTO T VALUES ('b') "};
        QTest::newRow("semicolon in a value")
            << "INSERT INTO T VALUES ('a;b') ;" << QStringList{"INSERT INTO T VALUES ('a;b') "};
        QTest::newRow("doubled quote before a semicolon")
            << "SELECT 'O''Brien;' ;SELECT 2" << QStringList{"SELECT 'O''Brien;' ", "SELECT 2"};
        QTest::newRow("semicolon in a bracketed name")
            << "SELECT [a;b] FROM T" << QStringList{"SELECT [a;b] FROM T"};
        QTest::newRow("semicolon in comments")
            << "SELECT 1 -- one; two\r\n/* three; */ ;"
            << QStringList{"SELECT 1 -- one; two\r\n/* three; */ "};
        QTest::newRow("semicolons in a nested comment")
            << "SELECT 1 /* a; /* b; */ c; */ ;SELECT 2"
            << QStringList{"SELECT 1 /* a; /* b; */ c; */ ", "SELECT 2"};
        QTest::newRow("statement over lines")
            << "SELECT *\r\n FROM T\r\n WHERE A = 'x' ;\r\n"
            << QStringList{"SELECT *\r\n FROM T\r\n WHERE A = 'x' "};
        QTest::newRow("empty pieces left out") << " ; ;\r\n -- nothing\r\n" << QStringList{};
        QTest::newRow("unterminated quote stays whole")
            << "SELECT 'abc; SELECT 2" << QStringList{"SELECT 'abc; SELECT 2"};
    }

    void splitBatch()
    {
        QFETCH(QString, batch);
        QFETCH(QStringList, statements);
        QCOMPARE(sqlsrv::splitBatch(batch), statements);
    }

    void tokensKeepTheText()
    {
        const QString sql = QStringLiteral(
            "SELECT N'x''y', [a]]b], #T1.c, @@SPID, 1.5E-3, :p -- c\r\n/* /* n */ */ <>");
        // Indexes count blank tokens. t[2] is the N-string after SELECT and a blank, and t[5] is
        // the bracketed name after a comma and a blank. stringValue undoubles '' and
        // identifierName undoubles ]].
        const Tokens t = tokenize(sql);
        QCOMPARE(joinTokens(t), sql);
        QStringList kinds;
        for (const Token &tok : t)
            if (tok.isSignificant())
                kinds.append(tok.text);
        QCOMPARE(kinds, (QStringList{"SELECT", "N'x''y'", ",", "[a]]b]", ",", "#T1", ".", "c", ",",
                                     "@@SPID", ",", "1.5E-3", ",", ":p", "<>"}));
        QCOMPARE(stringValue(t[2]), QStringLiteral("x'y"));
        QCOMPARE(identifierName(t[5]), QStringLiteral("a]b"));
    }

    void parameterMarkers()
    {
        // Markers inside strings or comments, and the colons of '00:00:00', are skipped. :imgBlob
        // and :ImgBlob are reported once, under the first spelling.
        QCOMPARE(parameterNames(QStringLiteral(
                     "UPDATE T SET A = :imgBlob, B = ':no' -- :nor\r\n WHERE C = :ImgBlob")),
                 QStringList{QStringLiteral("imgBlob")});
        QCOMPARE(parameterNames(QStringLiteral("SELECT '00:00:00' AS T")), QStringList{});
    }
};

QTEST_GUILESS_MAIN(tst_SqlText)
#include "tst_SqlText.moc"
