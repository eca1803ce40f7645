#pragma once

#include "platform/sql/Connection.h"
#include "platform/sql/Dialect.h"
#include "platform/sql/EmbeddedLock.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <list>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// A statement of the embedded engine prepared once, its values bound by name
// or by position through one binder, and the cache that keeps the statements
// a connection runs again and again.
namespace sqlsrv::embedded
{

// The engine's text with each ":name" marker made "?N", N the place of the
// name among `names` (the markers of the statement as written, lower case).
// Throws SqlError for a marker of another form ("?", ":1", "@x", "$x", "#x"),
// which the engine would otherwise take as one of its own.
QString numberedMarkers(const QString &engineSql, const QStringList &names);

class Statement
{
public:
    // Throws SqlError: the engine's refusal (a lock as `locks` words it), or
    // more than one statement.
    Statement(sqlite3 *db, LockPolicy &locks, const QString &engineSql, const QStringList &names);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Null for a text of nothing but blanks and comments.
    sqlite3_stmt *handle() const { return m_stmt; }
    const QString &text() const { return m_text; }
    const QStringList &names() const { return m_names; }

    // Binds the values of one run: by name (every marker of the text needs
    // one; names compare without case, the last of a name counts) or by
    // position (value N for name N). Each value is converted for the #table
    // column it is written to (`kinds`, by lower-case name). Throws SqlError.
    void bind(const QHash<QString, ColumnKind> &kinds, const Params &params);
    void bind(const QHash<QString, ColumnKind> &kinds, const Values &values);

private:
    void kindsFor(const QHash<QString, ColumnKind> &kinds);

    sqlite3_stmt *m_stmt = nullptr;
    QString m_text;
    QStringList m_names;
    QVector<bool> m_used;    // name N occurs in the text
    QVector<int> m_kinds;    // name N -> ColumnKind + 1 of its column, 0 none
    QHash<QString, ColumnKind> m_kindsFrom; // what m_kinds was worked out from
};

// The statements of a connection that run again, found by their text; the
// one least recently run goes when more than 32 are kept.
class StatementCache
{
public:
    // Throws SqlError as Statement does.
    Statement &get(sqlite3 *db, LockPolicy &locks, const QString &engineSql,
                   const QStringList &names);
    void clear();

private:
    struct Entry {
        QString key;
        std::unique_ptr<Statement> statement;
    };
    std::list<Entry> m_entries; // most recent first
    QHash<QString, std::list<Entry>::iterator> m_byText;
};

} // namespace sqlsrv::embedded
