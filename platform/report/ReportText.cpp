/*
 * Turns numbers and other QVariant values into report text. formatNumber reads each format once
 * into a Format of up to three Sections, kept in a per-thread cache, and picks the section by sign
 * and zero. Each Section rounds the magnitude through roundDecimal, which works on the decimal
 * digits of the number's 15-significant-digit form rather than on the binary double. The decimal
 * and thousands separators are process-wide and read at every call, so a change through
 * setSeparators affects all later output. formatValue sends numeric types and numeric-looking
 * strings to formatNumber, and gives dates, times and booleans fixed or given text forms.
 */
#include "platform/report/ReportText.h"

#include <QDate>
#include <QHash>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace
{

// Read on every call rather than stored in parsed formats, so setSeparators takes effect at once
// for cached formats too.
QChar g_decimal = QLatin1Char('.');
QChar g_thousands = QLatin1Char(' ');

// Decimal digits of |v| rounded half away from zero to `decimals` places,
// taken from its 15-significant-digit form: the whole part without leading
// zeros ("0" at least) and the fraction.
void roundDecimal(double v, int decimals, std::string &whole, std::string &fraction)
{
    v = std::fabs(v);
    decimals = std::clamp(decimals, 0, 30);
    whole.clear();
    fraction.clear();
    if (v == 0) {
        whole = "0";
        fraction.assign(size_t(decimals), '0');
        return;
    }
    char e[40];
    // Precision 14 in scientific form gives 15 significant digits, and rounding works on that
    // text. 2.675 is stored just below 2.675, yet it prints as 2.67500000000000e+00 and so rounds
    // to 2.68 at two places.
    const char *ePos = std::to_chars(e, e + sizeof e, v, std::chars_format::scientific, 14).ptr;
    // d.dddddddddddddde+XX
    const char *mark = std::find(static_cast<const char *>(e), ePos, 'e');
    int exp = 0;
    const char *x = mark + 1;
    // std::from_chars for int rejects a leading '+', so the exponent's sign is read and skipped
    // here.
    const bool negative = *x == '-';
    if (*x == '-' || *x == '+')
        ++x;
    std::from_chars(x, ePos, exp);
    if (negative)
        exp = -exp;
    char digits[400];
    int n = 0;
    for (const char *c = e; c < mark; ++c)
        if (*c != '.')
            digits[n++] = *c;
    // the point stands after `point` digits
    int point = exp + 1;
    // A value below 0.1 gets zeros in front of its digits. 0.00123 has exponent -3 and point -2,
    // so two zeros are inserted (00123...) and the point becomes 0.
    if (point < 0) {
        const int pad = std::min(-point, 300);
        std::memmove(digits + pad, digits, size_t(n));
        std::memset(digits, '0', size_t(pad));
        n += pad;
        point = 0;
    }
    point = std::min(point, 340);
    // keep is the index of the first dropped digit. Zeros are appended so that digit exists even
    // when point plus decimals goes past the 15 printed digits, as with 1e20 at two places.
    const int keep = point + decimals;
    while (n < keep + 1 && n < int(sizeof digits))
        digits[n++] = '0';
    // Rounds half away from zero on the magnitude: a dropped digit of 5 or more carries leftwards
    // through any 9s. A carry out of the first digit adds a leading 1, so 9.996 at two places
    // gives whole 10 and fraction 00.
    bool up = digits[keep] >= '5';
    for (int i = keep - 1; up && i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            up = false;
        }
    }
    if (up)
        whole += '1';
    whole.append(digits, size_t(point));
    size_t lead = 0;
    while (lead + 1 < whole.size() && whole[lead] == '0')
        ++lead;
    whole.erase(0, lead);
    // A value below 1 has point 0 and so no whole digits; it is written as 0.
    if (whole.empty())
        whole = "0";
    fraction.assign(digits + point, size_t(decimals));
}

// Splits on ';' only outside single or double quotes and keeps the quotes for later reading. It
// always returns at least one entry: "0.00" gives one section and "0;;" gives three, the last two
// empty.
QStringList splitSections(const QString &format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') ||
           c == QLatin1Char(',');
}

