#pragma once

#include <QChar>
#include <QString>
#include <QVariant>

// How the report engine turns values into printed text.
namespace ReportText
{

// Separators of number formats; the program sets its own at start-up
// (decimal ".", thousands " " unless told otherwise).
void setSeparators(QChar decimal, QChar thousands);
QChar decimalSeparator();
QChar thousandsSeparator();

// Display format of numbers in sections "positive;negative;zero": "0" a
// digit always shown, "#" a digit shown when significant, "." the decimal
// point, "," anywhere in the whole part asks for thousands separators, text
// in quotes and any other character are printed as they stand. Halves round
// away from zero on the number's 15-digit decimal form.
QString formatNumber(double value, const QString &format);

// A value as text: numbers through `format` when given (else shortest form,
// up to 15 significant digits), dates and times through a Qt date format
// when given (else yyyy/MM/dd and HH:mm:ss), texts as they are, blobs and
// nulls as "".
QString formatValue(const QVariant &value, const QString &format = QString());

// Whether a value of this type is a number (what formatNumber shows).
bool isNumericType(int typeId);

} // namespace ReportText
