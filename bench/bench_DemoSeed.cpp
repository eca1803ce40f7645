// Time to build the demo databases: the default 5,000 items (goal: well under 2 s) and a
// 50,000-item main database for the other benchmarks.
//
//   bench_DemoSeed [items...]

#include "db/DemoSeed.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> counts;
    for (const QString &arg : app.arguments().mid(1))
        counts << arg.toInt();
    if (counts.isEmpty())
        counts = {5000, 50000};

    QTextStream out(stdout);
    for (const int items : std::as_const(counts)) {
        QTemporaryDir dir;
        DemoSeed::Options options;
        options.items = items;
        QElapsedTimer timer;
        timer.start();
        if (!TestSupport::createDatabases(dir.path(), options))
            return 1;
        out << items << " items: " << timer.elapsed() << " ms" << Qt::endl;
    }
    return 0;
}
