/*
 * Translates statements written in the server's SQL dialect into text for the embedded engine, one
 * statement at a time, and keeps track of the #tables it has been told about. Dialect::translate
 * caches a Plan per statement text; on a miss, translateText tokenizes and normalizes the text
 * once, then splits IF … ELSE into a tree of Plans by working through ranges of that single token
 * list. Each leaf runs translateSimple, which applies the statement rules in a fixed order: dbo
 * prefixes, CREATE TABLE #name, #names, lock hints, server functions, the expression rule
 * (ExpressionRewrite), TOP to LIMIT, and the coercion of values written into a known #table. The
 * known tables live in the Dialect, and every change to them clears the plan cache because plans
 * depend on the tables' columns. coerceValue and serverMessage give values and error messages in
 * the server's terms.
 */
#include "platform/sql/Dialect.h"

#include "platform/sql/SqlError.h"
#include "platform/sql/SqlText.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace sqlsrv
{

namespace
{

// ---- token helpers ------------------------------------------------------

Token word(const QString &text)
{
    // Rules build the tokens they insert with these helpers, so inserted text has the same kinds
    // the later rules test for.
    return Token{TokenKind::Word, text};
}

Token punct(const QString &text)
{
    return Token{TokenKind::Punct, text};
}

Token space()
{
    return Token{TokenKind::Space, QStringLiteral(" ")};
}

// Returns `end` rather than -1 when no significant token remains, so callers compare the result
// with their own bound. When `end` is negative the bound is the whole list.
int nextSig(const Tokens &t, int i, int end = -1)
{
    if (end < 0)
        end = t.size();
    while (i < end && !t[i].isSignificant())
        ++i;
    return i;
}

// Walks back from `i` and returns -1 when nothing significant lies at or before it, which callers
// test with `>= 0`.
int prevSig(const Tokens &t, int i)
{
    while (i >= 0 && !t[i].isSignificant())
        --i;
    return i;
}

// Index of the ')' that closes the '(' at `open`, or -1.
int matchingClose(const Tokens &t, int open, int end = -1)
{
    // Counting starts at `open` itself, so the '(' there raises depth to 1. For example, in `( a (
    // b ) )` starting at index 0 the result is 5. Without a match inside `end`, the result is -1.
    if (end < 0)
        end = t.size();
    int depth = 0;
    for (int i = open; i < end; ++i) {
        if (t[i].isPunct("("))
            ++depth;
        else if (t[i].isPunct(")") && --depth == 0)
            return i;
    }
    return -1;
}

// Splits [from, to) at top-level commas.
QVector<QPair<int, int>> splitArgs(const Tokens &t, int from, int to)
{
    // Depth keeps commas inside nested brackets from splitting. For example, `a, f(b, c)` gives
    // two ranges. There is always at least one range, `[from, to)` itself when there is no comma,
    // even when it is empty, so callers check for significant tokens themselves.
    QVector<QPair<int, int>> out;
    int depth = 0, start = from;
    for (int i = from; i < to; ++i) {
        if (t[i].isPunct("("))
            ++depth;
        else if (t[i].isPunct(")"))
            --depth;
        else if (depth == 0 && t[i].isPunct(",")) {
            out.append({start, i});
            start = i + 1;
        }
    }
    out.append({start, to});
    return out;
}

Tokens slice(const Tokens &t, int from, int to)
{
    // `to - from` is the count QVector::mid takes; `to == from` yields an empty list.
    return t.mid(from, to - from);
}

Tokens trimmed(const Tokens &t)
{
    // Drops non-significant tokens from both ends only; those between significant tokens stay.
    int b = 0, e = t.size();
    while (b < e && !t[b].isSignificant())
        ++b;
    while (e > b && !t[e - 1].isSignificant())
        --e;
    return slice(t, b, e);
}

int significantCount(const Tokens &t)
{
    int n = 0;
    for (const Token &tok : t)
        n += tok.isSignificant() ? 1 : 0;
    return n;
}

// A bare `#name` word and a quoted id whose name starts with '#' (such as `[#t]`) both count as
// temp names; other kinds never do.
bool isTempName(const Token &t)
{
    if (t.kind == TokenKind::Word)
        return t.text.startsWith(u'#');
    if (t.kind == TokenKind::QuotedId)
        return identifierName(t).startsWith(u'#');
    return false;
}

QString keyOf(const QString &name)
{
    // Keys of m_tables are lower-cased, so `#Orders` and `#orders` name one table.
    return name.toLower();
}

// ---- rule: [dbo]. / dbo. prefixes, #name tokens, lock hints -----------------

Tokens stripSchema(const Tokens &t)
{
    // A `dbo` (bare or quoted) followed by '.' is removed together with that dot, unless a '.'
    // comes before it. In that case it is a later part of a longer name, and `db.dbo.t` stays
    // whole. So `[dbo].[T]` becomes `[T]` and `dbo.T` becomes `T`.
    Tokens out;
    for (int i = 0; i < t.size(); ++i) {
        const Token &tok = t[i];
        const bool isDbo =
            (tok.kind == TokenKind::Word || tok.kind == TokenKind::QuotedId) &&
            identifierName(tok).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
        if (isDbo && i + 1 < t.size() && t[i + 1].isPunct(".")) {
            const int p = prevSig(t, i - 1);
            if (p < 0 || !t[p].isPunct(".")) {
                // i moves onto the dot and the loop's own ++i steps past it, so neither dbo nor
                // the dot is copied.
                ++i; // the dot
                continue;
            }
        }
        out.append(tok);
    }
    return out;
}

Tokens bracketTempNames(const Tokens &t)
{
    // `#name` words become quoted ids written in brackets, the same kind that an already bracketed
    // `[#name]` has. This lets the later rules, through identifierName and isTempName, treat both
    // spellings alike.
    Tokens out = t;
    for (Token &tok : out) {
        if (tok.kind == TokenKind::Word && tok.text.startsWith(u'#'))
            tok = Token{TokenKind::QuotedId, u'[' + tok.text + u']'};
    }
    return out;
}

bool isLockHint(const Token &t)
{
    static const QSet<QString> hints{
        QStringLiteral("NOLOCK"),        QStringLiteral("READUNCOMMITTED"),
        QStringLiteral("ROWLOCK"),       QStringLiteral("UPDLOCK"),
        QStringLiteral("HOLDLOCK"),      QStringLiteral("READPAST"),
        QStringLiteral("TABLOCK"),       QStringLiteral("TABLOCKX"),
        QStringLiteral("PAGLOCK"),       QStringLiteral("NOWAIT"),
        QStringLiteral("SERIALIZABLE"),  QStringLiteral("REPEATABLEREAD"),
        QStringLiteral("READCOMMITTED"), QStringLiteral("XLOCK")};
    // Only Word tokens match, compared after toUpper, so `nolock` counts and a quoted `[NOLOCK]`
    // does not.
    return t.kind == TokenKind::Word && hints.contains(t.text.toUpper());
}

// The ')' ending a hint list "( NOLOCK [, ...] )" that starts at `open`, or -1.
int hintListEnd(const Tokens &t, int open)
{
    // Accepts only hints separated by commas. `( NOLOCK, ROWLOCK )` returns the index of its ')'.
    // An empty list, any other word, a missing comma or running off the end gives -1, so a bracket
    // holding anything else is kept whole.
    int i = nextSig(t, open + 1);
    bool any = false;
    while (i < t.size()) {
        if (!isLockHint(t[i]))
            return -1;
        any = true;
        i = nextSig(t, i + 1);
        if (i < t.size() && t[i].isPunct(")"))
            return any ? i : -1;
        if (i >= t.size() || !t[i].isPunct(","))
            return -1;
        i = nextSig(t, i + 1);
    }
    return -1;
}

// Handles two forms: `WITH ( hints )` anywhere, and a bare `( hints )` right after a name, as in
// `FROM T (NOLOCK)`.
Tokens removeLockHints(const Tokens &t)
{
    Tokens out;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].isWord("WITH")) {
            const int open = nextSig(t, i + 1);
            if (open < t.size() && t[open].isPunct("(")) {
                const int close = hintListEnd(t, open);
                if (close > 0) {
                    // With i on the ')', the loop's ++i resumes after it, so WITH, the brackets
                    // and the hints are all left out of the output.
                    i = close;
                    continue;
                }
            }
        } else if (t[i].isPunct("(")) {
            const int p = prevSig(t, i - 1);
            // A '(' after VALUES or IN opens a list of values, never hints, so those two words are
            // excluded. After any other word or quoted id, the bracket is tested as a hint list.
            const bool afterName =
                p >= 0 &&
                (t[p].kind == TokenKind::QuotedId ||
                 (t[p].kind == TokenKind::Word && !t[p].isWord("VALUES") && !t[p].isWord("IN")));
            const int close = afterName ? hintListEnd(t, i) : -1;
            if (close > 0) {
                i = close;
                continue;
            }
        }
        out.append(t[i]);
    }
    return out;
}

// ---- rule: server functions -------------------------------------------------

bool isTextType(const Token &t)
{
    static const QSet<QString> types{QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR"),
                                     QStringLiteral("CHAR"),    QStringLiteral("NCHAR"),
                                     QStringLiteral("TEXT"),    QStringLiteral("NTEXT"),
                                     QStringLiteral("SYSNAME")};
    // Used to classify CAST and CONVERT targets. A quoted `[varchar]` counts as well, because
    // identifierName is compared and not the raw text.
    return (t.kind == TokenKind::Word || t.kind == TokenKind::QuotedId) &&
           types.contains(identifierName(t).toUpper());
}

// The ')' closing each '(' (-1 for none), worked out once so that no rule
// scans ahead for a bracket again: deep nesting must cost no more than its length.
QVector<int> bracketPairs(const Tokens &t)
{
    // A stack of open '(' indices. Each ')' pairs with the innermost one, an unmatched ')' is
    // ignored, and a '(' left open keeps -1. For example, `f ( ( a ) )` gives close[1]=5 and
    // close[2]=4.
    QVector<int> close(t.size(), -1);
    QVector<int> open;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind != TokenKind::Punct)
            continue;
        if (t[i].isPunct("("))
            open.append(i);
        else if (t[i].isPunct(")") && !open.isEmpty())
            close[open.takeLast()] = i;
    }
    return close;
}

// splitArgs for a balanced range, stepping over inner brackets.
QVector<QPair<int, int>> splitArgs(const Tokens &t, const QVector<int> &pairs, int from, int to)
{
    // This overload steps from each '(' straight to its ')' when that lies inside the range, so a
    // nested list costs one step rather than a scan per depth. A '(' whose pair lies outside the
    // range is passed over like a plain token.
    QVector<QPair<int, int>> out;
    int start = from;
    for (int i = from; i < to; ++i) {
        if (t[i].kind != TokenKind::Punct)
            continue;
        if (t[i].isPunct("(") && pairs[i] >= 0 && pairs[i] < to)
            i = pairs[i];
        else if (t[i].isPunct(",")) {
            out.append({start, i});
            start = i + 1;
        }
    }
    out.append({start, to});
    return out;
}

QPair<int, int> trimmedRange(const Tokens &t, int from, int to)
{
    // Returns a range rather than a copy, so callers keep indices into the original list.
    while (from < to && !t[from].isSignificant())
        ++from;
    while (to > from && !t[to - 1].isSignificant())
        --to;
    return {from, to};
}

// The type a CAST or CONVERT gives, as the server takes it.
struct TargetType {
    QString name;    // upper case
    int length = 30; // text types: 30 when none is written, -1 for max
    bool text = false;
    bool whole = false; // int, bigint, smallint, tinyint
    bool real = false;  // float, real
};

// The type written at `type` (a name with an optional "(n)") before `end`.
std::optional<TargetType> targetType(const Tokens &t, const QVector<int> &pairs, int type, int end)
{
    // Anything that is not a word or quoted id fails at once. Types that are neither text, whole
    // nor real (DATETIME or DECIMAL, for example) give nullopt, and the caller then leaves such a
    // conversion alone.
    if (type < 0 || type >= end ||
        (t[type].kind != TokenKind::Word && t[type].kind != TokenKind::QuotedId))
        return std::nullopt;
    TargetType target;
    target.name = identifierName(t[type]).toUpper();
    static const QSet<QString> whole{QStringLiteral("INT"), QStringLiteral("BIGINT"),
                                     QStringLiteral("SMALLINT"), QStringLiteral("TINYINT")};
    target.text = isTextType(t[type]);
    target.whole = whole.contains(target.name);
    target.real = target.name == QLatin1String("FLOAT") || target.name == QLatin1String("REAL");
    if (!target.text && !target.whole && !target.real)
        return std::nullopt;
    if (target.name == QLatin1String("SYSNAME"))
        target.length = 128;
    // TEXT and NTEXT both end in TEXT, so both get -1.
    if (target.name.endsWith(QLatin1String("TEXT")))
        target.length = -1;
    // A '(' after the name must be its own bracket and the last thing before `end`. So
    // `VARCHAR(10)` gives 10 and `NVARCHAR(MAX)` gives -1, while `VARCHAR(10) x`, or a name
    // followed by anything but '(', is no single type and yields nullopt.
    const int lp = nextSig(t, type + 1, end);
    if (lp < end && t[lp].isPunct("(") && pairs[lp] > lp) {
        const int arg = nextSig(t, lp + 1, pairs[lp]);
        if (arg < pairs[lp] && t[arg].isWord("MAX"))
            target.length = -1;
        else if (arg < pairs[lp] && t[arg].kind == TokenKind::Number)
            target.length = t[arg].text.toInt();
        if (nextSig(t, pairs[lp] + 1, end) < end)
            return std::nullopt;
    } else if (lp < end) {
        return std::nullopt;
    }
    return target;
}

