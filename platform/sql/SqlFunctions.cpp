/*
 * Registers scalar functions on an SQLite connection so that SQL Server expressions give the
 * server's results and messages there: LIKE with bracket classes and trailing blanks ignored,
 * arithmetic and comparison with the server's type conversions, CAST and CONVERT to numbers and
 * texts, SUBSTRING, UPPER, LOWER, REPLACE, FORMAT and datetime conversion. Each function reads the
 * engine's values, returns NULL for a NULL argument in most cases, and reports a failure through
 * sqlite3_result_error with the server's wording. A LIKE pattern is parsed into items once and
 * kept as auxdata while it stays the same. FORMAT and clientFloatText share the decimalDigits
 * helper, and FORMAT alone uses roundDecimal and assemble to build its digit strings.
 * registerFunctions installs all of them and must run on a connection before its statements use
 * the mssql_ names.
 */
#include "platform/sql/SqlFunctions.h"

#include "platform/sql/MssqlCollation.h"

#include <QDate>
#include <QRegularExpression>
#include <QVector>
#include <climits>
#include <cstring>
#include <cmath>
#include <sqlite3.h>
#include <vector>

namespace sqlsrv
{

namespace
{

// ---- LIKE ---------------------------------------------------------------

struct PatternItem {
    // Many is '%', One is '_', Char a single folded character held in ch, and Class a bracket set
    // of folded ranges that is inverted when negated.
    enum Kind { Many, One, Char, Class } kind = Char;
    char32_t ch = 0;
    bool negated = false;
    // Each pair is an inclusive range; a single member is stored as a pair of equal bounds.
    QVector<QPair<char32_t, char32_t>> ranges;
};

// Pattern and text are both case folded, which is what makes the match ignore case; ASCII letters
// fold to lower case.
char32_t fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

// Turns the pattern's code points into items. An escape character takes the next character
// literally, even '%', '_' or '['; as the pattern's last character it is read as itself. A run of
// '%' collapses into one Many item, which keeps the retries in matchItems short.
QVector<PatternItem> parsePattern(const QVector<char32_t> &p, char32_t escape, bool hasEscape)
{
    QVector<PatternItem> items;
    const int n = p.size();
    for (int i = 0; i < n; ++i) {
        const char32_t c = p[i];
        PatternItem item;
        item.kind = PatternItem::Char;
        if (hasEscape && c == escape && i + 1 < n) {
            item.ch = fold(p[++i]);
        } else if (c == U'%') {
            if (!items.isEmpty() && items.last().kind == PatternItem::Many)
                continue;
            item.kind = PatternItem::Many;
        } else if (c == U'_') {
            item.kind = PatternItem::One;
        } else if (c == U'[') {
            // The closing bracket must come at least one character after '[', so in "[]a]" the
            // first ']' is a member; with no closing bracket the '[' is kept as a plain character.
            int close = -1;
            for (int j = i + 1; j < n; ++j) {
                if (p[j] == U']' && j > i + 1) {
                    close = j;
                    break;
                }
            }
            if (close < 0) {
                item.ch = c;
            } else {
                item.kind = PatternItem::Class;
                int j = i + 1;
                // '^' negates only when a member follows it, so "[^]" is the single member '^'.
                if (p[j] == U'^' && j + 1 < close) {
                    item.negated = true;
                    ++j;
                }
                while (j < close) {
                    const char32_t lo = fold(p[j]);
                    // "a-z" becomes one range; a '-' with nothing after it before ']' is an
                    // ordinary member, as in "[a-]".
                    if (j + 2 < close && p[j + 1] == U'-') {
                        item.ranges.append({lo, fold(p[j + 2])});
                        j += 3;
                    } else {
                        item.ranges.append({lo, lo});
                        ++j;
                    }
                }
                // The loop's increment then steps past the ']'.
                i = close;
            }
        } else {
            item.ch = fold(c);
        }
        items.append(item);
    }
    return items;
}

// Many is handled by matchItems before it asks, so reaching that case returns false.
bool itemMatches(const PatternItem &item, char32_t c)
{
    switch (item.kind) {
    case PatternItem::One:
        return true;
    case PatternItem::Char:
        return item.ch == c;
    case PatternItem::Class: {
        bool in = false;
        for (const auto &r : item.ranges)
            in = in || (c >= r.first && c <= r.second);
        return in != item.negated;
    }
    case PatternItem::Many:
        break;
    }
    return false;
}

void foldInto(const QString &s, std::vector<char32_t> &out)
{
    // Cleared first so a reused buffer holds only this text.
    out.clear();
    for (char32_t c : s.toUcs4())
        out.push_back(fold(c));
}

// The folded code points of a UTF-8 text; plain ASCII, the usual case, needs
// no conversion.
void foldUtf8Into(const unsigned char *s, int n, std::vector<char32_t> &out)
{
    out.clear();
    for (int i = 0; i < n; ++i) {
        // At the first non-ASCII byte the work so far is dropped and the whole text is decoded and
        // folded by Qt instead; below that, folding is just lowering A to Z.
        if (s[i] >= 0x80) {
            foldInto(QString::fromUtf8(reinterpret_cast<const char *>(s), n), out);
            return;
        }
        const unsigned char c = s[i];
        out.push_back(c >= 'A' && c <= 'Z' ? char32_t(c + ('a' - 'A')) : char32_t(c));
    }
}

// '%' runs against single-character items: on a mismatch the last '%' takes
// one more character, which finds a match whenever one exists.
bool matchItems(const QVector<PatternItem> &items, const std::vector<char32_t> &s)
{
    const int m = items.size();
    const int n = int(s.size());
    // p walks the items and j the text; star is the last '%' met and starAt where its match began.
    // Example: 'a%c' against "abbc": 'a' matches, '%' is noted at j=1, 'c' fails on 'b' twice,
    // each time '%' takes one more character, then 'c' meets the last character and both are used
    // up.
    int p = 0, j = 0, star = -1, starAt = 0;
    while (j < n) {
        if (p < m && items[p].kind == PatternItem::Many) {
            star = p++;
            starAt = j;
        } else if (p < m && itemMatches(items[p], s[size_t(j)])) {
            ++p;
            ++j;
        } else if (star >= 0) {
            p = star + 1;
            j = ++starAt;
        } else {
            return false;
        }
    }
    // With the text used up only '%' items may remain, since each can match nothing.
    while (p < m && items[p].kind == PatternItem::Many)
        ++p;
    return p == m;
}

// The server ignores the blanks at the end of the text matched: 'abc  ' is
// LIKE 'abc', and LIKE 'abc ' too. `s` may be shortened.
bool matchPadded(const QVector<PatternItem> &items, std::vector<char32_t> &s)
{
    // The exact match is tried first, because a pattern may itself ask for the trailing blanks.
    if (matchItems(items, s))
        return true;
    size_t kept = s.size();
    while (kept > 0 && s[kept - 1] == U' ')
        --kept;
    if (kept == s.size())
        return false;
    // Blanks at the pattern's end are counted so that as many of the text's blanks are kept: 'abc
    // ' against 'abc ' keeps one blank, giving 'abc ', which matches.
    size_t patternBlanks = 0;
    for (int k = items.size() - 1;
         k >= 0 && items[k].kind == PatternItem::Char && items[k].ch == U' '; --k)
        ++patternBlanks;
    s.resize(kept + qMin(patternBlanks, s.size() - kept));
    return matchItems(items, s);
}

// The escape is QChar() when the statement gave none, which turns escaping off.
QVector<PatternItem> parsePatternText(const QString &pattern, QChar escape)
{
    QVector<char32_t> p;
    for (uint c : pattern.toUcs4())
        p.append(char32_t(c));
    return parsePattern(p, escape.unicode(), !escape.isNull());
}

// A statement's pattern is parsed once and kept with its argument.
struct CachedPattern {
    // Kept as the auxdata of the pattern argument; the escape is stored so that a call with
    // another escape character parses again.
    QVector<PatternItem> items;
    QChar escape;
};

// ---- numbers ------------------------------------------------------------

// The fifteen significant digits of |v| and the position of the decimal
// point: |v| = 0.d1d2d3... * 10^point.
void decimalDigits(double v, QString &digits, int &point)
{
    // The 'e' form with 14 decimals has exactly fifteen significant digits: 123.456 gives
    // "1.23456000000000e+02", so digits is "123456000000000" and point is 3.
    const QString e = QString::number(std::fabs(v), 'e', 14); // d.dddddddddddddde+xx
    const int ePos = e.indexOf(u'e');
    digits = e.left(1) + e.mid(2, ePos - 2);
    point = e.mid(ePos + 1).toInt() + 1;
}

// Rounds 0.digits * 10^point to `decimals` places, half away from zero, and
// returns the whole part and the fraction as digit strings.
void roundDecimal(QString digits, int point, int decimals, QString &whole, QString &fraction)
{
    // keep is the count of digits left of the cut. Example: digits "123456000000000", point 3,
    // decimals 2: keep is 5, the sixth digit 6 rounds up, "12345" becomes "12346", whole "123",
    // fraction "46".
    const int keep = point + decimals;
    // A negative keep means the value lies wholly below the last place kept, so it rounds to zero.
    if (keep < 0) {
        whole = QStringLiteral("0");
        fraction = QString(decimals, u'0');
        return;
    }
    bool up = keep < digits.size() && digits[keep] >= u'5';
    digits = digits.left(keep);
    while (digits.size() < keep)
        digits += u'0';
    if (up) {
        // The carry runs left through nines; when it passes the first digit, as for "999", a
        // leading 1 is added, giving "1000".
        int i = digits.size() - 1;
        while (i >= 0) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(u'1');
            ++point;
        }
    }
    // For a value below one wholeLen is zero or less: the whole part becomes "0" and the fraction
    // is padded with leading zeros to `decimals` digits.
    const int wholeLen = digits.size() - decimals;
    whole = wholeLen > 0 ? digits.left(wholeLen) : QString();
    fraction = digits.mid(qMax(0, wholeLen));
    while (fraction.size() < decimals)
        fraction.prepend(u'0');
    // Leading zeros are removed, but one digit always remains.
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
}

QString groupThousands(const QString &whole)
{
    QString out;
    const int n = whole.size();
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit that starts a group of three counted from the right:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += whole[i];
    }
    return out;
}

