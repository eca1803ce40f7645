/*
 * Builds and reads SQLite files through the program's own SQL layer. createDatabase writes a real
 * empty database with the sqlite3 library and, when there is a script, runs it over a connection
 * whose Server is sqlite:<folder>. The two rows overloads flatten a result into one comparable
 * text: one walks a Query cursor, the other reads a ResultSet opened with bound params.
 */
#include "tests/support/SqlTestSupport.h"

#include "platform/sql/Query.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace SqlTestSupport
{

QString embeddedServer(const QString &folder)
{
    return QStringLiteral("sqlite:") + folder;
}

QString connectionString(const QString &folder, const QString &database)
{
    return QStringLiteral("Provider Name=SQL Server;Server=%1;Database=%2;User ID=sa;Password=;"
                          "Login Prompt=False;Connect Timeout=0;")
        .arg(embeddedServer(folder), database);
}

void createDatabase(const QString &folder, const QString &database, const QString &script)
{
    QDir().mkpath(folder);
    // An empty database, not an empty file: a zero-length file is refused at
    // connection as damaged.
    const QString path = QDir(folder).filePath(database + QStringLiteral(".db"));
    // Removing the file first means each call starts fresh instead of reusing an earlier run's
    // tables.
    QFile::remove(path);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // Setting user_version makes SQLite write the header page, so the file is no longer zero
    // bytes.
    sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (script.trimmed().isEmpty())
        return;
    sqlsrv::Connection c(QStringLiteral("setup"));
    connect(c, folder, database);
    c.execute(script);
}

void connect(sqlsrv::Connection &connection, const QString &folder, const QString &database)
{
    connection.setConnectionString(connectionString(folder, database));
    connection.connect();
}

QString rows(sqlsrv::Connection &connection, const QString &sql)
{
    sqlsrv::Query q(&connection, false);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList values;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const sqlsrv::Field f = q.field(i);
            values.append(f.isNull() ? QStringLiteral("NULL") : f.asString());
        }
        // Rows (1, null) and (2, 'x') give "1|NULL;2|x"; no rows give an empty text.
        out.append(values.join(u'|'));
    }
    return out.join(u';');
}

} // namespace SqlTestSupport

namespace SqlTestSupport
{

QString rows(sqlsrv::Connection &connection, const QString &sql, const sqlsrv::Params &params)
{
    const sqlsrv::ResultSet r = connection.open(sql, params);
    QStringList out;
    for (const QVector<QVariant> &row : r.rows) {
        QStringList values;
        for (int i = 0; i < row.size(); ++i) {
            const sqlsrv::Field f(r.names.value(i), row.at(i));
            values.append(f.isNull() ? QStringLiteral("NULL") : f.asString());
        }
        out.append(values.join(u'|'));
    }
    return out.join(u';');
}

} // namespace SqlTestSupport
