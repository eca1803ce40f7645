#include "platform/sql/Connection.h"

#include "platform/sql/ConnectionString.h"
#include "platform/sql/SqlError.h"
#include "platform/sql/SqlFunctions.h"
#include "platform/sql/SqlText.h"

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
#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace sqlsrv
{

namespace
{

QAtomicInt g_serial(0);

QString &driverName()
{
    static QString name = QStringLiteral("FreeTDS");
    return name;
}

const QString kLinkLost = QStringLiteral("Communication link failure");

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

// ODBC attribute values are enclosed in braces when they hold ';' or braces.
QString odbcValue(const QString &value)
{
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') &&
        value.trimmed() == value)
        return value;
    QString v = value;
    v.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + v + u'}';
}

int bindValue(sqlite3_stmt *stmt, int i, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, i);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, i, b.constData(), b.size(), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, i, v.toDouble());
    default: {
        const QByteArray t = v.toString().toUtf8();
        // A text the engine knows to be terminated is not copied again each
        // time a function reads it (the length check of every text column).
        return sqlite3_bind_text(stmt, i, t.constData(), t.contains('\0') ? int(t.size()) : -1,
                                 SQLITE_TRANSIENT);
    }
    }
}

// Whether coerceValue would change the value: a number, a picture or nothing
// goes into a number column as it is.
bool needsCoercion(const QVariant &value, ColumnKind kind)
{
    if (kind == ColumnKind::Text || kind == ColumnKind::Identity)
        return false;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return kind == ColumnKind::Blob;
    default:
        return true;
    }
}

// `s` as the engine reads texts, written into `out` (room for three bytes a
// character and a terminator); its length, and whether it holds a NUL.
qsizetype textInto(const QString &s, char *out, bool &nul)
{
    const qsizetype n = s.size();
    const QChar *in = s.constData();
    nul = false;
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = in[k].unicode();
        if (c >= 0x80) {
            const QByteArray utf8 = s.toUtf8();
            std::memcpy(out, utf8.constData(), size_t(utf8.size()));
            out[utf8.size()] = '\0';
            nul = utf8.contains('\0');
            return utf8.size();
        }
        nul = nul || c == 0;
        out[k] = char(c);
    }
    out[n] = '\0';
    return n;
}

// A text the engine knows to be terminated is not copied again each time a
// function reads it (the length check of every text column).
int bindTerminated(sqlite3_stmt *stmt, int i, const char *text, int length, bool nul)
{
    return sqlite3_bind_text(stmt, i, text, nul ? length : -1, SQLITE_STATIC);
}

// Binds a statement's values with their texts written once into one buffer
// that lives until the statement has run: a label run binds a thousand texts a
// statement, and a copy and an allocation for each cost more than the insert.
class TextBinder
{
public:
    // `buffer` is kept by the caller until the statement has run.
    TextBinder(const Params &params, QByteArray &buffer) : m_buffer(buffer)
    {
        qsizetype bytes = 0;
        for (const Param &p : params)
            if (p.value.typeId() == QMetaType::QString)
                bytes += static_cast<const QString *>(p.value.constData())->size() * 3 + 1;
        if (m_buffer.size() < bytes)
            m_buffer.resize(bytes);
        m_end = bytes;
    }

    int bind(sqlite3_stmt *stmt, int i, const QVariant &v)
    {
        switch (v.typeId()) {
        case QMetaType::QString: {
            const QString &s = *static_cast<const QString *>(v.constData());
            if (m_used + s.size() * 3 + 1 > m_end)
                return bindValue(stmt, i, v);
            char *const start = m_buffer.data() + m_used;
            bool nul = false;
            const int length = int(textInto(s, start, nul));
            m_used += length + 1;
            return bindTerminated(stmt, i, start, length, nul);
        }
        case QMetaType::Double:
            return sqlite3_bind_double(stmt, i, *static_cast<const double *>(v.constData()));
        case QMetaType::Int:
            return sqlite3_bind_int64(stmt, i, *static_cast<const int *>(v.constData()));
        case QMetaType::LongLong:
            return sqlite3_bind_int64(stmt, i, *static_cast<const qlonglong *>(v.constData()));
        default:
            return bindValue(stmt, i, v);
        }
    }

private:
    QByteArray &m_buffer;
    qsizetype m_used = 0;
    qsizetype m_end = 0;
};

// The engine's text with each ":name" marker made a bare "?", and the lower
// case name of each in order: the engine keeps a list of named (and numbered)
// markers and walks it for each one, which costs the square of their count in
// an insert of a thousand values. Empty when the text holds markers of
// another form.
QString anonymousMarkers(const QString &sql, QStringList *names)
{
    const Tokens tokens = tokenize(sql);
    QString out;
    out.reserve(sql.size());
    for (const Token &t : tokens) {
        if (t.kind == TokenKind::Param) {
            names->append(t.text.mid(1).toLower());
            out += u'?';
            continue;
        }
        if ((t.kind == TokenKind::Punct && (t.text.contains(u':') || t.text.contains(u'?'))) ||
            (t.kind == TokenKind::Word && (t.text.startsWith(u'@') || t.text.contains(u'$'))))
            return QString();
        out += t.text;
    }
    return names->isEmpty() ? QString() : out;
}