// The function that converts a value to `target` as the server does, and
// the arguments after the value.
Tokens conversionSuffix(const TargetType &target, const Tokens &style = Tokens())
{
    // The caller writes the opening `mssql_text(` or `mssql_number(` itself; this suffix is
    // appended once the value has been copied. For text types, `VARCHAR(10)` closes as `, 10,
    // 'VARCHAR')` with the style, if any, before the ')'. Number types get only the type name.
    if (target.text) {
        Tokens suffix{punct(QStringLiteral(",")), space(),
                      Token{TokenKind::Number, QString::number(target.length)},
                      punct(QStringLiteral(",")), space(),
                      Token{TokenKind::String, quoteString(target.name)}};
        if (!style.isEmpty())
            suffix += Tokens{punct(QStringLiteral(",")), space()} + style;
        return suffix + Tokens{punct(QStringLiteral(")"))};
    }
    return Tokens{punct(QStringLiteral(",")), space(),
                  Token{TokenKind::String, quoteString(target.name)}, punct(QStringLiteral(")"))};
}

QString conversionFunction(const TargetType &target)
{
    // A target is either text or, by targetType's filter, a whole or real number, so these two
    // names cover every Conversion.
    return target.text ? QStringLiteral("mssql_text") : QStringLiteral("mssql_number");
}

// CAST(x AS type) or CONVERT(type, x[, style]) at `i` (its '(' at `open`):
// the value's range and the type, when the type is one the server's
// conversion is built for.
struct Conversion {
    // Token range [first, second) of the converted value, already trimmed of blanks at both ends;
    // rewriteCalls uses its end as the point where the suffix goes.
    QPair<int, int> value;
    TargetType target;
    // CONVERT's third argument as written; empty for CAST and for a two-argument CONVERT, in which
    // case conversionSuffix adds no style.
    Tokens style;
};

std::optional<Conversion> conversionAt(const Tokens &t, const QVector<int> &pairs, int i, int open)
{
    // pairs[open] must not be -1: both callers only pass a '(' whose ')' they have already found.
    const int close = pairs[open];
    if (t[i].isWord("CAST")) {
        int as = -1;
        // ASes inside nested brackets are stepped over, and the last top-level AS wins, so
        // `CAST(CAST(a AS INT) AS VARCHAR)` takes the outer one.
        for (int k = open + 1; k < close; ++k) {
            if (t[k].isPunct("(") && pairs[k] >= 0 && pairs[k] < close)
                k = pairs[k];
            else if (t[k].isWord("AS"))
                as = k;
        }
        if (as < 0)
            return std::nullopt;
        const auto target = targetType(t, pairs, nextSig(t, as + 1, close), close);
        if (!target)
            return std::nullopt;
        return Conversion{trimmedRange(t, open + 1, as), *target, {}};
    }
    if (t[i].isWord("CONVERT")) {
        // CONVERT(type, value[, style]) needs two or three top-level arguments; anything else
        // gives nullopt.
        const auto args = splitArgs(t, pairs, open + 1, close);
        if (args.size() != 2 && args.size() != 3)
            return std::nullopt;
        const auto type = trimmedRange(t, args[0].first, args[0].second);
        const auto target = targetType(t, pairs, type.first, type.second);
        if (!target)
            return std::nullopt;
        Conversion c{trimmedRange(t, args[1].first, args[1].second), *target, {}};
        if (args.size() == 3) {
            const auto style = trimmedRange(t, args[2].first, args[2].second);
            c.style = slice(t, style.first, style.second);
        }
        return c;
    }
    return std::nullopt;
}

// Walks the tokens once and writes the output as it goes. @@SPID becomes the session id, ISNULL
// becomes IFNULL, FORMAT becomes mssql_format, CONVERT(DATETIME, v[, s]) becomes mssql_datetime(v,
// s or 0), and CAST or CONVERT to a known text or number type becomes mssql_text or mssql_number.
// A rewritten value is not copied ahead: the walk jumps to its first token, so calls inside it are
// rewritten too, and a Frame later adds the closing arguments and jumps past the original ')'.
Tokens rewriteCalls(const Tokens &t, int sessionId)
{
    const QVector<int> pairs = bracketPairs(t);
    // An argument rewritten in place; what follows it is added once it ends.
    struct Frame {
        // Token index at which the value ends; once the walk reaches it the frame's suffix is
        // written.
        int end;
        Tokens suffix;
        // Where the walk continues after the suffix: past the call's original ')' for a
        // conversion, or the value's own end for an ISNULL replacement.
        int resume;
    };
    QVector<Frame> frames;
    QHash<int, Tokens> prefixes; // written before the token of that index
    Tokens out;
    out.reserve(t.size());
    const int n = t.size();
    int i = 0;
    for (;;) {
        // Frames end innermost first, and several can end at one index. In `CAST(CAST(x AS INT) AS
        // VARCHAR)` the inner frame resumes just past its ')', which is exactly where the outer
        // value ends, so both close in this loop, inner suffix first.
        while (!frames.isEmpty() && i >= frames.last().end) {
            out += frames.last().suffix;
            i = frames.last().resume;
            frames.removeLast();
        }
        if (i >= n)
            break;
        // The hash is only searched while it holds something, which is rare; a found prefix is
        // erased so it is written once.
        if (!prefixes.isEmpty()) {
            const auto prefix = prefixes.constFind(i);
            if (prefix != prefixes.constEnd()) {
                out += *prefix;
                prefixes.erase(prefix);
            }
        }
        const Token &tok = t[i];
        if (tok.isWord("@@SPID")) {
            // The session id comes from Dialect::sessionId, so a cached plan holds that id as a
            // number.
            out.append(Token{TokenKind::Number, QString::number(sessionId)});
            ++i;
            continue;
        }
        if (tok.kind != TokenKind::Word) {
            out.append(tok);
            ++i;
            continue;
        }
        // A word is treated as a call only when the next significant token is '(' with a matching
        // ')'. A column that happens to be named FORMAT is copied unchanged.
        const int open = nextSig(t, i + 1);
        const bool call = open < n && t[open].isPunct("(");
        const int close = call ? pairs[open] : -1;
        if (close < 0) {
            out.append(tok);
            ++i;
            continue;
        }
        if (tok.isWord("ISNULL")) {
            // The result takes the first value's type: the replacement is
            // converted to it when the first value is a CAST or CONVERT.
            out.append(word(QStringLiteral("IFNULL")));
            const auto args = splitArgs(t, pairs, open + 1, close);
            if (args.size() == 2) {
                const auto checked = trimmedRange(t, args[0].first, args[0].second);
                // inner is the '(' after the first value's first word, and it must close exactly
                // at the end of that value. So only a first argument that is wholly one CAST(...)
                // or CONVERT(...) counts; `CAST(a AS INT) + 1` does not.
                const int inner = checked.first < checked.second
                                      ? nextSig(t, checked.first + 1, checked.second)
                                      : -1;
                const auto conversion =
                    inner > 0 && inner < checked.second && t[inner].isPunct("(") &&
                            pairs[inner] + 1 == checked.second
                        ? conversionAt(t, pairs, checked.first, inner)
                        : std::nullopt;
                const auto replacement = trimmedRange(t, args[1].first, args[1].second);
                // For example, `ISNULL(CAST(a AS VARCHAR(5)), b)` becomes `IFNULL(mssql_text(a, 5,
                // 'VARCHAR'), mssql_text(b, 5, 'VARCHAR'))`. The first argument is rewritten when
                // the walk reaches its CAST, and the replacement is wrapped by the prefix and this
                // frame.
                if (conversion && replacement.first < replacement.second) {
                    prefixes.insert(replacement.first,
                                    Tokens{word(conversionFunction(conversion->target)),
                                           punct(QStringLiteral("("))});
                    frames.append(Frame{replacement.second, conversionSuffix(conversion->target),
                                        replacement.second});
                }
            }
            // Only the ISNULL word itself is replaced here; the walk then continues into its
            // brackets and both arguments.
            ++i;
            continue;
        }
        if (tok.isWord("FORMAT")) {
            // Only the name changes; the arguments are copied and rewritten as the walk reaches
            // them.
            out.append(word(QStringLiteral("mssql_format")));
            ++i;
            continue;
        }
        if (tok.isWord("CONVERT")) {
            const auto args = splitArgs(t, pairs, open + 1, close);
            if (args.size() == 2 || args.size() == 3) {
                const auto type = trimmedRange(t, args[0].first, args[0].second);
                // Only a type written as the single word DATETIME takes this path. Other date
                // types fall through to the rule below, whose targetType rejects them, so such a
                // CONVERT throws.
                if (type.second - type.first == 1 && t[type.first].isWord("DATETIME")) {
                    out.append(word(QStringLiteral("mssql_datetime")));
                    out.append(punct(QStringLiteral("(")));
                    Frame f;
                    f.suffix.append(punct(QStringLiteral(",")));
                    f.suffix.append(space());
                    if (args.size() == 3) {
                        const auto style = trimmedRange(t, args[2].first, args[2].second);
                        f.suffix += slice(t, style.first, style.second);
                    } else {
                        // Without a written style the call gets 0.
                        f.suffix.append(Token{TokenKind::Number, QStringLiteral("0")});
                    }
                    f.suffix.append(punct(QStringLiteral(")")));
                    const auto value = trimmedRange(t, args[1].first, args[1].second);
                    f.end = value.second;
                    // Resuming past the original ')' skips the type and the style, which have
                    // already been placed in the suffix.
                    f.resume = close + 1;
                    frames.append(f);
                    i = value.first;
                    continue;
                }
            }
        }
        if (tok.isWord("CAST") || tok.isWord("CONVERT")) {
            // The server's conversion to a text or number type: its lengths,
            // its overflows, its refusal of a text that is no number.
            const auto conversion = conversionAt(t, pairs, i, open);
            // A conversion with an empty value is not rewritten and falls to the checks below.
            if (conversion && conversion->value.first < conversion->value.second) {
                out.append(word(conversionFunction(conversion->target)));
                out.append(punct(QStringLiteral("(")));
                frames.append(Frame{conversion->value.second,
                                    conversionSuffix(conversion->target, conversion->style),
                                    close + 1});
                i = conversion->value.first;
                continue;
            }
            // A CONVERT that no rule handles is refused here, while an unknown CAST is copied as
            // written.
            if (tok.isWord("CONVERT"))
                throw SqlError(QStringLiteral("CONVERT to this type is not known on the embedded "
                                              "engine: %1")
                                   .arg(joinTokens(t, i, close + 1).simplified()));
        }
        out.append(tok);
        ++i;
    }
    return out;
}

// Declared ahead because rewriteSelectList names unnamed results with it; it is defined with the
// CREATE TABLE helpers.
QString bracket(const QString &name);

// ---- rule: '+' and '-' -----------------------------------------------------------

bool isBoundaryWord(const Token &t)
{
    // Keywords that end an operand chain for the expression rule. Only Word tokens match, after
    // toUpper, so a quoted `[Select]` stays a name.
    static const QSet<QString> words{
        QStringLiteral("SELECT"),  QStringLiteral("FROM"),    QStringLiteral("WHERE"),
        QStringLiteral("AND"),     QStringLiteral("OR"),      QStringLiteral("NOT"),
        QStringLiteral("AS"),      QStringLiteral("ON"),      QStringLiteral("JOIN"),
        QStringLiteral("INNER"),   QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),
        QStringLiteral("OUTER"),   QStringLiteral("CROSS"),   QStringLiteral("FULL"),
        QStringLiteral("GROUP"),   QStringLiteral("BY"),      QStringLiteral("ORDER"),
        QStringLiteral("HAVING"),  QStringLiteral("CASE"),    QStringLiteral("WHEN"),
        QStringLiteral("THEN"),    QStringLiteral("ELSE"),    QStringLiteral("END"),
        QStringLiteral("LIKE"),    QStringLiteral("BETWEEN"), QStringLiteral("IN"),
        QStringLiteral("IS"),      QStringLiteral("EXISTS"),  QStringLiteral("SET"),
        QStringLiteral("VALUES"),  QStringLiteral("INTO"),    QStringLiteral("INSERT"),
        QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),  QStringLiteral("DISTINCT"),
        QStringLiteral("TOP"),     QStringLiteral("UNION"),   QStringLiteral("ALL"),
        QStringLiteral("ESCAPE"),  QStringLiteral("ASC"),     QStringLiteral("DESC"),
        QStringLiteral("LIMIT"),   QStringLiteral("WITH"),    QStringLiteral("IF"),
        QStringLiteral("CREATE"),  QStringLiteral("TABLE"),   QStringLiteral("DROP"),
        QStringLiteral("DEFAULT"), QStringLiteral("PRIMARY"), QStringLiteral("KEY"),
        QStringLiteral("COLLATE"), QStringLiteral("EXCEPT"),  QStringLiteral("INTERSECT"),
        QStringLiteral("ANY"),     QStringLiteral("SOME"),    QStringLiteral("OFFSET")};
    return t.kind == TokenKind::Word && words.contains(t.text.toUpper());
}

