#pragma once

#include "platform/sql/Connection.h"

#include <QString>
#include <QStringList>

// Embedded databases for tests: an empty file in a temporary folder, a
// connection to it, and the rows of a statement as one text to compare.
namespace SqlTestSupport
{

// The server text that selects the embedded engine on `folder`.
QString embeddedServer(const QString &folder);

// Creates <folder>/<database>.db (empty) and runs `script` on it.
void createDatabase(const QString &folder, const QString &database, const QString &script = {});

// "Server=sqlite:<folder>;Database=<database>;..." in the suite's form.
QString connectionString(const QString &folder, const QString &database);

// Opens `connection` on <folder>/<database>.db.
void connect(sqlsrv::Connection &connection, const QString &folder, const QString &database);

// The rows of `sql` as "a|b;c|d" (null as NULL, numbers as the client shows them).
QString rows(sqlsrv::Connection &connection, const QString &sql);
// The same with values for the statement's markers.
QString rows(sqlsrv::Connection &connection, const QString &sql, const sqlsrv::Params &params);

} // namespace SqlTestSupport