// A text without its quotes.
QString literal(const QString &s)
{
    QString out;
    QChar q;
    for (QChar c : s) {
        if (!q.isNull()) {
            if (c == q)
                q = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            q = c;
        } else {
            out += c;
        }
    }
    return out;
}

// One section of a format, read once: literal prefix, number pattern,
// literal suffix.
struct Section {
    bool empty = true;
    bool number = false; // false: the section is a text alone
    QString prefix, suffix;
    bool grouping = false;
    int minInt = 0, minFrac = 0, maxFrac = 0;
    int zeroDecimals = 0; // decimals of the "rounds to zero" test

    explicit Section(const QString &section = QString())
    {
        empty = section.isEmpty();
        // first and last are the outermost placeholders outside quotes; the number pattern lies
        // between them.
        int first = -1, last = -1;
        QChar quote;
        for (int i = 0; i < section.size(); ++i) {
            const QChar c = section.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
                continue;
            }
            if (isPlaceholder(c)) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        // Counts the 0 and # right after the section's first '.': "#,##0.0#" gives 2. roundsToZero
        // uses this count.
        const int dot = int(section.indexOf(QLatin1Char('.')));
        if (dot >= 0)
            for (int i = dot + 1; i < section.size() && (section[i] == '0' || section[i] == '#');
                 ++i)
                ++zeroDecimals;
        // A section with no placeholder is printed as its unquoted text in place of the number.
        if (first < 0) {
            prefix = literal(section);
            return;
        }
        number = true;
        const QString pattern = section.mid(first, last - first + 1);
        const int point = int(pattern.indexOf(QLatin1Char('.')));
        const QString intPat = point < 0 ? pattern : pattern.left(point);
        const QString fracPat = point < 0 ? QString() : pattern.mid(point + 1);
        // For "#,##0.0#" this gives grouping on, minInt 1, minFrac 1 and maxFrac 2.
        grouping = intPat.contains(QLatin1Char(','));
        minInt = int(intPat.count(QLatin1Char('0')));
        minFrac = int(fracPat.count(QLatin1Char('0')));
        maxFrac = minFrac + int(fracPat.count(QLatin1Char('#')));
        prefix = literal(section.left(first));
        suffix = literal(section.mid(last + 1));
    }

    // Takes the magnitude; the caller adds any sign. It rounds to maxFrac places and then drops
    // trailing fraction zeros down to minFrac. With "0.0#", 3.10 prints 3.1 and 3.0 prints 3.0.
    QString apply(double absValue) const
    {
        if (!number)
            return prefix;
        thread_local std::string whole, fraction;
        roundDecimal(absValue, maxFrac, whole, fraction);
        size_t frac = fraction.size();
        while (frac > size_t(minFrac) && fraction[frac - 1] == '0')
            --frac;
        // With no 0 in the whole-part pattern, a zero whole part disappears: "#.00" shows 0.5 as
        // .50.
        if (whole == "0" && minInt == 0)
            whole.clear();
        if (whole.size() < size_t(minInt))
            whole.insert(0, size_t(minInt) - whole.size(), '0');
        QString out;
        out.reserve(prefix.size() + qsizetype(whole.size() * 2 + frac) + 1 + suffix.size());
        out += prefix;
        const int n = int(whole.size());
        // A separator goes before each digit that has a multiple of three digits after it: 1234567
        // prints as 1 234 567 with the default separator.
        for (int i = 0; i < n; ++i) {
            if (grouping && n > 3 && i > 0 && (n - i) % 3 == 0)
                out += g_thousands;
            out += QLatin1Char(whole[size_t(i)]);
        }
        // The decimal separator appears only when some fraction digit is left.
        if (frac > 0) {
            out += g_decimal;
            out += QLatin1String(fraction.data(), qsizetype(frac));
        }
        out += suffix;
        return out;
    }

    // Tests at zeroDecimals places, so with "0.00" the value -0.004 counts as zero.
    bool roundsToZero(double v) const
    {
        thread_local std::string whole, fraction;
        roundDecimal(v, zeroDecimals, whole, fraction);
        return whole == "0" &&
               std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
    }
};

