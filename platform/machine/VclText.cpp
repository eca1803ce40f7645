/*
 * Converts doubles, integers and dates to text and back using the shared FormatSettings::program()
 * separators and date form. Every number writer first reduces the value with toDecimal to 15
 * significant digits plus a point position. It then either lays that out in its shortest form
 * (floatText) or rounds it again to fixed places (fixedParts) before adding grouping, separator
 * and sign. Readers accept a narrow grammar and raise ConvertError; the Def variants and cellToInt
 * turn that into a fallback.
 */
#include "platform/machine/VclText.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

// One process-wide instance built on first use; changing it changes what every later call here
// writes and reads.
FormatSettings &FormatSettings::program()
{
    static FormatSettings settings;
    return settings;
}

namespace
{

// A decimal number as digits with the decimal point after `point` of them
// (point may be <= 0 or beyond the digits): 0.012 is {"12", -1}.
struct Decimal {
    bool negative = false;
    QString digits; // no leading zeros; empty for zero
    int point = 0;
};

// The value rounded half up to `significant` digits of its exact decimal
// expansion, trailing zeros removed. That is how the till runtime turns a
// binary value into text, so 0.1 * 100 gives 10 and 0.125 keeps its 5.
Decimal toDecimal(double value, int significant)
{
    Decimal d;
    // Zero, NaN and infinities give the empty-digit Decimal, which the writers read as 0.
    if (value == 0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    char buf[64];
    // 30 digits after the first: enough of the expansion to round correctly.
    std::snprintf(buf, sizeof buf, "%.30e", std::fabs(value));
    const QString text = QString::fromLatin1(buf);
    const int ePos = text.indexOf(QLatin1Char('e'));
    QString all = text.left(ePos);
    all.remove(QLatin1Char('.'));
    const int exponent = text.mid(ePos + 1).toInt();
    QString kept = all.left(significant);
    // The mantissa digits lose their point: 0.125 prints as 1.250…e-01, giving digits 1250… and
    // exponent -1, so point becomes 0.
    d.point = exponent + 1;
    // Rounds half up on the first dropped digit, carrying through nines. Fifteen nines followed by
    // a 5 or more become 1 and zeros with the point one place further right; the chop keeps the
    // length at `significant`.
    if (all.size() > significant && all.at(significant) >= QLatin1Char('5')) {
        int i = kept.size() - 1;
        while (i >= 0 && kept.at(i) == QLatin1Char('9')) {
            kept[i] = QLatin1Char('0');
            --i;
        }
        if (i < 0) {
            kept.prepend(QLatin1Char('1'));
            kept.chop(1);
            ++d.point;
        } else {
            kept[i] = QChar(kept.at(i).unicode() + 1);
        }
    }
    // Trailing zeros go, so 0.125 ends as {"125", 0}. The value 1.005, stored just below it,
    // carries at the sixteenth digit and ends as {"1005", 1}.
    while (kept.endsWith(QLatin1Char('0')))
        kept.chop(1);
    d.digits = kept;
    return d;
}

// Rounds to `decimals` places, exact halves away from zero, and writes the
// integer and fraction parts (fraction exactly `decimals` digits).
void fixedParts(const Decimal &d, int decimals, QString &intPart, QString &fracPart)
{
    // Digits of the integer part and of the fraction, padded with zeros.
    QString all = d.digits;
    int point = d.point;
    // Values below 0.1 get the zeros between the point and their digits: 0.012, {"12", -1},
    // becomes "012" with point 0.
    if (point < 0) {
        all.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    const int want = point + decimals;
    // Padding to one digit past the wanted places guarantees a rounding digit; zero (empty digits)
    // becomes all zeros.
    if (all.size() < want + 1)
        all.append(QString(want + 1 - all.size(), QLatin1Char('0')));
    QString kept = all.left(want);
    // Rounds the magnitude, so halves go away from zero: {"1005", 1} at 2 places keeps "100", sees
    // the 5 and gives 1.01.
    if (all.at(want) >= QLatin1Char('5')) {
        int i = kept.size() - 1;
        while (i >= 0 && kept.at(i) == QLatin1Char('9')) {
            kept[i] = QLatin1Char('0');
            --i;
        }
        // All nines carry into a new leading digit: 9.996 at 2 places keeps "999" and becomes
        // "1000" with point 2, written 10.00.
        if (i < 0) {
            kept.prepend(QLatin1Char('1'));
            ++point;
        } else {
            kept[i] = QChar(kept.at(i).unicode() + 1);
        }
    }
    intPart = kept.left(point);
    fracPart = kept.mid(point);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
}

bool isZeroText(const QString &intPart, const QString &fracPart)
{
    for (const QChar c : intPart + fracPart)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

QString groupThousands(const QString &intPart, QChar separator)
{
    QString out;
    const int n = intPart.size();
    for (int i = 0; i < n; ++i) {
        // A separator goes before each digit that has a multiple of three digits to its right:
        // "1234567" becomes "1 234 567" with the default separator.
        if (i > 0 && (n - i) % 3 == 0)
            out.append(separator);
        out.append(intPart.at(i));
    }
    return out;
}

QString fixedText(double value, int decimals, bool thousands)
{
    const FormatSettings &fs = FormatSettings::program();
    QString intPart, fracPart;
    const Decimal d = toDecimal(value, 15);
    fixedParts(d, decimals, intPart, fracPart);
    QString out = thousands ? groupThousands(intPart, fs.thousandSeparator) : intPart;
    if (decimals > 0)
        out += fs.decimalSeparator + fracPart;
    // The minus goes only when some written digit is non-zero, so -0.001 at 2 places gives 0.00.
    if (d.negative && !isZeroText(intPart, fracPart))
        out.prepend(QLatin1Char('-'));
    return out;
}

[[noreturn]] void notInteger(const QString &s)
{
    throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s).toStdString());
}

[[noreturn]] void notFloat(const QString &s)
{
    throw ConvertError(
        QStringLiteral("'%1' is not a valid floating point value").arg(s).toStdString());
}

bool isBlank(QChar c)
{
    // Control characters count as blanks; U+00A0 and other Unicode spaces do not.
    return c.unicode() <= 0x20;
}

} // namespace

namespace VclText
{

QString trimLeft(const QString &s)
{
    int i = 0;
    while (i < s.size() && isBlank(s.at(i)))
        ++i;
    return s.mid(i);
}

QString trimRight(const QString &s)
{
    int n = s.size();
    while (n > 0 && isBlank(s.at(n - 1)))
        --n;
    return s.left(n);
}

QString trim(const QString &s)
{
    return trimLeft(trimRight(s));
}

namespace
{

QString floatText(double value, QChar sep)
{
    // NaN and infinities are written as words here, because toDecimal would turn them into zero.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const Decimal d = toDecimal(value, 15);
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    QString out;
    // Exponent form applies beyond 15 integer digits or when the first digit lies past the fourth
    // decimal place. So 1.5e20, {"15", 21}, gives 1.5E20 and 1e-6, {"1", -5}, gives 1E-6, while
    // 1e-5 (point -4) stays 0.00001.
    if (d.point > 15 || d.point < -4) {
        out = d.digits.left(1);
        if (d.digits.size() > 1)
            out += sep + d.digits.mid(1);
        out += QLatin1Char('E') + QString::number(d.point - 1);
    } else if (d.point <= 0) {
        out = QStringLiteral("0") + sep + QString(-d.point, QLatin1Char('0')) + d.digits;
    } else if (d.digits.size() <= d.point) {
        // Whole numbers get their dropped zeros back: 1000 is {"1", 4}, written 1000.
        out = d.digits + QString(d.point - d.digits.size(), QLatin1Char('0'));
    } else {
        out = d.digits.left(d.point) + sep + d.digits.mid(d.point);
    }
    if (d.negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

QString floatToStr(double value)
{
    return floatText(value, FormatSettings::program().decimalSeparator);
}

QString floatToSqlText(double value)
{
    return floatText(value, QLatin1Char('.'));
}

QString formatFixed(double value, int decimals)
{
    return fixedText(value, decimals, false);
}

QString formatNumber(double value, int decimals)
{
    return fixedText(value, decimals, true);
}

QString formatFixedWidth(double value, int width, int decimals)
{
    // rightJustified does not truncate, so a text longer than `width` is returned whole.
    return fixedText(value, decimals, false).rightJustified(width, QLatin1Char(' '));
}

QString formatFloat(const QString &pattern, double value)
{
    struct Section {
        QString prefix, suffix;
        bool thousands = false;
        int decimals = 0;
    };
    // Prefix and suffix are the literal text before the first and after the last of # 0 , .;
    // decimals count every character after the '.' in the body, and any ',' in the body turns on
    // grouping.
    auto parse = [](const QString &text) {
        Section s;
        const QString placeholders = QStringLiteral("#0,.");
        int first = 0;
        while (first < text.size() && !placeholders.contains(text.at(first)))
            ++first;
        int last = text.size() - 1;
        while (last >= first && !placeholders.contains(text.at(last)))
            --last;
        s.prefix = text.left(first);
        s.suffix = text.mid(last + 1);
        const QString body = text.mid(first, last - first + 1);
        s.thousands = body.contains(QLatin1Char(','));
        const int dot = body.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            s.decimals = body.size() - dot - 1;
        return s;
    };
    const QStringList sections = pattern.split(QLatin1Char(';'));
    const Section positive = parse(sections.value(0));
    const bool hasNegative = sections.size() > 1;
    // A negative section writes only the magnitude, because Decimal digits carry no sign; its
    // prefix supplies the minus.
    const Section chosen = (value < 0 && hasNegative) ? parse(sections.at(1)) : positive;

    const FormatSettings &fs = FormatSettings::program();
    QString intPart, fracPart;
    const Decimal d = toDecimal(value, 15);
    fixedParts(d, chosen.decimals, intPart, fracPart);
    const bool zero = isZeroText(intPart, fracPart);
    // A negative value that rounds to zero is written with the first section.
    const Section &s = (value < 0 && hasNegative && zero) ? positive : chosen;
    if (&s != &chosen)
        fixedParts(d, s.decimals, intPart, fracPart);
    QString out = s.thousands ? groupThousands(intPart, fs.thousandSeparator) : intPart;
    if (s.decimals > 0)
        out += fs.decimalSeparator + fracPart;
    out = s.prefix + out + s.suffix;
    // With a single section the minus is added here, again not for a value that rounds to zero.
    if (value < 0 && !hasNegative && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

int strToInt(const QString &s)
{
    int i = 0;
    // Only spaces are skipped before the sign; blanks after the number are not digits and raise.
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    // A hex prefix is $ or 0x after the sign: "-$1F" gives -31.
    if (i < s.size() && s.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s.at(i) == QLatin1Char('0') &&
               (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= s.size())
        notInteger(s);
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const int digit = QChar(s.at(i)).digitValue();
        const ushort u = s.at(i).unicode();
        int value = -1;
        // digitValue also accepts non-ASCII digits, so the u < 128 test keeps only 0-9.
        if (u < 128 && digit >= 0)
            value = digit;
        else if (base == 16 && u >= 'a' && u <= 'f')
            value = u - 'a' + 10;
        else if (base == 16 && u >= 'A' && u <= 'F')
            value = u - 'A' + 10;
        if (value < 0 || value >= base)
            notInteger(s);
        v = v * base + value;
        // Stopping once the magnitude passes INT_MAX + 1 keeps the qint64 from overflowing while
        // still letting -2147483648 reach the final range check.
        if (v > qint64(std::numeric_limits<int>::max()) + 1)
            notInteger(s);
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        notInteger(s);
    return int(v);
}

double strToFloat(const QString &s)
{
    // Trims both ends, so unlike strToInt this accepts trailing blanks.
    const QString t = trim(s);
    const QChar sep = FormatSettings::program().decimalSeparator;
    QString c; // the number in C notation
    int i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        c += t.at(i++);
    int mantissaDigits = 0;
    while (i < t.size() && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9')) {
        c += t.at(i++);
        ++mantissaDigits;
    }
    if (i < t.size() && t.at(i) == sep) {
        c += QLatin1Char('.');
        ++i;
        while (i < t.size() && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9')) {
            c += t.at(i++);
            ++mantissaDigits;
        }
    }
    // A mantissa needs at least one digit on either side of the separator: ".5" passes, while "."
    // and "e3" raise.
    if (mantissaDigits == 0)
        notFloat(s);
    if (i < t.size() && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        c += QLatin1Char('e');
        ++i;
        if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
            c += t.at(i++);
        int expDigits = 0;
        while (i < t.size() && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9')) {
            c += t.at(i++);
            ++expDigits;
        }
        if (expDigits == 0)
            notFloat(s);
    }
    if (i != t.size())
        notFloat(s);
    bool ok = false;
    const double v = c.toDouble(&ok);
    // An overflowing value such as 1e999 raises instead of returning infinity.
    if (!ok || !std::isfinite(v))
        notFloat(s);
    return v;
}

int strToIntDef(const QString &s, int fallback)
{
    try {
        return strToInt(s);
    } catch (const ConvertError &) {
        return fallback;
    }
}

double strToFloatDef(const QString &s, double fallback)
{
    try {
        return strToFloat(s);
    } catch (const ConvertError &) {
        return fallback;
    }
}

qint64 roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2, 3.5
    // gives 4.
    return qint64(std::nearbyint(value));
}

QString dateToStr(const QDate &date)
{
    if (!date.isValid())
        return QString();
    const FormatSettings &fs = FormatSettings::program();
    // The form is read in lower case, so YYYY and yyyy mean the same; any character other than y,
    // m, d and / is copied as it is.
    const QString f = fs.shortDateFormat.toLower();
    QString out;
    for (int i = 0; i < f.size();) {
        auto run = [&](QChar c) {
            int n = 0;
            while (i + n < f.size() && f.at(i + n) == c)
                ++n;
            return n;
        };
        const QChar c = f.at(i);
        if (c == QLatin1Char('y')) {
            const int n = run(c);
            // One or two y's write the year modulo 100 in two digits, and more write the full year
            // padded to four; a run of two or more m's or d's pads to two digits.
            out += n <= 2 ? QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'))
                          : QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            i += n;
        } else if (c == QLatin1Char('m') || c == QLatin1Char('d')) {
            const int n = run(c);
            const int v = c == QLatin1Char('m') ? date.month() : date.day();
            out += n >= 2 ? QString::number(v).rightJustified(2, QLatin1Char('0'))
                          : QString::number(v);
            i += n;
        } else if (c == QLatin1Char('/')) {
            out += fs.dateSeparator;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QDate strToDate(const QString &text)
{
    const FormatSettings &fs = FormatSettings::program();
    const QStringList parts = trim(text).split(fs.dateSeparator);
    if (parts.size() != 3)
        return QDate();
    // Field order follows the short date form (year, month, day by default).
    const QString f = fs.shortDateFormat.toLower();
    const int y = f.indexOf(QLatin1Char('y')), m = f.indexOf(QLatin1Char('m')),
              d = f.indexOf(QLatin1Char('d'));
    // A field's index among the parts is the number of other field letters before it in the form:
    // for "dd/mm/yyyy" the year ranks 2, the month 1 and the day 0.
    auto rank = [&](int pos) { return int(pos > y) + int(pos > m) + int(pos > d); };
    bool ok1 = false, ok2 = false, ok3 = false;
    const int year = parts.at(rank(y)).toInt(&ok1);
    const int month = parts.at(rank(m)).toInt(&ok2);
    const int day = parts.at(rank(d)).toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return QDate();
    // Numbers are taken as written, so a two-digit year stays a year below 100; an impossible
    // month or day gives an invalid QDate.
    return QDate(year, month, day);
}

int cellToInt(const QString &s)
{
    const QString text = trim(s);
    if (text.isEmpty())
        return 0;
    bool ok = false;
    // Whole-number text is tried first so that large integers clamp instead of reading as 0:
    // "99999999999" gives INT_MAX.
    const qint64 whole = text.toLongLong(&ok);
    if (ok)
        return int(std::clamp<qint64>(whole, INT_MIN, INT_MAX));
    const double value = strToFloatDef(text, 0.0);
    // The open interval leaves out its ends, so "2147483647.0" reads as 0; inside it, "2.5" gives
    // 2.
    if (!(value > double(INT_MIN) && value < double(INT_MAX)))
        return 0;
    return int(roundHalfEven(value));
}

} // namespace VclText
