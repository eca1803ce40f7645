/*
 * Opens and runs statements on one database session, which is either SQL Server through Qt's ODBC
 * driver (FreeTDS unless setOdbcDriver names another) or an embedded SQLite file, chosen when the
 * connection string's server starts with "sqlite:". connect parses that string, sets up the engine
 * under a QSqlDatabase name unique to the process, and resets the dialect. open and execute go
 * through run, which on a lost link asks onConnectionLost how to go on and may reconnect and run
 * the statement again. runOnce then passes the statement to runEmbedded, which translates each
 * statement through the dialect and runs it on the Embedded session, or to runServer. The
 * transaction state shared by these paths is reset by dropLink whenever the session goes, and
 * every failure leaves as a thrown SqlError.
 */
#include "platform/sql/Connection.h"

#include "platform/sql/ConnectionString.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/SqlFunctions.h"
#include "platform/sql/SqlText.h"
#include "platform/sql/EmbeddedLock.h"
#include "platform/sql/EmbeddedRows.h"
#include "platform/sql/EmbeddedStatement.h"
#include "platform/sql/LengthCheck.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

namespace sqlsrv
{

namespace
{

// A process-wide counter. It gives each Connection its own QSqlDatabase name and each connect its
// own session id; the atomic add keeps two threads from drawing the same number.
QAtomicInt g_serial(0);

// The driver name and extra attributes live in function-local statics, so they exist before first
// use. setOdbcDriver changes them, and odbcConnectionText reads them each time a connection text
// is built.
QString &driverName()
{
    static QString name = QStringLiteral("FreeTDS");
    return name;
}

QString &driverAttributes()
{
    static QString attributes;
    return attributes;
}

// The message of lost-link errors raised here; isLinkLost also recognises it in driver texts.
const QString kLinkLost = QStringLiteral("Communication link failure");

// Codes are matched as substrings of nativeErrorCode, which can join several codes in one string:
// the SQLSTATEs of connection failures and the FreeTDS native numbers. When no code matches, the
// known message texts decide.
bool isLinkLost(const QSqlError &e)
{
    static const QStringList states{QStringLiteral("08S01"), QStringLiteral("08S02"),
                                    QStringLiteral("08003"), QStringLiteral("08007")};
    static const QStringList freeTds{QStringLiteral("20004"), QStringLiteral("20006"),
                                     QStringLiteral("20047"), QStringLiteral("20017")};
    const QString code = e.nativeErrorCode();
    for (const QString &s : states + freeTds)
        if (code.contains(s))
            return true;
    const QString text = e.text();
    return text.contains(kLinkLost, Qt::CaseInsensitive) ||
           text.contains(QLatin1String("server failed"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("DBPROCESS is dead"), Qt::CaseInsensitive);
}

// The driver writes each diagnostic record behind tags such as
// "[FreeTDS][SQL Server]". A statement's first record is the server's message
// (later ones add "could not be prepared"); a refused log-in's last record is
// the reason.
QString serverReason(const QSqlError &e, bool connecting = false)
{
    // For example "[FreeTDS][SQL Server]Invalid object name 'x'.[FreeTDS][SQL Server]Statement(s)
    // could not be prepared." splits into two records, and the first is returned; when connecting,
    // the last one is returned instead. A text with no tags comes back whole.
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    static const QRegularExpression tags(QStringLiteral("(?:\\[[^\\]]*\\])+"));
    QStringList records;
    for (const QString &part : text.split(tags, Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            records.append(part.trimmed());
    if (records.isEmpty())
        return text;
    return connecting ? records.last() : records.first();
}

// A statement that waited out the command timeout, or the server's own lock
// timeout, met a lock: 1222 "Lock request time out period exceeded", HYT00
// "Timeout expired"; and "database is locked" of the SQLite driver the tests use.
bool isServerLock(const QSqlError &e)
{
    // Codes and texts are matched as substrings, so a message that carries any of them counts as a
    // lock.
    const QString code = e.nativeErrorCode();
    const QString text = e.databaseText();
    return code.contains(QLatin1String("HYT00")) || code.contains(QLatin1String("1222")) ||
           text.contains(QLatin1String("Timeout expired"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("Lock request time out"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive);
}

// Every statement on the server may wait this long, as the embedded engine
// waits out a lock for a while rather than for ever.
void setQueryTimeout(QSqlQuery &q)
{
    // The statement handle exists only once the query has a result. Any other driver's handle, or
    // a null one, leaves the timeout unset.
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    // Qt's ODBC driver hands the statement handle out as a plain pointer.
    if (!h.isValid() || h.metaType() != QMetaType::fromType<SQLHANDLE>())
        return;
    SQLHANDLE statement = *static_cast<const SQLHANDLE *>(h.constData());
    // SQL_ATTR_QUERY_TIMEOUT is in seconds, and ODBC passes integer attributes in the pointer
    // argument itself.
    if (statement)
        SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(SQLULEN(Connection::kCommandTimeout)),
                       SQL_IS_UINTEGER);
}

// ODBC attribute values are enclosed in braces when they hold ';' or braces.
QString odbcValue(const QString &value)
{
    // Values with surrounding spaces are braced as well as those with ';' or braces. Only '}' is
    // doubled inside the braces, so "a;b}" becomes "{a;b}}}".
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
        value.trimmed() == value)
        return value;
    QString v = value;
    v.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + v + u'}';
}

SqlError valueCountError(qsizetype markers, qsizetype values)
{
    return SqlError(QStringLiteral("The statement has %1 markers; %2 values were given.")
                        .arg(markers)
                        .arg(values),
                    SqlError::Kind::Usage);
}

// Values by position as named parameters.
Params namedValues(const QString &sql, const Values &values)
{
    // Markers are paired with values in the order parameterNames returns them. A count mismatch,
    // such as three markers with two values, throws a usage error before anything runs.
    const QStringList names = parameterNames(sql);
    if (names.size() != values.size())
        throw valueCountError(names.size(), values.size());
    Params params(values.size());
    for (int i = 0; i < values.size(); ++i) {
        params[i].name = names.at(i);
        params[i].value = values.value(i);
    }
    return params;
}

} // namespace

void Values::setText(int i, QAnyStringView text)
{
    // Each cell's text is stored as UTF-8. A Latin-1 view is copied as it is unless a byte is 0x80
    // or above, since that byte needs two bytes in UTF-8 (0xE9 becomes C3 A9). A UTF-16 view is
    // copied unit by unit while it stays ASCII, and at the first unit of 0x80 or above the whole
    // view is converted again through toUtf8.
    Cell &c = m_cells[size_t(i)];
    c.type = Type::Text;
    std::string &out = c.text;
    text.visit([&out](auto s) {
        using View = decltype(s);
        const qsizetype n = s.size();
        if constexpr (std::is_same_v<View, QUtf8StringView>) {
            out.assign(s.data(), size_t(n));
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            // ASCII as it is, which is UTF-8 already.
            out.assign(s.data(), size_t(n));
            if (std::any_of(s.begin(), s.end(), [](char ch) { return uchar(ch) >= 0x80; })) {
                const QByteArray utf8 = s.toString().toUtf8();
                out.assign(utf8.constData(), size_t(utf8.size()));
            }
        } else {
            out.resize(size_t(n));
            char *to = out.data();
            for (qsizetype k = 0; k < n; ++k) {
                const char16_t ch = s[k].unicode();
                if (ch >= 0x80) {
                    const QByteArray utf8 = s.toUtf8();
                    out.assign(utf8.constData(), size_t(utf8.size()));
                    return;
                }
                to[k] = char(ch);
            }
        }
    });
}

QVariant Values::value(int i) const
{
    // Each cell type goes back to the matching QVariant: Text is decoded from UTF-8 and Latin1 is
    // built from the stored view. Null gives an invalid QVariant.
    const Cell &c = m_cells[size_t(i)];
    switch (c.type) {
    case Type::Integer:
        return QVariant(qlonglong(c.integer));
    case Type::Double:
        return QVariant(c.number);
    case Type::Text:
        return QVariant(QString::fromUtf8(c.text.data(), qsizetype(c.text.size())));
    case Type::Latin1:
        return QVariant(QString(c.view));
    case Type::Bytes:
        return QVariant(c.bytes);
    case Type::Null:
        break;
    }
    return QVariant();
}

QString odbcConnectionText(const QString &server, const QString &database, const QString &user,
                           const QString &password)
{
    // "host,port" is split at the comma, so "db01, 1500" gives SERVER=db01;PORT=1500. A name
    // holding a backslash gets no PORT, and any other name gets 1433.
    QString host = server.trimmed();
    QString port = QStringLiteral("1433");
    const int comma = host.indexOf(u',');
    if (comma >= 0) {
        port = host.mid(comma + 1).trimmed();
        host = host.left(comma).trimmed();
    } else if (host.contains(u'\\')) {
        port.clear(); // a named instance: its port comes from the server's browser service
    }
    // The driver's query timeout holds from the log-in on: the statements the
    // driver and Qt's ODBC layer run while connecting wait no longer than the
    // program's own, which also set it on each statement.
    QString odbc = QStringLiteral("DRIVER={%1};Timeout=%2;SERVER=")
                       .arg(odbcDriver())
                       .arg(Connection::kCommandTimeout) +
                   odbcValue(host) + u';';
    if (!port.isEmpty())
        odbc += QStringLiteral("PORT=") + odbcValue(port) + u';';
    odbc += QStringLiteral("DATABASE=%1;UID=%2;PWD=%3;TDS_Version=7.4")
                .arg(odbcValue(database), odbcValue(user), odbcValue(password));
    // Extra attributes are appended as they were given, after a ';'.
    if (!driverAttributes().isEmpty())
        odbc += u';' + driverAttributes();
    return odbc;
}

QString odbcDriver()
{
    return driverName();
}

void setOdbcDriver(const QString &name, const QString &attributes)
{
    // Only connection texts built after this call use the new values; an open session keeps the
    // text it was opened with.
    driverName() = name;
    driverAttributes() = attributes;
}

// The embedded engine's session: the driver's handle, the statements kept
// for texts that run again, and the readers still open.
struct Connection::Embedded {
    class Reader;

    sqlite3 *db = nullptr;
    embedded::LockPolicy locks;
    embedded::StatementCache cache;
    LengthFault lengthFault; // filled by the #tables' length check
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    QSet<Reader *> readers;

    ~Embedded();

    // The error of the last failed call.
    SqlError failure()
    {
        // A length fault recorded by the #tables' check takes precedence over the engine's error,
        // and it is cleared once reported so the next failure is read afresh.
        if (lengthFault.found) {
            lengthFault.found = false;
            return SqlError(lengthFault.message());
        }
        return locks.failure();
    }

    void exec(const char *sql)
    {
        // locks.beforeStatement runs before every statement this session runs: here, in run and in
        // reader.
        locks.beforeStatement();
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw failure();
    }

    void exec(const QString &sql) { exec(sql.toUtf8().constData()); }

    // A statement of the cache for a text with markers, else one of the
    // caller's own.
    embedded::Statement *prepare(const QString &sql, const QStringList &names,
                                 std::unique_ptr<embedded::Statement> &own)
    {
        // Only texts with markers come from the cache, as those are the ones run again with new
        // values. Any other text gets a statement held by `own`, which is finalised when the
        // caller's scope ends.
        if (!names.isEmpty())
            return &cache.get(db, locks, sql, names);
        own = std::make_unique<embedded::Statement>(db, locks, sql, names);
        return own.get();
    }

    // `names`: the markers of the statement as written, lower case; values
    // by name (`params`) or by position (`values`).
    ResultSet run(const QString &sql, const QStringList &names,
                  const QHash<QString, ColumnKind> &kinds, const Params &params,
                  const Values *values)
    {
        locks.beforeStatement();
        std::unique_ptr<embedded::Statement> own;
        embedded::Statement *statement = prepare(sql, names, own);
        if (values)
            statement->bind(kinds, *values);
        else
            statement->bind(kinds, params);
        ResultSet result;
        sqlite3_stmt *stmt = statement->handle();
        // A text that compiles to no statement yields an empty ResultSet with no columns.
        if (!stmt)
            return result;
        const int columns = sqlite3_column_count(stmt);
        result.hasColumns = columns > 0;
        result.names = embedded::columnNames(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // From the row before: equal values are shared, not built again.
            QVector<QVariant> row =
                result.rows.isEmpty() ? QVector<QVariant>(columns) : result.rows.constLast();
            QVariant *cells = row.data();
            for (int c = 0; c < columns; ++c)
                embedded::readInto(cells[c], stmt, c);
            result.rows.append(std::move(row));
        }
        // The failure is taken before the statement is reset, so it is read from the state the
        // failed step left.
        const std::optional<SqlError> e =
            rc == SQLITE_DONE ? std::nullopt : std::optional<SqlError>(failure());
        // Its read lock and bound values go until the next run.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (e)
            throw *e;
        // A statement that returns columns reports -1 affected rows; any other reports
        // sqlite3_changes for the last statement.
        result.rowsAffected = columns > 0 ? -1 : sqlite3_changes(db);
        return result;
    }

    std::unique_ptr<RowReader> reader(const QString &sql, const QStringList &names,
                                      const QHash<QString, ColumnKind> &kinds,
                                      const Params &params);
};

// One statement's rows, stepped through as they are asked for.
class Connection::Embedded::Reader : public RowReader
{
public:
    // The reader registers itself with its session and keeps its own copy of the `alive` flag, so
    // it can tell later whether the session still exists.
    Reader(std::unique_ptr<embedded::Statement> statement, Embedded *owner)
        : m_statement(std::move(statement)), m_alive(owner->alive), m_owner(owner), m_db(owner->db)
    {
        owner->readers.insert(this);
        names = embedded::columnNames(m_statement->handle());
    }
    ~Reader() override
    {
        // The reader leaves the set only while the session lives; once the session is destroyed,
        // its set is gone too.
        if (*m_alive)
            m_owner->readers.remove(this);
    }
    // The connection closes: a statement left open would keep the file locked.
    void close() { m_statement.reset(); }

    bool next(QVector<QVariant> &row) override
    {
        // After the end, or after an error, next keeps returning false. A closed statement or a
        // finished session throws ConnectionLost, which makes it look like a dropped server link.
        if (m_done)
            return false;
        if (!*m_alive || !m_statement)
            throw SqlError(kLinkLost, SqlError::Kind::ConnectionLost);
        sqlite3_stmt *stmt = m_statement->handle();
        const int rc = sqlite3_step(stmt);
        // m_done is set before an error is thrown, so a caller that carries on reading gets false
        // rather than a second step.
        if (rc != SQLITE_ROW) {
            m_done = true;
            if (rc != SQLITE_DONE)
                throw m_owner->failure();
            return false;
        }
        // `row` holds the row before, whose equal values stay.
        row.resize(names.size());
        QVariant *cells = row.data();
        for (int c = 0; c < names.size(); ++c)
            embedded::readInto(cells[c], stmt, c);
        return true;
    }

private:
    std::unique_ptr<embedded::Statement> m_statement;
    std::shared_ptr<bool> m_alive;
    Embedded *m_owner;
    sqlite3 *m_db;
    bool m_done = false;
};

Connection::Embedded::~Embedded()
{
    *alive = false;
    for (Reader *r : std::as_const(readers))
        r->close();
    cache.clear();
}

std::unique_ptr<RowReader> Connection::Embedded::reader(const QString &sql,
                                                        const QStringList &names,
                                                        const QHash<QString, ColumnKind> &kinds,
                                                        const Params &params)
{
    locks.beforeStatement();
    auto statement = std::make_unique<embedded::Statement>(db, locks, sql, names);
    // A text with no statement gives a reader over an empty result instead of a stepping one.
    if (!statement->handle())
        return std::make_unique<embedded::FetchedRows>(ResultSet());
    statement->bind(kinds, params);
    return std::make_unique<Reader>(std::move(statement), this);
}

// The QSqlDatabase name joins the given name with the counter: a name of "till" with serial 3
// gives "lvq-till-3".
Connection::Connection(const QString &name)
    : m_name(name),
      m_dbName(QStringLiteral("lvq-%1-%2").arg(name).arg(g_serial.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection()
{
    disconnect();
}

void Connection::connect()
{
    // Connecting again drops the old session first, along with its transaction state.
    if (isConnected())
        disconnect();
    const auto pairs = parseConnectionString(m_connectionString);
    const QString server = connectionValue(pairs, QStringLiteral("Server"));
    const QString database = connectionValue(pairs, QStringLiteral("Database"));
    static const QLatin1String embedded("sqlite:");
    // "Server=sqlite:C:/data" opens `<database>.db` in C:/data. The afterConnect hook runs after
    // every successful connect, including the reconnects made by run and lostOutsideStatement.
    if (server.startsWith(embedded, Qt::CaseInsensitive)) {
        connectEmbedded(server.mid(embedded.size()), database);
    } else {
        connectServer(server, database, connectionValue(pairs, QStringLiteral("User ID")),
                      connectionValue(pairs, QStringLiteral("Password")),
                      connectionValue(pairs, QStringLiteral("Connect Timeout")).toInt());
    }
    m_dialect.clear();
    m_dialect.setSessionId(51 + g_serial.fetchAndAddRelaxed(1));
    if (afterConnect)
        afterConnect(*this);
}

void Connection::connectEmbedded(const QString &folder, const QString &database)
{
    // The refusal uses the server's own wording for an unknown database, so both engines fail
    // alike.
    const QString file = QDir(folder).filePath(database + QStringLiteral(".db"));
    // An empty file would open as a new database without a single table.
    if (database.isEmpty() || !QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
        throw SqlError(QStringLiteral("Cannot open database \"%1\" requested by the login. The "
                                      "login failed.")
                           .arg(database),
                       SqlError::Kind::Connect);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_dbName);
    m_db.setDatabaseName(file);
    if (!m_db.open()) {
        const QString reason = serverReason(m_db.lastError());
        dropLink();
        throw SqlError(reason, SqlError::Kind::Connect);
    }
    const QVariant handle = m_db.driver()->handle();
    // The handle's type name is checked before the cast; a driver that hands out anything else
    // counts as a refusal.
    sqlite3 *db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                      ? *static_cast<sqlite3 *const *>(handle.data())
                      : nullptr;
    if (!db || !registerFunctions(db)) {
        dropLink();
        throw SqlError(QStringLiteral("The embedded engine refused the server functions."),
                       SqlError::Kind::Connect);
    }
    m_embedded = std::make_unique<Embedded>();
    m_embedded->db = db;
    // The length check writes into lengthFault, so it is registered only once the Embedded session
    // exists.
    if (!registerLengthCheck(db, &m_embedded->lengthFault)) {
        dropLink();
        throw SqlError(QStringLiteral("The embedded engine refused the server functions."),
                       SqlError::Kind::Connect);
    }
    // A negative cache_size is in KiB, so -65536 is 64 MiB; 16384-byte pages are four times the
    // engine's default of 4096.
    m_embedded->locks.attach(db, database);
    // The engine's default page cache (2 MB) is smaller than a shop's stock
    // tables: every search would read them from the file again. #tables
    // live in a file as the server's do in tempdb: a label run's rows hold
    // their pictures, and pages four times the default size take a third
    // off writing, picturing and dropping them.
    sqlite3_exec(db,
                 "PRAGMA cache_size = -65536; PRAGMA temp_store = FILE; "
                 "PRAGMA temp.page_size = 16384",
                 nullptr, nullptr, nullptr);
    // The engine is set last, so isConnected stays false until every step above has succeeded.
    m_engine = Engine::Embedded;
}

void Connection::connectServer(const QString &server, const QString &database, const QString &user,
                               const QString &password, int timeout)
{
    const QString odbc = odbcConnectionText(server, database, user, password);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_dbName);
    m_db.setDatabaseName(odbc);
    // The login timeout is set only for a positive "Connect Timeout"; otherwise the driver's
    // default applies. LowPrecisionDouble makes numeric columns arrive as doubles.
    if (timeout > 0)
        m_db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(timeout));
    m_db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!m_db.open()) {
        const QString reason = serverReason(m_db.lastError(), true);
        dropLink();
        throw SqlError(reason, SqlError::Kind::Connect);
    }
    m_serverDatabase = database;
    m_engine = Engine::SqlServer;
}

void Connection::dropLink()
{
    // m_db is released before removeDatabase, since Qt warns when a connection name is removed
    // while a handle still uses it. The transaction state and the dialect's #tables reset together
    // with the session.
    m_embedded.reset(); // finalises the kept statements before the handle goes
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_dbName);
    }
    m_engine = Engine::None;
    m_inTransaction = false;
    m_statementsInTransaction = 0;
    m_dialect.clear();
    m_tablesAtBegin = TempTables();
}

void Connection::disconnect()
{
    dropLink();
}

bool Connection::isConnected() const
{
    // Both checks are needed: the engine is set only after setup finished, and m_db reports
    // whether that session is still open.
    return m_engine != Engine::None && m_db.isOpen();
}

void Connection::lostOutsideStatement(const SqlError &error)
{
    // The hook may ask for a reconnect, but the error is thrown either way, because the statement
    // that failed is not run again here.
    dropLink();
    RetryMode mode = RetryMode::Raise;
    if (m_localFailover && onConnectionLost)
        onConnectionLost(*this, LostCause::Other, mode);
    if (mode != RetryMode::Raise)
        connect();
    throw error;
}

void Connection::startTransaction()
{
    if (!isConnected())
        throw SqlError(QStringLiteral("Not connected"), SqlError::Kind::Usage);
    if (m_engine == Engine::Embedded) {
        m_embedded->exec("BEGIN");
    } else if (!m_db.transaction()) {
        const QSqlError e = m_db.lastError();
        if (isLinkLost(e))
            lostOutsideStatement(SqlError(serverReason(e), SqlError::Kind::ConnectionLost));
        // Only errors that are not lost links get here, because lostOutsideStatement always
        // throws.
        throw SqlError(serverReason(e));
    }
    m_inTransaction = true;
    m_statementsInTransaction = 0;
    // A snapshot of the dialect's #tables lets rollback restore what it knew at BEGIN.
    m_tablesAtBegin = m_dialect.tempTables();
}

void Connection::commit()
{
    if (!m_inTransaction || !isConnected())
        throw SqlError(QStringLiteral("No transaction is open to commit."), SqlError::Kind::Usage);
    if (m_engine == Engine::Embedded) {
        m_embedded->exec("COMMIT");
    } else if (!m_db.commit()) {
        const QSqlError e = m_db.lastError();
        if (isLinkLost(e))
            lostOutsideStatement(SqlError(serverReason(e), SqlError::Kind::ConnectionLost));
        throw SqlError(serverReason(e));
    }
    m_inTransaction = false;
    m_tablesAtBegin = TempTables();
}

void Connection::rollback()
{
    const bool open = m_inTransaction && isConnected();
    // The flag is cleared before anything can throw, so a failed rollback leaves no transaction
    // marked open.
    m_inTransaction = false;
    if (!open)
        return; // a session that ended took its transaction with it
    if (m_engine == Engine::Embedded) {
        // What the dialect knows of the #tables goes back with them.
        m_dialect.restoreTempTables(m_tablesAtBegin);
        m_tablesAtBegin = TempTables();
        // A nonzero sqlite3_get_autocommit means the engine has no transaction open, for example
        // after it rolled back on its own, so ROLLBACK is sent only when one is.
        if (!sqlite3_get_autocommit(m_embedded->db))
            m_embedded->exec("ROLLBACK");
    } else if (!m_db.rollback()) {
        const QSqlError e = m_db.lastError();
        // On a lost link the session is dropped, and the error is still thrown.
        if (isLinkLost(e))
            dropLink();
        throw SqlError(serverReason(e));
    }
}

ResultSet Connection::open(const QString &sql, const Params &params)
{
    return run(sql, params, LostCause::Open);
}

ResultSet Connection::execute(const QString &sql, const Params &params)
{
    return run(sql, params, LostCause::Execute);
}

ResultSet Connection::execute(const QString &sql, const Values &values)
{
    return run(sql, {}, LostCause::Execute, &values);
}

std::unique_ptr<RowReader> Connection::openForward(const QString &sql, const Params &params)
{
    if (!isConnected())
        throw SqlError(QStringLiteral("Not connected"), SqlError::Kind::Usage);
    // Rows are streamed only on the embedded engine, only for a single plain statement that
    // neither creates nor drops #tables (runEmbedded keeps the dialect's record of those), and
    // only when no injected losses are pending. Anything else is fetched whole through open and
    // wrapped in a reader.
    if (m_engine == Engine::Embedded && m_injectedLosses == 0) {
        const QStringList statements = splitBatch(sql);
        if (statements.size() == 1) {
            const Plan plan = m_dialect.translate(statements.first());
            if (plan.kind == Plan::Kind::Run && !plan.creates && plan.drops.isEmpty())
                return m_embedded->reader(plan.sql, plan.markers, plan.paramKinds, params);
        }
    }
    return std::make_unique<embedded::FetchedRows>(open(sql, params));
}

ResultSet Connection::run(const QString &sql, const Params &params, LostCause cause,
                          const Values *values)
{
    if (!isConnected())
        throw SqlError(QStringLiteral("Not connected"), SqlError::Kind::Usage);
    // A statement can run again after a reconnect only when nothing before it
    // in the same transaction would be lost with the old session.
    const bool wasInTransaction = m_inTransaction;
    // For example, inside a transaction where two statements have already run, a lost third
    // statement is not run again, because replaying it alone would drop the earlier two. The check
    // is taken before this statement is counted.
    const bool replayable = !m_inTransaction || m_statementsInTransaction == 0;
    if (m_inTransaction)
        ++m_statementsInTransaction;
    try {
        return runOnce(sql, params, values);
    } catch (const SqlError &e) {
        if (!e.connectionLost())
            throw;
        // Raise passes the loss on, and Reconnect reconnects and then passes it on. Any other mode
        // reconnects, reopens the transaction if one was open, counts this statement in it and
        // runs it once more. A failure on that second run reaches the caller without a further
        // retry.
        RetryMode mode = RetryMode::Raise;
        if (m_localFailover && onConnectionLost)
            onConnectionLost(*this, cause, mode);
        if (mode == RetryMode::Raise)
            throw;
        connect(); // a refused reconnect reaches the caller as its own error
        if (mode == RetryMode::Reconnect || !replayable)
            throw;
        if (wasInTransaction) {
            startTransaction();
            ++m_statementsInTransaction;
        }
        return runOnce(sql, params, values);
    }
}

ResultSet Connection::runOnce(const QString &sql, const Params &params, const Values *values)
{
    // While injected losses are pending, each run drops the session and throws as a real lost link
    // would, so the retry path above runs.
    if (m_injectedLosses > 0) {
        --m_injectedLosses;
        dropLink();
        throw SqlError(kLinkLost, SqlError::Kind::ConnectionLost);
    }
    if (m_engine == Engine::Embedded)
        return runEmbedded(sql, params, values);
    // Positional values become named parameters for the server, taking their names from the
    // markers in the text.
    return runServer(sql, values ? namedValues(sql, *values) : params);
}

ResultSet Connection::runEmbedded(const QString &sql, const Params &params, const Values *values)
{
    // The same text again (the rows of a label run) is split once.
    if (sql != m_lastBatch || sql.isEmpty()) {
        m_lastStatements = splitBatch(sql);
        m_lastBatch = sql;
    }
    const QStringList statements = m_lastStatements;
    // Several statements, a test and its branch, or a #table and its check
    // succeed or fail together.
    bool own = false;
    const TempTables tablesBefore = m_dialect.tempTables();
    auto begin = [&] {
        if (own || m_inTransaction)
            return;
        m_embedded->exec("BEGIN");
        own = true;
    };
    if (statements.size() > 1)
        begin();
    ResultSet last;
    int affected = -1;
    const Params none;
    try {
        for (const QString &statement : statements) {
            const Plan plan = m_dialect.translate(statement);
            if (plan.kind == Plan::Kind::If)
                begin();
            const Plan *p = &plan;
            // Nested If plans are walked until a branch to run is reached. An Exists test runs
            // testSql with the statement's markers, and any other test looks the #table up in
            // sqlite_temp_master, ignoring case. `negate` flips the outcome: for IF NOT EXISTS
            // with no row, holds is false and differs from negate, so the then-branch runs.
            while (p && p->kind == Plan::Kind::If) {
                // The test sees the statement's values as its branches do.
                const ResultSet r =
                    p->test == Plan::Test::Exists
                        ? m_embedded->run(p->testSql, plan.markers, {}, params, values)
                        : m_embedded->run(QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE "
                                                         "type = 'table' AND name = %1 COLLATE "
                                                         "NOCASE")
                                              .arg(quoteString(p->tempTable)),
                                          {}, {}, none, nullptr);
                const bool holds = !r.rows.isEmpty();
                p = (holds != p->negate) ? p->thenPlan.get() : p->elsePlan.get();
            }
            if (!p)
                continue;
            // A statement that creates a #table opens a transaction, so the table and its length
            // checks are created or lost together.
            if (p->creates)
                begin();
            ResultSet r = m_embedded->run(p->sql, plan.markers, p->paramKinds, params, values);
            if (p->creates) {
                for (const QString &check : lengthCheckStatements(*p->creates))
                    m_embedded->exec(check);
                m_dialect.tableCreated(*p->creates);
            }
            if (!p->drops.isEmpty())
                m_dialect.tableDropped(p->drops);
            // Counts add up across statements: updates of 2 and then 3 rows give 5. `affected`
            // stays -1 when no statement reported a count.
            if (r.rowsAffected >= 0)
                affected = qMax(0, affected) + r.rowsAffected;
            // A later statement without columns does not replace the rows of an earlier select.
            if (r.hasColumns || !last.hasColumns)
                last = r;
        }
        if (own)
            m_embedded->exec("COMMIT");
    } catch (...) {
        // Any exception rolls back a transaction this call opened, if the engine still has it
        // open, and restores the dialect's #tables as they were before this batch. A caller's
        // transaction is left for the caller.
        if (own) {
            if (!sqlite3_get_autocommit(m_embedded->db))
                sqlite3_exec(m_embedded->db, "ROLLBACK", nullptr, nullptr, nullptr);
            m_dialect.restoreTempTables(tablesBefore);
        }
        throw;
    }
    if (!last.hasColumns)
        last.rowsAffected = affected;
    return last;
}