bool isBoundaryPunct(const Token &t)
{
    static const QSet<QString> ops{QStringLiteral(","),  QStringLiteral("="),  QStringLiteral("<"),
                                   QStringLiteral(">"),  QStringLiteral("<>"), QStringLiteral("<="),
                                   QStringLiteral(">="), QStringLiteral("!="), QStringLiteral("!<"),
                                   QStringLiteral("!>"), QStringLiteral(";")};
    // These split a level into segments the same way the keywords do; `;` is included so a
    // statement's end closes the last segment.
    return t.kind == TokenKind::Punct && ops.contains(t.text);
}

// The ')' closing each '(' and the END closing each CASE (-1 for none): a
// CASE is one operand of the expression around it, as a bracket is.
QVector<int> groupPairs(const Tokens &t)
{
    // A ')' first discards any CASE still open above its '(', so a CASE missing its END cannot
    // take the bracket's close. An END with no CASE on top is left unpaired.
    QVector<int> close(t.size(), -1);
    QVector<int> open;
    for (int i = 0; i < t.size(); ++i) {
        const Token &tok = t[i];
        if (tok.isPunct("(")) {
            open.append(i);
        } else if (tok.isPunct(")")) {
            while (!open.isEmpty() && !t[open.last()].isPunct("("))
                open.removeLast(); // a CASE without its END
            if (!open.isEmpty())
                close[open.takeLast()] = i;
        } else if (tok.isWord("CASE")) {
            open.append(i);
        } else if (tok.isWord("END") && !open.isEmpty() && t[open.last()].isWord("CASE")) {
            close[open.takeLast()] = i;
        }
    }
    return close;
}

// One element at a nesting level: a token, or a group (in brackets, or a
// CASE ... END), by the indices of its first and last token.
struct Unit {
    int first;
    int last;
    bool group;
    // Set for a '(' that has no ')'. The group then runs to its level's end, and rules skip any
    // term holding it, apart from trimming its trailing blanks.
    bool unclosed = false;
};

bool isComparison(const Token &t)
{
    static const QSet<QString> ops{QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                   QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                   QStringLiteral("!="), QStringLiteral("!<"), QStringLiteral("!>")};
    // Both the segment boundaries and needsExpressionRewrite use this to decide that a level
    // compares values.
    return t.kind == TokenKind::Punct && ops.contains(t.text);
}

// Functions whose result is a number whatever their arguments.
bool isNumberFunction(const Token &t)
{
    static const QSet<QString> names{
        QStringLiteral("SUM"),     QStringLiteral("COUNT"),      QStringLiteral("AVG"),
        QStringLiteral("ROUND"),   QStringLiteral("ABS"),        QStringLiteral("FLOOR"),
        QStringLiteral("CEILING"), QStringLiteral("DATALENGTH"), QStringLiteral("MSSQL_NUMBER")};
    // isPlain takes a call of one of these, such as `SUM(x)`, as carrying no text. `MSSQL_NUMBER`
    // is here so that a CAST already rewritten to a number counts too.
    return t.kind == TokenKind::Word && names.contains(t.text.toUpper());
}

// Written after COLLATE by the expression rule. translateCreateTemp writes the same name literally
// for its text columns.
const QString kCollation = QStringLiteral("MSSQL_CI");

// Rewrites every nesting level once, deepest first, without recursion, so
// that each expression follows the server's rules once the row is read:
// '+' and '-' by type precedence, '*', '/' and '%' likewise; a comparison of
// two values none of which is a column (whose declared collation the engine
// would use) through mssql_cmp; and ORDER BY, GROUP BY, DISTINCT and named
// results of expressions under the server's text collation. The edits of a
// level change only tokens of that level (dropped, or something written
// before them), so the edits of all levels apply in one last pass: an
// enclosing edit opens before and closes after those it encloses.
class ExpressionRewrite
{
public:
    // Both vectors have one slot past the last token, so an edit can close after the statement's
    // final token at index n. m_t is a reference, so the token list must outlive the object.
    explicit ExpressionRewrite(const Tokens &t)
        : m_t(t), m_drop(t.size() + 1, false), m_before(size_t(t.size()) + 1)
    {
    }

    Tokens run()
    {
        // A CASE level holds what stands between CASE and END; its WHEN, THEN
        // and ELSE end the chains inside it.
        const int n = m_t.size();
        // levels is an explicit stack of open groups. A level's units are rewritten only when its
        // end is reached, so a group's inside is always rewritten before the level that contains
        // it.
        const QVector<int> pairs = groupPairs(m_t);
        struct Level {
            int end;
            int open;
            QVector<Unit> units;
        };
        std::vector<Level> levels;
        // The statement itself is the bottom level: it ends at n and has no opening token.
        levels.push_back(Level{n, -1, {}});
        int i = 0;
        for (;;) {
            // A finished level is rewritten and then becomes a single group unit of its parent,
            // spanning from its '(' or CASE to its ')' or END.
            if (i >= levels.back().end) {
                Level done = std::move(levels.back());
                levels.pop_back();
                rewriteLevel(done.units, done.open >= 0 && m_t[done.open].isWord("CASE"));
                if (levels.empty())
                    break;
                // An unclosed '(' runs to the end of the level around it.
                const int close = pairs[done.open];
                levels.back().units.append(
                    Unit{done.open, close >= 0 ? close : done.end - 1, true, close < 0});
                i = close >= 0 ? close + 1 : done.end;
                continue;
            }
            // A CASE opens a level only when groupPairs found its END; a CASE without an END stays
            // a plain unit.
            if (m_t[i].isPunct("(") || (pairs[i] >= 0 && m_t[i].isWord("CASE"))) {
                const int close = pairs[i];
                // An unclosed '(' ends where the level around it ends.
                levels.push_back(Level{close >= 0 ? close : levels.back().end, i, {}});
                ++i;
                continue;
            }
            levels.back().units.append(Unit{i, i, false});
            ++i;
        }
        Tokens out;
        out.reserve(n + n / 4);
        // Final pass: for each token, first the tokens inserted before it, then the token itself
        // unless it was dropped. For example, dropping '+' at k and putting `, ` into m_before[k]
        // turns `a + b` into `a, b` inside a call opened before a.
        for (int k = 0; k < n; ++k) {
            out += m_before[size_t(k)];
            if (!m_drop[k])
                out.append(m_t[k]);
        }
        out += m_before[size_t(n)];
        return out;
    }

private:
    // Units [from, to) of a level between two boundaries, and the
    // significant ones among them.
    struct Segment {
        int from, to;
        QVector<int> sig;
    };

    const Token &first(const Unit &u) const { return m_t[u.first]; }
    // A group always counts as significant, whatever its first token is.
    bool significant(const Unit &u) const { return u.group || first(u).isSignificant(); }

    // Whether a unit can end an operand, which makes a following '+' or '-' binary. Groups,
    // literals, parameters, quoted names, non-keyword words and the END of a CASE qualify. After
    // '=' or a keyword the sign is unary, as in `x = -1`.
    bool isOperandEnd(const Unit &u) const
    {
        if (u.group)
            return true;
        const Token &t = first(u);
        switch (t.kind) {
        case TokenKind::QuotedId:
        case TokenKind::String:
        case TokenKind::Number:
        case TokenKind::Param:
            return true;
        case TokenKind::Word:
            return !isBoundaryWord(t) || t.isWord("END");
        default:
            return false;
        }
    }

    QVector<int> significantUnits(const QVector<Unit> &units, int from, int to) const
    {
        QVector<int> out;
        for (int k = from; k < to; ++k)
            if (significant(units[k]))
                out.append(k);
        return out;
    }

    bool isName(const Unit &u) const
    {
        // A non-keyword word or a quoted id; a group is never a name.
        return !u.group &&
               (first(u).kind == TokenKind::QuotedId ||
                (first(u).kind == TokenKind::Word && !isBoundaryWord(first(u))));
    }

    // A column as it stands (a name, or names joined by dots): the engine
    // compares it under its declared collation.
    bool isColumn(const QVector<Unit> &units, const QVector<int> &sig) const
    {
        // Needs an odd count alternating name and '.', so `a`, `T0.ItemCode` and `a.b.c` qualify,
        // while a name followed by a group, or a trailing dot, does not.
        if (sig.isEmpty() || sig.size() % 2 == 0)
            return false;
        for (int k = 0; k < sig.size(); ++k) {
            const Unit &u = units[sig[k]];
            if (k % 2 == 0 ? !isName(u) : (u.group || !first(u).isPunct(".")))
                return false;
        }
        return true;
    }

    // What carries no text of its own: a column, a number, '*', a marker.
    bool isPlain(const QVector<Unit> &units, const QVector<int> &sig) const
    {
        // Columns, a single number, parameter or '*', a call of a number function (two units: the
        // word and its group), and `T0.*` count as plain. A string literal or an arbitrary call
        // may carry text and does not.
        if (isColumn(units, sig))
            return true;
        if (sig.size() == 1 && !units[sig[0]].group) {
            const Token &t = first(units[sig[0]]);
            return t.kind == TokenKind::Number || t.kind == TokenKind::Param || t.isPunct("*");
        }
        if (sig.size() == 2 && !units[sig[0]].group && units[sig[1]].group &&
            isNumberFunction(first(units[sig[0]])))
            return true;
        // T0.*
        return sig.size() == 3 && isName(units[sig[0]]) && first(units[sig[1]]).isPunct(".") &&
               first(units[sig[2]]).isPunct("*");
    }

    bool hasUnclosed(const QVector<Unit> &units, const QVector<int> &sig) const
    {
        for (int k : sig)
            if (units[k].unclosed)
                return true;
        return false;
    }

    bool isTextTerm(const QVector<Unit> &units, const QVector<int> &sig) const
    {
        // A string literal alone, or a call of one of these functions (a word followed by its
        // group). Only such terms let a '+' chain become the engine's `||`.
        if (sig.size() == 1 && !units[sig[0]].group &&
            first(units[sig[0]]).kind == TokenKind::String)
            return true;
        static const QSet<QString> textFunctions{
            QStringLiteral("CONCAT"), QStringLiteral("MSSQL_TEXT"), QStringLiteral("MSSQL_FORMAT"),
            QStringLiteral("UPPER"),  QStringLiteral("LOWER"),      QStringLiteral("LTRIM"),
            QStringLiteral("RTRIM"),  QStringLiteral("SUBSTRING"),  QStringLiteral("REPLACE")};
        return sig.size() == 2 && !units[sig[0]].group && units[sig[1]].group &&
               first(units[sig[0]]).kind == TokenKind::Word &&
               textFunctions.contains(first(units[sig[0]]).text.toUpper());
    }

    int firstToken(const QVector<Unit> &units, const QVector<int> &sig) const
    {
        // Both helpers need a non-empty sig; every caller checks for that first.
        return units[sig.first()].first;
    }
    int pastLastToken(const QVector<Unit> &units, const QVector<int> &sig) const
    {
        return units[sig.last()].last + 1;
    }

    // An enclosing edit opens before what is already written at a token and
    // closes after it.
    void open(int token, const Tokens &tokens)
    {
        Tokens &at = m_before[size_t(token)];
        // Prepending means an edit made later lands before earlier ones at the same token. The
        // comparison rule runs after the arithmetic rule on a level, so `mssql_cmp(` comes before
        // `mssql_add(`, the call it encloses.
        at = tokens + at;
    }
    // Appending puts a later close after earlier ones, matching the order of the opens above.
    void close(int token, const Tokens &tokens) { m_before[size_t(token)] += tokens; }

    // A term loses the blanks at its end, those of an unclosed group's
    // content included.
    void trimUnclosed(const Unit &u)
    {
        // Walks back from the group's last token. Non-significant inserted tokens are removed and
        // non-significant original tokens are dropped until a significant one is met, so an
        // inserted ')' or ',' follows the group's last real token directly.
        if (!u.unclosed)
            return;
        for (int j = u.last; j >= u.first; --j) {
            Tokens &inserted = m_before[size_t(j) + 1];
            while (!inserted.isEmpty()) {
                if (inserted.last().isSignificant())
                    return;
                inserted.removeLast();
            }
            if (m_drop[j])
                continue;
            if (m_t[j].isSignificant())
                return;
            m_drop[j] = true;
        }
    }

    void dropUnits(const QVector<Unit> &units, int from, int to)
    {
        for (int k = from; k < to; ++k)
            for (int j = units[k].first; j <= units[k].last; ++j)
                m_drop[j] = true;
    }

