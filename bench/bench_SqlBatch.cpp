// Label rows into a #table on the embedded engine: one batch text of N
// INSERT statements against one prepared INSERT run N times with new values.
// Goal: 10,000 label rows in well under a second either way.
#include "platform/sql/Connection.h"
#include "platform/sql/Query.h"
#include "tests/support/SqlTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace sqlsrv;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The row count comes from the first argument, 10,000 by default. atoi gives 0 for a
    // non-number, which times empty runs.
    const int rows = argc > 1 ? atoi(argv[1]) : 10000;
    QTemporaryDir dir;
    SqlTestSupport::createDatabase(dir.path(), QStringLiteral("till"));
    Connection c(QStringLiteral("bench"));
    SqlTestSupport::connect(c, dir.path(), QStringLiteral("till"));
    // The same #table is created for each method and dropped between them, so both start from an
    // empty table.
    const QString create =
        QStringLiteral("CREATE TABLE [dbo].[#L] ([RecID]                  int IDENTITY(1, 1) NOT "
                       "NULL, [StockCode]  "
                       "nvarchar(25) NOT NULL ,[Description1]  nvarchar(50) NOT NULL ,[Excl01]  "
                       "float DEFAULT 0 NOT "
                       "NULL, [Units]  int DEFAULT 0 NOT NULL, [ImageSmall]  Image) ;\r\n");
    const QString drop =
        QStringLiteral("IF OBJECT_ID('tempdb..#L') IS NOT NULL  DROP TABLE #L ;\r\n");

    c.execute(create);
    QString batch;
    // Each statement differs only in its stock code. The doubled quote keeps the apostrophe inside
    // the string literal.
    for (int i = 0; i < rows; ++i)
        batch +=
            QStringLiteral("INSERT INTO #L ( [StockCode], [Description1], [Excl01], [Units], "
                           "[ImageSmall] ) VALUES ( 'A%1','O''Brien tea 500g','12.5','4','') ;\r\n")
                .arg(i);
    QElapsedTimer t;
    t.start();
    // Each method runs inside one transaction, so neither timing includes a commit per row.
    c.startTransaction();
    c.execute(batch);
    c.commit();
    // Only starting the transaction, running the batch and committing are timed; building the text
    // is not.
    const qint64 textMs = t.elapsed();
    c.execute(drop);

    c.execute(create);
    // The statement is set once and run for every row with :name parameters.
    Query insert(&c);
    insert.setSql(QStringLiteral("INSERT INTO #L ( [StockCode], [Description1], [Excl01], [Units], "
                                 "[ImageSmall] ) VALUES ( :s, :d, :e, :u, :i )"));
    t.restart();
    c.startTransaction();
    for (int i = 0; i < rows; ++i) {
        // Parameters are set again for every row, as a caller with new values would do, even
        // though all rows here get the same values.
        insert.setParam(QStringLiteral("s"), QStringLiteral("A100"));
        insert.setParam(QStringLiteral("d"), QStringLiteral("O'Brien tea 500g"));
        insert.setParam(QStringLiteral("e"), QStringLiteral("12.5"));
        insert.setParam(QStringLiteral("u"), QStringLiteral("4"));
        insert.setParam(QStringLiteral("i"), QString());
        insert.execute();
    }
    c.commit();
    const qint64 boundMs = t.elapsed();
    std::printf("%d rows: batch text %lld ms, bound values %lld ms\n", rows, (long long)textMs,
                (long long)boundMs);
    return 0;
}
