#include "platform/report/ReportText.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

QChar g_decimal = QLatin1Char('.');
QChar g_thousands = QLatin1Char(' ');

// Decimal digits of |v| rounded half away from zero to `decimals` places,
// taken from its 15-significant-digit form. Returns whole and fraction parts.
void roundDecimal(double v, int decimals, QString *whole, QString *fraction)
{
    v = std::fabs(v);
    decimals = std::clamp(decimals, 0, 30);
    if (v == 0) {
        *whole = QStringLiteral("0");
        *fraction = QString(decimals, QLatin1Char('0'));
        return;
    }
    char e[40];
    std::snprintf(e, sizeof e, "%.14e", v); // d.dddddddddddddde+XX
    const char *ePos = std::strchr(e, 'e');
    const int exp = std::atoi(ePos + 1);
    char digits[400];
    int n = 0;
    for (const char *c = e; c < ePos; ++c)
        if (*c != '.')
            digits[n++] = *c;
    // the point stands after `point` digits
    int point = exp + 1;
    if (point < 0) {
        const int pad = std::min(-point, 300);
        std::memmove(digits + pad, digits, size_t(n));
        std::memset(digits, '0', size_t(pad));
        n += pad;
        point = 0;
    }
    point = std::min(point, 340);
    const int keep = point + decimals;
    while (n < keep + 1 && n < int(sizeof digits))
        digits[n++] = '0';
    bool up = digits[keep] >= '5';
    for (int i = keep - 1; up && i >= 0; --i) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            up = false;
        }
    }
    QString w = up ? QStringLiteral("1") : QString();
    w += QLatin1String(digits, point);
    int lead = 0;
    while (lead < w.size() - 1 && w.at(lead) == QLatin1Char('0'))
        ++lead;
    *whole = w.mid(lead);
    if (whole->isEmpty())
        *whole = QStringLiteral("0");
    *fraction = QLatin1String(digits + point, decimals);
}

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

QString applySection(double absValue, const QString &section)
{
    // prefix literal, number pattern, suffix literal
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
    auto literal = [](const QString &s) {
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
    };
    if (first < 0)
        return literal(section);
    const QString pattern = section.mid(first, last - first + 1);
    const int point = pattern.indexOf(QLatin1Char('.'));
    const QString intPat = point < 0 ? pattern : pattern.left(point);
    const QString fracPat = point < 0 ? QString() : pattern.mid(point + 1);
    const bool grouping = intPat.contains(QLatin1Char(','));
    const int minInt = int(intPat.count(QLatin1Char('0')));
    const int minFrac = int(fracPat.count(QLatin1Char('0')));
    const int maxFrac = minFrac + int(fracPat.count(QLatin1Char('#')));

    QString whole, fraction;
    roundDecimal(absValue, maxFrac, &whole, &fraction);
    while (fraction.size() > minFrac && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    if (whole.size() < minInt)
        whole.prepend(QString(minInt - whole.size(), QLatin1Char('0')));
    if (grouping && whole.size() > 3) {
        QString g;
        const int n = int(whole.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                g += g_thousands;
            g += whole.at(i);
        }
        whole = g;
    }
    QString number = whole;
    if (!fraction.isEmpty())
        number += g_decimal + fraction;
    return literal(section.left(first)) + number + literal(section.mid(last + 1));
}

bool roundsToZero(double v, const QString &section)
{
    const int point = section.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (point >= 0)
        for (int i = point + 1; i < section.size() && (section[i] == '0' || section[i] == '#'); ++i)
            ++decimals;
    QString w, f;
    roundDecimal(v, decimals, &w, &f);
    return w == QLatin1String("0") && f.count(QLatin1Char('0')) == f.size();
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
    if (!std::isfinite(value))
        return QString();
    if (format.isEmpty()) {
        QString s = QString::number(value, 'g', 15);
        if (g_decimal != QLatin1Char('.'))
            s.replace(QLatin1Char('.'), g_decimal);
        return s;
    }
    const QStringList sections = splitSections(format);
    if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        return applySection(0, sections.at(2));
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return applySection(-value, sections.at(1));
    const QString text = applySection(std::fabs(value), sections.at(0));
    if (value < 0 && !roundsToZero(value, sections.at(0)))
        return QLatin1Char('-') + text;
    return text;
}

QString formatValue(const QVariant &value, const QString &format)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
        if (!format.isEmpty()) {
            bool ok = false;
            const double d = value.toString().trimmed().toDouble(&ok);
            if (ok)
                return formatNumber(d, format);
        }
        return value.toString();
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
        return formatNumber(value.toDouble(), format);
    case QMetaType::QDate:
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("yyyy/MM/dd") : format);
    case QMetaType::QTime:
        return value.toTime().toString(format.isEmpty() ? QStringLiteral("HH:mm:ss") : format);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format.isEmpty() ? QStringLiteral("yyyy/MM/dd HH:mm:ss")
                                                            : format);
    case QMetaType::QByteArray:
        return QString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

} // namespace ReportText
