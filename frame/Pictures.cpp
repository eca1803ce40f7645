/*
 * Draws all of the program's pictures with QPainter when they are first asked for, and keeps each
 * one in a cache so it is drawn at most once for each key. Each public function in Pictures turns
 * a request into a string key and a drawing routine; cached() looks up the key and calls the
 * routine only when the key is not yet stored. The key pictures are numbered by the position of
 * their names in keyNames(), and keyName and keyIndex read the same list, so that list sets the
 * numbering for buttons. Most pixmaps start out transparent from canvas(), and all text is set
 * with uiFont().
 */
#include "frame/Pictures.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>

#include <cmath>

namespace
{

// The position of a name in this list is its key picture number, used by keyName, keyIndex and
// keyPicture. keyPicture accepts only indices below KeyPictureCount, so the list must hold exactly
// that many names: 31, made up of F1-F12, seven single keys, eight CTRL- and four ALT-
// combinations. Reordering or inserting names renumbers the picture that every stored imageIndex
// shows.
const QStringList &keyNames()
{
    static const QStringList names = {
        QStringLiteral("F1"),     QStringLiteral("F2"),     QStringLiteral("F3"),
        QStringLiteral("F4"),     QStringLiteral("F5"),     QStringLiteral("F6"),
        QStringLiteral("F7"),     QStringLiteral("F8"),     QStringLiteral("F9"),
        QStringLiteral("F10"),    QStringLiteral("F11"),    QStringLiteral("F12"),
        QStringLiteral("INS"),    QStringLiteral("ENTER"),  QStringLiteral("DEL"),
        QStringLiteral("ESC"),    QStringLiteral("Y"),      QStringLiteral("N"),
        QStringLiteral("?"),      QStringLiteral("CTRL-P"), QStringLiteral("CTRL-L"),
        QStringLiteral("CTRL-N"), QStringLiteral("CTRL-S"), QStringLiteral("CTRL-J"),
        QStringLiteral("CTRL-K"), QStringLiteral("CTRL-E"), QStringLiteral("CTRL-I"),
        QStringLiteral("ALT-1"),  QStringLiteral("ALT-2"),  QStringLiteral("ALT-3"),
        QStringLiteral("ALT-4")};
    return names;
}

// Bold unless told otherwise. The second family is a generic sans fallback for when the first is
// not installed. Sizes are set in pixels rather than points, so glyphs keep their size inside the
// fixed pixmaps whatever the screen resolution.
QFont uiFont(int pixelSize, bool bold = true)
{
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Filled fully transparent, so only the painted shapes show and the rounded corners of keys and
// icons blend into any background.
QPixmap canvas(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// Draws one 32 by 32 key cap. The index should already be in range: an unknown index gives an
// empty name and so a blank grey key.
QPixmap drawKey(int index)
{
    const QString name = keyNames().value(index);
    QPixmap pm = canvas(32, 32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Key cap: a darker skirt with a lighter, slightly smaller top face.
    QPainterPath skirt;
    skirt.addRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    p.fillPath(skirt, QColor(70, 78, 92));
    QLinearGradient face(0, 2, 0, 26);
    // Enter has a blue face, Y a green one, and N and ESC red ones; every other key gets the
    // grey-white face and dark ink.
    const bool enter = name == QLatin1String("ENTER");
    const bool yes = name == QLatin1String("Y");
    const bool no = name == QLatin1String("N") || name == QLatin1String("ESC");
    face.setColorAt(0, enter ? QColor(140, 190, 255)
                       : yes ? QColor(150, 225, 150)
                       : no  ? QColor(255, 170, 160)
                             : QColor(250, 250, 250));
    face.setColorAt(1, enter ? QColor(60, 120, 210)
                       : yes ? QColor(60, 160, 70)
                       : no  ? QColor(210, 80, 70)
                             : QColor(200, 204, 212));
    QPainterPath top;
    // The face is inset from the skirt and sits high, from y 2.5 to 26.5 over a skirt from 1 to
    // 31. That leaves a thicker band of skirt at the bottom, which gives the key its depth.
    top.addRoundedRect(QRectF(3.5, 2.5, 25, 24), 4, 4);
    p.fillPath(top, face);
    p.setPen(QPen(QColor(40, 45, 55), 1));
    // The outline is stroked after the face, so it stays visible over the face's edge.
    p.drawPath(skirt);

    QString label = name;
    QString prefix;
    // A name such as CTRL-P becomes the small prefix CTRL on the top line and the large label P
    // below it; section(..., 1) keeps everything after the first hyphen.
    if (label.startsWith(QLatin1String("CTRL-")) || label.startsWith(QLatin1String("ALT-"))) {
        prefix = label.section(QLatin1Char('-'), 0, 0);
        label = label.section(QLatin1Char('-'), 1);
    }
    const QColor ink = (enter || yes || no) ? Qt::white : QColor(25, 35, 60);
    p.setPen(ink);
    // Enter shows an arrow in place of its name, and the early return skips the text drawing
    // below.
    if (enter) {
        // The return arrow.
        QPen pen(ink, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath arrow;
        // The shaft runs down from (23,7) to (23,17) and then left to x 9; the head below opens to
        // the right from its point at (8.5,17).
        arrow.moveTo(23, 7);
        arrow.lineTo(23, 17);
        arrow.lineTo(9, 17);
        p.drawPath(arrow);
        QPainterPath head;
        head.moveTo(13, 12.5);
        head.lineTo(8.5, 17);
        head.lineTo(13, 21.5);
        p.drawPath(head);
        return pm;
    }
    if (!prefix.isEmpty()) {
        p.setFont(uiFont(7));
        p.drawText(QRectF(3.5, 3, 25, 10), Qt::AlignCenter, prefix);
        p.setFont(uiFont(12));
        p.drawText(QRectF(3.5, 11, 25, 15), Qt::AlignCenter, label);
    } else {
        // The font shrinks with label length so it fits the 25 px face: "Y" is drawn at 16 px,
        // "F1" at 12 px, and "F10" or "DEL" at 10 px.
        p.setFont(uiFont(label.size() <= 1 ? 16 : label.size() == 2 ? 12 : 10));
        p.drawText(QRectF(3.5, 2.5, 25, 24), Qt::AlignCenter, label);
    }
    return pm;
}

// Draws a 16 by 16 status or tool icon, chosen by its number in the main image list.
QPixmap drawMainImage(int index)
{
    QPixmap pm = canvas(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre (6,5) lies up and to the left of the disc's centre (8,8), which puts a
    // highlight on that side. The outline uses a darker shade of the dark colour.
    auto disc = [&](QColor light, QColor dark) {
        QRadialGradient g(6, 5, 10);
        g.setColorAt(0, light);
        g.setColorAt(1, dark);
        p.setBrush(g);
        p.setPen(QPen(dark.darker(130), 0.8));
        p.drawEllipse(QRectF(1, 1, 14, 14));
    };
    switch (index) {
    case 28: // information
        disc(QColor(120, 180, 255), QColor(20, 80, 180));
        p.setPen(Qt::white);
        p.setFont(uiFont(11));
        p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("i"));
        break;
    case 29: { // message: a tick
        disc(QColor(140, 230, 140), QColor(30, 140, 50));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(4.5, 8.5);
        tick.lineTo(7, 11);
        tick.lineTo(11.5, 5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
        break;
    }
    case 50: { // warning triangle
        QPainterPath tri;
        tri.moveTo(8, 1);
        tri.lineTo(15, 14.5);
        tri.lineTo(1, 14.5);
        tri.closeSubpath();
        QLinearGradient g(0, 1, 0, 15);
        g.setColorAt(0, QColor(255, 220, 80));
        g.setColorAt(1, QColor(230, 150, 0));
        p.fillPath(tri, g);
        p.setPen(QPen(QColor(120, 70, 0), 0.8));
        p.drawPath(tri);
        p.setPen(Qt::black);
        p.setFont(uiFont(10));
        p.drawText(QRectF(1, 4, 14, 11), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    case 72: // error: a cross
        disc(QColor(255, 130, 120), QColor(190, 20, 20));
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    case 7: { // print
        p.setPen(QPen(QColor(50, 60, 80), 0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(120, 130, 150));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    }
    case 8: // exit
        p.setPen(QPen(QColor(200, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree and run counterclockwise from 3 o'clock.
        // Starting at 120° and spanning 300° ends the arc at 60°, which leaves a 60° gap centred
        // at the top for the vertical stroke.
        p.drawArc(QRectF(2.5, 3, 11, 11), 120 * 16, 300 * 16);
        p.drawLine(QPointF(8, 1.5), QPointF(8, 7.5));
        break;
    // Covers 49 and every other number not listed above.
    default: // plain: a grey speech bubble
        p.setBrush(QColor(200, 205, 215));
        p.setPen(QPen(QColor(110, 115, 130), 0.8));
        p.drawRoundedRect(QRectF(1.5, 2.5, 13, 9), 3, 3);
        p.drawLine(QPointF(5, 11.5), QPointF(4, 14.5));
        break;
    }
    return pm;
}

// The disc is 90 px across and sits at (24,30) on the 138 by 160 canvas. The gradient's focus at
// (54,57) is offset up and to the left from the centre (69,75), and a translucent white ellipse
// adds a gloss near the top.
QPixmap dialogPicture(bool question)
{
    QPixmap pm = canvas(138, 160);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF c(24, 30, 90, 90);
    QRadialGradient g(c.center() - QPointF(15, 18), 70);
    g.setColorAt(0, question ? QColor(130, 180, 255) : QColor(255, 140, 120));
    g.setColorAt(1, question ? QColor(25, 70, 160) : QColor(170, 20, 20));
    p.setBrush(g);
    p.setPen(QPen(question ? QColor(15, 45, 110) : QColor(110, 10, 10), 2));
    p.drawEllipse(c);
    p.setBrush(QColor(255, 255, 255, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(c.left() + 14, c.top() + 6, 60, 34));
    p.setPen(Qt::white);
    QFont f = uiFont(62);
    p.setFont(f);
    p.drawText(c, Qt::AlignCenter, question ? QStringLiteral("?") : QStringLiteral("!"));
    return pm;
}

// Both tool buttons are drawn on the same 32 by 32 canvas.
QPixmap drawToolButton(bool print)
{
    QPixmap pm = canvas(32, 32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (print) {
        // A label printer with a price tag coming out.
        QLinearGradient body(0, 10, 0, 26);
        body.setColorAt(0, QColor(110, 125, 150));
        body.setColorAt(1, QColor(55, 65, 85));
        p.setPen(QPen(QColor(35, 40, 55), 1));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(2.5, 11.5, 27, 13), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8.5, 2.5, 15, 10));
        p.setBrush(QColor(255, 213, 79));
        QPainterPath tag;
        tag.moveTo(8.5, 20.5);
        tag.lineTo(23.5, 20.5);
        tag.lineTo(23.5, 30.5);
        tag.lineTo(12, 30.5);
        tag.lineTo(8.5, 27);
        tag.closeSubpath();
        p.drawPath(tag);
        p.setPen(QPen(QColor(60, 60, 60), 1));
        // Draws five barcode strokes across the tag, at x 12, 14, 16, 18 and 20.
        for (int x = 12; x <= 21; x += 2)
            p.drawLine(QPointF(x, 22.5), QPointF(x, 27.5));
        p.setBrush(QColor(80, 220, 100));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(24, 14, 3, 3));
    } else {
        // Power symbol on a red disc.
        QRadialGradient g(12, 10, 20);
        g.setColorAt(0, QColor(255, 120, 110));
        g.setColorAt(1, QColor(180, 20, 20));
        p.setBrush(g);
        p.setPen(QPen(QColor(110, 10, 10), 1));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 125° and spans 290°, ending at 415° (that is, 55°). This leaves a 70°
        // gap at the top, where the line from y 7 to 15 is drawn.
        p.drawArc(QRectF(9, 9.5, 14, 14), 125 * 16, 290 * 16);
        p.drawLine(QPointF(16, 7), QPointF(16, 15));
    }
    return pm;
}

// Uses a plain, opaque pixmap rather than canvas(), because the gradient fill covers every pixel.
QPixmap drawBackground()
{
    QPixmap pm(1200, 800);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 800);
    g.setColorAt(0, QColor(92, 92, 90));
    g.setColorAt(1, QColor(58, 58, 57));
    p.fillRect(pm.rect(), g);
    // Faint shelf-edge stripes, as on a price rail.
    p.setPen(QPen(QColor(255, 255, 255, 10), 2));
    // Each stripe runs at 45° from (x,800) up to (x+800,0). Starting x at -800 lets stripes that
    // begin left of the picture still cross it; with a step of 28 px that gives 72 stripes.
    for (int x = -800; x < 1200; x += 28)
        p.drawLine(x, 800, x + 800, 0);
    // A translucent white glow that fades from the centre outward, drawn over the stripes.
    QRadialGradient glow(600, 330, 520);
    glow.setColorAt(0, QColor(255, 255, 255, 28));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(pm.rect(), glow);
    return pm;
}

// Draws a 500 by 150 logo: a price tag on the left, with the product name and a subtitle to its
// right.
QPixmap drawProductLogo()
{
    QPixmap pm = canvas(500, 150);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A price tag with a hole and a barcode.
    QPainterPath tag;
    // The tag's point is at (10,70) on the left. The hole at (36,70) is at the same height, just
    // inside the point.
    tag.moveTo(40, 20);
    tag.lineTo(140, 20);
    tag.lineTo(140, 120);
    tag.lineTo(40, 120);
    tag.lineTo(10, 70);
    tag.closeSubpath();
    QLinearGradient g(0, 20, 0, 120);
    g.setColorAt(0, QColor(255, 214, 90));
    g.setColorAt(1, QColor(235, 150, 20));
    p.setPen(QPen(QColor(130, 80, 0), 2));
    p.setBrush(g);
    p.drawPath(tag);
    p.setBrush(QColor(75, 75, 74));
    p.drawEllipse(QPointF(36, 70), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    // Even entries are bars and odd entries are gaps, each measured in units of 1.8 px followed by
    // a 1.2 px space. So the first bar covers x 58 to 63.4, the next start is 64.6, and the second
    // bar starts at 67.6. All 16 entries end by x 128, inside the tag's right edge at 140.
    const int bars[] = {3, 1, 2, 1, 1, 3, 2, 1, 1, 2, 3, 1, 1, 2, 1, 3};
    qreal x = 58;
    for (int i = 0; i < 16; ++i) {
        if (i % 2 == 0)
            p.drawRect(QRectF(x, 40, bars[i] * 1.8, 48));
        x += bars[i] * 1.8 + 1.2;
    }
    p.setPen(QColor(40, 40, 40));
    p.setFont(uiFont(14));
    p.drawText(QRectF(50, 92, 88, 22), Qt::AlignCenter, QStringLiteral("R 9.99"));

    QFont title = uiFont(64);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(title);
    // A translucent copy offset by 3 px is drawn first as a shadow, then the light text is drawn
    // over it.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(QRectF(163, 23, 340, 80), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Lumivar"));
    p.setPen(QColor(245, 245, 245));
    p.drawText(QRectF(160, 20, 340, 80), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Lumivar"));
    p.setFont(uiFont(18, false));
    p.setPen(QColor(255, 200, 70));
    p.drawText(QRectF(164, 98, 340, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Retail Point of Sale"));
    return pm;
}

// The three bars step 12 px to the right and 6 px down, with heights of 52, 40 and 28 px.
QPixmap drawMakerLogo()
{
    QPixmap pm = canvas(170, 100);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A stylised "D" of three bars.
    const QColor colours[] = {QColor(90, 160, 255), QColor(60, 120, 220), QColor(30, 80, 180)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        p.drawRoundedRect(QRectF(12 + i * 12, 18 + i * 6, 9, 52 - i * 12), 3, 3);
    }
    p.setPen(QColor(230, 230, 230));
    p.setFont(uiFont(26));
    p.drawText(QRectF(56, 14, 114, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Dravik"));
    p.setFont(uiFont(11, false));
    p.setPen(QColor(180, 180, 180));
    p.drawText(QRectF(57, 50, 114, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Software Systems"));
    return pm;
}

// Draws with `draw` only when the key is missing and never evicts entries. The static hash exists
// once for each instantiation, that is, for each distinct callable type: every lambda gets its
// own, while the three plain function pointers share one. The distinct string keys keep entries
// apart in either case.
template <typename F> QPixmap cached(const QString &key, F draw)
{
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, draw());
    return it.value();
}

} // namespace

namespace Pictures
{

// Returns an empty string for an index out of range, through QStringList::value.
QString keyName(int index)
{
    return keyNames().value(index);
}

// Matches the exact text, so lower-case names are not found unless the caller upper-cases them
// first.
int keyIndex(const QString &upperName)
{
    return int(keyNames().indexOf(upperName));
}

QPixmap keyPicture(int index)
{
    // Out of range gives a null pixmap, and nothing is cached for it.
    if (index < 0 || index >= KeyPictureCount)
        return QPixmap();
    return cached(QStringLiteral("key%1").arg(index), [&] { return drawKey(index); });
}

QPixmap mainImage(int index)
{
    // Every distinct number gets its own cache entry, even the numbers that all draw the same
    // plain icon.
    return cached(QStringLiteral("main%1").arg(index), [&] { return drawMainImage(index); });
}

QPixmap errorPicture()
{
    return cached(QStringLiteral("error"), [] { return dialogPicture(false); });
}

QPixmap questionPicture()
{
    return cached(QStringLiteral("question"), [] { return dialogPicture(true); });
}

QPixmap printButton()
{
    return cached(QStringLiteral("print"), [] { return drawToolButton(true); });
}

QPixmap exitButton()
{
    return cached(QStringLiteral("exit"), [] { return drawToolButton(false); });
}

QPixmap background()
{
    return cached(QStringLiteral("background"), drawBackground);
}

QPixmap productLogo()
{
    return cached(QStringLiteral("product"), drawProductLogo);
}

QPixmap makerLogo()
{
    return cached(QStringLiteral("maker"), drawMakerLogo);
}

// Builds a new QIcon on each call from the cached print-button pixmap.
QIcon appIcon()
{
    return QIcon(printButton());
}

} // namespace Pictures
