/*
 * Builds raw ESC/POS price labels from label lines and sends them either to a printer queue
 * through TRawPrint or into a byte array. writeLabels walks the lines and hands each piece to a
 * Writer callback, with a flag that tells whether it is raw command bytes or a text line that gets
 * a line end. The first false from the callback stops the whole stream. ss_PriceLabel01 connects
 * the Writer to an open TRawPrint and folds the first error reported through OnError into its
 * result. ss_PriceLabel01Stream connects it to EncodeString, so the same bytes can be checked
 * without a printer.
 */
#include "labels/SysPrtPriceLabel01.h"

#include "frame/SysFuncGlobal.h"
#include "labels/SysRawPrint.h"
#include "platform/machine/VclText.h"

#include <QCoreApplication>

#include <functional>

namespace
{

using Writer = std::function<bool(const QString &text, bool xEscCodes)>;

bool blank(const QString &text)
{
    return VclText::trim(text).isEmpty();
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

// Writes one label: a dashed rule, the description in bold cut to 39 characters, the price, the
// stock code with pack size, then an optional barcode and a closing blank line. The || chain stops
// at the first refused write, so no later piece is sent after an earlier one failed.
bool writeLabel(const LabelLine &item, const Writer &write)
{
    const auto raw = [&](const QString &text) { return write(text, true); };
    const auto line = [&](const QString &text) { return write(text, false); };

    const QString linkCode = dataText(item.linkCode());
    // The link code is printed in place of the stock code whenever it is not blank after trimming.
    const QString printCode = blank(linkCode) ? dataText(item.stockCode()) : linkCode;
    const QString barcode = dataText(item.barcode());
    // The formatted price is trimmed, so only "R " and the digits reach sfg_PADL, which gets a
    // space fill and a width of 25.
    const QString price = sfg_PADL(
        QStringLiteral("R ") + VclText::trim(VclText::formatFixedWidth(item.sellExcl(), 9, 2)),
        QLatin1Char(' '), 25);

    if (!raw(QStringLiteral("\x1B\x40")) || !line(QString(40, QLatin1Char('-'))) ||
        !line(psBold + dataText(item.description()).left(39) + psReset) ||
        !raw(QStringLiteral("\x1B\x21\x31")) || !line(price) || !raw(QStringLiteral("\x1B\x30")) ||
        !raw(QStringLiteral("\x1B\x40")) ||
        !line(QStringLiteral("Stock Code: ") + psBold + printCode + QString(10, QLatin1Char(' ')) +
              dataText(item.packSize()) + psReset))
        return false;
    // A blank barcode skips the whole barcode block, but the label still ends with the blank line
    // below.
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

// Empty lines give no output at all. After the labels come a closing rule and four blank lines,
// then two raw commands. Any refused write returns false at once.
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
    // A blank printer name fails before any device is opened, so no job reaches a queue.
    if (blank(printerName)) {
        if (errorMessage)
            *errorMessage = QStringLiteral("No printer is set for this till/user");
        return false;
    }

    // firstError is declared outside the block, so the handler that captures it by reference stays
    // valid while xPrint is destroyed.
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
            // CloseDevice runs even after a refused write so that the document is ended; printed
            // needs both the writes and the close to succeed.
            const bool closed = xPrint.CloseDevice();
            printed = written && closed;
        }
        // An error reported through the handler fails the run even when every call returned true.
        // For example, a refused endPage inside CloseDevice is only raised and does not change the
        // return value.
        printed = printed && firstError.isEmpty();
    }
    if (!printed && errorMessage) {
        *errorMessage = QStringLiteral("Printing to printer \"%1\" failed: %2")
                            .arg(printerName, firstError.isEmpty() ? QStringLiteral("unknown error")
                                                                   : firstError);
    }
    return printed;
}

bool ss_PriceLabel01(QString *errorMessage)
{
    return ss_PriceLabel01(sl01Grid, gDefaultPrinter, errorMessage);
}

QByteArray ss_PriceLabel01Stream(const LabelLines &lines)
{
    QByteArray bytes;
    // This callback never refuses, so every line is encoded and the bytes match what WriteString
    // sends piece by piece.
    writeLabels(lines, [&bytes](const QString &text, bool esc) {
        bytes += TRawPrint::EncodeString(text, esc);
        return true;
    });
    return bytes;
}
