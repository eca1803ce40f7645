/*
 * Builds one INSERT with positional markers for a table when constructed, then runs it through the
 * connection with the current values once for each copy asked for.
 */
#include "platform/sql/RowWriter.h"

namespace sqlsrv
{

RowWriter::RowWriter(Connection &connection, const QString &table, const QStringList &columns)
    : m_connection(connection), m_values(int(columns.size()))
{
    QString values;
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            values += QLatin1Char(',');
        // Markers are numbered from 1, so value i binds to :v(i+1): three columns give
        // ":v1,:v2,:v3".
        values += QStringLiteral(":v") + QString::number(i + 1);
    }
    m_sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" ( ") +
            columns.join(QStringLiteral(", ")) + QStringLiteral(" ) VALUES ( ") + values +
            QLatin1Char(')');
}

void RowWriter::insert(int copies)
{
    for (int c = 0; c < copies; ++c)
        m_connection.execute(m_sql, m_values);
}

} // namespace sqlsrv