bool parseFormat(const QString &format, QChar &letter, int &precision)
{
    // One letter N, F or D in either case and up to two digits: "N2" gives N and 2, "f" gives F
    // and -1 for no precision; any other format fails.
    static const QRegularExpression re(QStringLiteral("^([NnFfDd])(\\d{0,2})$"));
    const auto m = re.match(format.trimmed());
    if (!m.hasMatch())
        return false;
    letter = m.captured(1).at(0).toUpper();
    precision = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
    return true;
}

QString assemble(bool negative, const QString &whole, const QString &fraction, bool grouped)
{
    QString out = grouped ? groupThousands(whole) : whole;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    // Runs once a row: a plain scan, no pattern to build each time.
    auto allZero = [](const QString &digits) {
        for (const QChar c : digits)
            if (c >= u'1' && c <= u'9')
                return false;
        return true;
    };
    // A value that rounded to all zeros is written without a minus, so -0.001 in "N2" gives
    // "0.00", not "-0.00".
    const bool zero = allZero(whole) && allZero(fraction);
    if (negative && !zero)
        out.prepend(u'-');
    return out;
}

// ---- registered functions -------------------------------------------------

QString valueText(sqlite3_value *v)
{
    // Integers in decimal, floats through serverFloatText, each blob byte as one Latin-1
    // character, and anything else as the engine's UTF-8 text.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return serverFloatText(sqlite3_value_double(v));
    case SQLITE_BLOB:
        return QString::fromLatin1(static_cast<const char *>(sqlite3_value_blob(v)),
                                   sqlite3_value_bytes(v));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    }
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because utf8 is freed on
    // return.
    sqlite3_result_text(ctx, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context *ctx, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), utf8.size());
}

