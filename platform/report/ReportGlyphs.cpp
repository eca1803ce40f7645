#include "platform/report/ReportGlyphs.h"

#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QTextLayout>

#include <memory>
#include <tuple>

namespace
{

struct Key {
    QString family;
    bool bold, italic;
    char16_t c;
    bool operator==(const Key &o) const
    {
        return c == o.c && bold == o.bold && italic == o.italic && family == o.family;
    }
};

size_t qHash(const Key &k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.bold, k.italic, k.c);
}

QMutex lock;

} // namespace

namespace ReportGlyphs
{

QString family(const QFont &font, QChar c)
{
    // Latin-1 is in every font the engine draws with.
    if (c.unicode() < 0x100)
        return font.family();
    static QHash<Key, QString> known;
    const Key key{font.family(), font.bold(), font.italic(), c.unicode()};
    const QMutexLocker locked(&lock);
    auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    QString found;
    if (!c.isSurrogate()) {
        // the glyph the painter's own layout picks, fallback included
        QFont f = font;
        f.setPixelSize(100);
        f.setUnderline(false);
        QTextLayout layout(QString(c), f);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const QList<quint32> glyphs = run.glyphIndexes();
            if (!glyphs.isEmpty() && glyphs.first() != 0) {
                found = run.rawFont().familyName();
                break;
            }
        }
    }
    known.insert(key, found);
    return found;
}

QString missing(const QFont &font, QStringView text)
{
    QString out;
    for (QChar c : text)
        if (c.unicode() >= 0x100 && !out.contains(c) && family(font, c).isEmpty())
            out += c;
    return out;
}

} // namespace ReportGlyphs
