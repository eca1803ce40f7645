#pragma once

#include "platform/sql/Dialect.h"
#include "platform/sql/SqlError.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One database session. The connection string names the server: a server
// written "sqlite:<folder>" is the embedded engine with the file
// <folder>/<database>.db; any other server is SQL Server over ODBC (FreeTDS,
// port 1433 unless written "host,port"). Every statement of a connection runs
// in its one session, so its #tables stay visible to all of them.
namespace sqlsrv
{

enum class Engine { None, Embedded, SqlServer };

// Why a link was found broken, and what the connection should do about it.
enum class LostCause { Execute, Open, Other };
enum class RetryMode { Raise, Reconnect, ReconnectExecute };

// Rows of one statement, all fetched.
struct ResultSet {
    QStringList names;
    QVector<QVector<QVariant>> rows;
    int rowsAffected = -1;
    bool hasColumns = false;
};

struct Param {
    QString name; // without the colon
    QVariant value;
};
using Params = QVector<Param>;

// The values of a statement's markers by position: value i goes to the i-th
// marker name of the text, in the order the names first appear. For texts
// sent thousands of times with new values (the rows of a label run): a value
// is set and bound without a QVariant or a QString, and a cell keeps its room
// for the next text.
class Values
{
public:
    enum class Type : char { Null, Integer, Double, Text, Latin1, Bytes };

    Values() = default;
    explicit Values(int count) : m_cells(size_t(count)) {}
    int size() const { return int(m_cells.size()); }

    void setNull(int i) { m_cells[size_t(i)].type = Type::Null; }
    void setInteger(int i, qint64 value)
    {
        Cell &c = m_cells[size_t(i)];
        c.type = Type::Integer;
        c.integer = value;
    }
    void setDouble(int i, double value)
    {
        Cell &c = m_cells[size_t(i)];
        c.type = Type::Double;
        c.number = value;
    }
    // Kept as UTF-8.
    void setText(int i, QAnyStringView text);
    // Not copied: the text must stay as it is until the statement has run.
    void setTextView(int i, QLatin1StringView text)
    {
        Cell &c = m_cells[size_t(i)];
        c.type = Type::Latin1;
        c.view = text;
    }
    void setBytes(int i, const QByteArray &bytes)
    {
        Cell &c = m_cells[size_t(i)];
        c.type = Type::Bytes;
        c.bytes = bytes;
    }
    // Value `from` again at `to`.
    void copy(int to, int from) { m_cells[size_t(to)] = m_cells[size_t(from)]; }

    Type type(int i) const { return m_cells[size_t(i)].type; }
    qint64 integer(int i) const { return m_cells[size_t(i)].integer; }
    double number(int i) const { return m_cells[size_t(i)].number; }
    // UTF-8.
    const std::string &text(int i) const { return m_cells[size_t(i)].text; }
    QLatin1StringView latin1(int i) const { return m_cells[size_t(i)].view; }
    const QByteArray &bytes(int i) const { return m_cells[size_t(i)].bytes; }
    // As a parameter of the named form takes it: a text as QString, a whole
    // number as qlonglong, nothing as a null QVariant.
    QVariant value(int i) const;

private:
    struct Cell {
        Type type = Type::Null;
        qint64 integer = 0;
        double number = 0;
        std::string text;
        QLatin1StringView view;
        QByteArray bytes;
    };
    std::vector<Cell> m_cells;
};

// Rows of one statement read one at a time, none kept. While it is open the
// connection runs other statements as usual; a link that drops ends it.
class RowReader
{
public:
    virtual ~RowReader() = default;
    QStringList names;
    // The next row into `row`; false at the end. Throws SqlError. A picture
    // equal to the one of the row before shares its bytes.
    virtual bool next(QVector<QVariant> &row) = 0;
};

class Connection
{
public:
    // Seconds a statement on SQL Server may run, waits on a lock included.
    static constexpr int kCommandTimeout = 30;

    explicit Connection(const QString &name = QString());
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString name() const { return m_name; }

    // "Server=...;Database=...;User ID=...;Password=...;Connect Timeout=n;"
    void setConnectionString(const QString &text) { m_connectionString = text; }
    QString connectionString() const { return m_connectionString; }

    // Local failover: a lost link is offered to onConnectionLost, which may
    // ask to reconnect (and run the statement again).
    void setLocalFailover(bool on) { m_localFailover = on; }
    bool localFailover() const { return m_localFailover; }
    std::function<void(Connection &, LostCause, RetryMode &)> onConnectionLost;
    std::function<void(Connection &)> afterConnect;

    // Throws SqlError (Connect) whose message is the server's reason.
    void connect();
    void disconnect();
    bool isConnected() const;
    Engine engine() const { return m_engine; }

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Runs SQL Server text; a text of several statements (split on ';'
    // outside quotes) runs in one transaction when none is open. open()
    // returns the rows of the last statement that gives rows. Both throw
    // SqlError.
    ResultSet open(const QString &sql, const Params &params = {});
    ResultSet execute(const QString &sql, const Params &params = {});
    // The same with values by position. Throws SqlError (Usage) when their
    // count is not the count of marker names.
    ResultSet execute(const QString &sql, const Values &values);
    // One statement's rows, read forward as they are asked for. A text the
    // embedded engine cannot read that way (several statements, IF, or SQL
    // Server) is fetched whole and handed out row by row. Throws SqlError.
    std::unique_ptr<RowReader> openForward(const QString &sql, const Params &params = {});

    // The next `times` statements find the link broken, as if the server had
    // gone away: the session ends (its #tables with it).
    void injectConnectionLoss(int times = 1) { m_injectedLosses = times; }

    const Dialect &dialect() const { return m_dialect; }
    QSqlDatabase database() const { return m_db; }

private:
    struct Embedded;

    // `values`, when given, stand in for `params`.
    ResultSet run(const QString &sql, const Params &params, LostCause cause,
                  const Values *values = nullptr);
    ResultSet runOnce(const QString &sql, const Params &params, const Values *values);
    ResultSet runEmbedded(const QString &sql, const Params &params, const Values *values);
    ResultSet runServer(const QString &sql, const Params &params);
    void connectEmbedded(const QString &folder, const QString &database);
    void connectServer(const QString &server, const QString &database, const QString &user,
                       const QString &password, int timeout);
    void dropLink();
    void lostOutsideStatement(const SqlError &error);

    QString m_name;
    QString m_dbName; // the QSqlDatabase connection name, unique per object
    QString m_connectionString;
    QString m_serverDatabase; // named in the lock message
    bool m_localFailover = false;
    Engine m_engine = Engine::None;
    QSqlDatabase m_db;
    std::unique_ptr<Embedded> m_embedded;
    Dialect m_dialect;
    bool m_inTransaction = false;
    int m_statementsInTransaction = 0;
    int m_injectedLosses = 0;
    QString m_lastBatch; // the text last split, and its statements
    QStringList m_lastStatements;
    TempTables m_tablesAtBegin; // what the dialect knew when the transaction began
};

// The ODBC text that reaches SQL Server through the FreeTDS driver: port 1433
// unless the server is written "host,port"; a named instance ("host\name")
// finds its own port. Values holding ';' or braces are enclosed in braces.
QString odbcConnectionText(const QString &server, const QString &database, const QString &user,
                           const QString &password);

// The registered name of that ODBC driver, "FreeTDS". The tests name another
// packaged driver, with attributes of its own, to run the same path without a
// SQL Server.
QString odbcDriver();
void setOdbcDriver(const QString &name, const QString &attributes = QString());

} // namespace sqlsrv
