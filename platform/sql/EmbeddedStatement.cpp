/*
 * Prepares one statement of the embedded engine from text whose markers are written :name, and
 * binds the values of each run to it. numberedMarkers rewrites every :name to ?N, N being the
 * name's 1-based place in `names`, and refuses any marker form the engine would read as its own.
 * The Statement constructor prepares that text and records which of the numbers the prepared
 * statement actually uses (m_used). The two bind overloads then reset the statement, work out each
 * name's column kind once per `kinds` map, and bind only the used numbers. StatementCache keeps up
 * to 32 prepared statements by text, most recently fetched first.
 */
#include "platform/sql/EmbeddedStatement.h"

#include "platform/sql/SqlError.h"
#include "platform/sql/SqlText.h"

#include <sqlite3.h>

#include <algorithm>

namespace sqlsrv::embedded
{

namespace
{

// A marker starting with '@' gets the server's own message for an undeclared variable, with the
// default kind; every other form ('?', ':1', '$x', '#x', a stray ':') is a Usage error naming the
// :name form.
SqlError foreignMarker(const QString &text)
{
    if (text.startsWith(u'@'))
        return SqlError(QStringLiteral("Must declare the scalar variable \"%1\".").arg(text));
    return SqlError(QStringLiteral("The statement holds the parameter marker '%1'; parameter "
                                   "markers are written :name.")
                        .arg(text),
                    SqlError::Kind::Usage);
}

// The engine refuses what it could not tell apart: a marker left unbound
// would be taken as NULL.
SqlError unbound(const QString &name)
{
    return SqlError(QStringLiteral("No value was given for the parameter ':%1'.").arg(name),
                    SqlError::Kind::Usage);
}

// Picks the engine's storage class from the variant's type. Null or invalid becomes NULL, a byte
// array becomes a blob, and bool and every integer type become a 64-bit integer. Double and float
// become a real, and anything else is bound as its UTF-8 text. SQLITE_TRANSIENT makes the engine
// copy blobs and texts, so the temporaries here may go once the call returns.
int bindVariant(sqlite3_stmt *stmt, int i, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return sqlite3_bind_null(stmt, i);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray &b = *static_cast<const QByteArray *>(v.constData());
        return sqlite3_bind_blob(stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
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
        return sqlite3_bind_text(stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

// A text or a number that the column converts as the server does ('' is 0
// in a number column, no picture in an image column).
int bindConverted(sqlite3_stmt *stmt, int i, const QVariant &v, int kind)
{
    // Kind 0 means the name writes to no known column and the value is bound unchanged. Otherwise
    // the stored kind is ColumnKind + 1 and is shifted back before conversion.
    if (kind == 0)
        return bindVariant(stmt, i, v);
    return bindVariant(stmt, i, coerceValue(v, ColumnKind(kind - 1)));
}

// True only for a known column whose kind is neither Text nor Identity. There a text value has to
// go through coerceValue instead of being bound as it stands.
bool convertsText(int kind)
{
    return kind != 0 && kind != int(ColumnKind::Text) + 1 && kind != int(ColumnKind::Identity) + 1;
}

} // namespace

QString numberedMarkers(const QString &engineSql, const QStringList &names)
{
    QHash<QString, int> place;
    place.reserve(names.size());
    // A name listed twice maps to its last place.
    for (int k = 0; k < names.size(); ++k)
        place.insert(names.at(k), k);
    QString out;
    // Rewriting ":name" to "?N" can lengthen the text, so a quarter more is reserved up front.
    out.reserve(engineSql.size() + engineSql.size() / 4);
    for (const Token &t : tokenize(engineSql)) {
        // The engine may end a comment elsewhere (a nested one): what it
        // would read as a marker there is no text of ours.
        if (t.kind == TokenKind::Comment) {
            out += u' ';
            continue;
        }
        if (t.kind == TokenKind::Param) {
            // The token text with its leading ':' dropped, lower-cased to match `names`. With
            // names ["a","b"], ":B" becomes "?2".
            const auto at = place.constFind(t.text.mid(1).toLower());
            if (at == place.constEnd())
                throw unbound(t.text.mid(1));
            out += u'?';
            out += QString::number(at.value() + 1);
            continue;
        }
        // Any leftover punctuation holding ':', '?' or '$', or a word starting with '@', '$' or
        // '#', would still be a marker to the engine, so it is refused here rather than bound
        // silently.
        if ((t.kind == TokenKind::Punct && (t.text.contains(u':') || t.text.contains(u'?') ||
                                            t.text.contains(u'$'))) ||
            (t.kind == TokenKind::Word &&
             (t.text.startsWith(u'@') || t.text.startsWith(u'$') || t.text.startsWith(u'#'))))
            throw foreignMarker(t.text);
        out += t.text;
    }
    return out;
}

Statement::Statement(sqlite3 *db, LockPolicy &locks, const QString &engineSql,
                     const QStringList &names)
    : m_text(engineSql), m_names(names), m_used(names.size(), false)
{
    // The marker check runs before preparing, so a foreign marker or an unbound name throws before
    // the engine sees the text.
    const QString numbered = numberedMarkers(engineSql, names);
    const QByteArray utf8 = numbered.toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, &tail) != SQLITE_OK) {
        // The error is taken from the connection before finalizing, while the engine still holds
        // the failure's message.
        const SqlError e = locks.failure();
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw e;
    }
    // Whatever follows the first statement, other than blanks, is a second statement. It is
    // refused, quoting at most its first 30 characters.
    const QString rest = tail ? QString::fromUtf8(tail).trimmed() : QString();
    if (!rest.isEmpty()) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw SqlError(QStringLiteral("Incorrect syntax near '%1'.").arg(rest.left(30)));
    }
    // An empty or comment-only text prepares to a null handle. Every m_used entry then stays false
    // and both binds treat the statement as having no markers.
    if (!m_stmt)
        return;
    // Every marker the engine found must be one numbered here.
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char *name = sqlite3_bind_parameter_name(m_stmt, i);
        // A nameless number beyond `names` is turned into "?" so that it falls into the refusal
        // below.
        if (!name && i > m_names.size())
            name = "?";
        if (!name)
            continue; // a number not used by the text
        if (QByteArray(name) != '?' + QByteArray::number(i) || i > m_names.size()) {
            // The name points into the statement's memory, so the error is built before
            // finalizing.
            const SqlError e = foreignMarker(QString::fromUtf8(name)); // before the name goes
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw e;
        }
        // Only numbers confirmed here get bound. A name whose marker sits solely inside a comment
        // keeps false and needs no value.
        m_used[i - 1] = true;
    }
}

