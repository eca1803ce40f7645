// SQL Server text on the embedded engine: splitting, translation, and the
// statements run on a scratch database of their own.
#include "platform/sql/Connection.h"
#include "platform/sql/Dialect.h"
#include "platform/sql/SqlText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdint>

namespace
{

// Counts progress-handler calls for the current statement batch; it is reset to zero just before
// each execute.
int g_steps = 0;

// Nothing the input says may reach outside the scratch database.
int authorize(void *, int action, const char *, const char *, const char *, const char *)
{
    return action == SQLITE_ATTACH || action == SQLITE_DETACH || action == SQLITE_PRAGMA
               ? SQLITE_DENY
               : SQLITE_OK;
}

// Ends runaway statements (recursive queries) instead of waiting for them.
int progress(void *)
{
    // The handler runs every 100 virtual-machine steps (set below), so 200000 calls is about 20
    // million steps; a nonzero return interrupts the statement.
    return ++g_steps > 200000;
}

// One scratch database per process: the temporary directory owns the file, and both live until the
// process exits.
struct Scratch {
    QTemporaryDir dir;
    sqlsrv::Connection connection{QStringLiteral("fuzz")};

    Scratch()
    {
        const QString file = dir.filePath(QStringLiteral("till.db"));
        sqlite3 *db = nullptr;
        // The table and its single row are created through sqlite3 directly, before the connection
        // opens, so the first input already finds data.
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE STKMaster (RecID INTEGER PRIMARY KEY, CO TEXT, StockCode TEXT, "
                     "Description1 TEXT, Units INTEGER, Price REAL, Image BLOB);"
                     "INSERT INTO STKMaster VALUES (1, '01', 'A', 'Peaches', 6, 23.5, NULL);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        connection.setConnectionString(
            QStringLiteral("Server=sqlite:%1;Database=till;").arg(dir.path()));
        connection.connect();
        // The connection's Qt driver exposes its raw sqlite3 handle, which is needed to install
        // the hooks below.
        sqlite3 *handle =
            *static_cast<sqlite3 *const *>(connection.database().driver()->handle().data());
        sqlite3_set_authorizer(handle, authorize, nullptr);
        sqlite3_progress_handler(handle, 100, progress, nullptr);
        // Caps strings and blobs at 1 MiB and allows no attached databases at all.
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_limit(handle, SQLITE_LIMIT_ATTACHED, 0);
    }
};

Scratch &scratch()
{
    // Qt SQL needs an application object first; argc and argv are static because the application
    // keeps referring to them after construction.
    static QCoreApplication *app = [] {
        static int argc = 1;
        static char name[] = "fuzz_dialect";
        static char *argv[] = {name, nullptr};
        return new QCoreApplication(argc, argv);
    }();
    Q_UNUSED(app);
    // Built once, on the first call, after the application exists.
    static Scratch s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Scratch &s = scratch();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Splitting and translation are exercised on their own first, even for inputs that later fail
    // to run.
    const QStringList statements = sqlsrv::splitBatch(text);
    sqlsrv::Dialect dialect;
    for (const QString &statement : statements) {
        try {
            dialect.translate(statement);
        } catch (const std::exception &) {
        }
    }
    // VACUUM INTO writes a file wherever it is told to.
    if (text.contains(QStringLiteral("VACUUM"), Qt::CaseInsensitive))
        return 0;
    // A previous input may have left the connection closed; reconnect before running this one.
    if (!s.connection.isConnected())
        s.connection.connect();
    g_steps = 0;
    try {
        // A named parameter p is bound with a hostile value, so any statement using it must treat
        // it as data.
        s.connection.execute(
            text, {{QStringLiteral("p"), QStringLiteral("x'; DROP TABLE STKMaster --")}});
    } catch (const std::exception &) {
    }
    // Rolls back a transaction the input left open, so the next input does not start inside it.
    if (s.connection.inTransaction())
        s.connection.rollback();
    return 0;
}