// The engine calls like(pattern, text[, escape]) for text LIKE pattern, so argv[0] is the pattern
// and argv[1] the text searched; any NULL argument gives NULL.
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    QChar escape;
    // The escape must be exactly one character; an empty or longer one fails with the server's
    // message.
    if (argc == 3) {
        const QString e = valueText(argv[2]);
        if (e.size() != 1) {
            resultError(ctx,
                        QStringLiteral("The invalid escape character \"%1\" was specified in a "
                                       "LIKE predicate.")
                            .arg(e));
            return;
        }
        escape = e.at(0);
    }
    // The engine keeps auxdata only while argument 0 stays the same between rows, so a constant
    // pattern is parsed once per statement and a changing one again for each row.
    auto *cached = static_cast<CachedPattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!cached || cached->escape != escape) {
        cached = new CachedPattern{parsePatternText(valueText(argv[0]), escape), escape};
        sqlite3_set_auxdata(ctx, 0, cached,
                            [](void *p) { delete static_cast<CachedPattern *>(p); });
        // The engine may drop it at once; it stays valid for this call only then.
        cached = static_cast<CachedPattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!cached) {
            const CachedPattern once{parsePatternText(valueText(argv[0]), escape), escape};
            // thread_local buffers keep their storage between calls without sharing it across
            // threads.
            thread_local std::vector<char32_t> folded;
            foldInto(valueText(argv[1]), folded);
            sqlite3_result_int(ctx, matchPadded(once.items, folded) ? 1 : 0);
            return;
        }
    }
    thread_local std::vector<char32_t> folded;
    // A text value takes the ASCII fast path on its raw bytes; numbers and blobs go through
    // valueText first.
    if (sqlite3_value_type(argv[1]) == SQLITE_TEXT)
        foldUtf8Into(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]), folded);
    else
        foldInto(valueText(argv[1]), folded);
    sqlite3_result_int(ctx, matchPadded(cached->items, folded) ? 1 : 0);
}

void concatFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The count is checked at run time because the function is registered as variadic.
    if (argc < 2) {
        resultError(ctx, QStringLiteral("The concat function requires 2 to 254 arguments."));
        return;
    }
    QString out;
    for (int i = 0; i < argc; ++i) {
        // A NULL argument adds nothing instead of making the result NULL.
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            out += valueText(argv[i]);
    }
    resultText(ctx, out);
}

void datetimeFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The style is only checked here; convertDateTime reads the same forms whatever the style.
    const int style = sqlite3_value_int(argv[1]);
    static const QVector<int> known{0, 23, 100, 111, 112, 120, 121, 126};
    if (!known.contains(style)) {
        resultError(ctx, QStringLiteral("%1 is not a valid style number when converting from "
                                        "character string to datetime.")
                             .arg(style));
        return;
    }
    const auto converted = convertDateTime(valueText(argv[0]), style);
    if (!converted) {
        resultError(ctx, QStringLiteral("Conversion failed when converting date and/or time "
                                        "from character string."));
        return;
    }
    resultText(ctx, *converted);
}

void formatFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString format = valueText(argv[1]);
    // Texts and blobs are refused as the first argument.
    std::optional<QString> out;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
        out = formatInteger(sqlite3_value_int64(argv[0]), format);
        break;
    case SQLITE_FLOAT:
        out = formatNumber(sqlite3_value_double(argv[0]), format);
        break;
    default:
        resultError(ctx, QStringLiteral("Argument data type nvarchar is invalid for argument 1 "
                                        "of format function."));
        return;
    }
    if (!out) {
        resultError(ctx, QStringLiteral("The format '%1' is not supported here.").arg(format));
        return;
    }
    // formatNumber and formatInteger return a null QString where FORMAT yields NULL (D on a float,
    // or an infinite or NaN value), which differs from an empty text.
    if (out->isNull())
        sqlite3_result_null(ctx);
    else
        resultText(ctx, *out);
}

bool isNumeric(int type)
{
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// A text met by a number is converted to the number's type, as SQL Server's
// type precedence says (int and float both rank above every text type): the
// integer, or nullopt with the server's message in `error`.
std::optional<qint64> textToInt(const QString &text, QString &error)
{
    // An empty or blank text converts to 0.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    // Signs and digits only: '12a' or '1.5' fails with the conversion message, which quotes the
    // untrimmed text.
    if (!integer.match(t).hasMatch()) {
        error = QStringLiteral("Conversion failed when converting the varchar value '%1' to data "
                               "type int.")
                    .arg(text);
        return std::nullopt;
    }
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // toLongLong fails beyond qint64 and the range check holds the result to int: '3000000000'
    // gives the overflow message.
    if (!ok || n < INT_MIN || n > INT_MAX) {
        error = QStringLiteral("The conversion of the varchar value '%1' overflowed an int column.")
                    .arg(text);
        return std::nullopt;
    }
    return n;
}

std::optional<double> textToFloat(const QString &text, QString &error)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    // Accepts forms such as '1', '-.5', '2.' and '1e3'; 'inf' or '0x10' fail the pattern and give
    // the conversion message.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    bool ok = number.match(t).hasMatch();
    const double d = ok ? t.toDouble(&ok) : 0.0;
    if (!ok) {
        error = QStringLiteral("Error converting data type varchar to float.");
        return std::nullopt;
    }
    return d;
}

