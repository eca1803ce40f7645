#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// A database file of the embedded engine opened directly, for building the schema and
// loading rows in bulk (demo data, test fixtures, benchmarks). The program itself reads
// its databases through the connection layer, not through this class.
//
// MSSQL_CI is registered on open, so text columns compare as on the shops' server.
class SqliteFile
{
public:
    SqliteFile() = default;
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    // Opens `path`, creating the file when missing.
    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // Runs one or more statements separated by ';'.
    bool exec(const QString &sql);
    // Runs a script file (the schema).
    bool execFile(const QString &scriptPath);

    bool begin();
    bool commit();
    void rollback();

    // One row; the prepared statement is kept for the next row of the same shape.
    // Values: null, integers, doubles, text, and QByteArray as a blob.
    bool insert(const QString &table, const QStringList &columns, const QVariantList &values);

    // First column of the first row of `sql`, or an invalid QVariant when there is none.
    QVariant scalar(const QString &sql);

    QString errorText() const { return m_error; }
    sqlite3 *handle() const { return m_db; }

private:
    bool fail(const QString &what);
    void finalizeAll();

    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_inserts;
    QString m_error;
};
