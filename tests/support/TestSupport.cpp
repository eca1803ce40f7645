/*
 * Resolves paths against the LVQ_SOURCE_DIR and LVQ_BINARY_DIR macros fixed at build time, builds
 * the till and main database pair through DemoSeed, and provides small file and memory helpers.
 * The bool overload of createDatabases only sets demo and the report layouts folder, then hands
 * off to the Options overload.
 */
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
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
    // DemoSeed's reason goes to the test log; callers see only false.
    if (!ok)
        qWarning().noquote() << "createDatabases:" << error;
    return ok;
}

double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

} // namespace TestSupport
