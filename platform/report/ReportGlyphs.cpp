/*
 * Measures characters and finds which installed font draws them, caching each answer behind
 * mutexes so that threads share the work. metrics() builds one Metrics per family, bold and
 * italic, at a 1000-pixel size with no hinting and no kerning, and stores its measures in ems.
 * advance() reads Latin-1 widths from that table and measures other characters on demand, and
 * width() adds advances by code point. family() asks a QTextLayout which font the system fallback
 * picks, glyph() reads the index in the font's own face, and missing() lists the characters for
 * which family() finds none.
 */
#include "platform/report/ReportGlyphs.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QTextLayout>

#include <map>
#include <memory>
#include <tuple>

namespace
{

// Cache key shared by family() and glyph(): the character and the face it is asked of. Size takes
// no part, so every size of one face shares one answer.
struct Key {
    QString family;
    bool bold, italic;
    char32_t c;
    bool operator==(const Key &o) const
    {
        return c == o.c && bold == o.bold && italic == o.italic && family == o.family;
    }
};

size_t qHash(const Key &k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.bold, k.italic, k.c);
}

// One mutex guards the caches of both family() and glyph().
QMutex lock;

} // namespace

namespace ReportGlyphs
{

constexpr double kEm = 1000;

double Metrics::advance(char32_t c) const
{
    // Latin-1 widths come from the table that metrics() filled, so only higher code points reach
    // the shared cache below.
    if (c < 256)
        return latin1[c];
    static QMutex others;
    // The Metrics' address is part of the key because one static cache serves every face; entries
    // are never removed.
    static QHash<QPair<const Metrics *, char32_t>, double> known;
    const QMutexLocker locked(&others);
    const auto key = qMakePair(this, c);
    auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    const char32_t one[] = {c};
    // font was set to 1000 pixels by metrics(), so dividing by kEm gives ems: an advance of 550
    // pixels is 0.55.
    const double a = QFontMetricsF(font).horizontalAdvance(QString::fromUcs4(one, 1)) / kEm;
    known.insert(key, a);
    return a;
}

double Metrics::width(QStringView line) const
{
    double w = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        char32_t c = line.at(i).unicode();
        // A high surrogate followed by a low one counts as one character; a lone half is measured
        // as it stands.
        if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), line.at(++i).unicode());
        w += advance(c);
    }
    return w;
}

const Metrics &metrics(const QFont &f)
{
    static QMutex made;
    // Entries are never erased and each Metrics lives on the heap, so the references returned stay
    // valid for the whole run.
    static std::map<std::tuple<QString, bool, bool>, std::unique_ptr<Metrics>> cache;
    const QMutexLocker locked(&made);
    auto key = std::make_tuple(f.family(), f.bold(), f.italic());
    auto it = cache.find(key);
    if (it != cache.end())
        return *it->second;
    auto m = std::make_unique<Metrics>();
    m->font = f;
    m->font.setUnderline(false);
    // The size is replaced, and underline, hinting and kerning are turned off, so each advance
    // belongs to the character alone and a sum of advances matches at any size.
    m->font.setPixelSize(int(kEm));
    m->font.setHintingPreference(QFont::PreferNoHinting);
    m->font.setKerning(false);
    const QFontMetricsF fm(m->font);
    // Each measure is in ems: an ascent of 800 pixels at 1000 pixels is stored as 0.8.
    m->ascent = fm.ascent() / kEm;
    m->descent = fm.descent() / kEm;
    m->leading = fm.leading() / kEm;
    m->height = fm.height() / kEm;
    m->underlinePos = fm.underlinePos() / kEm;
    m->lineWidth = fm.lineWidth() / kEm;
    for (int c = 0; c < 256; ++c)
        m->latin1[c] = fm.horizontalAdvance(QChar(c)) / kEm;
    return *cache.emplace(std::move(key), std::move(m)).first->second;
}

QString family(const QFont &font, char32_t c)
{
    // Latin-1 is in every font the engine draws with.
    if (c < 0x100)
        return font.family();
    static QHash<Key, QString> known;
    const Key key{font.family(), font.bold(), font.italic(), c};
    const QMutexLocker locked(&lock);
    auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    QString found;
    // a half of a pair alone is no character
    if (!QChar::isSurrogate(c) && c <= 0x10ffff) {
        // the glyph the painter's own layout picks, fallback included
        QFont f = font;
        f.setPixelSize(100);
        f.setUnderline(false);
        const char32_t one[] = {c};
        QTextLayout layout(QString::fromUcs4(one, 1), f);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const QList<quint32> glyphs = run.glyphIndexes();
            // Glyph index 0 is the font's missing-glyph mark, so a run that starts with it cannot
            // draw the character.
            if (!glyphs.isEmpty() && glyphs.first() != 0) {
                found = run.rawFont().familyName();
                break;
            }
        }
    }
    // Empty answers are cached too, so a character that no font has is looked up only once.
    known.insert(key, found);
    return found;
}

quint32 glyph(const QFont &font, char32_t c)
{
    static QHash<Key, quint32> known;
    const Key key{font.family(), font.bold(), font.italic(), c};
    const QMutexLocker locked(&lock);
    auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    QFont f = font;
    f.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(f);
    const char32_t one[] = {c};
    const QString text = QString::fromUcs4(one, 1);
    // There is room for two indexes, so a character that maps to more than one glyph shows up in n
    // and is answered with 0.
    quint32 g[2] = {0, 0};
    int n = 2;
    if (!raw.isValid() || !raw.glyphIndexesForChars(text.constData(), int(text.size()), g, &n) ||
        n != 1)
        g[0] = 0;
    known.insert(key, g[0]);
    return g[0];
}

QList<char32_t> missing(const QFont &font, QStringView text)
{
    QList<char32_t> out;
    // Latin-1 is skipped because family() would return the font's own family for it; contains()
    // keeps each code point once, in order of first appearance.
    for (char32_t c : text.toUcs4())
        if (c >= 0x100 && !out.contains(c) && family(font, c).isEmpty())
            out.append(c);
    return out;
}

} // namespace ReportGlyphs