    void dropUnit(const Unit &u)
    {
        for (int j = u.first; j <= u.last; ++j)
            m_drop[j] = true;
    }

    // Splits the level into segments at boundary units (commas, comparisons, keywords) and
    // rewrites the arithmetic of every segment. Only when a boundary compares, orders or selects,
    // or the level is a CASE, do the comparison, ordering and select-list rules run over the same
    // segments. segs[s].to is the index of the boundary after segment s, or the level's size for
    // the last one.
    void rewriteLevel(const QVector<Unit> &units, bool caseLevel)
    {
        QVector<Segment> segs;
        int seg = 0;
        // Whether a boundary of this level compares, orders or selects.
        bool compares = caseLevel;
        for (int k = 0; k < units.size(); ++k) {
            const Unit &u = units[k];
            bool boundary = !u.group && (isBoundaryPunct(first(u)) || isBoundaryWord(first(u)));
            // LEFT or RIGHT counts as a boundary only when the next significant unit is not a
            // group, as in `LEFT JOIN`.
            if (boundary && (first(u).isWord("LEFT") || first(u).isWord("RIGHT"))) {
                int next = k + 1;
                while (next < units.size() && !significant(units[next]))
                    ++next;
                boundary = !(next < units.size() && units[next].group); // LEFT(...) is a function
            }
            if (boundary) {
                const Token &b = first(u);
                compares = compares || isComparison(b) || b.isWord("IN") ||
                           b.isWord("BETWEEN") || b.isWord("BY") || b.isWord("SELECT");
                segs.append(Segment{seg, k, {}});
                seg = k + 1;
            }
        }
        // The last segment runs from the last boundary to the level's end; a level without
        // boundaries is one segment.
        segs.append(Segment{seg, int(units.size()), {}});
        for (const Segment &s : segs)
            rewriteSegment(units, s.from, s.to);
        // A level that compares nothing keeps only its arithmetic edits, and sig is only worked
        // out when it is needed.
        if (!compares)
            return;
        for (Segment &s : segs)
            s.sig = significantUnits(units, s.from, s.to);
        rewriteComparisons(units, segs);
        rewriteOrdering(units, segs);
        rewriteSelectList(units, segs);
        if (caseLevel && !segs.isEmpty())
            collate(units, segs.first()); // CASE x WHEN ...: compared as x is
    }

    // The boundary unit after segment `s` (-1 at the level's end).
    int boundaryAfter(const QVector<Unit> &units, const QVector<Segment> &segs, int s) const
    {
        // The last segment has no boundary after it, so this gives -1 there.
        return segs[s].to < units.size() ? segs[s].to : -1;
    }
    bool boundaryIs(const QVector<Unit> &units, const QVector<Segment> &segs, int s,
                    const char *word) const
    {
        const int b = boundaryAfter(units, segs, s);
        return b >= 0 && first(units[b]).isWord(word);
    }

    // The server's text rule for an expression the engine would compare
    // byte by byte.
    void collate(const QVector<Unit> &units, const Segment &s)
    {
        // Plain expressions, and anything holding an unclosed group, are left alone. Otherwise `
        // COLLATE MSSQL_CI` follows the last token, so `UPPER(a)` becomes `UPPER(a) COLLATE
        // MSSQL_CI`.
        if (s.sig.isEmpty() || isPlain(units, s.sig) || hasUnclosed(units, s.sig))
            return;
        close(pastLastToken(units, s.sig),
              Tokens{space(), word(QStringLiteral("COLLATE")), space(), word(kCollation)});
    }

    // For each comparing boundary, the segment before it is the left value and the segment after
    // it the right value. For example, `UPPER(x) = 'A'` becomes `mssql_cmp(UPPER(x), 'A') = 0`:
    // the call opens before the left value, the operator is dropped with `, ` in its place, and `)
    // = 0` follows the right value.
    void rewriteComparisons(const QVector<Unit> &units, const QVector<Segment> &segs)
    {
        for (int s = 0; s + 1 < segs.size(); ++s) {
            const int b = segs[s].to;
            const Token &op = first(units[b]);
            // The value compared: before NOT in "x NOT IN", "x NOT BETWEEN".
            int left = s;
            bool negate = false;
            // NOT is a boundary of its own, so in `x NOT IN (...)` the segment between NOT and IN
            // is empty and the value is the segment before NOT.
            if ((op.isWord("IN") || op.isWord("BETWEEN")) && segs[s].sig.isEmpty() && s > 0 &&
                first(units[segs[s - 1].to]).isWord("NOT")) {
                left = s - 1;
                negate = true;
            }
            const Segment &l = segs[left];
            // A column on the left is left to the engine, whose declared collation applies.
            if (l.sig.isEmpty() || hasUnclosed(units, l.sig) || isColumn(units, l.sig))
                continue;
            const Segment &r = segs[s + 1];
            if (r.sig.isEmpty() || hasUnclosed(units, r.sig))
                continue;
            const Tokens notWord = negate ? Tokens{word(QStringLiteral("NOT")), space()} : Tokens{};
            if (isComparison(op)) {
                if (isColumn(units, r.sig))
                    continue;
                QString engineOp = op.text;
                if (engineOp == QLatin1String("!<"))
                    engineOp = QStringLiteral(">=");
                else if (engineOp == QLatin1String("!>"))
                    engineOp = QStringLiteral("<=");
                open(firstToken(units, l.sig),
                     Tokens{word(QStringLiteral("mssql_cmp")), punct(QStringLiteral("("))});
                dropUnit(units[b]);
                close(units[b].first, Tokens{punct(QStringLiteral(",")), space()});
                // The result of mssql_cmp is compared with 0 using the original operator, so `a <
                // b` reads `mssql_cmp(a, b) < 0`.
                close(pastLastToken(units, r.sig),
                      Tokens{punct(QStringLiteral(")")), space(), punct(engineOp), space(),
                             Token{TokenKind::Number, QStringLiteral("0")}});
            } else if (op.isWord("IN")) {
                // x IN (a, b): a list, not a query.
                if (r.sig.size() != 1 || !units[r.sig[0]].group ||
                    !first(units[r.sig[0]]).isPunct("("))
                    continue;
                const Unit &list = units[r.sig[0]];
                // An empty list, or one that starts with SELECT, is not a list of values and is
                // left as written.
                const int inner = nextSig(m_t, list.first + 1, list.last);
                if (inner >= list.last || m_t[inner].isWord("SELECT"))
                    continue;
                // `x NOT IN (a, b)` becomes `NOT mssql_in(x, a, b)`. NOT moves ahead of the call;
                // the original NOT, the IN and the list's '(' are dropped, `, ` joins x to the
                // first item, and the list's own ')' closes the call.
                open(firstToken(units, l.sig),
                     notWord + Tokens{word(QStringLiteral("mssql_in")), punct(QStringLiteral("("))});
                if (negate)
                    dropUnit(units[segs[left].to]);
                dropUnit(units[b]);
                m_drop[list.first] = true;
                close(list.first, Tokens{punct(QStringLiteral(",")), space()});
            } else if (op.isWord("BETWEEN")) {
                // The boundary after the low value must be AND. `x BETWEEN a AND b` becomes
                // `mssql_between(x, a, b)`, with both IN and AND replaced by `, `.
                if (s + 2 >= segs.size() || !boundaryIs(units, segs, s + 1, "AND"))
                    continue;
                const Segment &high = segs[s + 2];
                if (high.sig.isEmpty() || hasUnclosed(units, high.sig))
                    continue;
                open(firstToken(units, l.sig), notWord + Tokens{word(QStringLiteral("mssql_between")),
                                                                punct(QStringLiteral("("))});
                if (negate)
                    dropUnit(units[segs[left].to]);
                dropUnit(units[b]);
                close(units[b].first, Tokens{punct(QStringLiteral(",")), space()});
                const int andAt = segs[s + 1].to;
                dropUnit(units[andAt]);
                close(units[andAt].first, Tokens{punct(QStringLiteral(",")), space()});
                close(pastLastToken(units, high.sig), Tokens{punct(QStringLiteral(")"))});
                // This skips the low and high segments, so the AND is not taken as a new comparing
                // boundary.
                s += 2;
            }
        }
    }

    // ORDER BY and GROUP BY of an expression order and group its texts as
    // the server does.
    void rewriteOrdering(const QVector<Unit> &units, const QVector<Segment> &segs)
    {
        for (int s = 0; s + 1 < segs.size(); ++s) {
            const int b = segs[s].to;
            // BY counts only right after ORDER or GROUP with nothing between them. The items are
            // then collated one by one, going on across ',', ASC and DESC and stopping at any
            // other boundary, such as HAVING.
            if (!first(units[b]).isWord("BY") || s == 0 || !segs[s].sig.isEmpty())
                continue;
            const Token &before = first(units[segs[s - 1].to]);
            if (!before.isWord("ORDER") && !before.isWord("GROUP"))
                continue;
            for (int k = s + 1; k < segs.size(); ++k) {
                collate(units, segs[k]);
                const int next = boundaryAfter(units, segs, k);
                if (next < 0)
                    break;
                const Token &t = first(units[next]);
                if (!t.isPunct(",") && !t.isWord("ASC") && !t.isWord("DESC"))
                    break;
            }
        }
    }

    // A select list's results keep the server's text rule where they are
    // compared later: by DISTINCT or a UNION, or by name (an outer query,
    // an ORDER BY of the name). A result without a name is named as written.
    void rewriteSelectList(const QVector<Unit> &units, const QVector<Segment> &segs)
    {
        // A UNION, EXCEPT or INTERSECT anywhere on the level makes every select list on it count
        // as distinct.
        bool joined = false;
        for (int s = 0; s + 1 < segs.size(); ++s) {
            const Token &t = first(units[segs[s].to]);
            joined = joined || t.isWord("UNION") || t.isWord("EXCEPT") || t.isWord("INTERSECT");
        }
        for (int s = 0; s + 1 < segs.size(); ++s) {
            if (!first(units[segs[s].to]).isWord("SELECT"))
                continue;
            int k = s + 1;
            bool distinct = joined;
            // DISTINCT and ALL are boundaries, so they show up as empty segments right after
            // SELECT and are stepped over.
            while (k < segs.size() && segs[k].sig.isEmpty() &&
                   (boundaryIs(units, segs, k, "DISTINCT") || boundaryIs(units, segs, k, "ALL"))) {
                distinct = distinct || boundaryIs(units, segs, k, "DISTINCT");
                ++k;
            }
            bool skipCount = false;
            // TOP is a boundary too; its count becomes the first significant unit of the next
            // segment and is taken off that item.
            if (k < segs.size() && segs[k].sig.isEmpty() && boundaryIs(units, segs, k, "TOP")) {
                ++k;
                skipCount = true;
            }
            for (; k < segs.size(); ++k) {
                Segment item = segs[k];
                if (skipCount && !item.sig.isEmpty()) {
                    item.sig.removeFirst(); // TOP's count
                    skipCount = false;
                }
                Segment named = item;
                bool hasName = false;
                // With AS, the name is the next segment. Without AS, a trailing name after an
                // operand end, and not after a '.', is taken as the name, as in `UPPER(a) x`.
                if (boundaryIs(units, segs, k, "AS")) {
                    hasName = true;
                } else if (item.sig.size() >= 2 && isName(units[item.sig.last()]) &&
                           isOperandEnd(units[item.sig[item.sig.size() - 2]]) &&
                           !(first(units[item.sig[item.sig.size() - 2]]).isPunct("."))) {
                    // expr name
                    named.sig.removeLast();
                    hasName = true;
                }
                // A named result is always collated. An unnamed non-plain one is collated only
                // under DISTINCT or a joined query, and it is then given its own written text as a
                // bracketed name: `UPPER(a)` gets ` COLLATE MSSQL_CI AS [UPPER(a)]`.
                if (hasName) {
                    collate(units, named);
                } else if (distinct && !named.sig.isEmpty() && !isPlain(units, named.sig) &&
                           !hasUnclosed(units, named.sig)) {
                    const int from = firstToken(units, named.sig);
                    const int to = pastLastToken(units, named.sig);
                    close(to, Tokens{space(), word(QStringLiteral("COLLATE")), space(),
                                     word(kCollation), space(), word(QStringLiteral("AS")),
                                     space(), Token{TokenKind::QuotedId,
                                                    bracket(joinTokens(m_t, from, to))}});
                }
                if (hasName && boundaryIs(units, segs, k, "AS"))
                    ++k; // the name
                const int next = boundaryAfter(units, segs, k);
                // The list ends at the first boundary that is not a comma, such as FROM.
                if (next < 0 || !first(units[next]).isPunct(","))
                    break;
            }
        }
    }

    // A chain of binary operators of one precedence in units [from, to),
    // made nested calls left to right. `names` gives each operator's
    // function; false when the chain is not one this rule can see.
    struct Term {
        // from and to span the units between two operators, blanks included; sig holds the
        // significant ones among them.
        int from, to;
        QVector<int> sig;
        // Set for a single unit or a word followed by its group.
        bool atomic;
    };

