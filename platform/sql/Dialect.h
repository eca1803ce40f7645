#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

// SQL Server statement text on the embedded engine: each statement of a batch
// is translated on its own, just before it runs, into the engine's text. What
// the layer does not know goes through unchanged, so that the engine refuses
// it loudly instead of giving a different answer.
namespace sqlsrv
{

enum class ColumnKind { Text, Float, Money, Integer, Blob, Identity };

struct TempColumn {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int length = -1; // characters for text columns; -1 = unlimited
};

// A connection-local table (#name) as the server would type its columns.
struct TempTable {
    QString name; // with the leading '#'
    QVector<TempColumn> columns;
    const TempColumn *column(const QString &name) const;
};

using TempTables = QHash<QString, TempTable>; // key: lower-case name with '#'

struct Plan {
    enum class Kind { Run, If };
    enum class Test { Exists, TempTableExists };

    Kind kind = Kind::Run;
    QString sql;                           // Run: the engine's text
    QHash<QString, ColumnKind> paramKinds; // Run: lower-case parameter name -> written column
    // The marker names of the whole statement as written (not of a branch),
    // lower case, each once in the order they first appear.
    QStringList markers;

    Test test = Test::Exists; // If
    bool negate = false;
    QString testSql;   // Exists: the engine's SELECT
    QString tempTable; // TempTableExists: '#name'
    std::shared_ptr<Plan> thenPlan;
    std::shared_ptr<Plan> elsePlan; // may be empty

    // To be recorded once the statement has run.
    std::optional<TempTable> creates;
    QString drops;
};

class Dialect
{
public:
    // Throws SqlError with the server's wording where SQL Server would refuse
    // the statement and the engine would not (a column without a data type).
    Plan translate(const QString &statement) const;

    // The engine text of a statement that needs no branching; throws SqlError
    // (Usage) for an IF statement. Handy where only a SELECT can come.
    QString translateQuery(const QString &statement) const;

    void tableCreated(const TempTable &table);
    void tableDropped(const QString &name);
    void clear();
    const TempTable *tempTable(const QString &name) const;
    // What is known of the #tables, to be given back when a transaction that
    // created or dropped some is rolled back.
    TempTables tempTables() const { return m_tables; }
    void restoreTempTables(const TempTables &tables);
    bool hasTempTables() const { return !m_tables.isEmpty(); }

    // The number that @@SPID gives on this connection.
    void setSessionId(int id)
    {
        m_sessionId = id;
        forgetPlans();
    }
    int sessionId() const { return m_sessionId; }

private:
    Plan translateText(const QString &statement) const;
    void forgetPlans() const;

    TempTables m_tables;
    // Label runs send one statement shape thousands of times; a plan holds
    // until a #table comes or goes.
    mutable QHash<QString, Plan> m_plans;
    mutable QString m_lastText; // the text of the plan last given
    mutable Plan m_lastPlan;
    int m_sessionId = 51;
};

// A value written into a column of the given kind, converted as SQL Server
// converts a text ('' is 0 in a number column, no picture in an image column).
// Throws SqlError with the server's wording when SQL Server would refuse it.
QVariant coerceValue(const QVariant &value, ColumnKind kind);

// SQL Server's wording for the errors of the engine's emulated rules (a text
// longer than its column, a missing value in a column without a default).
QString serverMessage(const QString &engineMessage);

} // namespace sqlsrv
