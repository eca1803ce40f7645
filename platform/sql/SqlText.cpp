/*
 * Lexes SQL Server statement text into typed tokens and builds small helpers on top of them.
 * tokenize walks the text once, choosing a token kind from the first character or two, and hands
 * quoted parts to scanQuoted and numbers to scanNumber. Every character lands in exactly one
 * token, so joinTokens over the whole list rebuilds the input. stringValue, identifierName and
 * quoteString convert between literal text and values, and parameterNames reads markers from the
 * token list. splitBatch applies the same quote and comment rules in a character scan without
 * building tokens.
 */
#include "platform/sql/SqlText.h"

#include <QSet>

namespace sqlsrv
{

namespace
{

// Characters that may begin a bare word; # and @ let temp tables, variables and @@ names read as
// one word.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'#' || c == u'@';
}

// '$' and digits may continue a word but not begin one, so "9a" lexes as the number "9" and then
// the word "a".
bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'@' || c == u'$';
}

// Returns the index just past the closing character, so scanning "'it''s' x" from 0 returns 7.
int scanQuoted(const QString &s, int i, QChar close)
{
    // i is at the opening character; a doubled closing character stays inside.
    const int n = s.size();
    ++i;
    while (i < n) {
        if (s[i] == close) {
            if (i + 1 < n && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n; // unterminated: the engine reports it
}

// Consumes a hex literal, or digits with an optional fraction and exponent; it is called at a
// digit or at a '.' followed by a digit.
int scanNumber(const QString &s, int i)
{
    const int n = s.size();
    // "0x" with no hex digits after it still consumes two characters, so "0x" alone becomes one
    // Number token.
    if (s[i] == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        i += 2;
        while (i < n && (s[i].isDigit() || QStringLiteral("abcdefABCDEF").contains(s[i])))
            ++i;
        return i;
    }
    while (i < n && s[i].isDigit())
        ++i;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && s[i].isDigit())
            ++i;
    }
    // The exponent is taken only when a digit follows the optional sign, so "1E-6" stays whole
    // while "1e" yields the number "1" and leaves "e" for a word token.
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < n && s[j].isDigit()) {
            while (j < n && s[j].isDigit())
                ++j;
            i = j;
        }
    }
    return i;
}

} // namespace

bool Token::isWord(const char *upper) const
{
    return kind == TokenKind::Word && text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

// Each branch leaves i past the end of its token and at least one character further on, so the
// loop ends and the tokens cover the text with no gaps.
Tokens tokenize(const QString &s)
{
    Tokens out;
    out.reserve(s.size() / 4 + 4);
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        TokenKind kind = TokenKind::Punct;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            kind = TokenKind::Space;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n' && s[i] != u'\r')
                ++i;
            kind = TokenKind::Comment;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            int depth = 0;
            while (i < n) {
                if (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (s[i] == u'*' && i + 1 < n && s[i + 1] == u'/') {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++i;
                }
            }
            kind = TokenKind::Comment;
        } else if (c == u'\'') {
            i = scanQuoted(s, i, u'\'');
            kind = TokenKind::String;
        } else if ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'') {
            i = scanQuoted(s, i + 1, u'\'');
            kind = TokenKind::String;
        } else if (c == u'[') {
            i = scanQuoted(s, i, u']');
            kind = TokenKind::QuotedId;
        } else if (c == u'"') {
            i = scanQuoted(s, i, u'"');
            kind = TokenKind::QuotedId;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            i = scanNumber(s, i);
            kind = TokenKind::Number;
        } else if (c == u':' && i + 1 < n && (s[i + 1].isLetter() || s[i + 1] == u'_')) {
            ++i;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_'))
                ++i;
            kind = TokenKind::Param;
        } else if (isWordStart(c)) {
            while (i < n && isWordPart(s[i]))
                ++i;
            kind = TokenKind::Word;
        } else {
            // Only these pairs join into one Punct token; any other character, such as '(' or '=',
            // stands alone.
            static const char *const twoChar[] = {"<>", "<=", ">=", "!=", "!<", "!>", "||", "::"};
            ++i;
            if (i < n) {
                const QString pair = s.mid(start, 2);
                for (const char *op : twoChar) {
                    if (pair == QLatin1String(op)) {
                        ++i;
                        break;
                    }
                }
            }
        }
        out.append(Token{kind, s.mid(start, i - start)});
    }
    return out;
}