    // Turns `t1 op1 t2 op2 t3` into `f2(f1(t1, t2), t3)`. All function names open before the first
    // term, outermost first, and each later term gets `, ` before it and `)` after it. Operators
    // and the blanks next to them are dropped, so `a + b - c` becomes `mssql_sub(mssql_add(a, b),
    // c)`.
    void emitCalls(const QVector<Unit> &units, const QVector<Term> &terms,
                   const QStringList &functions)
    {
        const int last = terms.size() - 1;
        for (int k = 0; k < terms.size(); ++k) {
            const Term &term = terms[k];
            trimUnclosed(units[term.sig.last()]);
            if (k > 0)
                dropUnits(units, term.from - 1, term.sig.first()); // the operator too
            if (k + 1 < terms.size())
                dropUnits(units, term.sig.last() + 1, term.to);
        }
        Tokens calls;
        for (int k = last; k > 0; --k) {
            calls.append(word(functions[k - 1]));
            calls.append(punct(QStringLiteral("(")));
        }
        open(units[terms[0].sig.first()].first, calls);
        for (int k = 1; k <= last; ++k) {
            const Term &term = terms[k];
            open(units[term.sig.first()].first, Tokens{punct(QStringLiteral(",")), space()});
            close(units[term.sig.last()].last + 1, Tokens{punct(QStringLiteral(")"))});
        }
    }

    // Binary operators among `ops` in units [from, to): a '+' or '-' right
    // after an operand, a '*', '/' or '%'.
    void findOperators(const QVector<Unit> &units, int from, int to, bool additive,
                       QVector<int> &ops) const
    {
        // With `additive` set, '+' and '-' are sought; otherwise '*', '/' and '%'. An operator
        // counts only after a unit that can end an operand, so in `a * -b` the '-' is a sign and
        // not an operator.
        int lastSig = -1;
        for (int k = from; k < to; ++k) {
            if (!significant(units[k]))
                continue;
            const Token &t = first(units[k]);
            const bool isOp = !units[k].group &&
                              (additive ? (t.isPunct("+") || t.isPunct("-"))
                                        : (t.isPunct("*") || t.isPunct("/") || t.isPunct("%")));
            if (isOp && lastSig >= 0 && isOperandEnd(units[lastSig]))
                ops.append(k);
            lastSig = k;
        }
    }

    // n operators give n + 1 terms, each running from just after one operator to the next, blanks
    // included. A term can be empty, as after a trailing operator, and callers give up on such a
    // chain.
    QVector<Term> termsOf(const QVector<Unit> &units, int from, int to, const QVector<int> &ops) const
    {
        QVector<Term> terms;
        int start = from;
        for (int k = 0; k <= ops.size(); ++k) {
            const int end = k < ops.size() ? ops[k] : to;
            terms.append(Term{start, end, significantUnits(units, start, end), false});
            start = end + 1;
        }
        return terms;
    }

    // '*', '/' and '%' where a text may meet them. Numbers written out,
    // columns and sums are left to the engine, which gives the server's
    // answer for numbers (but NULL for a division by zero) at its own speed:
    // the stock browser divides every item's sum.
    void rewriteProducts(const QVector<Unit> &units, int from, int to)
    {
        QVector<int> ops;
        findOperators(units, from, to, false, ops);
        if (ops.isEmpty())
            return;
        const QVector<Term> terms = termsOf(units, from, to, ops);
        // numbers stays true only while every term, with its leading signs removed, is plain and
        // not a lone parameter; such a chain is left as written.
        bool numbers = true;
        for (const Term &term : terms) {
            if (term.sig.isEmpty() || hasUnclosed(units, term.sig))
                return;
            QVector<int> operand = term.sig;
            while (!operand.isEmpty() && !units[operand.first()].group &&
                   (first(units[operand.first()]).isPunct("-") ||
                    first(units[operand.first()]).isPunct("+")))
                operand.removeFirst(); // a sign
            numbers = numbers && !operand.isEmpty() && isPlain(units, operand) &&
                      !(operand.size() == 1 && first(units[operand[0]]).kind == TokenKind::Param);
        }
        if (numbers)
            return;
        QStringList functions;
        for (int op : ops) {
            const Token &t = first(units[op]);
            // Each operator gets its function in order, so `a * b / c` becomes
            // `mssql_div(mssql_mul(a, b), c)`.
            functions.append(t.isPunct("*")   ? QStringLiteral("mssql_mul")
                             : t.isPunct("/") ? QStringLiteral("mssql_div")
                                              : QStringLiteral("mssql_mod"));
        }
        emitCalls(units, terms, functions);
    }

    // Additive operators split the segment into terms, and each term first gets its products
    // rewritten. The chain itself is then either left alone (only numbers and signs), joined with
    // `||` (all '+' and every term a text), or turned into mssql_add and mssql_sub calls.
    void rewriteSegment(const QVector<Unit> &units, int from, int to)
    {
        QVector<int> ops;
        findOperators(units, from, to, true, ops);
        if (ops.isEmpty()) {
            rewriteProducts(units, from, to);
            return;
        }
        QVector<Term> terms = termsOf(units, from, to, ops);
        for (const Term &term : terms)
            rewriteProducts(units, term.from, term.to);

        QVector<bool> minus;
        for (int op : ops)
            minus.append(first(units[op]).isPunct("-"));
        // A single '-' in the chain rules out joining texts.
        bool allText = !minus.contains(true), allNumbers = true;
        for (Term &term : terms) {
            const QVector<int> &sig = term.sig;
            if (sig.isEmpty())
                return; // an operand this rule cannot see: leave it to the engine
            allText = allText && isTextTerm(units, sig);
            for (int k : sig) {
                const Token &tok = first(units[k]);
                // A group anywhere in a term, or any token other than a number or an arithmetic
                // sign, stops the chain from counting as numbers only; `1 + 2 * 3` stays as
                // written.
                allNumbers =
                    allNumbers && !units[k].group &&
                    (tok.kind == TokenKind::Number || tok.isPunct("*") || tok.isPunct("/") ||
                     tok.isPunct("%") || tok.isPunct("-") || tok.isPunct("+"));
            }
            term.atomic = sig.size() == 1 ||
                          (sig.size() == 2 && units[sig[1]].group && !units[sig[0]].group &&
                           first(units[sig[0]]).kind == TokenKind::Word);
        }
        if (allNumbers)
            return;

        if (allText) {
            // Texts only: the engine's join is the server's. Blanks inside the
            // chain go, those around it stay where they were.
            const int last = terms.size() - 1;
            for (int k = 0; k <= last; ++k) {
                const Term &term = terms[k];
                trimUnclosed(units[term.sig.last()]);
                if (k > 0)
                    dropUnits(units, term.from - 1, term.sig.first());
                if (k + 1 < terms.size())
                    dropUnits(units, term.sig.last() + 1, term.to);
                const int begin = units[term.sig.first()].first;
                const int end = units[term.sig.last()].last + 1;
                // For example, `'a' + UPPER(b)` becomes `'a' || UPPER(b)`. The operator and its
                // blanks are dropped and ` || ` is written before each later term.
                Tokens opening;
                if (k > 0)
                    opening += Tokens{space(), punct(QStringLiteral("||")), space()};
                if (!term.atomic) {
                    opening.append(punct(QStringLiteral("(")));
                    close(end, Tokens{punct(QStringLiteral(")"))});
                }
                open(begin, opening);
            }
            return;
        }
        // Types known only when the row is read: the server's precedence
        // decides, left to right.
        QStringList functions;
        // A '-' gives mssql_sub and a '+' gives mssql_add, in the same order as the operators.
        for (bool m : minus)
            functions.append(m ? QStringLiteral("mssql_sub") : QStringLiteral("mssql_add"));
        emitCalls(units, terms, functions);
    }

    const Tokens &m_t;
    // Original tokens that are left out of the output, indexed by token.
    std::vector<bool> m_drop;
    // Tokens written before token k; index n holds what follows the last token.
    std::vector<Tokens> m_before;
};

// Whether a statement holds anything the expression rule changes; most of
// the program's own statements (columns compared with values, ordered by
// columns) do not, and are spared the pass.
bool needsExpressionRewrite(const Tokens &t)
{
    // The checks mirror what the rule can change, and a statement is sent through as soon as one
    // of them fires.
    const int n = t.size();
    const auto isNameToken = [&](int i) {
        return i >= 0 && i < n &&
               (t[i].kind == TokenKind::QuotedId ||
                (t[i].kind == TokenKind::Word && !isBoundaryWord(t[i])));
    };
    const auto isCall = [&](int i) {
        const int next = nextSig(t, i + 1);
        return next < n && t[next].isPunct("(");
    };
    for (int i = 0; i < n; ++i) {
        const Token &tok = t[i];
        if (tok.kind == TokenKind::Punct) {
            // Any '+' or '-' sends the statement through, a sign included.
            if (tok.text == QLatin1String("+") || tok.text == QLatin1String("-"))
                return true;
            if (tok.text == QLatin1String("*") || tok.text == QLatin1String("/") ||
                tok.text == QLatin1String("%")) {
                // A '*', '/' or '%' after an operand is arithmetic; after SELECT or ',' it is a
                // star and needs nothing.
                const int p = prevSig(t, i - 1);
                if (p >= 0 && (t[p].kind == TokenKind::Number || t[p].kind == TokenKind::String ||
                               t[p].kind == TokenKind::Param || t[p].isPunct(")") ||
                               isNameToken(p)))
                    return true;
            }
            if (isComparison(tok)) {
                const int p = prevSig(t, i - 1);
                const int q = nextSig(t, i + 1);
                // A comparison is spared only when a name stands on its left, or a name that is
                // not a call stands on its right, as in `Qty > 0` or `5 < Qty`.
                if (!isNameToken(p) && !(q < n && isNameToken(q) && !isCall(q)))
                    return true;
            }
        } else if (tok.kind == TokenKind::Word) {
            if (tok.isWord("IN") || tok.isWord("BETWEEN")) {
                int p = prevSig(t, i - 1);
                // In `x NOT IN`, the token before NOT is the one tested.
                if (p >= 0 && t[p].isWord("NOT"))
                    p = prevSig(t, p - 1);
                if (!isNameToken(p))
                    return true;
            } else if (tok.isWord("BY")) {
                // ORDER BY and GROUP BY items made only of names, dotted names, numbers, commas,
                // ASC and DESC need nothing. The scan stops at a keyword other than CASE, or at
                // ')' or ';'. Anything else, such as a call, a CASE or a literal, needs the pass.
                for (int k = nextSig(t, i + 1); k < n; k = nextSig(t, k + 1)) {
                    if (t[k].isWord("ASC") || t[k].isWord("DESC") || t[k].isPunct(",") ||
                        t[k].isPunct(".") || t[k].kind == TokenKind::Number ||
                        (isNameToken(k) && !isCall(k)))
                        continue;
                    if (t[k].kind == TokenKind::Word && isBoundaryWord(t[k]) && !t[k].isWord("CASE"))
                        break;
                    if (t[k].isPunct(")") || t[k].isPunct(";"))
                        break;
                    return true;
                }
            } else if (tok.isWord("DISTINCT") || tok.isWord("UNION") || tok.isWord("EXCEPT") ||
                       tok.isWord("INTERSECT")) {
                return true;
            } else if (tok.isWord("AS")) {
                const int p = prevSig(t, i - 1);
                if (p >= 0 && t[p].isPunct(")")) {
                    // SUM(x) AS Name needs nothing
                    int depth = 0, k = p;
                    // Walks back from the ')' to its '(' and checks the word before it.
                    for (; k >= 0; --k) {
                        if (t[k].isPunct(")"))
                            ++depth;
                        else if (t[k].isPunct("(") && --depth == 0)
                            break;
                    }
                    const int name = k > 0 ? prevSig(t, k - 1) : -1;
                    if (name < 0 || !isNumberFunction(t[name]))
                        return true;
                } else if (p >= 0 && !isNameToken(p) && !t[p].isPunct("*") &&
                           t[p].kind != TokenKind::Number) {
                    return true;
                }
            } else if (tok.isWord("CASE")) {
                // A simple `CASE x WHEN …` compares x, so it needs the pass; a searched `CASE
                // WHEN` does not by itself.
                const int q = nextSig(t, i + 1);
                if (q < n && !t[q].isWord("WHEN"))
                    return true;
            }
        }
    }
    return false;
}

Tokens rewriteExpressions(const Tokens &t)
{
    // The object lives only for this call, which keeps its reference to `t` valid while run()
    // works.
    return ExpressionRewrite(t).run();
}

// ---- rule: TOP n -> LIMIT n ------------------------------------------------------

