#pragma once

#include <QFont>
#include <QString>

// Which installed font draws a character: the text's own font when it has
// the glyph, else the one the system's font fallback gives the painter. The
// PDF writer takes its glyphs from the same font, so that a file shows what
// the preview shows. Safe on any thread; each answer is worked out once.
namespace ReportGlyphs
{

// The family that draws the character `c` (a code point, beyond the 16-bit
// range too) in `font` (bold and italic as `font`); empty when no installed
// font has a glyph for it.
QString family(const QFont &font, char32_t c);

// The glyph of the character `c` in `font`'s own face (bold and italic as
// `font`); 0 when it has none.
quint32 glyph(const QFont &font, char32_t c);

// The characters of `text` that no installed font can draw, each once, as
// code points.
QList<char32_t> missing(const QFont &font, QStringView text);

} // namespace ReportGlyphs