// Rows already fetched, handed out one at a time.
class FetchedRows : public RowReader
{
public:
    explicit FetchedRows(ResultSet r) : m_rows(std::move(r.rows)) { names = r.names; }
    bool next(QVector<QVariant> &row) override
    {
        if (m_at >= m_rows.size())
            return false;
        row = std::move(m_rows[m_at]);
        m_rows[m_at++] = QVector<QVariant>();
        return true;
    }

private:
    QVector<QVector<QVariant>> m_rows;
    int m_at = 0;
};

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
    QString host = server.trimmed();
    QString port = QStringLiteral("1433");
    const int comma = host.indexOf(u',');
    if (comma >= 0) {
        port = host.mid(comma + 1).trimmed();
        host = host.left(comma).trimmed();
    } else if (host.contains(u'\\')) {
        port.clear(); // a named instance: its port comes from the server's browser service
    }
    QString odbc = QStringLiteral("DRIVER={%1};SERVER=").arg(odbcDriver()) + odbcValue(host) + u';';
    if (!port.isEmpty())
        odbc += QStringLiteral("PORT=") + odbcValue(port) + u';';
    odbc += QStringLiteral("DATABASE=%1;UID=%2;PWD=%3;TDS_Version=7.4")
                .arg(odbcValue(database), odbcValue(user), odbcValue(password));
    return odbc;
}

QString odbcDriver()
{
    return driverName();
}

void setOdbcDriver(const QString &name)
{
    driverName() = name;
}

// The embedded engine's session: the driver's handle and a few prepared
// statements kept for texts that run again and again with new values.
struct Connection::Embedded {
    // Where each marker of a kept statement takes its value from: worked out
    // once for a statement and a list of parameter names, since label runs
    // send the same shape with the same names thousands of times.
    // What a marker was last bound to, where that is told again at little
    // cost: a label run binds the same number or empty text to most of its
    // markers row after row, and binding costs more than the comparison.
    struct Bound {
        // Text: the QString in `texts`; Utf8: the bytes in `bytes` (values by position).
        enum What : char { Unknown, Integer, Double, EmptyText, EmptyBlob, Null, Text, Utf8 };
        What what = Unknown;
        qint64 bits = 0;
        bool operator==(const Bound &o) const { return what == o.what && bits == o.bits; }
    };
    struct Binding {
        bool positional = false;   // worked out for Values
        int valueCount = 0;        // and for this many of them
        QStringList paramNames;    // the names it was worked out for, in order
        QVector<int> paramOf;      // marker (0-based) -> index into the params (values), -1 none
        QVector<int> kindOf;       // marker -> ColumnKind + 1, 0 when not coerced
        QVector<int> limitOf;      // marker -> characters of its text column, 0 none (Values)
        QStringList columnOf;      // marker -> that column
        QVector<Bound> bound;      // marker -> its value now, kept statements only
        QVector<QString> texts;    // marker -> its text now, where bound is Text
        QVector<QByteArray> bytes; // marker -> that text as the engine reads it
    };
    static constexpr int kLockWait = 5000; // ms

    // Pictures written into the picture columns of #tables, each kept once:
    // a row holds the number of its picture. Every row of a label run holds
    // the same two pictures, and a copy in each row would fill the temp file.
    struct Pictures {
        static constexpr qsizetype kSmallest = 64;           // bytes; less is kept in the row
        static constexpr qsizetype kMost = 16 * 1024 * 1024; // bytes; more go in the rows

        QHash<QByteArray, qint64> ids;
        QVector<QByteArray> bytes; // number - 1

        // The number of a picture, 0 when it goes in the row itself.
        qint64 numberOf(const QByteArray &picture)
        {
            if (picture.size() < kSmallest)
                return 0;
            const auto it = ids.constFind(picture);
            if (it != ids.constEnd())
                return it.value();
            if (total + picture.size() > kMost)
                return 0;
            bytes.append(picture);
            total += picture.size();
            ids.insert(picture, bytes.size());
            return bytes.size();
        }
        void clear()
        {
            ids.clear();
            bytes.clear();
            total = 0;
        }
        qsizetype total = 0;
    };

    sqlite3 *db = nullptr;
    QString database;
    const Dialect *dialect = nullptr;
    // Read by the #tables' length check through mssql_trusted(): set while an
    // insert runs whose texts were measured here.
    bool trusted = false;
    Pictures pictures;
    QHash<QString, sqlite3_stmt *> cache;
    QStringList cacheOrder;
    QHash<sqlite3_stmt *, Binding> bindings;
    QHash<sqlite3_stmt *, QStringList> markers; // kept statements with bare markers: their names
    // The text last found in the cache: a run sends one text many times over,
    // and its hash costs more than the lookup.
    QString lastSql;
    sqlite3_stmt *lastStmt = nullptr;
    // The texts bound to the statement that runs, written into one buffer
    // kept from one statement to the next.
    QByteArray texts;
    // A lock just waited out is not waited for again by the statements that
    // follow at once (the rest of a run and its clean-up): they fail at once.
    QElapsedTimer lockedSince;

    // Readers still open look here before they touch their statement.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    QSet<sqlite3_stmt *> readers; // statements of readers still open

    ~Embedded()
    {
        *alive = false;
        // A statement left open would keep the file locked after the close.
        for (sqlite3_stmt *s : std::as_const(readers))
            sqlite3_finalize(s);
        clearCache();
    }

