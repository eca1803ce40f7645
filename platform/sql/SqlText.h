#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Lexical view of SQL Server statement text: enough to find statements,
// keywords and operators without ever touching what stands inside quotes.
namespace sqlsrv
{

enum class TokenKind {
    Space,    // blanks, tabs, line breaks
    Comment,  // -- to end of line, or /* ... */ (nested)
    Word,     // keyword or bare identifier, also #temp, @var, @@SPID
    QuotedId, // [name] or "name"
    String,   // 'text' with '' inside, optionally N'text'
    Number,   // 12, 1.5, .5, 1E-6, 0x1F
    Param,    // :name
    Punct     // operators and punctuation, e.g. ( ) , ; . = <> <= || *
};

struct Token {
    TokenKind kind;
    QString text;

    bool isSignificant() const { return kind != TokenKind::Space && kind != TokenKind::Comment; }
    // Case-insensitive test of a keyword or bare word.
    bool isWord(const char *upper) const;
    bool isPunct(const char *p) const
    {
        return kind == TokenKind::Punct && text == QLatin1String(p);
    }
};

using Tokens = QVector<Token>;

Tokens tokenize(const QString &sql);
QString joinTokens(const Tokens &tokens, int from = 0, int to = -1);

// The value of a string literal token: quotes removed, '' made one quote.
QString stringValue(const Token &token);
// A string literal for a value, inner quotes doubled.
QString quoteString(const QString &value);
// The name of an identifier token: brackets or double quotes removed.
QString identifierName(const Token &token);

// Splits a batch into its statements on ';' outside quotes, brackets and
// comments. Statements holding nothing but blanks and comments are left out.
QStringList splitBatch(const QString &batch);

// The names of the parameter markers (":name", without the colon) in order of
// first appearance; markers inside literals and comments are not markers.
QStringList parameterNames(const QString &sql);
QStringList parameterNames(const Tokens &tokens);

} // namespace sqlsrv