// Every SELECT [DISTINCT] TOP n gives its count to a LIMIT at the end of its
// query, worked out in one pass over the text: queries nested thousands deep
// cost their length. A level holding UNION, EXCEPT or INTERSECT keeps its
// TOP, which the engine refuses.
Tokens rewriteTop(const Tokens &t)
{
    const int n = t.size();
    const QVector<int> pairs = bracketPairs(t);
    // The end of each level (the ')' closing it, or the text's end) and
    // whether it joins queries, worked out once a level: key '(' + 1, 0 for the top.
    struct Level {
        int end = -1;
        bool joins = false;
    };
    QHash<int, Level> levels;
    // Keyed by the '(' index + 1, so the top level (open = -1) has key 0. Each level is scanned
    // once, stepping over inner brackets, and cached for every other TOP on it.
    const auto levelOf = [&](int open) {
        auto it = levels.find(open + 1);
        if (it != levels.end())
            return *it;
        Level level;
        // An unclosed '(' and the top level both run to the text's end.
        level.end = open < 0 || pairs[open] < 0 ? n : pairs[open];
        for (int k = open + 1; k < level.end; ++k) {
            if (t[k].isPunct("(")) {
                if (pairs[k] < 0)
                    break; // the rest lies inside it
                k = pairs[k];
            } else if (t[k].isWord("UNION") || t[k].isWord("EXCEPT") || t[k].isWord("INTERSECT")) {
                level.joins = true;
            }
        }
        levels.insert(open + 1, level);
        return level;
    };

    struct Top {
        // countFrom and countTo bound the count's tokens; insertAt is where its LIMIT goes;
        // checked wraps the count in mssql_top.
        int countFrom, countTo, insertAt;
        bool checked;
    };
    QVector<Top> tops;
    std::vector<bool> drop(size_t(n), false);
    // A stack of '(' indices enclosing the current token; its last entry names the level of a
    // SELECT.
    QVector<int> open; // the '(' around the token
    for (int s = 0; s < n; ++s) {
        if (t[s].isPunct("(")) {
            open.append(s);
            continue;
        }
        if (t[s].isPunct(")")) {
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (!t[s].isWord("SELECT"))
            continue;
        int i = nextSig(t, s + 1);
        // DISTINCT or ALL may stand between SELECT and TOP.
        if (i < n && (t[i].isWord("DISTINCT") || t[i].isWord("ALL")))
            i = nextSig(t, i + 1);
        if (i >= n || !t[i].isWord("TOP"))
            continue;
        const int top = i;
        const int countFrom = nextSig(t, top + 1);
        int countTo = -1;
        // The count is either a bracketed expression including its ')', or a single number or
        // parameter. TOP followed by anything else is left as written.
        if (countFrom < n && t[countFrom].isPunct("(")) {
            if (pairs[countFrom] < 0)
                continue;
            countTo = pairs[countFrom] + 1;
        } else if (countFrom < n && (t[countFrom].kind == TokenKind::Number ||
                                     t[countFrom].kind == TokenKind::Param)) {
            countTo = countFrom + 1;
        } else {
            continue;
        }
        const int next = nextSig(t, countTo);
        if (next < n && (t[next].isWord("PERCENT") || t[next].isWord("WITH")))
            throw SqlError(QStringLiteral("TOP ... %1 is not known on the embedded engine.")
                               .arg(t[next].isWord("PERCENT") ? QStringLiteral("PERCENT")
                                                              : QStringLiteral("WITH TIES")));
        // The innermost '(' around the SELECT gives its query's level, or the top level when there
        // is none.
        const Level level = levelOf(open.isEmpty() ? -1 : open.last());
        if (level.joins)
            throw SqlError(QStringLiteral("TOP in a query joined by UNION, EXCEPT or INTERSECT is "
                                          "not known on the embedded engine."));
        // The LIMIT goes at the level's end, before trailing blanks; in `SELECT TOP 5 a FROM T` it
        // lands after T.
        int insertAt = level.end;
        while (insertAt > s && !t[insertAt - 1].isSignificant())
            --insertAt;
        // TOP and the blanks up to the count are dropped; the count's own tokens are not dropped
        // but moved further down.
        for (int k = top; k < countFrom; ++k)
            drop[size_t(k)] = true;
        // When blanks stand on both sides of the count, the one after it also goes, so `SELECT TOP
        // 5 a` keeps a single blank and reads `SELECT a`.
        if (countTo < n && t[countTo].kind == TokenKind::Space && top > 0 &&
            t[top - 1].kind == TokenKind::Space)
            drop[size_t(countTo)] = true;
        // A count other than a whole number written out is checked as the
        // server checks it: the engine takes a negative one for no limit.
        const auto digits = [&](int k) {
            return t[k].kind == TokenKind::Number &&
                   std::all_of(t[k].text.cbegin(), t[k].text.cend(),
                               [](QChar c) { return c.isDigit(); });
        };
        // A count is plain when it is a single all-digit number, or such a number alone inside
        // brackets.
        bool plain = countTo == countFrom + 1 && digits(countFrom);
        if (!plain && t[countFrom].isPunct("(")) {
            const int inner = nextSig(t, countFrom + 1, countTo - 1);
            plain = inner < countTo - 1 && digits(inner) &&
                    nextSig(t, inner + 1, countTo - 1) >= countTo - 1;
        }
        // For example, `TOP 5` and `TOP (5)` are unchecked, while `TOP @n` or `TOP (5 + 1)` go
        // through mssql_top.
        tops.append(Top{countFrom, countTo, insertAt, !plain});
    }
    if (tops.isEmpty())
        return t;

    // A count moves to its LIMIT with what was rewritten inside it; counts
    // nest as their brackets do.
    QHash<int, int> countAt, countEnd; // first / last token of a count -> its TOP
    QHash<int, QVector<int>> limitsAt; // insertion point -> TOPs, inner queries first
    for (int k = 0; k < tops.size(); ++k) {
        countAt.insert(tops[k].countFrom, k);
        countEnd.insert(tops[k].countTo - 1, k);
    }
    // Walking the TOPs backwards lists the later ones first at a shared insertion point.
    for (int k = tops.size() - 1; k >= 0; --k)
        limitsAt[tops[k].insertAt].append(k);
    QVector<Tokens> counts(tops.size());
    // out is a stack of buffers. A new one opens at each count's first token and, at the count's
    // last token, is moved into counts[...]. A count's tokens, including inner counts, thus leave
    // the main text and reappear after their LIMIT.
    std::vector<Tokens> out(1);
    out.back().reserve(n + 4 * tops.size());
    // k runs up to n inclusive, so a LIMIT at the text's end is still written.
    for (int k = 0; k <= n; ++k) {
        const auto limits = limitsAt.constFind(k);
        if (limits != limitsAt.constEnd()) {
            for (int top : *limits) {
                out.back() += Tokens{space(), word(QStringLiteral("LIMIT")), space()};
                // For example, `TOP (@n)` gives `LIMIT mssql_top((@n))`, keeping the count's
                // brackets, and `TOP 5` gives `LIMIT 5`.
                if (tops[top].checked)
                    out.back() += Tokens{word(QStringLiteral("mssql_top")), punct(QStringLiteral("("))} +
                                  counts[top] + Tokens{punct(QStringLiteral(")"))};
                else
                    out.back() += counts[top];
            }
        }
        if (k == n)
            break;
        if (countAt.contains(k))
            out.emplace_back();
        if (!drop[size_t(k)])
            out.back().append(t[k]);
        const auto end = countEnd.constFind(k);
        if (end != countEnd.constEnd()) {
            counts[*end] = std::move(out.back());
            out.pop_back();
        }
    }
    return out.front();
}

// ---- rule: CREATE TABLE [dbo].[#name] ---------------------------------------

QString tokenForMessage(const Tokens &t, int i)
{
    // An index outside the list, as for a missing column list end, is reported as ')'.
    if (i < 0 || i >= t.size())
        return QStringLiteral(")");
    return t[i].text;
}

std::optional<ColumnKind> kindOfType(const QString &type)
{
    // Dates and UNIQUEIDENTIFIER are kept as text, BIT as an integer, and DECIMAL and NUMERIC with
    // the money kinds. An unknown name gives nullopt, which translateCreateTemp reports as an
    // unknown data type.
    const QString u = type.toUpper();
    static const QSet<QString> text{
        QStringLiteral("VARCHAR"),         QStringLiteral("NVARCHAR"),  QStringLiteral("CHAR"),
        QStringLiteral("NCHAR"),           QStringLiteral("TEXT"),      QStringLiteral("NTEXT"),
        QStringLiteral("SYSNAME"),         QStringLiteral("DATETIME"),  QStringLiteral("DATE"),
        QStringLiteral("SMALLDATETIME"),   QStringLiteral("DATETIME2"), QStringLiteral("TIME"),
        QStringLiteral("UNIQUEIDENTIFIER")};
    static const QSet<QString> integer{QStringLiteral("INT"), QStringLiteral("BIGINT"),
                                       QStringLiteral("SMALLINT"), QStringLiteral("TINYINT"),
                                       QStringLiteral("BIT")};
    static const QSet<QString> money{QStringLiteral("MONEY"), QStringLiteral("SMALLMONEY"),
                                     QStringLiteral("DECIMAL"), QStringLiteral("NUMERIC")};
    static const QSet<QString> blob{QStringLiteral("IMAGE"), QStringLiteral("VARBINARY"),
                                    QStringLiteral("BINARY")};
    if (text.contains(u))
        return ColumnKind::Text;
    if (integer.contains(u))
        return ColumnKind::Integer;
    if (u == QLatin1String("FLOAT") || u == QLatin1String("REAL"))
        return ColumnKind::Float;
    if (money.contains(u))
        return ColumnKind::Money;
    if (blob.contains(u))
        return ColumnKind::Blob;
    return std::nullopt;
}

QString engineType(ColumnKind kind)
{
    // Float and Money both become REAL. Identity carries the key clause, so an IDENTITY column is
    // the table's key.
    switch (kind) {
    case ColumnKind::Text:
        return QStringLiteral("TEXT");
    case ColumnKind::Float:
    case ColumnKind::Money:
        return QStringLiteral("REAL");
    case ColumnKind::Integer:
        return QStringLiteral("INTEGER");
    case ColumnKind::Blob:
        return QStringLiteral("BLOB");
    case ColumnKind::Identity:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

QString bracket(const QString &name)
{
    QString n = name;
    // A ']' inside the name is doubled, so `a]b` becomes `[a]]b]`.
    n.replace(QStringLiteral("]"), QStringLiteral("]]"));
    return u'[' + n + u']';
}

// ---- rule: literals, names and comments the engine reads otherwise ---------

// Whether a block comment closes every comment it opens (the server nests them).
bool blockCommentClosed(const QString &text)
{
    int depth = 0;
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'/' && text[i + 1] == u'*') {
            ++depth;
            ++i;
        } else if (text[i] == u'*' && text[i + 1] == u'/') {
            if (--depth == 0)
                return i + 2 == text.size();
            ++i;
        }
    }
    return false;
}

// N'text' is the engine's 'text'; a comment is a blank, since the engine
// would end a nested one at its first */; "name" is always a name, where the
// engine would take an unknown one for a text.
void normalizeLexemes(Tokens &t)
{
    for (Token &tok : t) {
        if (tok.kind == TokenKind::Comment) {
            // Only block comments (starting with '/') are checked; every comment, either kind,
            // becomes a single blank.
            if (tok.text.startsWith(u'/') && !blockCommentClosed(tok.text))
                throw SqlError(QStringLiteral("Missing end comment mark '*/'."));
            tok = space();
        } else if (tok.kind == TokenKind::String) {
            // The N prefix is removed, so `N'abc'` becomes `'abc'`.
            if (tok.text.startsWith(u'N') || tok.text.startsWith(u'n'))
                tok.text.remove(0, 1);
        } else if (tok.kind == TokenKind::QuotedId && tok.text.startsWith(u'"')) {
            // A double-quoted name is rewritten in brackets, with any ']' doubled by bracket.
            tok.text = bracket(identifierName(tok));
        } else if (tok.kind == TokenKind::Punct && tok.text.size() == 2 && tok.text[0] == u'!' &&
                   tok.text[1] != u'=') {
            tok.text = tok.text[1] == u'<' ? QStringLiteral(">=") : QStringLiteral("<=");
        }
    }
}

// Translates "CREATE TABLE #name ( columns )"; nullopt when the text is not
// that shape.
std::optional<Plan> translateCreateTemp(const Tokens &t)
{
    // Each check that fails returns nullopt, so translateSimple goes on with its other rules.
    int i = nextSig(t, 0);
    if (i >= t.size() || !t[i].isWord("CREATE"))
        return std::nullopt;
    i = nextSig(t, i + 1);
    if (i >= t.size() || !t[i].isWord("TABLE"))
        return std::nullopt;
    const int nameAt = nextSig(t, i + 1);
    if (nameAt >= t.size() || !isTempName(t[nameAt]))
        return std::nullopt;
    const int open = nextSig(t, nameAt + 1);
    if (open >= t.size() || !t[open].isPunct("("))
        return std::nullopt;
    const int close = matchingClose(t, open);
    // Nothing significant may follow the closing ')'.
    if (close < 0 || nextSig(t, close + 1) < t.size())
        return std::nullopt;

    TempTable table;
    table.name = identifierName(t[nameAt]);
    QStringList defs;
    const auto parts = splitArgs(t, open + 1, close);
    for (int c = 0; c < parts.size(); ++c) {
        const int from = parts[c].first, to = parts[c].second;
        const int after = to < close ? to : close; // the ',' or ')' after the column
        const int nameTok = nextSig(t, from, to);
        // An empty definition, as after a trailing comma, is an error that names the ',' or ')'
        // after it.
        if (nameTok >= to)
            throw SqlError(
                QStringLiteral("Incorrect syntax near '%1'.").arg(tokenForMessage(t, after)));
        static const QSet<QString> tableConstraints{
            QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
            QStringLiteral("CHECK"), QStringLiteral("FOREIGN")};
        // Table constraints are copied as written, trimmed at both ends.
        if (t[nameTok].kind == TokenKind::Word &&
            tableConstraints.contains(t[nameTok].text.toUpper())) {
            defs.append(joinTokens(trimmed(slice(t, from, to))));
            continue;
        }
        TempColumn column;
        column.name = identifierName(t[nameTok]);
        const int typeTok = nextSig(t, nameTok + 1, to);
        // The type must be a bare word; a missing type or a bracketed `[int]` is refused with the
        // token found there.
        if (typeTok >= to || t[typeTok].kind != TokenKind::Word)
            throw SqlError(QStringLiteral("Incorrect syntax near '%1'.")
                               .arg(tokenForMessage(t, typeTok >= to ? after : typeTok)));
        const auto kind = kindOfType(t[typeTok].text);
        if (!kind)
            throw SqlError(
                QStringLiteral("Column, parameter, or variable #%1: Cannot find data type %2.")
                    .arg(c + 1)
                    .arg(t[typeTok].text));
        column.kind = *kind;
        // Only text kinds read a length, so `VARCHAR(20)` sets 20, while the arguments of
        // `DECIMAL(10,2)` are skipped.
        int k = nextSig(t, typeTok + 1, to);
        if (k < to && t[k].isPunct("(")) {
            const int argsClose = matchingClose(t, k, to);
            if (argsClose < 0)
                throw SqlError(
                    QStringLiteral("Incorrect syntax near '%1'.").arg(tokenForMessage(t, after)));
            const int lenTok = nextSig(t, k + 1, argsClose);
            if (column.kind == ColumnKind::Text && lenTok < argsClose &&
                t[lenTok].kind == TokenKind::Number)
                column.length = t[lenTok].text.toInt();
            k = argsClose + 1;
        }
        // Constraints after the type; IDENTITY and COLLATE are ours to set.
        Tokens rest;
        for (int r = k; r < to; ++r) {
            // IDENTITY, with its optional (seed, step), is dropped and the kind becomes Identity,
            // which engineType writes with its key clause.
            if (t[r].isWord("IDENTITY")) {
                column.kind = ColumnKind::Identity;
                const int p = nextSig(t, r + 1, to);
                if (p < to && t[p].isPunct("(")) {
                    const int pc = matchingClose(t, p, to);
                    r = pc < 0 ? to : pc;
                }
                continue;
            }
            // COLLATE and the name after it are dropped; text columns get the fixed collation
            // below instead.
            if (t[r].isWord("COLLATE")) {
                r = nextSig(t, r + 1, to);
                continue;
            }
            rest.append(t[r]);
        }
        // For example, `Qty INT NOT NULL` becomes `[Qty] INTEGER NOT NULL`, and `Name NVARCHAR(50)
        // NULL` becomes `[Name] TEXT NULL COLLATE MSSQL_CI`.
        QString def = bracket(column.name) + u' ' + engineType(column.kind);
        const QString constraints = joinTokens(trimmed(rest)).simplified();
        if (!constraints.isEmpty())
            def += u' ' + constraints;
        // The declared widths are checked by the connection (LengthCheck).
        if (column.kind == ColumnKind::Text)
            def += QStringLiteral(" COLLATE MSSQL_CI");
        defs.append(def);
        table.columns.append(column);
    }
    Plan plan;
    // The Plan carries both the engine text and the table with its columns.
    plan.sql = QStringLiteral("CREATE TEMP TABLE %1 (%2)")
                   .arg(bracket(table.name), defs.join(QStringLiteral(", ")));
    plan.creates = table;
    return plan;
}

// ---- rule: values written into a known #table ---------------------------------

QString literalFor(const QVariant &v)
{
    // Integers are written as they are; doubles use 17 significant digits, enough to read the same
    // value back; byte arrays become `X'hex'`; anything else becomes a quoted string.
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(v.toByteArray().toHex()));
    default:
        return quoteString(v.toString());
    }
}

