/*
 * Converts configuration values between plain text and groups of three digit characters, one group
 * per character, whose base cycles through octal, hexadecimal and decimal and then starts over.
 * The decoder walks the groups in step with that cycle and stops at the first blank or missing
 * group. It reports a bad group only by its character positions, through DecodeError. The encoder
 * writes the same cycle and refuses character codes above 200.
 */
#include "frame/SysAuthenticate.h"

#include "platform/machine/VclText.h"

namespace
{

// The message names the place, never the characters: values may be passwords.
[[noreturn]] void malformed(int position, int kind)
{
    // Positions are reported from 1: the group starting at p = 3 is named as characters 4 to 6.
    static const char *const kinds[] = {"octal", "hexadecimal", "decimal"};
    throw DecodeError(QStringLiteral("characters %1 to %2 are not a valid %3 group")
                          .arg(position + 1)
                          .arg(position + 3)
                          .arg(QLatin1String(kinds[kind]))
                          .toStdString());
}

int digitOf(QChar c, int base)
{
    const ushort u = c.unicode();
    int v = -1;
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    // Letters a-f count only when the base is 16; with base 10 they give -1, like any other
    // non-digit.
    return v >= 0 && v < base ? v : -1;
}

} // namespace

QString smst_Decrypt_String(const QString &xCodedStr)
{
    QString plain;
    int p = 0;
    int kind = 0; // 0 octal, 1 hexadecimal, 2 decimal
    // Reading past the end gives an empty group, which ends the loop just as a blank group does.
    // For example, "101" read as octal gives 1*64 + 0*8 + 1 = 65.
    for (int pass = 0; pass < xCodedStr.size(); ++pass) {
        const QString group = xCodedStr.mid(p, 3);
        if (VclText::trim(group).isEmpty())
            break;
        int code = 0;
        if (kind == 0) {
            // Each character is a decimal digit taken at face value (8 and 9 too).
            for (const QChar c : group) {
                const int d = digitOf(c, 10);
                if (d < 0)
                    malformed(p, kind);
                code = code * 8 + d;
            }
        } else if (kind == 1) {
            // Only the last two characters are read, so the first character of a full group is
            // ignored: "042" gives 0x42 = 66.
            const QString hex = group.size() > 2 ? group.right(2) : group;
            const QString t = VclText::trim(hex);
            if (t.isEmpty())
                malformed(p, kind);
            for (const QChar c : t) {
                const int d = digitOf(c, 16);
                if (d < 0)
                    malformed(p, kind);
                code = code * 16 + d;
            }
        } else {
            // Leading blanks are allowed, as when a number is read; then digits only.
            int i = 0;
            while (i < group.size() && group.at(i) == QLatin1Char(' '))
                ++i;
            for (; i < group.size(); ++i) {
                const int d = digitOf(group.at(i), 10);
                if (d < 0)
                    malformed(p, kind);
                code = code * 10 + d;
            }
        }
        // The base cycles once per group, whether or not the code was replaced by a space.
        plain += code > 200 ? QChar(0x20) : QChar(char16_t(code));
        p += 3;
        kind = (kind + 1) % 3;
    }
    return plain;
}

QString smst_Encrypt_String(const QString &xPlainStr)
{
    QString coded;
    int kind = 0;
    for (const QChar c : xPlainStr) {
        const unsigned code = c.unicode();
        if (code > 200)
            throw DecodeError(QStringLiteral("The character '%1' (code %2) cannot be encoded")
                                  .arg(c)
                                  .arg(code)
                                  .toStdString());
        // Example: "ABC" encodes as "101" (65 in octal), "042" (66 in hex after a fixed 0) and
        // "067". Every code up to 200 fits in three characters in each base.
        if (kind == 0)
            coded += QString::asprintf("%03o", code);
        else if (kind == 1)
            coded += QString::asprintf("0%02X", code);
        else
            coded += QString::asprintf("%03u", code);
        kind = (kind + 1) % 3;
    }
    return coded;
}
