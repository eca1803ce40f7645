#include "labels/SysPrtPriceLabel01.h"

#include "labels/SysRawPrint.h"

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{

// The session's printer control texts: emphasised on; reverse and emphasised
// off. Kept here until the session state (SysFuncGlobal) carries them.
const QString psBold = QStringLiteral("\x1B\x45\x01");
const QString psReset = QString::fromLatin1("\x1D\x42\x00\x1B\x45\x00", 6);

using Writer = std::function<bool(const QString &text, bool xEscCodes)>;

bool blank(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

// Item texts come from the database: a control character among them would
// reach the printer as a command (cut, drawer kick), so they are dropped.
QString dataText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            clean += c;
    return clean;
}

// Format("%9.2f") trimmed: the value's 15-digit decimal text rounded half
// away from zero, as the till runtime rounds (printf would round the binary
// value: 0.125 to "0.12").
// Kept here until the shared text rules (VclText) are in the library.
QString formatPrice(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf is d.dddddddddddddde[+-]xx
    QByteArray digits;
    digits += buf[0];
    digits += QByteArray(buf + 2, 14);
    const int exponent = std::atoi(buf + 17);
    // Keep the digits up to the second decimal: the value times 100.
    const int keep = exponent + 3;
    QByteArray cents;
    if (keep > 0) {
        cents = digits.left(keep);
        if (keep > digits.size())
            cents += QByteArray(keep - digits.size(), '0');
    }
    const bool roundUp = keep >= 0 && keep < digits.size() && digits.at(keep) >= '5';
    if (roundUp) {
        int i = cents.size() - 1;
        while (i >= 0 && cents.at(i) == '9')
            cents[i--] = '0';
        if (i >= 0)
            cents[i] = char(cents.at(i) + 1);
        else
            cents.prepend('1');
    }
    while (cents.size() > 3 && cents.at(0) == '0')
        cents.remove(0, 1);
    if (cents.size() < 3)
        cents.prepend(QByteArray(3 - cents.size(), '0'));
    QString text = QString::fromLatin1(cents.left(cents.size() - 2)) + QLatin1Char('.') +
                   QString::fromLatin1(cents.right(2));
    const bool zero = cents.count('0') == cents.size();
    if (value < 0 && !zero)
        text.prepend(QLatin1Char('-'));
    return text;
}

bool writeLabel(const LabelLine &item, const Writer &write)
{
    const auto raw = [&](const QString &text) { return write(text, true); };
    const auto line = [&](const QString &text) { return write(text, false); };

    const QString linkCode = dataText(item.linkCode());
    const QString printCode = blank(linkCode) ? dataText(item.stockCode()) : linkCode;
    const QString barcode = dataText(item.barcode());
    const QString price =
        (QStringLiteral("R ") + formatPrice(item.sellExcl())).rightJustified(25, QLatin1Char(' '));

    if (!raw(QStringLiteral("\x1B\x40")) || !line(QString(40, QLatin1Char('-'))) ||
        !line(psBold + dataText(item.description()).left(39) + psReset) ||
        !raw(QStringLiteral("\x1B\x21\x31")) || !line(price) || !raw(QStringLiteral("\x1B\x30")) ||
        !raw(QStringLiteral("\x1B\x40")) ||
        !line(QStringLiteral("Stock Code: ") + psBold + printCode + QString(10, QLatin1Char(' ')) +
              dataText(item.packSize()) + psReset))
        return false;
    if (!blank(barcode)) {
        // Bar height 40 dots, module width 2, left justified, EAN-13 ended by
        // NUL; then the digits again as text, which the next line ends.
        static const QString barcodeStart =
            QString::fromLatin1("\x1D\x68\x28\x1D\x77\x02\x1B\x61\x00\x1D\x6B\x02", 12);
        if (!raw(barcodeStart + barcode + QChar(0) + barcode))
            return false;
    }
    return line(QStringLiteral(" "));
}

bool writeLabels(const LabelLines &lines, const Writer &write)
{
    for (const LabelLine &item : lines)
        if (!item.isEmpty() && !writeLabel(item, write))
            return false;
    if (!write(QString(40, QLatin1Char('-')), false))
        return false;
    for (int i = 0; i < 4; ++i)
        if (!write(QStringLiteral(" "), false))
            return false;
    return write(QStringLiteral("\x1B\x50\x01"), true) && write(QStringLiteral("\x1B\x6D"), true);
}

} // namespace

bool ss_PriceLabel01(const LabelLines &lines, const QString &printerName, QString *errorMessage)
{
    if (errorMessage)
        errorMessage->clear();
    if (blank(printerName)) {
        if (errorMessage)
            *errorMessage = QStringLiteral("No printer is set for this till/user");
        return false;
    }

    QString firstError;
    bool printed = false;
    {
        TRawPrint xPrint(QCoreApplication::instance());
        xPrint.setDeviceName(printerName);
        xPrint.setOnError([&firstError](TRawPrint *, QString &message) {
            if (firstError.isEmpty())
                firstError = message;
        });
        if (xPrint.OpenDevice()) {
            // Stop at the first refused write: the rest would fail alike.
            const bool written = writeLabels(lines, [&xPrint](const QString &text, bool esc) {
                return xPrint.WriteString(text, esc);
            });
            const bool closed = xPrint.CloseDevice();
            printed = written && closed;
        }
        printed = printed && firstError.isEmpty();
    }
    if (!printed && errorMessage) {
        *errorMessage = QStringLiteral("Printing to printer \"%1\" failed: %2")
                            .arg(printerName, firstError.isEmpty() ? QStringLiteral("unknown error")
                                                                   : firstError);
    }
    return printed;
}

bool ss_PriceLabel01(const QString &printerName, QString *errorMessage)
{
    return ss_PriceLabel01(sl01Grid, printerName, errorMessage);
}

QByteArray ss_PriceLabel01Stream(const LabelLines &lines)
{
    QByteArray bytes;
    writeLabels(lines, [&bytes](const QString &text, bool esc) {
        bytes += TRawPrint::EncodeString(text, esc);
        return true;
    });
    return bytes;
}