    class Reader : public RowReader
    {
    public:
        Reader(sqlite3_stmt *stmt, Embedded *owner)
            : m_stmt(stmt), m_alive(owner->alive), m_owner(owner), m_db(owner->db)
        {
            owner->readers.insert(stmt);
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                names.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
            m_pictures = owner->pictureColumns(stmt);
        }
        ~Reader() override
        {
            if (*m_alive) {
                m_owner->readers.remove(m_stmt);
                sqlite3_finalize(m_stmt);
            }
        }
        bool next(QVector<QVariant> &row) override
        {
            if (m_done)
                return false;
            if (!*m_alive)
                throw SqlError(kLinkLost, SqlError::Kind::ConnectionLost);
            const int rc = sqlite3_step(m_stmt);
            if (rc != SQLITE_ROW) {
                m_done = true;
                if (rc != SQLITE_DONE)
                    throw SqlError(serverMessage(QString::fromUtf8(sqlite3_errmsg(m_db))));
                return false;
            }
            // `row` holds the row before, whose equal values stay.
            row.resize(names.size());
            QVariant *cells = row.data();
            for (int c = 0; c < names.size(); ++c)
                m_owner->readInto(cells[c], m_stmt, c, m_pictures.at(c));
            return true;
        }

    private:
        sqlite3_stmt *m_stmt;
        std::shared_ptr<bool> m_alive;
        Embedded *m_owner;
        sqlite3 *m_db;
        QVector<bool> m_pictures;
        bool m_done = false;
    };

    std::unique_ptr<RowReader> reader(const QString &sql, const QHash<QString, ColumnKind> &kinds,
                                      const Params &params)
    {
        sqlite3_stmt *stmt = prepare(sql, false);
        if (!stmt)
            return std::make_unique<FetchedRows>(ResultSet());
        try {
            const Binding b = bindingFor(stmt, kinds, params);
            for (int i = 0; i < b.paramOf.size(); ++i) {
                QVariant value = b.paramOf[i] >= 0 ? params[b.paramOf[i]].value : QVariant();
                if (b.kindOf[i] != 0)
                    value = coerceValue(value, ColumnKind(b.kindOf[i] - 1));
                bindPicture(stmt, i + 1, value, b.kindOf[i]);
            }
        } catch (...) {
            sqlite3_finalize(stmt);
            throw;
        }
        return std::make_unique<Reader>(stmt, this);
    }

    // The result columns that read a picture column of a #table straight.
    QVector<bool> pictureColumns(sqlite3_stmt *stmt) const
    {
        const int columns = sqlite3_column_count(stmt);
        QVector<bool> out(columns, false);
        if (pictures.bytes.isEmpty() || !dialect)
            return out;
        for (int c = 0; c < columns; ++c) {
            const char *base = sqlite3_column_database_name(stmt, c);
            const char *table = sqlite3_column_table_name(stmt, c);
            const char *column = sqlite3_column_origin_name(stmt, c);
            if (!base || !table || !column || std::strcmp(base, "temp") != 0)
                continue;
            const TempTable *t = dialect->tempTable(QString::fromUtf8(table));
            const TempColumn *col = t ? t->column(QString::fromUtf8(column)) : nullptr;
            out[c] = col && col->kind == ColumnKind::Blob;
        }
        return out;
    }