struct Format {
    Section positive, negative, zero;
    bool hasNegative = false, hasZero = false;
};

// Formats are few and used for every row: each is read once.
const Format &parsedFormat(const QString &format)
{
    // Kept per thread, so no locking is needed. It is emptied all at once when it holds more than
    // 256 formats.
    thread_local QHash<QString, Format> cache;
    auto it = cache.constFind(format);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() > 256)
        cache.clear();
    const QStringList sections = splitSections(format);
    Format f;
    f.positive = Section(sections.at(0));
    // An empty second or third section is ignored. In "0;;zero", negatives therefore fall back to
    // the positive section with a minus sign, while zero still prints the text.
    if (sections.size() >= 2 && !sections.at(1).isEmpty()) {
        f.negative = Section(sections.at(1));
        f.hasNegative = true;
    }
    if (sections.size() >= 3 && !sections.at(2).isEmpty()) {
        f.zero = Section(sections.at(2));
        f.hasZero = true;
    }
    return *cache.insert(format, f);
}

} // namespace

namespace ReportText
{

void setSeparators(QChar decimal, QChar thousands)
{
    g_decimal = decimal;
    g_thousands = thousands;
}

QChar decimalSeparator()
{
    return g_decimal;
}

QChar thousandsSeparator()
{
    return g_thousands;
}

QString formatNumber(double value, const QString &format)
{
    // Infinities and NaN print as an empty text.
    if (!std::isfinite(value))
        return QString();
    if (value == 0)
        value = 0; // no "-0"
    // An empty format gives up to 15 significant digits with no thousands separators; only the
    // decimal point is localised.
    if (format.isEmpty()) {
        QString s = QString::number(value, 'g', 15);
        if (g_decimal != QLatin1Char('.'))
            s.replace(QLatin1Char('.'), g_decimal);
        return s;
    }
    const Format &f = parsedFormat(format);
    if (value == 0 && f.hasZero)
        return f.zero.apply(0);
    if (value < 0 && f.hasNegative) {
        // what rounds to zero shows as zero, without its sign
        if (f.negative.number && f.negative.roundsToZero(value))
            return f.hasZero ? f.zero.apply(0) : f.positive.apply(0);
        // The negative section gets the magnitude, so its own text must show the sign: "(0.00)"
        // prints -3 as (3.00).
        return f.negative.apply(-value);
    }
    // Without a negative section, the positive one is used with '-' added in front, unless the
    // value rounds to zero there. With "0.00", -0.004 prints 0.00 and -0.006 prints -0.01.
    const QString text = f.positive.apply(std::fabs(value));
    if (value < 0 && !f.positive.roundsToZero(value))
        return QLatin1Char('-') + text;
    return text;
}

// Bool, Char and any type not listed here are not numbers, so booleans reach the True/False case
// in formatValue.
bool isNumericType(int typeId)
{
    switch (typeId) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QString formatValue(const QVariant &value, const QString &format)
{
    if (value.isNull())
        return QString();
    if (isNumericType(value.typeId()))
        return formatNumber(value.toDouble(), format);
    switch (value.typeId()) {
    case QMetaType::QString:
        // A string with a format is tried as a number after trimming, and one that does not parse
        // prints unchanged. Without a format, no parse is tried.
        if (!format.isEmpty()) {
            bool ok = false;
            const double d = value.toString().trimmed().toDouble(&ok);
            if (ok)
                return formatNumber(d, format);
        }
        return value.toString();
    case QMetaType::QDate:
        // A given format is read as a Qt date-time pattern, not a number format.
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("yyyy/MM/dd") : format);
    case QMetaType::QTime:
        return value.toTime().toString(format.isEmpty() ? QStringLiteral("HH:mm:ss") : format);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format.isEmpty() ? QStringLiteral("yyyy/MM/dd HH:mm:ss")
                                                            : format);
    case QMetaType::QByteArray:
        return QString();
    case QMetaType::Bool:
        // Booleans ignore the format.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

} // namespace ReportText
