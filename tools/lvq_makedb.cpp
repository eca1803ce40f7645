// Creates the till and main databases of the embedded engine from db/*.sql, and with
// --demo fills them with the demo data.
//
//   lvq_makedb [--demo] [--items N] [--schema-dir DIR] [--reports-dir DIR] [--force]
//              --till FILE --main FILE
//   lvq_makedb --layouts [--schema-dir DIR] [--reports-dir DIR] --till FILE
//
// --layouts loads the report layouts into an existing till database instead, each
// replacing the template row of its name.
//
// The schema folder is --schema-dir, else $LVQ_SCHEMA_DIR, else ../share/labelprint/db
// from the program's folder (installed), else the first "db" folder holding till.sql found
// from the program's folder upwards (a build folder inside the source tree finds the
// source's db/). Report layouts come from <schema folder>/reports
// unless --reports-dir says otherwise.

#include "app/ProgramStart.h"
#include "db/DemoSeed.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace
{

// Returns the first of $LVQ_SCHEMA_DIR, the installed share folder, or a "db" folder holding
// till.sql found upwards from the program's folder; an empty string means none was found, and
// callers report it.
QString findSchemaDir()
{
    const QString fromEnv = qEnvironmentVariable("LVQ_SCHEMA_DIR");
    // The environment value is returned unchecked; only the creating path later checks it for
    // till.sql.
    if (!fromEnv.isEmpty())
        return fromEnv;
    // Installed: <prefix>/bin/lvq_makedb and <prefix>/share/labelprint/db.
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString installed = bin.filePath(QStringLiteral("../share/labelprint/db"));
    if (QFileInfo::exists(installed + QStringLiteral("/till.sql")))
        return QDir::cleanPath(installed);
    QDir dir = bin;
    // Looks in the program's folder and at most five folders above it; cdUp failing at the root
    // stops the walk early.
    for (int up = 0; up < 6; ++up) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("db/till.sql"))))
            return dir.filePath(QStringLiteral("db"));
        if (!dir.cdUp())
            break;
    }
    return QString();
}

// Returns 1 so that callers can end main with "return fail(...)".
int fail(const QString &message)
{
    QTextStream(stderr) << "lvq_makedb: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const ProgramStart start;
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates the till and main databases (SQLite files) from db/*.sql."));
    parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Seed the demo data."));
    const QCommandLineOption items(QStringLiteral("items"),
                                   QStringLiteral("Stock items of the demo (default 5000)."),
                                   QStringLiteral("N"));
    const QCommandLineOption till(QStringLiteral("till"), QStringLiteral("Till database file."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption main(QStringLiteral("main"), QStringLiteral("Main database file."),
                                  QStringLiteral("FILE"));
    const QCommandLineOption schemaDir(QStringLiteral("schema-dir"),
                                       QStringLiteral("Folder of till.sql and main.sql."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption reportsDir(
        QStringLiteral("reports-dir"),
        QStringLiteral("Folder of the demo report layouts (<ReportName>.json)."),
        QStringLiteral("DIR"));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Replace database files that exist."));
    const QCommandLineOption layouts(
        QStringLiteral("layouts"),
        QStringLiteral("Load the report layouts into the existing till database, each "
                       "replacing the template row of its name."));
    parser.addOptions({demo, items, till, main, schemaDir, reportsDir, force, layouts});
    // Handles --help itself, and stops the program on an unknown option or an option missing its
    // value.
    parser.process(app);

    // Layout mode works on an existing till database only and never creates anything.
    if (parser.isSet(layouts)) {
        if (!parser.isSet(till))
            return fail(QStringLiteral("--layouts needs --till FILE."));
        // Options that only shape the creation of databases are refused here rather than ignored.
        if (parser.isSet(main) || parser.isSet(demo) || parser.isSet(items) || parser.isSet(force))
            return fail(QStringLiteral("--layouts goes with --till, --schema-dir and "
                                       "--reports-dir only."));
        // The reports folder is --reports-dir, else <schema>/reports; the schema folder is looked
        // up only when needed and, unlike below, need not hold till.sql.
        QString folder = parser.value(reportsDir);
        if (folder.isEmpty()) {
            const QString schema =
                parser.isSet(schemaDir) ? parser.value(schemaDir) : findSchemaDir();
            if (schema.isEmpty())
                return fail(QStringLiteral("no schema folder found; give --reports-dir DIR."));
            folder = QDir(schema).filePath(QStringLiteral("reports"));
        }
        QString error;
        // A negative count means the load failed and error holds the reason.
        const int loaded = DemoSeed::loadReportTemplates(parser.value(till), folder, &error);
        if (loaded < 0)
            return fail(error);
        QTextStream(stdout) << "Loaded " << loaded << " layouts from " << folder << " into "
                            << parser.value(till) << Qt::endl;
        return 0;
    }

    // From here on the program creates both databases, so both files must be named.
    if (!parser.isSet(till) || !parser.isSet(main))
        return fail(QStringLiteral("both --till FILE and --main FILE are needed."));

    DemoSeed::Options options;
    options.demo = parser.isSet(demo);
    // Without --items, options.items keeps the default that DemoSeed::Options gives it.
    if (parser.isSet(items)) {
        if (!options.demo)
            return fail(QStringLiteral("--items only goes with --demo."));
        bool ok = false;
        options.items = parser.value(items).toInt(&ok);
        // toInt clears ok for text such as "5k" or a number too large for an int; "0" parses but
        // is below the range, so it is refused too.
        if (!ok || options.items < 1 || options.items > 10000000)
            return fail(
                QStringLiteral("--items takes a whole number from 1 to 10000000, not \"%1\".")
                    .arg(parser.value(items)));
    }

    // Whether the folder comes from --schema-dir or the search, it must hold till.sql before
    // anything is touched.
    const QString schema = parser.isSet(schemaDir) ? parser.value(schemaDir) : findSchemaDir();
    if (schema.isEmpty() || !QFileInfo::exists(QDir(schema).filePath(QStringLiteral("till.sql"))))
        return fail(QStringLiteral("no schema folder with till.sql found; give --schema-dir DIR."));
    // Unlike layout mode, the reports folder is not checked here; it is passed on in options as it
    // stands.
    options.reportsDir = parser.isSet(reportsDir)
                             ? parser.value(reportsDir)
                             : QDir(schema).filePath(QStringLiteral("reports"));

    const QString tillFile = parser.value(till);
    const QString mainFile = parser.value(main);
    // Both files are removed before creation starts, so if createDatabases then fails the old
    // files are gone; a file that cannot be removed stops the program before anything is created.
    if (parser.isSet(force)) {
        for (const QString &file : {tillFile, mainFile})
            if (QFileInfo::exists(file) && !QFile::remove(file))
                return fail(QStringLiteral("cannot replace %1.").arg(file));
    }

    // The reported time covers the creation and seeding only, not the option checks or the
    // removal.
    QElapsedTimer timer;
    timer.start();
    QString error;
    // A false result means error holds the reason, which fail prints with exit code 1.
    if (!DemoSeed::createDatabases(tillFile, mainFile, schema, options, &error))
        return fail(error);
    QTextStream(stdout) << "Created " << tillFile << " and " << mainFile
                        << (options.demo ? QStringLiteral(" with the demo data") : QString())
                        << " in " << timer.elapsed() << " ms" << Qt::endl;
    return 0;
}
