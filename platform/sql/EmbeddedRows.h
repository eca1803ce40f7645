#pragma once

#include "platform/sql/Connection.h"

#include <QVariant>
#include <QVector>

struct sqlite3_stmt;

// Rows of the embedded engine read into values, each column of a row into
// the cell that holds the same column of the row before.
namespace sqlsrv::embedded
{

// Column `c` of the row at hand into `v`: a value equal to the one there is
// left as it is, so rows share their repeated texts and pictures.
void readInto(QVariant &v, sqlite3_stmt *stmt, int c);

QStringList columnNames(sqlite3_stmt *stmt);

// Rows already fetched, handed out one at a time.
class FetchedRows : public RowReader
{
public:
    explicit FetchedRows(ResultSet r);
    bool next(QVector<QVariant> &row) override;

private:
    QVector<QVector<QVariant>> m_rows;
    int m_at = 0;
};

} // namespace sqlsrv::embedded