    // Column `c` of the row at hand into `v`, which holds the same column of
    // the row before: a value equal to that one is left as it is, so rows
    // share their repeated texts and pictures and no text is built for them.
    void readInto(QVariant &v, sqlite3_stmt *stmt, int c, bool picture) const
    {
        // One call into the statement; the value's own accessors take no lock.
        // (The connection is used from one thread only.)
        sqlite3_value *cell = sqlite3_column_value(stmt, c);
        const int type = sqlite3_value_type(cell);
        switch (type) {
        case SQLITE_INTEGER: {
            const qint64 number = sqlite3_value_int64(cell);
            if (picture && number > 0 && number <= pictures.bytes.size()) {
                const QByteArray &bytes = pictures.bytes.at(number - 1);
                if (v.typeId() != QMetaType::QByteArray ||
                    static_cast<const QByteArray *>(v.constData())->constData() !=
                        bytes.constData())
                    v = QVariant(bytes);
            } else if (v.typeId() == QMetaType::LongLong) {
                *static_cast<qlonglong *>(v.data()) = number;
            } else {
                v = QVariant(qlonglong(number));
            }
            return;
        }
        case SQLITE_FLOAT:
            if (v.typeId() == QMetaType::Double)
                *static_cast<double *>(v.data()) = sqlite3_value_double(cell);
            else
                v = QVariant(sqlite3_value_double(cell));
            return;
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(cell));
            const int n = sqlite3_value_bytes(cell);
            if (v.typeId() != QMetaType::QString ||
                !sameText(*static_cast<const QString *>(v.constData()), text, n))
                v = QVariant(QString::fromUtf8(text, n));
            return;
        }
        case SQLITE_BLOB: {
            const auto *bytes = static_cast<const char *>(sqlite3_value_blob(cell));
            const int n = sqlite3_value_bytes(cell);
            if (v.typeId() == QMetaType::QByteArray && n > 64) {
                const QByteArray &old = *static_cast<const QByteArray *>(v.constData());
                if (old.size() == n && std::memcmp(old.constData(), bytes, size_t(n)) == 0)
                    return;
            }
            v = QVariant(n > 0 ? QByteArray(bytes, n) : QByteArray("", 0));
            return;
        }
        default:
            if (v.isValid())
                v = QVariant();
            return;
        }
    }

    // Whether an ASCII text of the engine is `s`; false for any other.
    static bool sameText(const QString &s, const char *text, int n)
    {
        if (s.size() != n)
            return false;
        const QChar *chars = s.constData();
        for (int k = 0; k < n; ++k) {
            const auto byte = static_cast<unsigned char>(text[k]);
            if (byte >= 0x80 || chars[k].unicode() != byte)
                return false;
        }
        return true;
    }

    void lockWaitAgain()
    {
        if (lockedSince.isValid() && lockedSince.elapsed() > kLockWait) {
            lockedSince.invalidate();
            sqlite3_busy_timeout(db, kLockWait);
        }
    }

    // Another program (or session) holds the database file.
    bool locked() const { return (sqlite3_extended_errcode(db) & 0xff) == SQLITE_BUSY; }

    QString lockMessage()
    {
        if (!lockedSince.isValid())
            sqlite3_busy_timeout(db, 0);
        lockedSince.start();
        return QStringLiteral("Database \"%1\" is locked by another session.").arg(database);
    }

    void clearCache()
    {
        for (sqlite3_stmt *s : std::as_const(cache))
            sqlite3_finalize(s);
        cache.clear();
        cacheOrder.clear();
        bindings.clear();
        markers.clear();
        lastSql.clear();
        lastStmt = nullptr;
    }

    // The engine's default page cache (2 MB) is smaller than a shop's stock
    // tables: every search would read them from the file again.
    void tune() { sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr); }

    QString error()
    {
        return locked() ? lockMessage() : serverMessage(QString::fromUtf8(sqlite3_errmsg(db)));
    }

    // The error of the last failed call, as error() words it.
    SqlError failure()
    {
        const bool lock = locked();
        return SqlError(error(), lock ? SqlError::Kind::Locked : SqlError::Kind::Statement);
    }

    void exec(const char *sql)
    {
        lockWaitAgain();
        char *message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
            sqlite3_free(message);
            if (locked())
                throw failure();
            throw SqlError(text);
        }
    }

    sqlite3_stmt *prepare(const QString &sql, bool keep)
    {
        if (keep) {
            // The same shared text is the same text.
            sqlite3_stmt *s =
                lastStmt && sql.constData() == lastSql.constData() && sql.size() == lastSql.size()
                    ? lastStmt
                    : cache.value(sql);
            if (s) {
                // Kept statements are reset after each run, and every marker
                // is bound again before the next.
                lastSql = sql;
                lastStmt = s;
                return s;
            }
        }
        QStringList names;
        const QString bare = keep ? anonymousMarkers(sql, &names) : QString();
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        if (!bare.isEmpty()) {
            // Anything amiss is said in the words of the text as written.
            const QByteArray utf8 = bare.toUtf8();
            if (sqlite3_prepare_v2(db, utf8.constData(), utf8.size(), &stmt, &tail) != SQLITE_OK ||
                !stmt || (tail && QString::fromUtf8(tail).trimmed().size() > 0) ||
                sqlite3_bind_parameter_count(stmt) != names.size()) {
                sqlite3_finalize(stmt);
                stmt = nullptr;
                names.clear();
            }
            tail = nullptr; // into the text gone with this block
        }
        const QByteArray utf8 = stmt ? QByteArray() : sql.toUtf8();
        if (!stmt &&
            sqlite3_prepare_v2(db, utf8.constData(), utf8.size(), &stmt, &tail) != SQLITE_OK) {
            const SqlError e = failure();
            sqlite3_finalize(stmt);
            throw e;
        }
        if (!stmt)
            return nullptr; // nothing but blanks and comments
        if (tail && QString::fromUtf8(tail).trimmed().size() > 0) {
            sqlite3_finalize(stmt);
            throw SqlError(QStringLiteral("Incorrect syntax near '%1'.")
                               .arg(QString::fromUtf8(tail).trimmed().left(30)));
        }
        if (keep) {
            if (cacheOrder.size() >= 32) {
                sqlite3_stmt *old = cache.take(cacheOrder.takeFirst());
                bindings.remove(old);
                markers.remove(old);
                if (old == lastStmt)
                    lastStmt = nullptr;
                sqlite3_finalize(old);
            }
            cache.insert(sql, stmt);
            cacheOrder.append(sql);
            if (!names.isEmpty())
                markers.insert(stmt, names);
            lastSql = sql;
            lastStmt = stmt;
        }
        return stmt;
    }

    // A value for a column of the given kind (+1, 0 none): a picture for a
    // #table goes in as its number.
    int bindPicture(sqlite3_stmt *stmt, int i, const QVariant &v, int kind)
    {
        if (kind == int(ColumnKind::Blob) + 1 && v.typeId() == QMetaType::QByteArray) {
            if (const qint64 number =
                    pictures.numberOf(*static_cast<const QByteArray *>(v.constData())))
                return sqlite3_bind_int64(stmt, i, number);
        }
        return bindValue(stmt, i, v);
    }

    // The value a marker takes, when it is one told again at little cost and
    // bound as it is given (an empty picture for a picture column).
    static Bound boundOf(const QVariant &v, int kind)
    {
        const bool plain =
            kind == 0 || kind == int(ColumnKind::Text) + 1 || kind == int(ColumnKind::Identity) + 1;
        Bound b;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            b.what = Bound::Null;
            break;
        case QMetaType::Int:
            if (kind != int(ColumnKind::Blob) + 1) {
                b.what = Bound::Integer;
                b.bits = *static_cast<const int *>(v.constData());
            }
            break;
        case QMetaType::LongLong:
            if (kind != int(ColumnKind::Blob) + 1) {
                b.what = Bound::Integer;
                b.bits = *static_cast<const qlonglong *>(v.constData());
            }
            break;
        case QMetaType::Double:
            if (kind != int(ColumnKind::Blob) + 1) {
                b.what = Bound::Double;
                std::memcpy(&b.bits, v.constData(), sizeof b.bits);
            }
            break;
        case QMetaType::QString:
            if (plain && static_cast<const QString *>(v.constData())->isEmpty())
                b.what = Bound::EmptyText;
            break;
        case QMetaType::QByteArray:
            if ((plain || kind == int(ColumnKind::Blob) + 1) &&
                static_cast<const QByteArray *>(v.constData())->isEmpty() &&
                !static_cast<const QByteArray *>(v.constData())->isNull())
                b.what = Bound::EmptyBlob;
            break;
        default:
            break;
        }
        return b;
    }

    // A text bound from `store`, which holds it until the marker's next text.
    static int bindKeptText(sqlite3_stmt *stmt, int i, const QString &s, QByteArray &store)
    {
        store.resize(s.size() * 3 + 1); // keeps its room: no allocation row after row
        bool nul = false;
        const qsizetype length = textInto(s, store.data(), nul);
        return bindTerminated(stmt, i, store.constData(), int(length), nul);
    }

    static int bindAgain(sqlite3_stmt *stmt, int i, const Bound &b)
    {
        switch (b.what) {
        case Bound::Integer:
            return sqlite3_bind_int64(stmt, i, b.bits);
        case Bound::Double: {
            double d;
            std::memcpy(&d, &b.bits, sizeof d);
            return sqlite3_bind_double(stmt, i, d);
        }
        case Bound::EmptyText:
            return sqlite3_bind_text(stmt, i, "", -1, SQLITE_STATIC);
        case Bound::EmptyBlob:
            return sqlite3_bind_blob(stmt, i, "", 0, SQLITE_STATIC);
        default:
            return sqlite3_bind_null(stmt, i);
        }
    }

    static bool sameNames(const QStringList &names, const Params &params)
    {
        if (names.size() != params.size())
            return false;
        for (int k = 0; k < params.size(); ++k) {
            const QString &a = names.at(k), &b = params.at(k).name;
            // The caller's own list again shares the names' texts.
            if (a.constData() != b.constData() && a != b)
                return false;
        }
        return true;
    }

    // The lower-case name of marker i (1-based) of a prepared statement.
    QString markerName(sqlite3_stmt *stmt, int i) const
    {
        const auto bare = markers.constFind(stmt);
        if (bare != markers.constEnd())
            return bare->at(i - 1);
        const char *raw = sqlite3_bind_parameter_name(stmt, i);
        return raw ? QString::fromUtf8(raw).mid(1).toLower() : QString();
    }

    Binding bindingFor(sqlite3_stmt *stmt, const QHash<QString, ColumnKind> &kinds,
                       const Params &params) const
    {
        Binding b;
        // Names compare without case and the last value of a name counts.
        QHash<QString, int> byName;
        byName.reserve(params.size());
        for (int k = 0; k < params.size(); ++k) {
            b.paramNames.append(params[k].name);
            byName.insert(params[k].name.toLower(), k);
        }
        const int count = sqlite3_bind_parameter_count(stmt);
        b.paramOf.resize(count);
        b.kindOf.resize(count);
        for (int i = 1; i <= count; ++i) {
            const QString name = markerName(stmt, i);
            b.paramOf[i - 1] = byName.value(name, -1);
            const auto kind = kinds.constFind(name);
            b.kindOf[i - 1] = kind != kinds.constEnd() ? int(kind.value()) + 1 : 0;
        }
        return b;
    }

    // Marker k takes value paramOf[k]: the place of its name among the names
    // of the statement as written (`written`, lower case), which the
    // translation may reorder.
    Binding bindingForValues(sqlite3_stmt *stmt, const QHash<QString, ColumnKind> &kinds,
                             const QStringList &written, int count,
                             const QHash<QString, MeasuredParam> &measured) const
    {
        if (written.size() != count)
            throw valueCountError(written.size(), count);
        QHash<QString, int> place;
        place.reserve(written.size());
        for (int k = 0; k < written.size(); ++k)
            place.insert(written.at(k), k);
        Binding b;
        b.positional = true;
        b.valueCount = count;
        const int markerCount = sqlite3_bind_parameter_count(stmt);
        b.paramOf.resize(markerCount);
        b.kindOf.resize(markerCount);
        b.limitOf.fill(0, markerCount);
        b.columnOf.resize(markerCount);
        for (int i = 1; i <= markerCount; ++i) {
            const QString name = markerName(stmt, i);
            const auto at = place.constFind(name);
            if (at == place.constEnd())
                throw valueCountError(written.size() + 1, count);
            b.paramOf[i - 1] = at.value();
            const auto kind = kinds.constFind(name);
            b.kindOf[i - 1] = kind != kinds.constEnd() ? int(kind.value()) + 1 : 0;
            const auto limit = measured.constFind(name);
            if (limit != measured.constEnd()) {
                b.limitOf[i - 1] = limit->length;
                b.columnOf[i - 1] = limit->column;
            }
        }
        return b;
    }

    // Binds marker i to `given` where boundOf cannot tell it again: texts,
    // pictures, values the column converts. Throws SqlError for a value the
    // column refuses.
    void bindGiven(sqlite3_stmt *stmt, Binding &binding, int i, const QVariant &given, bool keep,
                   TextBinder &binder)
    {
        const int kind = binding.kindOf.at(i);
        Bound *bound = binding.bound.data();
        if (keep && given.typeId() == QMetaType::QString &&
            (kind == 0 || !needsCoercion(given, ColumnKind(kind - 1)))) {
            // The text stays bound from its marker's own buffer, so an
            // equal text need not be bound again.
            const QString &text = *static_cast<const QString *>(given.constData());
            binding.texts.resize(binding.paramOf.size());
            binding.bytes.resize(binding.paramOf.size());
            QString &was = binding.texts[i];
            if (bound[i].what != Bound::Text || was != text) {
                bindKeptText(stmt, i + 1, text, binding.bytes[i]);
                was = text;
                bound[i].what = Bound::Text;
            }
            return;
        }
        bound[i] = Bound();
        if (kind == 0 || !needsCoercion(given, ColumnKind(kind - 1))) {
            binder.bind(stmt, i + 1, given);
            return;
        }
        QVariant value;
        try {
            value = coerceValue(given, ColumnKind(kind - 1));
        } catch (...) {
            if (keep) {
                sqlite3_clear_bindings(stmt);
                binding.bound.fill(Bound());
            } else {
                sqlite3_finalize(stmt);
            }
            throw;
        }
        bindPicture(stmt, i + 1, value, kind);
    }

    // Values by position into a kept statement: numbers and texts straight
    // from their cells, each bound again only when it changed. Texts for a
    // column of a declared length are measured on the way, and one too long
    // fails the statement as the table's check would (`table`); true when
    // every such value was measured.
    bool bindValues(sqlite3_stmt *stmt, Binding &binding, const Values &values,
                    const QString &table)
    {
        bool measuredAll = true;
        TextBinder binder({}, texts);
        Bound *bound = binding.bound.data();
        const int markerCount = int(binding.paramOf.size());
        binding.bytes.resize(markerCount);
        QByteArray *stores = binding.bytes.data();
        const int *paramOf = binding.paramOf.constData();
        const int *kindOf = binding.kindOf.constData();
        const int *limitOf = binding.limitOf.constData();
        for (int i = 0; i < markerCount; ++i) {
            const int index = paramOf[i];
            const int kind = kindOf[i];
            const bool plain = kind == 0 || kind == int(ColumnKind::Text) + 1 ||
                               kind == int(ColumnKind::Identity) + 1;
            const int limit = limitOf[i];
            const Values::Type type = values.type(index);
            if (limit > 0 && type != Values::Type::Null && type != Values::Type::Text &&
                type != Values::Type::Latin1)
                measuredAll = false;
            Bound now;
            switch (type) {
            case Values::Type::Null:
                now.what = Bound::Null;
                break;
            case Values::Type::Integer:
                if (kind != int(ColumnKind::Blob) + 1) {
                    now.what = Bound::Integer;
                    now.bits = values.integer(index);
                }
                break;
            case Values::Type::Double:
                if (kind != int(ColumnKind::Blob) + 1) {
                    const double d = values.number(index);
                    now.what = Bound::Double;
                    std::memcpy(&now.bits, &d, sizeof now.bits);
                }
                break;
            case Values::Type::Text:
            case Values::Type::Latin1: {
                if (!plain)
                    break;
                const char *text;
                qsizetype size;
                QByteArray utf8; // a Latin-1 text beyond ASCII as the engine reads it
                if (type == Values::Type::Text) {
                    text = values.text(index).data();
                    size = qsizetype(values.text(index).size());
                } else {
                    const QLatin1StringView view = values.latin1(index);
                    text = view.data();
                    size = view.size();
                    if (std::any_of(view.begin(), view.end(), [](char c) { return uchar(c) >= 0x80; })) {
                        utf8 = QString(view).toUtf8();
                        text = utf8.constData();
                        size = utf8.size();
                    }
                }
                if (size == 0) {
                    now.what = Bound::EmptyText;
                    break;
                }
                QByteArray &store = stores[i];
                if (bound[i].what == Bound::Utf8 && store.size() == size &&
                    std::memcmp(store.constData(), text, size_t(size)) == 0)
                    continue; // measured when it was bound
                if (limit > 0 && !textFits(text, size, limit))
                    throw SqlError(serverMessage(QStringLiteral("CHECK constraint failed: mssql_len:") +
                                                 table + u':' + binding.columnOf.at(i)));
                store.resize(size); // keeps its room
                std::memcpy(store.data(), text, size_t(size));
                // With its length: the insert copies it, and the length check
                // reads only its size.
                sqlite3_bind_text(stmt, i + 1, store.constData(), int(size), SQLITE_STATIC);
                bound[i].what = Bound::Utf8;
                continue;
            }
            case Values::Type::Bytes: {
                const QByteArray &bytes = values.bytes(index);
                if ((plain || kind == int(ColumnKind::Blob) + 1) && bytes.isEmpty() &&
                    !bytes.isNull())
                    now.what = Bound::EmptyBlob;
                break;
            }
            }
            if (now.what != Bound::Unknown) {
                if (!(bound[i] == now))
                    bindAgain(stmt, i + 1, now);
                bound[i] = now;
                continue;
            }
            bindGiven(stmt, binding, i, values.value(index), true, binder);
        }
        return measuredAll;
    }

    // `plan`: the translation of the statement that runs, `written` the
    // marker names of the statement as the caller wrote it, for values by
    // position.
    ResultSet run(const QString &sql, const QHash<QString, ColumnKind> &kinds, const Params &params,
                  const Values *values = nullptr, const QStringList &written = QStringList(),
                  const Plan *plan = nullptr)
    {
        lockWaitAgain();
        const bool keep = values ? values->size() > 0 : !params.isEmpty();
        sqlite3_stmt *stmt = prepare(sql, keep);
        ResultSet result;
        if (!stmt) {
            if (values && values->size() > 0)
                throw valueCountError(0, values->size());
            return result;
        }
        Binding fresh;
        Binding *binding = keep ? &bindings[stmt] : &fresh;
        if (values) {
            if (!binding->positional || binding->valueCount != values->size())
                *binding = bindingForValues(stmt, kinds, written, values->size(),
                                            plan ? plan->measured : QHash<QString, MeasuredParam>());
        } else if (binding->positional || !sameNames(binding->paramNames, params)) {
            *binding = bindingFor(stmt, kinds, params);
        }
        binding->bound.resize(binding->paramOf.size());
        bool measured = false;
        if (values) {
            const QString table = plan ? plan->measuredTable : QString();
            measured = bindValues(stmt, *binding, *values, table) && !table.isEmpty();
        } else {
            TextBinder binder(params, texts);
            const QVariant none;
            Bound *bound = binding->bound.data();
            for (int i = 0; i < binding->paramOf.size(); ++i) {
                const int index = binding->paramOf.at(i);
                const QVariant &given = index >= 0 ? params[index].value : none;
                const Bound now = boundOf(given, binding->kindOf.at(i));
                if (now.what != Bound::Unknown) {
                    if (!keep || !(bound[i] == now))
                        bindAgain(stmt, i + 1, now);
                    bound[i] = now;
                    continue;
                }
                bindGiven(stmt, *binding, i, given, keep, binder);
            }
        }
        const int columns = sqlite3_column_count(stmt);
        const QVector<bool> picture = pictureColumns(stmt);
        result.hasColumns = columns > 0;
        for (int c = 0; c < columns; ++c)
            result.names.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
        int rc;
        trusted = measured;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // From the row before: equal values are shared, not built again.
            QVector<QVariant> row =
                result.rows.isEmpty() ? QVector<QVariant>(columns) : result.rows.constLast();
            QVariant *cells = row.data();
            for (int c = 0; c < columns; ++c)
                readInto(cells[c], stmt, c, picture.at(c));
            result.rows.append(std::move(row));
        }
        trusted = false;
        const SqlError e = rc == SQLITE_DONE ? SqlError(QString()) : failure();
        if (keep) {
            // Its texts stay bound until the next run binds every marker again.
            sqlite3_reset(stmt);
        } else {
            sqlite3_finalize(stmt);
        }
        if (rc != SQLITE_DONE)
            throw e;
        result.rowsAffected = columns > 0 ? -1 : sqlite3_changes(db);
        return result;
    }
};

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
    if (isConnected())
        disconnect();
    const auto pairs = parseConnectionString(m_connectionString);
    const QString server = connectionValue(pairs, QStringLiteral("Server"));
    const QString database = connectionValue(pairs, QStringLiteral("Database"));
    static const QLatin1String embedded("sqlite:");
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
    sqlite3 *db = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                      ? *static_cast<sqlite3 *const *>(handle.data())
                      : nullptr;
    if (!db || !registerFunctions(db)) {
        dropLink();
        throw SqlError(QStringLiteral("The embedded engine refused the server functions."),
                       SqlError::Kind::Connect);
    }
    sqlite3_busy_timeout(db, Embedded::kLockWait);
    m_embedded = std::make_unique<Embedded>();
    m_embedded->db = db;
    // The #tables' length check asks whether this connection measured the
    // texts of the insert that runs.
    if (sqlite3_create_function_v2(
            db, "mssql_trusted", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
            &m_embedded->trusted,
            [](sqlite3_context *ctx, int, sqlite3_value **) {
                sqlite3_result_int(ctx, *static_cast<const bool *>(sqlite3_user_data(ctx)));
            },
            nullptr, nullptr, nullptr) != SQLITE_OK) {
        dropLink();
        throw SqlError(QStringLiteral("The embedded engine refused the server functions."),
                       SqlError::Kind::Connect);
    }
    m_embedded->dialect = &m_dialect;
    m_embedded->tune();
    m_embedded->database = database;
    m_engine = Engine::Embedded;
}