// The #table a statement starting with `verb` (and `INTO` after INSERT) writes
// to, known to the dialect; `i` is left on its name.
const TempTable *writtenTempTable(const Tokens &t, const Dialect &dialect, const char *verb, int &i)
{
    // i is left on the token that was examined last, even when the result is nullptr.
    i = nextSig(t, 0);
    if (i >= t.size() || !t[i].isWord(verb))
        return nullptr;
    i = nextSig(t, i + 1);
    // INTO is optional, for UPDATE as for INSERT.
    if (i < t.size() && t[i].isWord("INTO"))
        i = nextSig(t, i + 1);
    if (i >= t.size() || !isTempName(t[i]))
        return nullptr;
    return dialect.tempTable(identifierName(t[i]));
}

// Edits `t` in place for `INSERT [INTO] #known [(cols)] VALUES (...)[, (...)]`. A value that is a
// single string token going to a non-text column is converted by coerceValue, and its literal
// takes the string's place, so `'12'` into an INT column becomes 12. A lone parameter records its
// column's kind in plan.paramKinds, under its name less the first character, in lower case.
void coerceInsert(Tokens &t, const Dialect &dialect, Plan &plan)
{
    int i = 0;
    const TempTable *table = writtenTempTable(t, dialect, "INSERT", i);
    if (!table)
        return;
    QVector<const TempColumn *> targets;
    i = nextSig(t, i + 1);
    // With a column list, each name is looked up; a name that is not a single token, or is not
    // known, gets nullptr and its values are skipped.
    if (i < t.size() && t[i].isPunct("(")) {
        const int close = matchingClose(t, i);
        if (close < 0)
            return;
        for (const auto &part : splitArgs(t, i + 1, close)) {
            const Tokens name = trimmed(slice(t, part.first, part.second));
            targets.append(name.size() == 1 ? table->column(identifierName(name[0])) : nullptr);
        }
        i = nextSig(t, close + 1);
    } else {
        // Without a list, the table's non-identity columns are taken in declared order.
        for (const TempColumn &c : table->columns)
            if (c.kind != ColumnKind::Identity)
                targets.append(&c);
    }
    if (i >= t.size() || !t[i].isWord("VALUES"))
        return;
    i = nextSig(t, i + 1);
    while (i < t.size() && t[i].isPunct("(")) {
        const int close = matchingClose(t, i);
        if (close < 0)
            return;
        const auto values = splitArgs(t, i + 1, close);
        // Values beyond the targets, or targets beyond the values, are ignored.
        for (int v = 0; v < values.size() && v < targets.size(); ++v) {
            const TempColumn *col = targets[v];
            if (!col)
                continue;
            const int a = nextSig(t, values[v].first, values[v].second);
            if (a >= values[v].second || nextSig(t, a + 1, values[v].second) < values[v].second)
                continue; // an expression: the engine's affinity decides
            if (t[a].kind == TokenKind::Param) {
                plan.paramKinds.insert(t[a].text.mid(1).toLower(), col->kind);
            } else {
                if (t[a].kind == TokenKind::String && col->kind != ColumnKind::Text) {
                    // coerceValue throws the server's conversion error for a text that is no
                    // number, so the statement fails while it is being translated.
                    const QVariant value = coerceValue(stringValue(t[a]), col->kind);
                    t[a] = Token{TokenKind::Number, literalFor(value)};
                }
            }
        }
        i = nextSig(t, close + 1);
        if (i < t.size() && t[i].isPunct(","))
            i = nextSig(t, i + 1);
    }
}

// A picture set by UPDATE from a parameter goes in as the INSERT's do: the
// connection then knows the value lands in a picture column of a #table.
void pictureUpdate(const Tokens &t, const Dialect &dialect, Plan &plan)
{
    // For `UPDATE #known SET col = @p, …`, only picture (Blob) columns set from a lone parameter
    // record their kind.
    int i = 0;
    const TempTable *table = writtenTempTable(t, dialect, "UPDATE", i);
    if (!table)
        return;
    i = nextSig(t, i + 1);
    if (i >= t.size() || !t[i].isWord("SET"))
        return;
    // The SET list ends at the first WHERE or FROM outside brackets, or at the statement's end.
    int end = i + 1;
    int depth = 0;
    for (; end < t.size(); ++end) {
        if (t[end].isPunct("("))
            ++depth;
        else if (t[end].isPunct(")"))
            --depth;
        else if (depth == 0 && (t[end].isWord("WHERE") || t[end].isWord("FROM")))
            break;
    }
    for (const auto &part : splitArgs(t, i + 1, end)) {
        const int name = nextSig(t, part.first, part.second);
        const int eq = nextSig(t, name + 1, part.second);
        const int value = nextSig(t, eq + 1, part.second);
        // Each assignment must be exactly `name = @param`; any other form is skipped.
        if (value >= part.second || !t[eq].isPunct("=") || t[value].kind != TokenKind::Param ||
            nextSig(t, value + 1, part.second) < part.second)
            continue;
        const TempColumn *col = table->column(identifierName(t[name]));
        if (col && col->kind == ColumnKind::Blob)
            plan.paramKinds.insert(t[value].text.mid(1).toLower(), col->kind);
    }
}

QString droppedTempTable(const Tokens &t)
{
    // `DROP TABLE [IF …] [temp.]#name` gives the name; anything else gives an empty string.
    int i = nextSig(t, 0);
    if (i >= t.size() || !t[i].isWord("DROP"))
        return QString();
    i = nextSig(t, i + 1);
    if (i >= t.size() || !t[i].isWord("TABLE"))
        return QString();
    i = nextSig(t, i + 1);
    // Skips IF and the word after it.
    if (i < t.size() && t[i].isWord("IF")) {
        i = nextSig(t, i + 1);
        i = nextSig(t, i + 1);
    }
    // The `temp.` prefix is the form that translateText writes for an existence test before a
    // drop.
    if (i < t.size() && (t[i].isWord("temp")) && i + 1 < t.size() && t[i + 1].isPunct("."))
        i = nextSig(t, i + 2);
    return i < t.size() && isTempName(t[i]) ? identifierName(t[i]) : QString();
}

// The statement rules in their order; `t` holds one statement without IF.
Plan translateSimple(const Tokens &input, const Dialect &dialect)
{
    // Most statements need few of the rules: look once, run only those.
    bool schema = false, temp = false, hint = false, call = false, top = false;
    // One scan sets a flag per rule from words and quoted ids; a rule whose trigger never appears
    // is not run.
    for (const Token &tok : input) {
        if (tok.kind == TokenKind::Word) {
            const QString upper = tok.text.toUpper();
            schema = schema || upper == QLatin1String("DBO");
            temp = temp || tok.text.startsWith(u'#');
            hint = hint || isLockHint(tok);
            call = call || upper == QLatin1String("ISNULL") || upper == QLatin1String("FORMAT") ||
                   upper == QLatin1String("CONVERT") || upper == QLatin1String("CAST") ||
                   upper == QLatin1String("@@SPID");
            top = top || upper == QLatin1String("TOP");
        } else if (tok.kind == TokenKind::QuotedId) {
            schema = schema ||
                     identifierName(tok).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
        }
    }
    // dbo prefixes go first, so the CREATE rule and every later rule see bare names.
    Tokens t = schema ? stripSchema(input) : input;
    // A CREATE TABLE #name is finished here, and no other rule touches it.
    if (auto created = translateCreateTemp(t))
        return *created;
    Plan plan;
    if (temp)
        t = bracketTempNames(t);
    if (hint)
        t = removeLockHints(t);
    if (call)
        t = rewriteCalls(t, dialect.sessionId());
    if (needsExpressionRewrite(t))
        t = rewriteExpressions(t);
    // TOP runs after the expression rule, so a count moves to its LIMIT already rewritten.
    if (top)
        t = rewriteTop(t);
    // The coercions read the final tokens, with #names bracketed and calls rewritten.
    coerceInsert(t, dialect, plan);
    pictureUpdate(t, dialect, plan);
    plan.drops = droppedTempTable(t);
    plan.sql = joinTokens(t);
    return plan;
}

// The ELSE of each IF (-1 for none), found in one pass: an ELSE belongs to
// the nearest IF before it, at its own level of brackets and CASEs, that has
// none yet. An ELSE inside a CASE is the CASE's own.
QVector<int> elsePairs(const Tokens &t)
{
    QVector<int> elseOf(t.size(), -1);
    struct Frame {
        int open; // the '(' or CASE, -1 for the statement
        QVector<int> ifs;
    };
    // The bottom frame is the statement itself and is never popped.
    std::vector<Frame> frames{Frame{-1, {}}};
    const auto inCase = [&] {
        return frames.back().open >= 0 && t[frames.back().open].isWord("CASE");
    };
    for (int i = 0; i < t.size(); ++i) {
        const Token &tok = t[i];
        if (tok.isPunct("(") || tok.isWord("CASE")) {
            frames.push_back(Frame{i, {}});
        } else if (tok.isPunct(")")) {
            while (frames.size() > 1 && inCase())
                frames.pop_back(); // a CASE without its END
            if (frames.size() > 1)
                frames.pop_back();
        } else if (tok.isWord("END")) {
            // END closes a CASE frame only; outside a CASE it is ignored here.
            if (inCase())
                frames.pop_back();
        } else if (tok.isWord("IF")) {
            frames.back().ifs.append(i);
        } else if (tok.isWord("ELSE") && !inCase() && !frames.back().ifs.isEmpty()) {
            // The ELSE takes the latest unpaired IF of its frame, so in `IF a IF b x ELSE y ELSE
            // z` the first ELSE pairs with the inner IF and the second with the outer one.
            elseOf[frames.back().ifs.takeLast()] = i;
        }
    }
    return elseOf;
}