enum class Arithmetic { Add, Subtract, Multiply, Divide, Modulo };

// SQL Server's arithmetic on values whose types are known only in the row:
// numbers add, multiply and divide as the server's types do (whole numbers
// stay whole, a division by zero fails), two texts join (and take no other
// operator), and a text meeting a number is converted to that number's type
// or fails.
void arithmeticFunction(sqlite3_context *ctx, sqlite3_value **argv, Arithmetic op)
{
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!isNumeric(ta) && !isNumeric(tb)) {
        static const char *const names[] = {"add", "subtract", "multiply", "divide", "modulo"};
        if (op == Arithmetic::Add)
            resultText(ctx, valueText(argv[0]) + valueText(argv[1]));
        else
            resultError(ctx, QStringLiteral("Operand data type varchar is invalid for %1 operator.")
                                 .arg(QLatin1String(names[int(op)])));
        return;
    }
    double da = 0, db = 0;
    qint64 ia = 0, ib = 0;
    // integer holds when neither operand is a float, and a text operand then converts as an int.
    // Example: 7 / 2 gives 3, '7' / 2 gives 3, 7 / 2.0 gives 3.5, and '1' + 2.5 gives 3.5 with the
    // text read as a float.
    const bool integer =
        (ta == SQLITE_INTEGER || !isNumeric(ta)) && (tb == SQLITE_INTEGER || !isNumeric(tb));
    for (int k = 0; k < 2; ++k) {
        sqlite3_value *v = argv[k];
        qint64 &iv = k == 0 ? ia : ib;
        double &dv = k == 0 ? da : db;
        // A numeric operand fills both forms, so either branch below can read it.
        if (isNumeric(sqlite3_value_type(v))) {
            iv = sqlite3_value_int64(v);
            dv = sqlite3_value_double(v);
            continue;
        }
        QString error;
        if (integer) {
            const auto n = textToInt(valueText(v), error);
            // A failed conversion leaves 0 here, but the error textToInt set returns before the
            // value is used.
            iv = n.value_or(0);
            dv = double(iv);
        } else {
            dv = textToFloat(valueText(v), error).value_or(0.0);
        }
        if (!error.isEmpty()) {
            resultError(ctx, error);
            return;
        }
    }
    // Zero is checked in the type the operation uses, so a float division by 0.0 fails as well
    // instead of giving infinity.
    if ((op == Arithmetic::Divide || op == Arithmetic::Modulo) && (integer ? ib == 0 : db == 0)) {
        resultError(ctx, QStringLiteral("Divide by zero error encountered."));
        return;
    }
    if (!integer) {
        switch (op) {
        case Arithmetic::Add:
            sqlite3_result_double(ctx, da + db);
            break;
        case Arithmetic::Subtract:
            sqlite3_result_double(ctx, da - db);
            break;
        case Arithmetic::Multiply:
            sqlite3_result_double(ctx, da * db);
            break;
        case Arithmetic::Divide:
            sqlite3_result_double(ctx, da / db);
            break;
        case Arithmetic::Modulo:
            sqlite3_result_double(ctx, std::fmod(da, db));
            break;
        }
        return;
    }
    qint64 result = 0;
    bool overflow = false;
    switch (op) {
    case Arithmetic::Add:
        overflow = __builtin_add_overflow(ia, ib, &result);
        break;
    case Arithmetic::Subtract:
        overflow = __builtin_sub_overflow(ia, ib, &result);
        break;
    case Arithmetic::Multiply:
        overflow = __builtin_mul_overflow(ia, ib, &result);
        break;
    case Arithmetic::Divide:
        // The one quotient that does not fit in qint64 is LLONG_MIN / -1.
        overflow = ia == LLONG_MIN && ib == -1;
        result = overflow ? 0 : ia / ib; // toward zero, as the server divides
        break;
    case Arithmetic::Modulo:
        // Anything modulo -1 is 0; answering directly keeps LLONG_MIN % -1 from being evaluated,
        // since it would overflow.
        result = ib == -1 ? 0 : ia % ib;
        break;
    }
    if (overflow)
        resultError(ctx, QStringLiteral("Arithmetic overflow error converting expression to data "
                                        "type bigint."));
    else
        sqlite3_result_int64(ctx, result);
}

// Binds the operator at compile time so each mssql_ arithmetic name gets a plain function pointer
// of the shape sqlite3_create_function takes.
template <Arithmetic op>
void arithmetic(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    arithmeticFunction(ctx, argv, op);
}

