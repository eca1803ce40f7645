#pragma once

#include <QString>
#include <optional>

struct sqlite3;

// SQL Server's built-in behaviours that the embedded engine lacks, as plain
// functions (tested directly) and as functions registered on a connection.
namespace sqlsrv
{

// SQL Server LIKE under the case-insensitive collation: % and _ wildcards,
// [abc], [a-z] and [^a] classes, an optional escape character.
bool likeMatch(const QString &pattern, const QString &value, QChar escape = QChar());

// CONVERT(DATETIME, text, style) for the date styles the program sends
// (111 'yyyy/mm/dd', 120/121/23 'yyyy-mm-dd', with an optional time). Blank
// text is 1900-01-01. The result is sortable text 'YYYY-MM-DD HH:MM:SS.fff';
// nullopt when SQL Server would refuse the text.
std::optional<QString> convertDateTime(const QString &text, int style);

// FORMAT(number, 'N2') and the other standard numeric formats (N, F, D, with
// an optional digit count), in the server's en-US culture; nullopt for a
// format this layer does not know.
std::optional<QString> formatNumber(double value, const QString &format);
std::optional<QString> formatInteger(qint64 value, const QString &format);

// A float written as SQL Server writes it in CONCAT and CAST to text (at most
// six significant digits, exponent as "1e+006").
QString serverFloatText(double value);

// A float written as the client library shows a float field: up to fifteen
// significant digits, no trailing zeros, exponent as "1E-6" below 1E-5.
QString clientFloatText(double value);

// Registers MSSQL_CI, like(), upper(), lower(), concat(), mssql_datetime(),
// mssql_format(), mssql_add(), mssql_sub(), mssql_text() and datalength() on an
// open embedded connection.
bool registerFunctions(sqlite3 *db);

} // namespace sqlsrv
