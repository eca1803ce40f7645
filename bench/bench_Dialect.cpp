// Translation of program-built statements of unusual depth: a nested
// expression and an IF / ELSE IF chain of about the given size (default
// 100 KB), and IF tests and TOP sub-queries nested the given number of levels
// (default 4000). Goal: translation linear in the length; 100 KB under
// 100 ms, 4000 levels under 100 ms.
//
//   bench_Dialect [kilobytes] [levels]
//
// The last line reads "nested N KB S ms, chain C KB T ms, IF L levels U ms,
// TOP L levels V ms".
#include "platform/sql/Dialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace sqlsrv;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int kb = argc > 1 ? atoi(argv[1]) : 100;
    const int levels = argc > 2 ? atoi(argv[2]) : 4000;
    QString inner = QStringLiteral("T0.Qty");
    while (inner.size() < kb * 1024)
        inner = QStringLiteral("ISNULL((") + inner + QStringLiteral(" + 1), 0)");
    const QString nested = QStringLiteral("SELECT ") + inner + QStringLiteral(" AS V FROM STKMaster T0");
    QString chain;
    for (int i = 0; chain.size() < kb * 1024; ++i)
        chain += QStringLiteral("IF EXISTS (SELECT 1 FROM SysUser WHERE UserCode = 'U%1') "
                                "SELECT %1 AS N ELSE ")
                     .arg(i);
    chain += QStringLiteral("SELECT 0 AS N");
    // IF a IF b ... SELECT: every test holds the next one as its branch.
    const QString nestedIf =
        QStringLiteral("IF EXISTS (SELECT 1 FROM SysUser) ").repeated(levels) +
        QStringLiteral("SELECT 1 AS N");
    const QString nestedTop =
        QStringLiteral("SELECT TOP 1 RecID FROM STKMaster WHERE RecID IN (").repeated(levels) +
        QStringLiteral("SELECT TOP 5 RecID FROM STKMaster") + QString(levels, u')');

    double ms[4];
    const QString texts[4] = {nested, chain, nestedIf, nestedTop};
    for (int k = 0; k < 4; ++k) {
        Dialect d; // no plan kept from a run before
        QElapsedTimer t;
        t.start();
        d.translate(texts[k]);
        ms[k] = t.nsecsElapsed() / 1e6;
    }
    std::printf("nested %d KB %.1f ms, chain %d KB %.1f ms, IF %d levels %.1f ms, "
                "TOP %d levels %.1f ms\n",
                int(nested.size() / 1024), ms[0], int(chain.size() / 1024), ms[1], levels, ms[2],
                levels, ms[3]);
    return 0;
}