// The server's comparison of two values of any kind: texts under the
// collation (case folded, trailing blanks ignored), numbers by value, and a
// text meeting a number converted to that number's type first. nullopt for a
// NULL, and for a text that does not convert (with the server's message in
// `error`).
std::optional<int> compareValues(sqlite3_value *a, sqlite3_value *b, QString &error)
{
    const int ta = sqlite3_value_type(a);
    const int tb = sqlite3_value_type(b);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL)
        return std::nullopt;
    // sign gives -1, 0 or 1 for any pair of one comparable type.
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (isNumeric(ta) && isNumeric(tb)) {
        if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER)
            return sign(sqlite3_value_int64(a), sqlite3_value_int64(b));
        return sign(sqlite3_value_double(a), sqlite3_value_double(b));
    }
    if (isNumeric(ta) || isNumeric(tb)) {
        sqlite3_value *number = isNumeric(ta) ? a : b;
        sqlite3_value *text = isNumeric(ta) ? b : a;
        // order flips the result when the number is the left operand, so the answer still compares
        // a with b. Example: a = '10', b = 9: the number is b, sign(9, 10) is -1, times -1 gives
        // 1, so '10' is greater than 9.
        const int order = isNumeric(ta) ? 1 : -1;
        if (sqlite3_value_type(number) == SQLITE_INTEGER) {
            const auto n = textToInt(valueText(text), error);
            if (!n)
                return std::nullopt;
            return order * sign(sqlite3_value_int64(number), *n);
        }
        const auto d = textToFloat(valueText(text), error);
        if (!d)
            return std::nullopt;
        return order * sign(sqlite3_value_double(number), *d);
    }
    // A blob against a blob or a text compares bytes up to the shorter length, and then the
    // shorter value is the smaller.
    if (ta == SQLITE_BLOB || tb == SQLITE_BLOB) {
        const int na = sqlite3_value_bytes(a), nb = sqlite3_value_bytes(b);
        const int c = std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), size_t(qMin(na, nb)));
        return c != 0 ? sign(c, 0) : sign(na, nb);
    }
    // Two texts go to compareText as UTF-8 bytes with their lengths.
    const auto *sa = reinterpret_cast<const char *>(sqlite3_value_text(a));
    const int na = sqlite3_value_bytes(a);
    const auto *sb = reinterpret_cast<const char *>(sqlite3_value_text(b));
    return compareText(sa, na, sb, sqlite3_value_bytes(b));
}

// mssql_cmp(a, b): -1, 0 or 1, NULL when either is NULL.
void compareFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QString error;
    const auto c = compareValues(argv[0], argv[1], error);
    // An error takes precedence; without one, nullopt means a NULL operand.
    if (!error.isEmpty())
        resultError(ctx, error);
    else if (c)
        sqlite3_result_int(ctx, *c);
    else
        sqlite3_result_null(ctx);
}

// mssql_in(x, a, b, ...): x IN (a, b, ...) under the server's comparison;
// every value of the list is converted, as the server converts them all.
void inFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // A match decides over an unknown: 1 IN (NULL, 1) is 1, 1 IN (NULL, 2) is NULL, and with
    // neither a NULL nor an equal value the result is 0.
    bool found = false, unknown = false;
    for (int i = 1; i < argc; ++i) {
        QString error;
        const auto c = compareValues(argv[0], argv[i], error);
        // A conversion failure anywhere in the list fails the whole call, even after a match.
        if (!error.isEmpty()) {
            resultError(ctx, error);
            return;
        }
        found = found || (c && *c == 0);
        unknown = unknown || !c;
    }
    if (found)
        sqlite3_result_int(ctx, 1);
    else if (unknown)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, 0);
}

// mssql_between(x, a, b): x >= a AND x <= b under the server's comparison.
void betweenFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QString error;
    const auto low = compareValues(argv[0], argv[1], error);
    // When the lower comparison already failed, the upper is skipped so the first message is kept.
    const auto high = error.isEmpty() ? compareValues(argv[0], argv[2], error) : std::nullopt;
    if (!error.isEmpty())
        resultError(ctx, error);
    else if ((low && *low < 0) || (high && *high > 0))
        sqlite3_result_int(ctx, 0);
    else if (!low || !high)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int(ctx, 1);
}

// REPLACE under the collation: the text searched for is found whatever its case.
void replaceFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    for (int i = 0; i < 3; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    QString text = valueText(argv[0]);
    const QString find = valueText(argv[1]);
    // An empty search text leaves the text as it is.
    if (!find.isEmpty())
        text.replace(find, valueText(argv[2]), Qt::CaseInsensitive);
    resultText(ctx, text);
}

// A whole-number argument of a function, as the server converts it.
std::optional<qint64> wholeArgument(sqlite3_value *v, QString &error)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    case SQLITE_FLOAT:
        // A float argument is truncated toward zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(sqlite3_value_double(v));
    default:
        return textToInt(valueText(v), error);
    }
}

// SUBSTRING(text, start, length): the characters from position `start`
// (the first is 1) for `length` positions; positions before the first are
// empty, so SUBSTRING('abcdef', -1, 3) is 'a'.
void substringFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // substring is also registered with two arguments, so such a call arrives here and gets the
    // server's message.
    if (argc != 3) {
        resultError(ctx, QStringLiteral("The substring function requires 3 argument(s)."));
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const int type = sqlite3_value_type(argv[0]);
    // A number is refused as the text argument, named by the server's type for it.
    if (isNumeric(type)) {
        resultError(ctx, QStringLiteral("Argument data type %1 is invalid for argument 1 of "
                                        "substring function.")
                             .arg(type == SQLITE_INTEGER ? QStringLiteral("int")
                                                         : QStringLiteral("float")));
        return;
    }
    QString error;
    const auto start = wholeArgument(argv[1], error);
    // length is read only when start converted, so error holds the first failure.
    const auto length = start ? wholeArgument(argv[2], error) : std::nullopt;
    if (!start || !length) {
        resultError(ctx, error);
        return;
    }
    if (*length < 0) {
        resultError(ctx,
                    QStringLiteral("Invalid length parameter passed to the substring function."));
        return;
    }
    // Works in 0-based positions: from is where copying begins and count how many units are taken.
    // Example with size 6: start 3, length 10 gives first 3, end 13, from 2 and count min(13, 7) -
    // 3 = 4, that is "cdef"; start -1, length 3 gives end 2 and count 1.
    const auto range = [&](qint64 size, qint64 &from, qint64 &count) {
        const qint64 first = qMax<qint64>(*start, 1);
        // end is capped at LLONG_MAX so a huge length cannot overflow the sum.
        const qint64 end = *start > LLONG_MAX - *length ? LLONG_MAX : *start + *length; // past the last
        from = first - 1;
        count = qMax<qint64>(0, qMin(end, size + 1) - first);
        if (from > size)
            count = 0;
    };
    qint64 from = 0, count = 0;
    // A blob is cut by bytes; a text below is cut by the UTF-16 units of its QString.
    if (type == SQLITE_BLOB) {
        const int size = sqlite3_value_bytes(argv[0]);
        range(size, from, count);
        sqlite3_result_blob(ctx, static_cast<const char *>(sqlite3_value_blob(argv[0])) + from,
                            int(count), SQLITE_TRANSIENT);
        return;
    }
    const QString text = valueText(argv[0]);
    range(text.size(), from, count);
    resultText(ctx, text.mid(from, count));
}

