#pragma once

#include "platform/sql/Connection.h"

#include <QString>
#include <QStringList>

// Rows into one table through its one INSERT, each row's values bound by position.
namespace sqlsrv
{

class RowWriter
{
public:
    // `columns` as the INSERT names them ("[Name]", "NAME", ...), one value
    // each, in that order.
    RowWriter(Connection &connection, const QString &table, const QStringList &columns);

    // The values of the next row, value i for column i; each keeps what was
    // set until it is set again.
    Values &values() { return m_values; }

    // Writes the row `copies` times. Throws SqlError as the connection does:
    // a text too long for its column as "String or binary data would be
    // truncated in table 'T', column 'C'.", the row not kept.
    void insert(int copies = 1);

    // "INSERT INTO <table> ( <columns> ) VALUES ( :v1,:v2,...)".
    const QString &statement() const { return m_sql; }

private:
    Connection &m_connection;
    QString m_sql;
    Values m_values;
};

} // namespace sqlsrv
