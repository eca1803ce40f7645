/*
 * Spells whole numbers in upper-case English words by walking their decimal digits from the right
 * in groups of three, and builds rand-and-cent amounts from two such spellings. ntw_NumToWords
 * rounds the amount, splits it into rands and cents, and calls ntw_GetWords for each part.
 */
#include "reports/SysNumToWords.h"

#include "frame/SysFuncGlobal.h"

#include <cmath>

namespace
{

const char *const kOnes[10] = {"ZERO", "ONE", "TWO",   "THREE", "FOUR",
                               "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
const char *const kTeens[10] = {"TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                                "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
const char *const kTens[10] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                               "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
const char *const kScales[5] = {"", "THOUSAND", "MILLION", "BILLION", "TRILLION"};

// The first value the scale words cannot reach: five groups of three digits end at "TRILLION".
constexpr qint64 kWordsLimit = 1000000000000000LL; // 10^15: beyond "TRILLION"

QString word(const char *text)
{
    return QLatin1String(text) + QLatin1Char(' ');
}

} // namespace

QString ntw_GetWords(qint64 xNumber)
{
    if (xNumber < 0 || xNumber >= kWordsLimit)
        return QString();
    const QString t = QString::number(xNumber);
    const int len = int(t.size());
    auto digitAt = [&t](int place) { return t.at(place - 1).unicode() - '0'; };
    auto charAt = [&t](int place) { return t.at(place - 1); };

    QString result;
    // p counts places from the right (1 units, 2 tens, 3 hundreds, 4 thousands), and p % 3 picks
    // units (1), tens (2) or hundreds (0) of a group. For 115, i=3 gives "FIFTEEN " because the
    // tens digit is 1, i=2 prepends kTens[1]'s blank, and i=1 gives "ONE HUNDRED ".
    for (int i = len; i >= 1; --i) {
        const int d = digitAt(i);
        const int p = len - i + 1;
        const int r = p % 3;
        if (r == 1) {
            QString piece;
            bool groupEmpty = false;
            // The leading digit has no tens digit to its left; it is 0 only in the number 0
            // itself, which spells "ZERO ".
            if (i == 1) {
                piece = word(kOnes[d]);
            } else if (charAt(i - 1) == QLatin1Char('1')) {
                piece = word(kTeens[d]);
            } else if (d > 0) {
                piece = word(kOnes[d]);
            } else {
                // A group of three zeros gets no scale word (1,000,001).
                groupEmpty = charAt(i - 1) == QLatin1Char('0') &&
                             (i - 2 < 1 || charAt(i - 2) == QLatin1Char('0'));
            }
            if (!groupEmpty && p > 1)
                piece += word(kScales[p / 3]);
            result.prepend(piece);
        } else if (r == 2) {
            if (d > 0)
                result.prepend(word(kTens[d])); // a lone blank before a teen word
        } else if (d > 0) {
            result.prepend(QLatin1String(kOnes[d]) + QStringLiteral(" HUNDRED "));
        }
    }
    return result;
}

QString ntw_NumToWords(double xNumber)
{
    double amount = std::isfinite(xNumber) ? sfg_RoundTo(xNumber, 2) : xNumber;
    QString sign;
    // NaN fails both this test and isfinite, so it gives "RANDS ONLY " with no sign; minus
    // infinity gives "MINUS RANDS ONLY ".
    if (amount < 0) {
        sign = QStringLiteral("MINUS ");
        amount = -amount;
    }

    QString randWords;
    qint64 cents = 0;
    if (std::isfinite(amount)) {
        const double whole = std::trunc(amount);
        // After rounding the fraction is a whole number of cents; for amounts
        // this large that a double no longer holds cents it is the nearest.
        cents = qint64(std::llround((amount - whole) * 100.0));
        // A fraction that rounds up to a whole hundred cents is held at 99, so the cents never
        // spell "ONE HUNDRED".
        if (cents > 99)
            cents = 99;
        // Checked on the double before the cast, since converting a double outside the qint64
        // range is undefined behaviour.
        if (whole < double(kWordsLimit))
            randWords = ntw_GetWords(qint64(whole));
    }

    const QString centWords = ntw_GetWords(cents);
    // Zero cents spell "ZERO ", which picks the "ONLY" form: 0 gives "ZERO RANDS ONLY ", while
    // 21.05 gives "TWENTY ONE RANDS AND FIVE  CENTS ".
    if (centWords.trimmed() == QLatin1String("ZERO"))
        return sign + randWords + QStringLiteral("RANDS ONLY ");
    return sign + randWords + QStringLiteral("RANDS AND ") + centWords + QStringLiteral(" CENTS ");
}
