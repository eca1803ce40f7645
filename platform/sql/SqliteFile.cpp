/*
 * Wraps one embedded database connection used for writing: opening, running scripts, transactions,
 * cached parameterized inserts and single-value queries. open must succeed before the other calls
 * do any work; a failing call returns false or an empty value and leaves its message in m_error.
 * Prepared insert statements live in m_inserts and belong to the connection, so close finalizes
 * them before closing the handle, and the destructor calls close.
 */
#include "platform/sql/SqliteFile.h"

#include "platform/sql/MssqlCollation.h"

#include <QFile>
#include <sqlite3.h>

SqliteFile::~SqliteFile()
{
    close();
}

bool SqliteFile::open(const QString &path)
{
    // Reopening drops the previous connection and its cached inserts first.
    close();
    m_error.clear();
    const QByteArray name = QFile::encodeName(path);
    // The library can hand back a handle even when opening fails, so fail reads its message before
    // close releases it.
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        fail(QStringLiteral("Cannot open %1").arg(path));
        close();
        return false;
    }
    // The connection is kept only if the collation registers; otherwise it is closed and open
    // returns false.
    if (!sqlsrv::registerCollation(m_db)) {
        fail(QStringLiteral("Cannot register the text collation on %1").arg(path));
        close();
        return false;
    }
    return true;
}

void SqliteFile::close()
{
    // Statements are finalized first because the library will not close a handle while prepared
    // statements remain.
    finalizeAll();
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
}

void SqliteFile::finalizeAll()
{
    for (sqlite3_stmt *stmt : std::as_const(m_inserts))
        sqlite3_finalize(stmt);
    m_inserts.clear();
}

// Always returns false so callers can write return fail(...); the library message is appended only
// while a handle is open.
bool SqliteFile::fail(const QString &what)
{
    m_error = what;
    if (m_db)
        m_error += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db));
    return false;
}

bool SqliteFile::exec(const QString &sql)
{
    if (!m_db)
        return fail(QStringLiteral("Database not open"));
    char *message = nullptr;
    // sqlite3_exec runs each statement in the text in turn and stops at the first error, whose
    // message it allocates for the caller to free.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        m_error = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool SqliteFile::execFile(const QString &scriptPath)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot read %1: %2").arg(scriptPath, file.errorString());
        return false;
    }
    if (!exec(QString::fromUtf8(file.readAll()))) {
        // The script path is put in front of the message exec left.
        m_error = QStringLiteral("%1: %2").arg(scriptPath, m_error);
        return false;
    }
    return true;
}

bool SqliteFile::begin()
{
    return exec(QStringLiteral("BEGIN"));
}

bool SqliteFile::commit()
{
    return exec(QStringLiteral("COMMIT"));
}

void SqliteFile::rollback()
{
    // Rolls back only while a transaction is open, that is when autocommit is off; errors from the
    // rollback itself are ignored.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteFile::insert(const QString &table, const QStringList &columns,
                        const QVariantList &values)
{
    if (!m_db)
        return fail(QStringLiteral("Database not open"));
    if (columns.size() != values.size()) {
        m_error = QStringLiteral("%1: %2 columns but %3 values")
                      .arg(table)
                      .arg(columns.size())
                      .arg(values.size());
        return false;
    }
    // The cache key is the table plus the exact column list, so "t(a,b)" and "t(b,a)" prepare and
    // keep two separate statements.
    const QString key =
        table + QLatin1Char('(') + columns.join(QLatin1Char(',')) + QLatin1Char(')');
    sqlite3_stmt *stmt = m_inserts.value(key);
    if (!stmt) {
        QStringList quoted;
        for (const QString &c : columns)
            quoted << QLatin1Char('[') + c + QLatin1Char(']');
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, quoted.join(QStringLiteral(", ")),
                     QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return fail(QStringLiteral("Insert into %1").arg(table));
        m_inserts.insert(key, stmt);
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        // Bind positions start at 1.
        const int n = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, n);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                // Booleans and the int, unsigned and long long types bind as 64-bit integers, so
                // true is stored as 1.
                rc = sqlite3_bind_int64(stmt, n, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, n, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                // A null data pointer would bind NULL; an empty picture stays an empty blob.
                const QByteArray bytes = v.toByteArray();
                rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(stmt, n, 0)
                                     : sqlite3_bind_blob(stmt, n, bytes.constData(),
                                                         int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            // Every other type, dates and strings included, binds as its QVariant text in UTF-8;
            // SQLITE_TRANSIENT makes the library copy the bytes before the local array goes away.
            default: {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, n, text.constData(), int(text.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            // The reset keeps the cached statement usable after a failed bind.
            sqlite3_reset(stmt);
            return fail(QStringLiteral("Insert into %1, column %2").arg(table, columns.at(i)));
        }
    }
    const int rc = sqlite3_step(stmt);
    // Resetting and clearing the bindings after every step, success or not, leaves the cached
    // statement ready for the next row with no values carried over.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE)
        return fail(QStringLiteral("Insert into %1").arg(table));
    return true;
}

// Returns the first column of the first row. No row or an error gives an invalid QVariant, with
// m_error set only on error, while a SQL NULL gives a null QString-typed QVariant, so callers can
// tell the two apart.
QVariant SqliteFile::scalar(const QString &sql)
{
    if (!m_db) {
        fail(QStringLiteral("Database not open"));
        return {};
    }
    sqlite3_stmt *stmt = nullptr;
    // Only the first statement in the text is compiled; anything after it is ignored.
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        fail(QStringLiteral("Query"));
        return {};
    }
    QVariant result;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER:
            result = QVariant(qlonglong(sqlite3_column_int64(stmt, 0)));
            break;
        case SQLITE_FLOAT:
            result = QVariant(sqlite3_column_double(stmt, 0));
            break;
        case SQLITE_BLOB:
            result = QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, 0)),
                                         sqlite3_column_bytes(stmt, 0)));
            break;
        case SQLITE_NULL:
            result = QVariant(QMetaType(QMetaType::QString));
            break;
        default:
            result = QVariant(
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                                  sqlite3_column_bytes(stmt, 0)));
        }
    } else if (rc != SQLITE_DONE) {
        fail(QStringLiteral("Query"));
    }
    // The statement is not cached here, so it is finalized after every call.
    sqlite3_finalize(stmt);
    return result;
}