ResultSet Connection::runServer(const QString &sql, const Params &params)
{
    bool own = false;
    // A batch of several statements outside a caller's transaction gets its own. If transaction()
    // fails, `own` is false and the batch runs without one.
    if (!m_inTransaction && splitBatch(sql).size() > 1) {
        own = m_db.transaction();
    }
    // The lambda always throws. It rolls back its own transaction only while the link is alive,
    // drops the session on a lost link so that run can reconnect, and turns a lock timeout into
    // databaseLocked.
    auto fail = [&](const QSqlError &e) {
        const bool lost = isLinkLost(e);
        if (own && !lost)
            m_db.rollback();
        if (lost)
            dropLink();
        if (!lost && isServerLock(e))
            throw SqlError::databaseLocked(m_serverDatabase);
        throw SqlError(serverReason(e),
                       lost ? SqlError::Kind::ConnectionLost : SqlError::Kind::Statement);
    };
    ResultSet last;
    {
        QSqlQuery q(m_db);
        // The query is forward-only because each result's rows are read once, in order. Each
        // parameter is bound by name as ':' + name.
        q.setForwardOnly(true);
        bool ok = q.prepare(sql);
        if (ok) {
            setQueryTimeout(q);
            for (const Param &p : params)
                q.bindValue(u':' + p.name, p.value);
            ok = q.exec();
        }
        if (!ok)
            fail(q.lastError());
        // A batch gives one result per statement; a failing later statement
        // shows only when its result is reached.
        do {
            ResultSet r;
            r.hasColumns = q.isSelect();
            if (r.hasColumns) {
                const QSqlRecord rec = q.record();
                for (int c = 0; c < rec.count(); ++c)
                    r.names.append(rec.fieldName(c));
                while (q.next()) {
                    QVector<QVariant> row(rec.count());
                    for (int c = 0; c < rec.count(); ++c)
                        row[c] = q.value(c);
                    r.rows.append(row);
                }
                // An error raised while fetching rows shows only in lastError after next() returns
                // false.
                if (q.lastError().isValid())
                    fail(q.lastError());
                last = r;
            } else if (!last.hasColumns) {
                last.rowsAffected = q.numRowsAffected();
            }
        } while (q.nextResult());
        if (q.lastError().isValid())
            fail(q.lastError());
    }
    // A failed commit of the batch's own transaction is reported through `fail` like any other
    // error.
    if (own && !m_db.commit())
        fail(m_db.lastError());
    return last;
}

} // namespace sqlsrv