// Whether [from, to) holds exactly `count` significant tokens; looks no
// further than one past them.
bool holdsSignificant(const Tokens &t, int from, int to, int count)
{
    // The loop stops once `seen` passes `count`, so a long range costs no more than count + 1
    // significant tokens.
    int seen = 0;
    for (int i = from; i < to && seen <= count; ++i)
        seen += t[i].isSignificant() ? 1 : 0;
    return seen == count;
}

} // namespace

const TempColumn *TempTable::column(const QString &columnName) const
{
    // Returns the first column whose name matches, ignoring case. The pointer points into
    // `columns` and stays valid only while that vector is unchanged.
    for (const TempColumn &c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Plan Dialect::translate(const QString &statement) const
{
    // A run sends one text many times over.
    if (!m_lastText.isNull() && statement == m_lastText)
        return m_lastPlan;
    // A hit in the cache also becomes the last plan, for the shortcut above.
    const auto cached = m_plans.constFind(statement);
    if (cached != m_plans.constEnd()) {
        m_lastText = statement;
        m_lastPlan = cached.value();
        return cached.value();
    }
    // translateText may throw SqlError, in which case nothing is cached.
    Plan plan = translateText(statement);
    // At 512 plans the whole cache is dropped, not single entries, and then this plan is stored.
    if (m_plans.size() >= 512)
        forgetPlans();
    m_plans.insert(statement, plan);
    m_lastText = statement;
    m_lastPlan = plan;
    return plan;
}

void Dialect::forgetPlans() const
{
    // Called from const methods, so the cache members must be mutable; every change to the known
    // tables calls it, because plans depend on those tables' columns.
    m_plans.clear();
    m_lastText = QString();
    m_lastPlan = Plan();
}

Plan Dialect::translateText(const QString &statement) const
{
    // Tokenizing and normalizing happen once, and every branch below works on ranges of the same
    // list.
    Tokens t = tokenize(statement);
    normalizeLexemes(t);
    // The ELSE of every IF at once: tests nested thousands deep cost their length.
    const QVector<int> elseOf = elsePairs(t);
    // Each branch is a range of the one token list, and a chain of ELSE IF is
    // worked through in a loop: long chains cost their length, not its square.
    struct Work {
        int from, to;
        Plan *plan;
    };
    // Work holds raw pointers into root and into the branch Plans owned by shared_ptr; those
    // objects do not move while the stack is processed.
    Plan root;
    std::vector<Work> work{Work{0, int(t.size()), &root}};
    while (!work.empty()) {
        const Work w = work.back();
        work.pop_back();
        const int from = w.from, to = w.to;
        Plan &plan = *w.plan;
        const auto simple = [&] { plan = translateSimple(slice(t, from, to), *this); };

        int i = nextSig(t, from, to);
        // A range that does not start with IF is one simple statement.
        if (i >= to || !t[i].isWord("IF")) {
            simple();
            continue;
        }
        const int ifAt = i;
        plan.kind = Plan::Kind::If;
        i = nextSig(t, i + 1, to);
        int branch = -1;
        if (i < to && t[i].isWord("NOT")) {
            plan.negate = true;
            i = nextSig(t, i + 1, to);
        }
        // `IF [NOT] EXISTS (query)`: the query is translated as a simple statement, and the branch
        // starts after its ')'.
        if (i < to && t[i].isWord("EXISTS")) {
            const int open = nextSig(t, i + 1, to);
            const int close = open < to && t[open].isPunct("(") ? matchingClose(t, open, to) : -1;
            if (close < 0) {
                simple();
                continue;
            }
            plan.test = Plan::Test::Exists;
            plan.testSql = translateSimple(slice(t, open + 1, close), *this).sql;
            branch = close + 1;
        } else if (!plan.negate && i < to && t[i].isWord("OBJECT_ID")) {
            const int open = nextSig(t, i + 1, to);
            const int close = open < to && t[open].isPunct("(") ? matchingClose(t, open, to) : -1;
            const int arg = close > 0 ? nextSig(t, open + 1, close) : -1;
            if (close < 0 || arg >= close || t[arg].kind != TokenKind::String) {
                simple();
                continue;
            }
            static const QRegularExpression tempdb(QStringLiteral("^tempdb\\.(dbo)?\\.(#.+)$"),
                                                   QRegularExpression::CaseInsensitiveOption);
            // The pattern is tried on the string's value. captured(2) is the #name, as in
            // `tempdb..#t` or `tempdb.dbo.#t`.
            const auto m = tempdb.match(stringValue(t[arg]));
            if (!m.hasMatch()) {
                simple();
                continue;
            }
            int k = nextSig(t, close + 1, to);
            if (k >= to || !t[k].isWord("IS")) {
                simple();
                continue;
            }
            k = nextSig(t, k + 1, to);
            bool isNotNull = false;
            if (k < to && t[k].isWord("NOT")) {
                isNotNull = true;
                k = nextSig(t, k + 1, to);
            }
            if (k >= to || !t[k].isWord("NULL")) {
                simple();
                continue;
            }
            plan.test = Plan::Test::TempTableExists;
            plan.tempTable = m.captured(2);
            // negate is true for IS NULL, so `IS NOT NULL` tests that the table exists.
            plan.negate = !isNotNull;
            branch = k + 1;
        } else {
            simple(); // not a test this layer knows
            continue;
        }

        // An ELSE counts only when it stands after the test and inside this range.
        const int elseAt = elseOf[ifAt] >= branch && elseOf[ifAt] < to ? elseOf[ifAt] : -1;
        const int thenEnd = elseAt < 0 ? to : elseAt;
        // An empty THEN branch drops the IF handling, and the whole range is translated as one
        // simple statement.
        if (nextSig(t, branch, thenEnd) >= thenEnd) {
            plan = Plan();
            simple();
            continue;
        }

        // Three or five significant tokens (`DROP TABLE #t`, or the same with `dbo .`), with
        // exactly three left after stripSchema and the same table as the test.
        if (plan.test == Plan::Test::TempTableExists && !plan.negate && elseAt < 0 &&
            (holdsSignificant(t, branch, thenEnd, 3) || holdsSignificant(t, branch, thenEnd, 5))) {
            // The existence test before a drop: one statement of the engine.
            const Tokens drop = stripSchema(slice(t, branch, thenEnd));
            if (droppedTempTable(drop).compare(plan.tempTable, Qt::CaseInsensitive) == 0 &&
                significantCount(drop) == 3) {
                const QString name = plan.tempTable;
                plan = Plan();
                // For example, `IF OBJECT_ID('tempdb..#t') IS NOT NULL DROP TABLE #t` becomes
                // `DROP TABLE IF EXISTS temp.[#t]`.
                plan.sql = QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(bracket(name));
                plan.drops = name;
                continue;
            }
        }
        // Each branch is pushed as new work; the ELSE, pushed last, is handled first, and each
        // branch fills only its own Plan.
        plan.thenPlan = std::make_shared<Plan>();
        work.push_back(Work{branch, thenEnd, plan.thenPlan.get()});
        if (elseAt >= 0) {
            plan.elsePlan = std::make_shared<Plan>();
            work.push_back(Work{elseAt + 1, to, plan.elsePlan.get()});
        }
    }
    // Parameter markers are taken from the whole token list and set on the root plan only, in
    // lower case.
    for (const QString &name : parameterNames(t))
        root.markers.append(name.toLower());
    return root;
}

QString Dialect::translateQuery(const QString &statement) const
{
    const Plan plan = translate(statement);
    // Goes through the cache like any statement; an IF plan is refused with the Usage kind.
    if (plan.kind != Plan::Kind::Run)
        throw SqlError(QStringLiteral("A query cannot hold an IF statement."),
                       SqlError::Kind::Usage);
    return plan.sql;
}

void Dialect::tableCreated(const TempTable &table)
{
    // Stored under the lower-cased name, which replaces any table of the same name; the cache is
    // cleared because plans depend on the known tables.
    m_tables.insert(keyOf(table.name), table);
    forgetPlans();
}

void Dialect::tableDropped(const QString &name)
{
    m_tables.remove(keyOf(name));
    forgetPlans();
}

void Dialect::restoreTempTables(const TempTables &tables)
{
    // Replaces every known table at once; the cached plans go with the old set.
    m_tables = tables;
    forgetPlans();
}

void Dialect::clear()
{
    m_tables.clear();
    forgetPlans();
}

const TempTable *Dialect::tempTable(const QString &name) const
{
    // The pointer points into m_tables and stays valid only until that map changes.
    const auto it = m_tables.constFind(keyOf(name));
    return it == m_tables.constEnd() ? nullptr : &it.value();
}

QVariant coerceValue(const QVariant &value, ColumnKind kind)
{
    // Null values, text columns and identity columns pass through unchanged.
    if (value.isNull() || kind == ColumnKind::Text || kind == ColumnKind::Identity)
        return value;
    const int type = value.typeId();
    const bool isText = type == QMetaType::QString || type == QMetaType::QChar;
    if (kind == ColumnKind::Blob) {
        // For a picture column an empty text becomes an empty byte array; any other value passes
        // unchanged.
        if (isText && value.toString().isEmpty())
            return QByteArray("");
        return value;
    }
    if (!isText)
        return value; // numbers and pictures as they are
    const QString text = value.toString().trimmed();
    // Text that is empty after trimming becomes 0 for integers and 0.0 for the other number kinds.
    if (text.isEmpty())
        return kind == ColumnKind::Integer ? QVariant(qlonglong(0)) : QVariant(0.0);
    if (kind == ColumnKind::Integer) {
        // An optional sign and digits only, so `' 42 '` gives 42 after trimming, while `'4.2'`
        // throws.
        static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
        if (!integer.match(text).hasMatch())
            throw SqlError(
                QStringLiteral("Conversion failed when converting the varchar value '%1' "
                               "to data type int.")
                    .arg(value.toString()));
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        // Values outside the 32-bit int range, such as `'3000000000'`, throw the overflow message.
        if (!ok || n < INT_MIN || n > INT_MAX)
            throw SqlError(QStringLiteral("The conversion of the varchar value '%1' overflowed an "
                                          "int column.")
                               .arg(value.toString()));
        return n;
    }
    // Float and money take decimals and exponents, so `'1.5e3'` gives 1500 and `'.5'` gives 0.5,
    // while `'1,5'` throws the money or float message.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    bool ok = number.match(text).hasMatch();
    const double d = ok ? text.toDouble(&ok) : 0.0;
    if (!ok) {
        if (kind == ColumnKind::Money)
            throw SqlError(
                QStringLiteral("Cannot convert a char value to money. The char value has "
                               "incorrect syntax."));
        throw SqlError(QStringLiteral("Error converting data type varchar to float."));
    }
    return d;
}

QString serverMessage(const QString &engineMessage)
{
    // The table part is greedy and the column part holds no ':', so `mssql_len:#t:Name` gives
    // table `#t` and column `Name`.
    static const QRegularExpression length(
        QStringLiteral("CHECK constraint failed: mssql_len:(.*):([^:]*)$"));
    const auto m = length.match(engineMessage);
    if (m.hasMatch())
        return QStringLiteral(
                   "String or binary data would be truncated in table '%1', column '%2'.")
            .arg(m.captured(1), m.captured(2));
    static const QRegularExpression notNull(
        QStringLiteral("NOT NULL constraint failed: (.*)\\.(.*)$"));
    // The column is taken after the last '.', and the table is everything before it.
    const auto n = notNull.match(engineMessage);
    if (n.hasMatch())
        return QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column "
                              "does not allow nulls. INSERT fails.")
            .arg(n.captured(2), n.captured(1));
    // What the engine cannot parse or does not know, in the program's words.
    static const QRegularExpression function(QStringLiteral("^no such function: (.*)$"));
    const auto f = function.match(engineMessage);
    if (f.hasMatch())
        return QStringLiteral("The function %1 is not known on the embedded engine.")
            .arg(f.captured(1));
    static const QRegularExpression syntax(QStringLiteral("^near \"(.*)\": syntax error$"));
    const auto s = syntax.match(engineMessage);
    if (s.hasMatch())
        return QStringLiteral("Incorrect syntax near '%1'.").arg(s.captured(1));
    // Any other message from the engine is returned unchanged.
    return engineMessage;
}

} // namespace sqlsrv
