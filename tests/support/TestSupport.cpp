#include "tests/support/TestSupport.h"

#include <QDir>
#include <QtDebug>

namespace TestSupport
{

QString sourcePath(const QString &relative)
{
    return QDir(QStringLiteral(LVQ_SOURCE_DIR)).filePath(relative);
}

QString buildPath(const QString &relative)
{
    return QDir(QStringLiteral(LVQ_BINARY_DIR)).filePath(relative);
}

bool createDatabases(const QString &folder, bool demo)
{
    DemoSeed::Options options;
    options.demo = demo;
    options.reportsDir = sourcePath(QStringLiteral("db/reports"));
    return createDatabases(folder, options);
}

bool createDatabases(const QString &folder, const DemoSeed::Options &options)
{
    QString error;
    const bool ok =
        DemoSeed::createDatabases(DemoSeed::databaseFile(folder, DemoSeed::tillDatabaseName()),
                                  DemoSeed::databaseFile(folder, DemoSeed::mainDatabaseName()),
                                  sourcePath(QStringLiteral("db")), options, &error);
    if (!ok)
        qWarning().noquote() << "createDatabases:" << error;
    return ok;
}

} // namespace TestSupport