void Connection::connectServer(const QString &server, const QString &database, const QString &user,
                               const QString &password, int timeout)
{
    const QString odbc = odbcConnectionText(server, database, user, password);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_dbName);
    m_db.setDatabaseName(odbc);
    if (timeout > 0)
        m_db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(timeout));
    m_db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!m_db.open()) {
        const QString reason = serverReason(m_db.lastError(), true);
        dropLink();
        throw SqlError(reason, SqlError::Kind::Connect);
    }
    m_engine = Engine::SqlServer;
}

void Connection::dropLink()
{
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
}

void Connection::disconnect()
{
    dropLink();
}

bool Connection::isConnected() const
{
    return m_engine != Engine::None && m_db.isOpen();
}

void Connection::lostOutsideStatement(const SqlError &error)
{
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
        throw SqlError(serverReason(e));
    }
    m_inTransaction = true;
    m_statementsInTransaction = 0;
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
}

void Connection::rollback()
{
    const bool open = m_inTransaction && isConnected();
    m_inTransaction = false;
    if (!open)
        return; // a session that ended took its transaction with it
    if (m_engine == Engine::Embedded) {
        if (!sqlite3_get_autocommit(m_embedded->db))
            m_embedded->exec("ROLLBACK");
    } else if (!m_db.rollback()) {
        const QSqlError e = m_db.lastError();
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
    if (m_engine == Engine::Embedded && m_injectedLosses == 0) {
        const QStringList statements = splitBatch(sql);
        if (statements.size() == 1) {
            const Plan plan = m_dialect.translate(statements.first());
            if (plan.kind == Plan::Kind::Run && !plan.creates && plan.drops.isEmpty())
                return m_embedded->reader(plan.sql, plan.paramKinds, params);
        }
    }
    return std::make_unique<FetchedRows>(open(sql, params));
}

ResultSet Connection::run(const QString &sql, const Params &params, LostCause cause,
                          const Values *values)
{
    if (!isConnected())
        throw SqlError(QStringLiteral("Not connected"), SqlError::Kind::Usage);
    // A statement can run again after a reconnect only when nothing before it
    // in the same transaction would be lost with the old session.
    const bool wasInTransaction = m_inTransaction;
    const bool replayable = !m_inTransaction || m_statementsInTransaction == 0;
    if (m_inTransaction)
        ++m_statementsInTransaction;
    try {
        return runOnce(sql, params, values);
    } catch (const SqlError &e) {
        if (!e.connectionLost())
            throw;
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
    if (m_injectedLosses > 0) {
        --m_injectedLosses;
        dropLink();
        throw SqlError(kLinkLost, SqlError::Kind::ConnectionLost);
    }
    if (m_engine == Engine::Embedded)
        return runEmbedded(sql, params, values);
    return runServer(sql, values ? namedValues(sql, *values) : params);
}

ResultSet Connection::runEmbedded(const QString &sql, const Params &params, const Values *values)
{
    // The same text again (the rows of a label run) is split once.
    const bool same =
        sql.constData() == m_lastBatch.constData() && sql.size() == m_lastBatch.size();
    if (!same && (sql != m_lastBatch || sql.isEmpty())) {
        m_lastStatements = splitBatch(sql);
        m_lastBatch = sql;
    }
    const QStringList statements = m_lastStatements;
    // Several statements, or a test and its branch, succeed or fail together.
    bool own = false;
    if (!m_inTransaction && statements.size() > 1) {
        m_embedded->exec("BEGIN");
        own = true;
    }
    ResultSet last;
    int affected = -1;
    try {
        for (const QString &statement : statements) {
            const Plan plan = m_dialect.translate(statement);
            if (plan.kind == Plan::Kind::If && !own && !m_inTransaction) {
                m_embedded->exec("BEGIN");
                own = true;
            }
            const Plan *p = &plan;
            while (p && p->kind == Plan::Kind::If) {
                bool holds = false;
                if (p->test == Plan::Test::Exists) {
                    holds = !m_embedded->run(p->testSql, {}, {}).rows.isEmpty();
                } else {
                    const ResultSet r = m_embedded->run(
                        QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND "
                                       "name = %1 COLLATE NOCASE")
                            .arg(quoteString(p->tempTable)),
                        {}, {});
                    holds = !r.rows.isEmpty();
                }
                p = (holds != p->negate) ? p->thenPlan.get() : p->elsePlan.get();
            }
            if (!p)
                continue;
            ResultSet r = m_embedded->run(p->sql, p->paramKinds, params, values, plan.markers, p);
            if (p->creates)
                m_dialect.tableCreated(*p->creates);
            if (!p->drops.isEmpty())
                m_dialect.tableDropped(p->drops);
            if (p->creates || !p->drops.isEmpty())
                m_embedded->bindings.clear(); // the written columns' kinds may change
            if (!p->drops.isEmpty() && !m_dialect.hasTempTables())
                m_embedded->pictures.clear();
            if (r.rowsAffected >= 0)
                affected = qMax(0, affected) + r.rowsAffected;
            if (r.hasColumns || !last.hasColumns)
                last = r;
        }
        if (own)
            m_embedded->exec("COMMIT");
    } catch (...) {
        if (own && !sqlite3_get_autocommit(m_embedded->db))
            sqlite3_exec(m_embedded->db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (!last.hasColumns)
        last.rowsAffected = affected;
    return last;
}

ResultSet Connection::runServer(const QString &sql, const Params &params)
{
    bool own = false;
    if (!m_inTransaction && splitBatch(sql).size() > 1) {
        own = m_db.transaction();
    }
    auto fail = [&](const QSqlError &e) {
        const bool lost = isLinkLost(e);
        if (own && !lost)
            m_db.rollback();
        if (lost)
            dropLink();
        throw SqlError(serverReason(e),
                       lost ? SqlError::Kind::ConnectionLost : SqlError::Kind::Statement);
    };
    ResultSet last;
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        bool ok;
        if (params.isEmpty()) {
            ok = q.exec(sql);
        } else {
            ok = q.prepare(sql);
            for (const Param &p : params)
                q.bindValue(u':' + p.name, p.value);
            ok = ok && q.exec();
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
    if (own && !m_db.commit())
        fail(m_db.lastError());
    return last;
}

} // namespace sqlsrv