Statement::~Statement()
{
    // The handle may be null here, and finalizing a null handle does nothing.
    sqlite3_finalize(m_stmt);
}

void Statement::kindsFor(const QHash<QString, ColumnKind> &kinds)
{
    // The same map as the last call reuses the kinds already worked out. Names are looked up as
    // written in `names`, which are lower case, so `kinds` needs lower-case keys.
    if (!m_kinds.isEmpty() && m_kindsFrom == kinds)
        return;
    m_kindsFrom = kinds;
    m_kinds.fill(0, m_names.size());
    for (int k = 0; k < m_names.size(); ++k) {
        const auto kind = kinds.constFind(m_names.at(k));
        if (kind != kinds.constEnd())
            m_kinds[k] = int(kind.value()) + 1;
    }
}

void Statement::bind(const QHash<QString, ColumnKind> &kinds, const Params &params)
{
    if (!m_stmt)
        return;
    // Resetting first lets a statement that has already run be bound again.
    sqlite3_reset(m_stmt);
    kindsFor(kinds);
    QHash<QString, int> byName;
    byName.reserve(params.size());
    for (int k = 0; k < params.size(); ++k)
        byName.insert(params.at(k).name.toLower(), k);
    for (int n = 0; n < m_names.size(); ++n) {
        if (!m_used.at(n))
            continue;
        const auto at = byName.constFind(m_names.at(n));
        if (at == byName.constEnd())
            throw unbound(m_names.at(n));
        bindConverted(m_stmt, n + 1, params.at(at.value()).value, m_kinds.at(n));
    }
}

