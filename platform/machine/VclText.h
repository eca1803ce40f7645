#pragma once

#include <QChar>
#include <QDate>
#include <QString>

#include <stdexcept>

// The program's own number and date settings. They are process-local: the
// decimal separator stays what it was when the program started, start-up sets
// the date form and a blank thousands separator. The defaults are the values
// the program runs with after start-up, so helpers and tests agree without it.
struct FormatSettings {
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(' ');
    QChar dateSeparator = QLatin1Char('/');
    QString shortDateFormat = QStringLiteral("yyyy/mm/dd");

    // The settings every formatting helper below uses.
    static FormatSettings &program();
};

// A text that is not a number of the kind asked for ("'x' is not a valid
// integer value"). Callers that must not fail catch it.
class ConvertError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Text rules of the till runtime, in one place so that every window writes
// and reads numbers, dates and trimmed texts the same way.
namespace VclText
{

// Removes every character up to U+0020 (blanks and control characters) at
// both ends; a no-break space stays.
QString trim(const QString &s);
QString trimLeft(const QString &s);
QString trimRight(const QString &s);

// Shortest text of up to 15 significant digits ("10" for 0.1*100, "0.1",
// "1E-6", "1.5E20"); exponent form only below 1E-5 or beyond 15 integer digits.
QString floatToStr(double value);
// The same digits with "." as the decimal point whatever the program's
// separator: a number as statement text writes it, for the server to read.
QString floatToSqlText(double value);

// Format("%.nf"): fixed decimals, no thousands separator.
QString formatFixed(double value, int decimals = 2);
// Format("%.nn"): fixed decimals with the thousands separator.
QString formatNumber(double value, int decimals = 2);
// Format("%w.nf"): formatFixed padded on the left with blanks to `width`.
QString formatFixedWidth(double value, int width, int decimals = 2);
// FormatFloat for patterns of the form "[,]0.00[;-[,]0.00]" (",0.00;-,0.00").
QString formatFloat(const QString &pattern, double value);

// StrToInt / StrToFloat: leading blanks allowed, anything else not part of
// the number raises ConvertError. StrToFloat takes the program's decimal
// separator.
int strToInt(const QString &s);
double strToFloat(const QString &s);
// The same without raising: `fallback` when the text is no number.
int strToIntDef(const QString &s, int fallback);
double strToFloatDef(const QString &s, double fallback);

// Round: to the nearest whole number, exact halves to the even neighbour.
qint64 roundHalfEven(double value);
// A grid cell read as a whole number: empty or not a number reads as 0, a
// decimal rounds (halves to even); a whole number beyond the int range is
// clamped, a decimal beyond it reads as 0.
int cellToInt(const QString &s);

// Dates in the program's short date form ("yyyy/mm/dd" with its separator).
QString dateToStr(const QDate &date);
// Reads a date written in the short date form; an invalid QDate otherwise.
QDate strToDate(const QString &text);

} // namespace VclText
