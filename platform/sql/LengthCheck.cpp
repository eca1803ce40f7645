/*
 * Enforces declared text widths of #tables inside the engine, using two SQL functions and a pair
 * of temp triggers per table. lengthCheckStatements writes an AFTER INSERT and an AFTER UPDATE
 * trigger whose WHEN calls mssql_fit on each text column with a width. A result of 1 runs an
 * UPDATE that sets each of those columns to mssql_cut. A value too long for its column makes
 * mssql_fit record the table and column in the connection's LengthFault and fail with
 * SQLITE_CONSTRAINT_CHECK, which aborts the statement. textFit measures length in UTF-16 units,
 * counted straight from the UTF-8 bytes by utf16Units.
 */
#include "platform/sql/LengthCheck.h"

#include "platform/sql/SqlText.h"

#include <sqlite3.h>

namespace sqlsrv
{

namespace
{

QString bracketed(const QString &name)
{
    // A ']' inside the name is doubled so it cannot close the bracket: "a]b" gives "[a]]b]".
    QString n = name;
    n.replace(u']', QStringLiteral("]]"));
    return u'[' + n + u']';
}

// UTF-16 units of a UTF-8 text: one for each character, two beyond the
// basic plane; the byte offset where `units` of them end is set in `cut`.
qsizetype utf16Units(const unsigned char *p, qsizetype bytes, qsizetype units, qsizetype *cut)
{
    qsizetype count = 0;
    for (qsizetype k = 0; k < bytes; ++k) {
        const unsigned char b = p[k];
        // Continuation bytes (10xxxxxx) are skipped, so only lead bytes count. A lead byte of 0xF0
        // or more starts a four-byte character, which needs a surrogate pair and counts as 2.
        if ((b & 0xC0) == 0x80)
            continue;
        // Set at the lead byte where `units` characters are complete: for "ab  " with units 2, cut
        // becomes 2.
        if (count == units && cut)
            *cut = k;
        count += b >= 0xF0 ? 2 : 1;
    }
    // Everything fits, so the cut is the whole text.
    if (count <= units && cut)
        *cut = bytes;
    return count;
}

// A value as the engine would store it in a text column: its UTF-8 bytes.
bool textOf(sqlite3_value *v, const unsigned char *&text, qsizetype &bytes)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return false;
    // A blob is measured by its raw bytes. Any other type is read as text, so a number counts by
    // its textual form. The byte count is taken after the pointer, as the engine requires.
    text = type == SQLITE_BLOB ? static_cast<const unsigned char *>(sqlite3_value_blob(v))
                               : sqlite3_value_text(v);
    bytes = sqlite3_value_bytes(v);
    // False as well when no pointer came back for a non-empty value.
    return text || bytes == 0;
}

// mssql_fit(table, column, width, value, column, width, value, ...): 0 when
// every value fits, 1 when one has blanks to cut, the server's refusal for
// the first one in table order that is too long.
void fitFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *fault = static_cast<LengthFault *>(sqlite3_user_data(ctx));
    // The arguments must be the table name followed by whole triples of column name, width and
    // value.
    if (argc < 1 || (argc - 1) % 3 != 0) {
        sqlite3_result_error(ctx, "mssql_fit: a table and column triples are needed", -1);
        return;
    }
    int result = 0;
    for (int c = 1; c + 2 < argc; c += 3) {
        const unsigned char *text = nullptr;
        qsizetype bytes = 0;
        // NULL values are never too long.
        if (!textOf(argv[c + 2], text, bytes))
            continue;
        const qsizetype width = sqlite3_value_int64(argv[c + 1]);
        const TextFit fit =
            bytes == 0 ? TextFit::Fits : textFit(reinterpret_cast<const char *>(text), bytes, width);
        // A value with cuttable blanks sets the result without stopping the loop, since a later
        // column may still be too long.
        if (fit == TextFit::Blanks)
            result = 1;
        if (fit == TextFit::TooLong) {
            // The first value found too long, in argument order (the table's column order), is
            // recorded in the connection's fault and ends the call with a constraint error.
            fault->found = true;
            fault->table = QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
            fault->column = QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_value_text(argv[c])));
            const QByteArray message = fault->message().toUtf8();
            sqlite3_result_error(ctx, message.constData(), int(message.size()));
            sqlite3_result_error_code(ctx, SQLITE_CONSTRAINT_CHECK);
            return;
        }
    }
    sqlite3_result_int(ctx, result);
}