// CAST(x AS int) and the other number types: a text must be a number of
// that type, a float loses its fraction, and a value beyond the type's range
// overflows, as on the server.
void numberFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int kind = sqlite3_value_type(argv[0]);
    if (kind == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The target type's name arrives as the second argument; any name other than float, real,
    // bigint, smallint or tinyint gets the int range.
    const QString type = valueText(argv[1]).toLower();
    const bool real = type == QLatin1String("float") || type == QLatin1String("real");
    if (kind == SQLITE_BLOB) {
        resultError(ctx, QStringLiteral("Explicit conversion from data type varbinary to %1 is not "
                                        "allowed.")
                             .arg(type));
        return;
    }
    // float and real take no range check; only a text needs converting.
    if (real) {
        if (kind == SQLITE_TEXT) {
            QString error;
            const auto d = textToFloat(valueText(argv[0]), error);
            if (!d) {
                resultError(ctx, error);
                return;
            }
            sqlite3_result_double(ctx, *d);
        } else {
            sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        }
        return;
    }
    qint64 low = INT_MIN, high = INT_MAX;
    if (type == QLatin1String("bigint")) {
        low = LLONG_MIN;
        high = LLONG_MAX;
    } else if (type == QLatin1String("smallint")) {
        low = -32768;
        high = 32767;
    } else if (type == QLatin1String("tinyint")) {
        low = 0;
        high = 255;
    }
    qint64 value = 0;
    bool overflow = false;
    if (kind == SQLITE_INTEGER) {
        value = sqlite3_value_int64(argv[0]);
    } else if (kind == SQLITE_FLOAT) {
        // The fraction is dropped toward zero; the check keeps the cast within qint64, and a NaN
        // fails it since every comparison with NaN is false.
        const double d = std::trunc(sqlite3_value_double(argv[0]));
        overflow = !(d >= -9.2233720368547758e18 && d < 9.2233720368547758e18);
        value = overflow ? 0 : qint64(d);
    } else {
        const QString text = valueText(argv[0]);
        const QString trimmed = text.trimmed();
        static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
        // An empty text converts to 0; any other text must be an optionally signed integer, so
        // '1.5' AS int fails rather than being truncated.
        if (!trimmed.isEmpty() && !integer.match(trimmed).hasMatch()) {
            resultError(ctx, QStringLiteral("Conversion failed when converting the varchar value "
                                            "'%1' to data type %2.")
                                 .arg(text, type));
            return;
        }
        bool ok = true;
        value = trimmed.isEmpty() ? 0 : trimmed.toLongLong(&ok);
        // A text out of range gives the varchar overflow message, while a number out of range
        // reaches the arithmetic overflow message below. Example: both '300' and 300 AS tinyint
        // fail, each with its own message.
        if (!ok || value < low || value > high) {
            resultError(ctx, QStringLiteral("The conversion of the varchar value '%1' overflowed an "
                                            "%2 column.")
                                 .arg(text, type));
            return;
        }
    }
    if (overflow || value < low || value > high) {
        resultError(ctx, QStringLiteral("Arithmetic overflow error converting expression to data "
                                        "type %1.")
                             .arg(type));
        return;
    }
    sqlite3_result_int64(ctx, value);
}

// The count of TOP (n), which the server refuses below zero.
void topFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QString error;
    std::optional<qint64> n;
    const int type = sqlite3_value_type(argv[0]);
    // Floats and blobs never reach the conversion, so TOP (2.5) fails with the integer message.
    if (type == SQLITE_INTEGER || type == SQLITE_TEXT)
        n = wholeArgument(argv[0], error);
    if (!n) {
        resultError(ctx, QStringLiteral("The number of rows provided for a TOP or FETCH clauses "
                                        "row count parameter must be an integer."));
        return;
    }
    if (*n < 0) {
        resultError(ctx, QStringLiteral("A TOP N or FETCH rows count value may not be negative."));
        return;
    }
    sqlite3_result_int64(ctx, *n);
}

// UPPER and LOWER one character at a time, as the server maps case: every
// letter of Unicode, not only A to Z, and a character never becomes two
// ('ß' stays 'ß').
void caseFunction(sqlite3_context *ctx, sqlite3_value **argv, bool upper)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (type == SQLITE_TEXT) {
        const auto *s = sqlite3_value_text(argv[0]);
        const int n = sqlite3_value_bytes(argv[0]);
        // A text that is all ASCII is mapped byte by byte without decoding.
        bool ascii = true;
        for (int i = 0; i < n && ascii; ++i)
            ascii = s[i] < 0x80;
        if (ascii) {
            QByteArray out(reinterpret_cast<const char *>(s), n);
            for (char &c : out) {
                if (upper && c >= 'a' && c <= 'z')
                    c = char(c - ('a' - 'A'));
                else if (!upper && c >= 'A' && c <= 'Z')
                    c = char(c + ('a' - 'A'));
            }
            sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
            return;
        }
    }
    // Each code point maps to exactly one code point, so a character whose full mapping is longer
    // keeps a single form.
    QList<uint> points = valueText(argv[0]).toUcs4();
    for (uint &c : points)
        c = upper ? QChar::toUpper(c) : QChar::toLower(c);
    resultText(ctx, QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()),
                                      points.size()));
}

void upperFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    caseFunction(ctx, argv, true);
}

void lowerFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    caseFunction(ctx, argv, false);
}

// CAST(x AS type(length)): a text is cut to the length (CHAR and NCHAR padded
// to it); a number that does not fit is an overflow, except that a whole
// number within int becomes "*" in CHAR and VARCHAR, as on the server.
void textFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int kind = sqlite3_value_type(argv[0]);
    if (kind == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString text = valueText(argv[0]);
    // A negative length cuts nothing and pads nothing.
    const int length = sqlite3_value_int(argv[1]);
    const QString type = valueText(argv[2]).toLower();
    // CONVERT's style changes only how a float or a date is written; dates
    // are texts here, and a float's other styles are not known.
    if (argc > 3 && kind == SQLITE_FLOAT && sqlite3_value_int(argv[3]) != 0) {
        resultError(ctx, QStringLiteral("CONVERT of a float with style %1 is not known on the "
                                        "embedded engine.")
                             .arg(sqlite3_value_int(argv[3])));
        return;
    }
    // Example: CAST(12345 AS char(3)) gives '*', CAST(12345 AS nchar(3)) fails with an overflow,
    // and CAST(1.5 AS varchar(2)) fails because its text "1.5" has three characters.
    if (length >= 0 && text.size() > length) {
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) {
            const qint64 v = sqlite3_value_int64(argv[0]);
            if (kind == SQLITE_INTEGER && !type.startsWith(u'n') && v >= INT_MIN && v <= INT_MAX) {
                resultText(ctx, QStringLiteral("*"));
            } else {
                resultError(ctx, QStringLiteral("Arithmetic overflow error converting expression "
                                                "to data type %1.")
                                     .arg(type));
            }
            return;
        }
        text.truncate(length);
    }
    // Only char and nchar are padded: CAST('ab' AS char(4)) gives 'ab  '.
    if (length > 0 && (type == QLatin1String("char") || type == QLatin1String("nchar")))
        text = text.leftJustified(length, u' ');
    resultText(ctx, text);
}

} // namespace

// Unlike likeFunction, nothing is kept between calls: the pattern is parsed each time.
bool likeMatch(const QString &pattern, const QString &value, QChar escape)
{
    std::vector<char32_t> folded;
    foldInto(value, folded);
    return matchPadded(parsePatternText(pattern, escape), folded);
}