// A negative or too large end means the end of the list; the start is used as given.
QString joinTokens(const Tokens &tokens, int from, int to)
{
    if (to < 0 || to > tokens.size())
        to = tokens.size();
    QString out;
    for (int i = from; i < to; ++i)
        out += tokens[i].text;
    return out;
}

// Drops an N prefix, the opening quote and, when present, the closing quote, so an unterminated
// literal from scanQuoted still yields its text.
QString stringValue(const Token &token)
{
    QString t = token.text;
    if (t.startsWith(u'N') || t.startsWith(u'n'))
        t.remove(0, 1);
    if (t.size() >= 2 && t.endsWith(u'\''))
        t = t.mid(1, t.size() - 2);
    else
        t = t.mid(1);
    // For example 'it''s' becomes it's.
    t.replace(QStringLiteral("''"), QStringLiteral("'"));
    return t;
}

QString quoteString(const QString &value)
{
    QString v = value;
    v.replace(u'\'', QStringLiteral("''"));
    return u'\'' + v + u'\'';
}

QString identifierName(const Token &token)
{
    if (token.kind != TokenKind::QuotedId)
        return token.text;
    // Brackets close with ']' and double quotes with '"', and only the matching closer is
    // undoubled, so "[a]]b]" names a]b.
    const QChar close = token.text.startsWith(u'[') ? QChar(u']') : QChar(u'"');
    QString t = token.text.mid(1);
    if (t.endsWith(close))
        t.chop(1);
    t.replace(QString(2, close), QString(close));
    return t;
}

QStringList splitBatch(const QString &batch)
{
    // A plain scan: batches of label rows run to megabytes, and only quotes,
    // brackets and comments matter here.
    QStringList out;
    const int n = batch.size();
    int start = 0;
    bool any = false; // something besides blanks and comments since `start`
    auto flush = [&](int end) {
        if (any)
            out.append(batch.mid(start, end - start));
        any = false;
    };
    int i = 0;
    while (i < n) {
        const QChar c = batch[i];
        // A ';' ends the current statement; flush drops it when only blanks and comments came
        // since start.
        if (c == u';') {
            flush(i);
            start = ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && batch[i + 1] == u'-') {
            while (i < n && batch[i] != u'\n' && batch[i] != u'\r')
                ++i;
        } else if (c == u'/' && i + 1 < n && batch[i + 1] == u'*') {
            int depth = 0;
            while (i < n) {
                if (batch[i] == u'/' && i + 1 < n && batch[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (batch[i] == u'*' && i + 1 < n && batch[i + 1] == u'/') {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++i;
                }
            }
        } else if (c == u'\'' || c == u'[' || c == u'"') {
            any = true;
            // Quoted text marks the statement as nonempty and is skipped whole, so a ';' inside
            // 'a;b' or [a;b] does not split.
            i = scanQuoted(batch, i, c == u'[' ? QChar(u']') : c);
        } else {
            any = true;
            ++i;
        }
    }
    // The text after the last ';' is a statement too, so "a; b" gives "a" and " b" with their
    // blanks kept.
    flush(n);
    return out;
}

QStringList parameterNames(const Tokens &tokens)
{
    QStringList names;
    QSet<QString> seen; // without case; an insert of a label run holds a thousand
    for (const Token &t : tokens) {
        if (t.kind != TokenKind::Param)
            continue;
        // The colon is dropped, and the first spelling seen is the one kept, so ":Id and :id"
        // gives only "Id".
        const QString name = t.text.mid(1);
        const QString key = name.toLower();
        if (!seen.contains(key)) {
            seen.insert(key);
            names.append(name);
        }
    }
    return names;
}

QStringList parameterNames(const QString &sql)
{
    return parameterNames(tokenize(sql));
}

} // namespace sqlsrv