// mssql_cut(value, width): a text with blanks beyond the width cut; any
// other value as it is.
void cutFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const unsigned char *text = nullptr;
    qsizetype bytes = 0;
    const qsizetype width = sqlite3_value_int64(argv[1]);
    // Only a TEXT value in the Blanks case is cut. Blobs, numbers and texts that already fit are
    // returned untouched.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT || !textOf(argv[0], text, bytes) ||
        textFit(reinterpret_cast<const char *>(text), bytes, width) != TextFit::Blanks) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    qsizetype cut = bytes;
    // With "ab   " and width 3, the cut falls at byte 3, giving "ab ": blanks inside the width are
    // kept.
    utf16Units(text, bytes, width, &cut);
    sqlite3_result_text(ctx, reinterpret_cast<const char *>(text), int(cut), SQLITE_TRANSIENT);
}

} // namespace

TextFit textFit(const char *utf8, qsizetype bytes, qsizetype width)
{
    // A negative width means no limit. UTF-16 units never outnumber UTF-8 bytes, so bytes <= width
    // always fits.
    if (width < 0 || bytes <= width)
        return TextFit::Fits; // no more units than bytes
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    if (utf16Units(p, bytes, width, nullptr) <= width)
        return TextFit::Fits;
    qsizetype kept = bytes;
    // Only trailing ' ' characters count as blanks that can be cut.
    while (kept > 0 && p[kept - 1] == ' ')
        --kept;
    // With no trailing blanks, or still too long once they are gone, the value is refused: "abcd"
    // at width 3 is TooLong, "ab  " at width 3 is Blanks.
    if (kept == bytes || utf16Units(p, kept, width, nullptr) > width)
        return TextFit::TooLong;
    return TextFit::Blanks;
}

QString truncationMessage(const QString &table, const QString &column)
{
    return QStringLiteral("String or binary data would be truncated in table '%1', column '%2'.")
        .arg(table, column);
}

QString LengthFault::message() const
{
    return truncationMessage(table, column);
}

QStringList lengthCheckStatements(const TempTable &table)
{
    QStringList fit, cut, columns;
    for (const TempColumn &c : table.columns) {
        // Only text columns with a positive declared width take part.
        if (c.kind != ColumnKind::Text || c.length <= 0)
            continue;
        const QString name = bracketed(c.name);
        fit << quoteString(c.name) + QStringLiteral(", ") + QString::number(c.length) +
                   QStringLiteral(", NEW.") + name;
        cut << name + QStringLiteral(" = mssql_cut(") + name + QStringLiteral(", ") +
                   QString::number(c.length) + u')';
        columns << name;
    }
    if (fit.isEmpty())
        return {};
    const QString target = bracketed(table.name);
    const QString when = QStringLiteral("WHEN mssql_fit(") + quoteString(table.name) +
                         QStringLiteral(", ") + fit.join(QStringLiteral(", ")) + u')';
    // The UPDATE cuts every checked column of the new row. Once cut, every value fits, so when the
    // update trigger fires again mssql_fit yields 0 and the body does not run.
    const QString body = QStringLiteral(" BEGIN UPDATE ") + target + QStringLiteral(" SET ") +
                         cut.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE rowid = NEW.rowid; END");
    // The update trigger fires only when one of the checked columns is written, and both triggers
    // share the same WHEN and body.
    return {QStringLiteral("CREATE TEMP TRIGGER ") + bracketed(table.name + QStringLiteral(" widths on insert")) +
                QStringLiteral(" AFTER INSERT ON ") + target + u' ' + when + body,
            QStringLiteral("CREATE TEMP TRIGGER ") + bracketed(table.name + QStringLiteral(" widths on update")) +
                QStringLiteral(" AFTER UPDATE OF ") + columns.join(QStringLiteral(", ")) +
                QStringLiteral(" ON ") + target + u' ' + when + body};
}

bool registerLengthCheck(sqlite3 *db, LengthFault *fault)
{
    // mssql_fit takes any number of arguments and writes into `fault`, so it is registered without
    // SQLITE_DETERMINISTIC. mssql_cut takes exactly two and depends on them alone. The second is
    // registered only if the first succeeded.
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
    return sqlite3_create_function_v2(db, "mssql_fit", -1, flags, fault, fitFunction, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "mssql_cut", 2, flags | SQLITE_DETERMINISTIC, nullptr,
                                      cutFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace sqlsrv