// The style parameter is unnamed and unused, so each accepted form converts the same way.
std::optional<QString> convertDateTime(const QString &text, int)
{
    const QString t = text.trimmed();
    // An empty or blank text gives the zero date.
    if (t.isEmpty())
        return QStringLiteral("1900-01-01 00:00:00.000");
    // A date is a four-digit year, month and day joined by one separator used twice (the \2
    // backreference) or eight digits; a time is hours and minutes with optional seconds, up to
    // three fraction digits and AM or PM; either part may stand alone.
    static const QRegularExpression re(QStringLiteral(
        "^(?:(\\d{4})([/.-])(\\d{1,2})\\2(\\d{1,2})|(\\d{4})(\\d{2})(\\d{2}))?"
        "(?:(?:^|[ "
        "T]+)(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.:](\\d{1,3}))?)?\\s*([AaPp][Mm])?)?$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // A missing date part keeps 1900-01-01, so '13:05' becomes "1900-01-01 13:05:00.000".
    int year = 1900, month = 1, day = 1;
    if (!m.captured(1).isEmpty()) {
        year = m.captured(1).toInt();
        month = m.captured(3).toInt();
        day = m.captured(4).toInt();
    } else if (!m.captured(5).isEmpty()) {
        year = m.captured(5).toInt();
        month = m.captured(6).toInt();
        day = m.captured(7).toInt();
    }
    // Years before 1753 are refused, as is any day the month does not have.
    if (year < 1753 || !QDate::isValid(year, month, day))
        return std::nullopt;
    int hour = m.captured(8).toInt();
    const int minute = m.captured(9).toInt();
    const int second = m.captured(10).toInt();
    QString fraction = m.captured(11);
    const QString ampm = m.captured(12).toUpper();
    // With AM or PM the hour must be 1 to 12; 12 AM becomes 0 and 1 PM becomes 13.
    if (!ampm.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        if (ampm == QLatin1String("AM") && hour == 12)
            hour = 0;
        else if (ampm == QLatin1String("PM") && hour != 12)
            hour += 12;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // The fraction is padded on the right, so ".5" means 500 milliseconds.
    while (fraction.size() < 3)
        fraction += u'0';
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
        .arg(year, 4, 10, QChar(u'0'))
        .arg(month, 2, 10, QChar(u'0'))
        .arg(day, 2, 10, QChar(u'0'))
        .arg(hour, 2, 10, QChar(u'0'))
        .arg(minute, 2, 10, QChar(u'0'))
        .arg(second, 2, 10, QChar(u'0'))
        .arg(fraction);
}

std::optional<QString> formatNumber(double value, const QString &format)
{
    QChar letter;
    int precision = -1;
    if (!parseFormat(format, letter, precision))
        return std::nullopt;
    if (letter == u'D')
        return QString(); // D takes whole numbers only: FORMAT gives NULL
    if (!std::isfinite(value))
        return QString();
    // Without digits N and F default to two decimals. Example: 1234.5 with "N" gives "1,234.50",
    // and with "F0" gives "1235", rounded half away from zero.
    const int decimals = precision < 0 ? 2 : precision;
    QString digits, whole, fraction;
    int point = 0;
    decimalDigits(value, digits, point);
    roundDecimal(digits, point, decimals, whole, fraction);
    return assemble(value < 0, whole, fraction, letter == u'N');
}

std::optional<QString> formatInteger(qint64 value, const QString &format)
{
    QChar letter;
    int precision = -1;
    if (!parseFormat(format, letter, precision))
        return std::nullopt;
    QString whole = QString::number(value);
    const bool negative = whole.startsWith(u'-');
    if (negative)
        whole.remove(0, 1);
    // D pads the digits, not the sign, with zeros to the precision: 42 in "D5" gives "00042" and
    // -42 gives "-00042".
    if (letter == u'D') {
        while (whole.size() < precision)
            whole.prepend(u'0');
        return negative ? u'-' + whole : whole;
    }
    // N and F append zeros as the decimals: 1234 in "N" gives "1,234.00".
    const int decimals = precision < 0 ? 2 : precision;
    return assemble(negative, whole, QString(decimals, u'0'), letter == u'N');
}

QString serverFloatText(double value)
{
    // Six significant digits in the form %g chooses: 1234567.0 becomes "1.23457e+06", then
    // "1.23457e+006" below.
    QString s = QString::asprintf("%.6g", value);
    const int e = s.indexOf(u'e');
    if (e >= 0) {
        // Three exponent digits, as the server writes them: 1e+006
        const QString sign = s.mid(e + 1, 1);
        QString exp = s.mid(e + 2);
        while (exp.size() < 3)
            exp.prepend(u'0');
        s = s.left(e + 1) + sign + exp;
    }
    return s;
}

QString clientFloatText(double value)
{
    // Zero is "0"; an infinity or NaN takes QString::number's form.
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : QString::number(value);
    QString digits;
    int point = 0;
    decimalDigits(value, digits, point);
    // Trailing zeros of the fifteen digits are dropped: 2.0 leaves "2" with point 1.
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const int exponent = point - 1;
    // Exponent form for values below 1e-5 or with fifteen or more whole digits, using 'E' and no
    // exponent padding: 1e-6 gives "1E-6".
    if (std::fabs(value) < 1e-5 || exponent >= 15) {
        QString mantissa = digits.left(1);
        if (digits.size() > 1)
            mantissa += u'.' + digits.mid(1);
        return sign + mantissa + u'E' + QString::number(exponent);
    }
    QString whole, fraction;
    // Fixed form places the point: 0.25 has digits "25" and point 0, giving "0.25"; 2.0 has point
    // 1, at the end of its single digit, giving "2"; 12.5 splits into "12" and "5".
    if (point <= 0) {
        whole = QStringLiteral("0");
        fraction = QString(-point, u'0') + digits;
    } else if (point >= digits.size()) {
        whole = digits + QString(point - digits.size(), u'0');
    } else {
        whole = digits.left(point);
        fraction = digits.mid(point);
    }
    return sign + whole + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

namespace
{

// DATALENGTH(x): the bytes of a picture. The server counts a text's bytes by
// its declared type, which the engine does not keep: a text is refused.
void datalengthFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_BLOB:
        // A blob's length is its byte count.
        sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
        return;
    default:
        // A length of -1 makes the engine read the message up to its terminating NUL.
        sqlite3_result_error(ctx, "DATALENGTH is known here for pictures only.", -1);
        return;
    }
}

} // namespace

bool registerFunctions(sqlite3 *db)
{
    // SQLITE_DETERMINISTIC marks each function as giving the same result for the same arguments.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Each later step runs only while ok holds, so registration stops at the first failure and the
    // result says whether all of it succeeded.
    bool ok = registerCollation(db);
    // like with two and three arguments takes the place of the engine's own LIKE and LIKE ...
    // ESCAPE.
    ok = ok && sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr,
                                       nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunction, nullptr,
                                       nullptr) == SQLITE_OK;
    // -1 registers a variadic function; concat checks its own count.
    ok = ok && sqlite3_create_function(db, "concat", -1, flags, nullptr, concatFunction, nullptr,
                                       nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function(db, "mssql_datetime", 2, flags, nullptr, datetimeFunction,
                                       nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function(db, "mssql_format", 2, flags, nullptr, formatFunction,
                                       nullptr, nullptr) == SQLITE_OK;
    const auto add = [&](const char *name, int args, void (*f)(sqlite3_context *, int,
                                                               sqlite3_value **)) {
        ok = ok && sqlite3_create_function(db, name, args, flags, nullptr, f, nullptr, nullptr) ==
                       SQLITE_OK;
    };
    add("mssql_add", 2, arithmetic<Arithmetic::Add>);
    add("mssql_sub", 2, arithmetic<Arithmetic::Subtract>);
    add("mssql_mul", 2, arithmetic<Arithmetic::Multiply>);
    add("mssql_div", 2, arithmetic<Arithmetic::Divide>);
    add("mssql_mod", 2, arithmetic<Arithmetic::Modulo>);
    add("mssql_cmp", 2, compareFunction);
    add("mssql_in", -1, inFunction);
    add("mssql_between", 3, betweenFunction);
    add("mssql_top", 1, topFunction);
    add("mssql_number", 2, numberFunction);
    // replace, upper and lower are names of the engine's own functions, so these registrations
    // take their place.
    add("replace", 3, replaceFunction);
    // The two-argument substring exists only so that such a call reaches substringFunction's
    // argument-count message.
    add("substring", 2, substringFunction);
    add("substring", 3, substringFunction);
    ok = ok && sqlite3_create_function(db, "upper", 1, flags, nullptr, upperFunction, nullptr,
                                       nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function(db, "lower", 1, flags, nullptr, lowerFunction, nullptr,
                                       nullptr) == SQLITE_OK;
    add("mssql_text", 3, textFunction);
    add("mssql_text", 4, textFunction);
    ok = ok && sqlite3_create_function(db, "datalength", 1, flags, nullptr, datalengthFunction,
                                       nullptr, nullptr) == SQLITE_OK;
    return ok;
}

} // namespace sqlsrv
