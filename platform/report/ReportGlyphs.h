#pragma once

#include <QFont>
#include <QString>

// Which installed font draws a character: the text's own font when it has
// the glyph, else the one the system's font fallback gives the painter. The
// PDF writer takes its glyphs from the same font, so that a file shows what
// the preview shows. Safe on any thread; each answer is worked out once.
namespace ReportGlyphs
{

// A font's metrics in ems, measured once at a large unhinted size: the one
// source of glyph widths for fitting texts, placing them and sizing a
// barcode's digits, so that all of them agree. Made whole before anyone
// reads them; characters beyond Latin-1 are measured under a lock, once.
struct Metrics {
    double ascent = 0.8, descent = 0.2, leading = 0, height = 1;
    double underlinePos = 0.1, lineWidth = 0.05;
    double latin1[256];
    QFont font;

    double advance(char32_t c) const;
    // Code points, not UTF-16 units: a character beyond 16 bits is one glyph.
    double width(QStringView line) const;
};

// The metrics of `font`'s family, bold and italic (its size plays no part).
const Metrics &metrics(const QFont &font);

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
