#pragma once

#include <QByteArray>
#include <QString>

// Text as the tills' ANSI code page (Windows-1252) writes it: one byte per
// UTF-16 unit, '?' for a character the code page lacks, control characters
// and NUL unchanged. Qt's own codec writes 0x1A instead of '?', which a
// receipt printer takes as a command byte, hence this table.
namespace windows1252
{

QByteArray encode(const QString &text);

// The byte of one character, or '?' when the code page lacks it.
char encodeChar(char16_t ch);

} // namespace windows1252
