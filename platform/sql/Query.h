#pragma once

#include "platform/sql/Connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// A query object as the program uses one: give it SQL text, open it (every
// row is fetched at once, so the count is known and the session is free for
// the next statement) or execute it, walk its rows, read fields by name.
namespace sqlsrv
{

// One value of the current row. A null reads as "" or 0.
class Field
{
public:
    Field() = default;
    Field(const QString &name, const QVariant &value) : m_name(name), m_value(value) {}

    QString fieldName() const { return m_name; }
    QVariant value() const { return m_value; }
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }

    // Numbers are written as the client writes a float field (15 digits,
    // "2" not "2.0"); pictures come back as their bytes.
    QString asString() const;
    // Throw SqlError (Usage) for a text that is no number, as the client does.
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    QByteArray asBytes() const;

private:
    QString m_name;
    QVariant m_value;
};

class Query
{
public:
    explicit Query(Connection *connection = nullptr, bool paramCheck = true);

    void setConnection(Connection *connection) { m_connection = connection; }
    Connection *connection() const { return m_connection; }

    // Forward only: open() reads no row ahead and keeps none, for reads of any
    // size; only next() moves, recordCount() is the rows read so far, and a
    // move back throws SqlError (Usage). Off by default: all rows are fetched.
    void setForwardOnly(bool on);
    bool forwardOnly() const { return m_forwardOnly; }

    // Parameter markers (":name") are recognised only when paramCheck is on.
    void setParamCheck(bool on);
    bool paramCheck() const { return m_paramCheck; }

    // The statement as lines; text() gives each line followed by CR LF.
    void clearSql();
    void addSql(const QString &line);
    void setSql(const QString &text);
    QStringList sqlLines() const { return m_lines; }
    QString text() const;

    // Both throw SqlError: the server's message, or a lost link.
    void open();
    void execute();
    void close();
    bool isActive() const { return m_active; }

    int recordCount() const;
    int rowsAffected() const { return m_rowsAffected; }
    bool eof() const;
    bool bof() const { return !m_active || m_row <= 0; }
    void first();
    void next();
    void prior();
    void last();
    int recNo() const;
    void setRecNo(int recNo);

    // Field names as the data set names them: a name met again in the same
    // row (T0.* beside T1.Barcode) gets "_1", "_2" ... and a read by the bare
    // name gives the first one.
    int fieldCount() const { return m_names.size(); }
    QStringList fieldNames() const { return m_names; }
    bool hasField(const QString &name) const { return indexOf(name) >= 0; }
    Field fieldByName(const QString &name) const; // throws SqlError (Usage)
    Field field(int index) const;
    Field findField(const QString &name) const; // an empty, null field when missing
    // The value in column `column` of row `row` (0-based) without moving to
    // it; null outside the rows of an open query (forward only: but the
    // current row).
    QVariant value(int row, int column) const;
    // The values of the current row, one per field; empty where there is none.
    // A copy shares them.
    QVector<QVariant> currentValues() const;

    QStringList paramNames() const { return m_paramNames; }
    bool hasParam(const QString &name) const;
    // Throw SqlError (Usage) for a name that is not a marker of the text.
    void setParam(const QString &name, const QVariant &value);
    void setBlobParam(const QString &name, const QByteArray &bytes);
    QVariant param(const QString &name) const;

private:
    int indexOf(const QString &name) const;
    void textChanged();
    Params boundParams() const;
    void requireConnection() const;
    void requireBackward() const;
    void readForward();
    const QVector<QVariant> *currentRow() const;

    Connection *m_connection = nullptr;
    bool m_paramCheck = true;
    QStringList m_lines;
    QStringList m_paramNames;
    Params m_params;
    bool m_active = false;
    QStringList m_names;
    QVector<QVector<QVariant>> m_rows;
    int m_row = 0;
    int m_rowsAffected = -1;
    bool m_forwardOnly = false;
    std::unique_ptr<RowReader> m_reader; // forward only: the open statement
    QVector<QVariant> m_current;         // forward only: the row at hand
    bool m_atEnd = true;
};

} // namespace sqlsrv
