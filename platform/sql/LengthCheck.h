#pragma once

#include "platform/sql/Dialect.h"

#include <QString>
#include <QStringList>

struct sqlite3;

// The declared text widths of #tables, checked by the engine on every write
// (insert of values or of a query's rows, update, values by name or by
// position) as the server checks them: a text is as long as its UTF-16
// units, NUL included; blanks beyond the width are cut without a word; any
// other excess refuses the statement, which keeps none of its rows.
namespace sqlsrv
{

enum class TextFit { Fits, Blanks, TooLong }; // Blanks: fits once its excess blanks are cut

TextFit textFit(const char *utf8, qsizetype bytes, qsizetype width);

// The table and column of the text last found too long on a connection.
struct LengthFault {
    bool found = false;
    QString table;
    QString column;
    QString message() const;
};

// "String or binary data would be truncated in table 'T', column 'C'."
QString truncationMessage(const QString &table, const QString &column);

// The engine statements that give a created #table its check; none for a
// table without text columns of a declared width.
QStringList lengthCheckStatements(const TempTable &table);

// Registers the check's functions on a connection, which reads a text found
// too long from `fault`.
bool registerLengthCheck(sqlite3 *db, LengthFault *fault);

} // namespace sqlsrv