// The values' texts and bytes are bound where they are: they stay until the
// statement has run, and the run lets go of them.
void Statement::bind(const QHash<QString, ColumnKind> &kinds, const Values &values)
{
    // A statement without a handle accepts only an empty value list.
    if (!m_stmt) {
        if (values.size() > 0)
            throw SqlError(QStringLiteral("The statement has 0 markers; %1 values were given.")
                               .arg(values.size()),
                           SqlError::Kind::Usage);
        return;
    }
    // The count is compared with every name, including names whose marker the engine never saw,
    // although those values are skipped below.
    if (values.size() != m_names.size())
        throw SqlError(QStringLiteral("The statement has %1 markers; %2 values were given.")
                           .arg(m_names.size())
                           .arg(values.size()),
                       SqlError::Kind::Usage);
    sqlite3_reset(m_stmt);
    kindsFor(kinds);
    for (int n = 0; n < m_names.size(); ++n) {
        if (!m_used.at(n))
            continue;
        const int kind = m_kinds.at(n);
        const int i = n + 1;
        switch (values.type(n)) {
        case Values::Type::Null:
            sqlite3_bind_null(m_stmt, i);
            break;
        case Values::Type::Integer:
            sqlite3_bind_int64(m_stmt, i, values.integer(n));
            break;
        case Values::Type::Double:
            sqlite3_bind_double(m_stmt, i, values.number(n));
            break;
        case Values::Type::Bytes: {
            const QByteArray &b = values.bytes(n);
            // SQLITE_STATIC keeps no copy. The bytes must stay where they are in `values` until
            // the run is over.
            sqlite3_bind_blob(m_stmt, i, b.constData(), int(b.size()), SQLITE_STATIC);
            break;
        }
        case Values::Type::Text:
            if (convertsText(kind)) {
                bindConverted(m_stmt, i, values.value(n), kind);
            } else {
                const std::string &t = values.text(n);
                sqlite3_bind_text(m_stmt, i, t.data(), int(t.size()), SQLITE_STATIC);
            }
            break;
        case Values::Type::Latin1: {
            const QLatin1StringView view = values.latin1(n);
            // Latin-1 bytes below 0x80 are the same in UTF-8 and are bound in place. Any higher
            // byte, or a column that converts text, goes through a converted, copied value
            // instead.
            if (convertsText(kind) ||
                std::any_of(view.begin(), view.end(), [](char c) { return uchar(c) >= 0x80; }))
                bindConverted(m_stmt, i, values.value(n), kind);
            else
                sqlite3_bind_text(m_stmt, i, view.data(), int(view.size()), SQLITE_STATIC);
            break;
        }
        }
    }
}

Statement &StatementCache::get(sqlite3 *db, LockPolicy &locks, const QString &engineSql,
                              const QStringList &names)
{
    // A text found with the same names moves to the front. splice keeps the list iterators that
    // m_byText stores valid.
    const auto found = m_byText.constFind(engineSql);
    if (found != m_byText.constEnd()) {
        auto entry = found.value();
        if (entry->statement->names() == names) {
            m_entries.splice(m_entries.begin(), m_entries, entry);
            return *entry->statement;
        }
        // The same text with other names was prepared for other numbers, so the old entry is
        // dropped.
        m_byText.remove(engineSql);
        m_entries.erase(entry);
    }
    // The statement is built before anything is evicted. A constructor that throws therefore
    // leaves the cache as it was, apart from a mismatched entry already removed.
    auto statement = std::make_unique<Statement>(db, locks, engineSql, names);
    // At 32 entries the least recently fetched entry (the back) is dropped, so at most 32 are
    // kept.
    if (m_entries.size() >= 32) {
        m_byText.remove(m_entries.back().key);
        m_entries.pop_back();
    }
    m_entries.push_front(Entry{engineSql, std::move(statement)});
    m_byText.insert(engineSql, m_entries.begin());
    return *m_entries.front().statement;
}

void StatementCache::clear()
{
    // Dropping the entries destroys their Statements, which finalizes every cached handle.
    m_byText.clear();
    m_entries.clear();
}

} // namespace sqlsrv::embedded
