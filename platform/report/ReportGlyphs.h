#pragma once

#include <QFont>
#include <QString>

// Which installed font draws a character: the text's own font when it has
// the glyph, else the one the system's font fallback gives the painter. The
// PDF writer takes its glyphs from the same font, so that a file shows what
// the preview shows. Safe on any thread; each answer is worked out once.
namespace ReportGlyphs
{

// The family that draws `c` in `font` (bold and italic as `font`); empty
// when no installed font has a glyph for it.
QString family(const QFont &font, QChar c);

// The characters of `text` that no installed font can draw, each once.
QString missing(const QFont &font, QStringView text);

} // namespace ReportGlyphs
