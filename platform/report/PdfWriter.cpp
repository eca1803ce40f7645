/*
 * Writes a PDF 1.4 file as pages arrive. Each page is drawn into its own Page, which writes
 * content operators with page-local font and image names. queue hands drawing and deflating to a
 * small thread pool, and writePage takes the finished pages back in order, maps their names onto
 * shared font, image and resource objects, and appends the content and page objects. Objects 1 to
 * 3 are reserved for the catalog, page tree and information, which finish writes after all pages
 * and the subset, embedded fonts. put buffers the output, while m_xref records each object's
 * offset for the final cross-reference table.
 */
#include "platform/report/PdfWriter.h"

#include "platform/report/ReportGlyphs.h"

#include <QIODevice>
#include <QRawFont>
#include <QThreadPool>
#include <QtEndian>

#include <hb-subset.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace
{

// 72 points to the inch over 25.4 mm to the inch, about 2.835 points to the millimetre.
constexpr double kPtPerMm = 72 / 25.4;
// Pages are most of a file: packed a little less tightly, in a third of the time.
constexpr int kPageLevel = 3;

// Numbers as PDF writes them: at most three decimals, no trailing zeros,
// a blank after. `p` has room for 32 characters.
char *num(char *p, double v)
{
    // Rounds half away from zero to thousandths. Example: 1.2346 gives n 1235, written "1.235 ";
    // 2.5 gives 2500, written "2.5 "; -0.0004 gives n 0, written "0 " without a sign.
    long long n = static_cast<long long>(v * 1000 + (v < 0 ? -0.5 : 0.5));
    if (n < 0) {
        *p++ = '-';
        n = -n;
    }
    p = std::to_chars(p, p + 24, n / 1000).ptr;
    // Digits stop at the last non-zero one: f 50 writes ".05" and f 500 writes ".5".
    if (const int f = int(n % 1000)) {
        *p++ = '.';
        *p++ = char('0' + f / 100);
        if (f % 100) {
            *p++ = char('0' + f / 10 % 10);
            if (f % 10)
                *p++ = char('0' + f % 10);
        }
    }
    *p++ = ' ';
    return p;
}

void num(QByteArray &out, double v)
{
    char buf[32];
    out.append(buf, num(buf, v) - buf);
}

void integer(QByteArray &out, long long v)
{
    char buf[24];
    char *p = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, p - buf);
}

QByteArray deflate(const char *data, qsizetype length, int level = Z_DEFAULT_COMPRESSION)
{
    // compressBound gives the worst-case size, so one compress2 call suffices; on failure the
    // result is empty.
    uLongf size = compressBound(uLong(length));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(data), uLong(length), level) != Z_OK)
        return QByteArray();
    out.truncate(qsizetype(size));
    return out;
}

QByteArray deflate(const QByteArray &data)
{
    return deflate(data.constData(), data.size());
}

constexpr char kHex[] = "0123456789ABCDEF";

// Writes four upper-case hex digits of the low 16 bits of v; higher bits are not written.
char *hex4(char *p, uint v)
{
    p[0] = kHex[(v >> 12) & 15];
    p[1] = kHex[(v >> 8) & 15];
    p[2] = kHex[(v >> 4) & 15];
    p[3] = kHex[v & 15];
    return p + 4;
}

void hex4(QByteArray &out, uint v)
{
    char b[4];
    out.append(b, hex4(b, v) - b);
}

// A CID font's widths (1/1000 em) as Qt measured them, a run of codes in a row at once.
template <typename Code>
QByteArray cidWidths(const QVector<Code> &codes, const QList<QPointF> &advances, qreal pixelSize)
{
    // Groups consecutive codes into PDF's "first [w1 w2 ...]" form. Example: codes 65, 66, 70 with
    // advances 600, 610, 500 at pixel size 1000 give "[65 [600 610 ] 70 [500 ]]".
    QByteArray widths = "[";
    for (int i = 0; i < codes.size(); ++i) {
        if (i == 0 || codes.at(i) != codes.at(i - 1) + 1) {
            if (i > 0)
                widths += "] ";
            integer(widths, codes.at(i));
            widths += " [";
        }
        // value() gives a zero point past the end of the list, so a missing advance becomes a zero
        // width.
        num(widths, advances.value(i).x() * 1000 / pixelSize);
    }
    widths += codes.isEmpty() ? "]" : "]]";
    return widths;
}

const char kToUnicodeHead[] =
    "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
    "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
    "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
    "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
const char kToUnicodeTail[] = "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";

QByteArray pdfString(const QString &s)
{
    // UTF-16 with its byte-order mark, as hex
    QByteArray out = "<FEFF";
    // Each UTF-16 unit is written as it is, so a character beyond 16 bits appears as its surrogate
    // pair.
    for (QChar c : s)
        hex4(out, c.unicode());
    return out + '>';
}

// A PDF name: "/" and the bytes, those that are not plain printable
// characters, or that PDF gives a meaning, written as #xx.
QByteArray pdfName(QByteArrayView name)
{
    QByteArray out = "/";
    for (char ch : name) {
        const uchar c = uchar(ch);
        // Example: "Arial Bold" becomes "/Arial#20Bold", since the blank is not above 0x20.
        if (c > 0x20 && c < 0x7f && !std::strchr("#%()/<>[]{}", c)) {
            out += ch;
        } else {
            out += '#';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// "n 0 R"
QByteArray reference(int object)
{
    QByteArray out;
    integer(out, object);
    return out + " 0 R";
}

// A TrueType file made of the tables Qt reads from the font it draws with,
// for the subsetter.
QByteArray trueTypeFile(const QRawFont &raw)
{
    // Only these tables are copied, and those the font lacks are left out; the list is already in
    // ascending tag order, so the directory comes out sorted.
    static const char *const tags[] = {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head",
                                       "hhea", "hmtx", "loca", "maxp", "name", "post", "prep"};
    QVector<QPair<QByteArray, QByteArray>> tables;
    for (const char *t : tags) {
        const QByteArray data = raw.fontTable(t);
        if (!data.isEmpty())
            tables.append({QByteArray(t, 4), data});
    }
    const int n = int(tables.size());
    // power is the largest power of two not above n and log is its exponent, as the sfnt header's
    // searchRange, entrySelector and rangeShift need. Example: 14 tables give power 8, log 3,
    // searchRange 128 and rangeShift 96.
    int power = 1, log = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log;
    }
    QByteArray out;
    auto u16 = [&out](quint16 v) {
        const quint16 be = qToBigEndian(v);
        out.append(reinterpret_cast<const char *>(&be), 2);
    };
    auto u32 = [&out](quint32 v) {
        const quint32 be = qToBigEndian(v);
        out.append(reinterpret_cast<const char *>(&be), 4);
    };
    u32(0x00010000);
    u16(quint16(n));
    u16(quint16(power * 16));
    u16(quint16(log));
    u16(quint16(n * 16 - power * 16));
    // Table data starts after the 12-byte header and 16 bytes of directory per table.
    quint32 offset = quint32(12 + 16 * n);
    for (const auto &t : tables) {
        quint32 sum = 0;
        QByteArray padded = t.second;
        // The checksum sums big-endian 32-bit words over the table padded with zeros to a multiple
        // of four; the recorded length stays unpadded.
        padded.append((4 - padded.size() % 4) % 4, '\0');
        for (qsizetype i = 0; i < padded.size(); i += 4)
            sum += qFromBigEndian<quint32>(padded.constData() + i);
        out.append(t.first);
        u32(sum);
        u32(offset);
        u32(quint32(t.second.size()));
        offset += quint32(padded.size());
    }
    for (const auto &t : tables) {
        out.append(t.second);
        out.append((4 - t.second.size() % 4) % 4, '\0');
    }
    return out;
}

QByteArray subset(const QByteArray &file, const std::vector<bool> &used)
{
    hb_blob_t *blob = hb_blob_create(file.constData(), unsigned(file.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    // The face holds its own reference to the blob, so the blob can be released at once; file's
    // bytes must stay alive until the face is destroyed below.
    hb_face_t *face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    hb_subset_input_t *input = hb_subset_input_create_or_fail();
    QByteArray out;
    if (input) {
        hb_set_t *glyphs = hb_subset_input_glyph_set(input);
        for (size_t g = 0; g < used.size(); ++g)
            if (used[g])
                hb_set_add(glyphs, hb_codepoint_t(g));
        // Glyph numbers stay as drawn; a PDF needs no shaping tables.
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
        hb_set_t *drop = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
        for (const char *t : {"GSUB", "GPOS", "GDEF", "kern", "name"})
            hb_set_add(drop, HB_TAG(t[0], t[1], t[2], t[3]));
        // On failure out stays empty, which writeFont reports as a font that cannot be embedded.
        if (hb_face_t *result = hb_subset_or_fail(face, input)) {
            hb_blob_t *data = hb_face_reference_blob(result);
            unsigned length = 0;
            const char *bytes = hb_blob_get_data(data, &length);
            out = QByteArray(bytes, qsizetype(length));
            hb_blob_destroy(data);
            hb_face_destroy(result);
        }
        hb_subset_input_destroy(input);
    }
    hb_face_destroy(face);
    return out;
}

} // namespace

// A PDF dictionary written entry by entry: the one way the writer builds
// its objects, so that names are escaped and numbers and references are
// written alike everywhere.
class PdfWriter::Dict
{
public:
    // Each entry adds a leading blank, so the result reads "<< /Key value ... >>".
    Dict() : m_out("<<") {}
    Dict &name(const char *key, QByteArrayView value) { return raw(key, pdfName(value)); }
    Dict &integer(const char *key, long long v)
    {
        entry(key);
        ::integer(m_out, v);
        return *this;
    }
    Dict &ref(const char *key, int object)
    {
        entry(key);
        ::integer(m_out, object);
        m_out += " 0 R";
        return *this;
    }
    // A value already in PDF's form: an array, a string, a dictionary.
    Dict &raw(const char *key, const QByteArray &value)
    {
        entry(key);
        m_out += value;
        return *this;
    }
    Dict &dict(const char *key, const Dict &d) { return raw(key, d.bytes()); }
    // bytes closes a copy and leaves the Dict open, so entries can still be added after it was
    // read.
    QByteArray bytes() const { return m_out + " >>"; }

private:
    void entry(const char *key)
    {
        m_out += ' ';
        m_out += pdfName(key);
        m_out += ' ';
    }
    QByteArray m_out;
};

// One page's content, drawn on any thread: it reads nothing of the writer.
// Texts are written as their UTF-16 code units (the fonts' CIDs) and fonts
// and pictures under names of the page's own, so that no page waits for
// another; the writer maps both when it writes the page.
class PdfWriter::Page : public PageSink
{
public:
    struct FontUse {
        QFont font;
        QString family;
        bool bold = false, italic = false;
        // latin1 is a 256-bit set in four words of 64: code u is bit u & 63 of word u >> 6.
        quint64 latin1[4] = {};       // code units below 256 drawn
        std::vector<char16_t> others; // the rest of the 16-bit range, each once
        // Characters beyond the 16-bit range are written as the font's
        // glyph numbers, under a name of their own (the same font drawn
        // through an encoding of glyphs); the glyphs drawn, each once.
        bool byGlyph = false;
        std::vector<std::pair<quint32, char32_t>> glyphs;
    };
    struct ImageUse {
        qint64 key;
        QImage image;
    };

    // PDF's origin is the bottom-left corner, so every y is written as the page height in points
    // minus the scaled millimetre y.
    explicit Page(const QSizeF &paperMm)
        : width(paperMm.width() * kPtPerMm), height(paperMm.height() * kPtPerMm)
    {
        // 64 KiB reserved up front saves the string from most regrowth.
        m_out.reserve(1 << 16);
        // projecting caps and mitred joins, as the painter's lines
        add("2 J 0 j\n");
    }

    bool beginPage(const QSizeF &) override { return true; }
    bool endPage() override { return true; }
    bool finish() override { return true; }

    void text(const QFont &f, const QPointF &baseline, const QString &text, const QColor &color,
              const QRectF &clip) override
    {
        const int index = fontIndex(f);
        fillColor(color);
        char *p;
        if (!clip.isNull()) {
            // the colour is set outside the saved state: it outlives the clip
            p = room(140);
            std::memcpy(p, "q ", 2);
            p = num(p + 2, clip.x() * kPtPerMm);
            p = num(p, height - clip.bottom() * kPtPerMm);
            p = num(p, clip.width() * kPtPerMm);
            p = num(p, clip.height() * kPtPerMm);
            // "re W n" makes the rectangle the clip without painting it; the Q after the text
            // restores the state.
            std::memcpy(p, "re W n\n", 7);
            done(p + 7);
        }
        p = room(64);
        std::memcpy(p, "BT /F", 5);
        // Font names are 1-based, so index 0 is written /F1, matching the names writePage gives.
        p = std::to_chars(p + 5, p + 16, index + 1).ptr;
        *p++ = ' ';
        p = num(p, f.pointSizeF());
        *p++ = 'T';
        *p++ = 'f';
        *p++ = ' ';
        // Tf takes the point size as given, since the page is measured in points; Td moves to the
        // left end of the baseline.
        p = num(p, baseline.x() * kPtPerMm);
        p = num(p, height - baseline.y() * kPtPerMm);
        std::memcpy(p, "Td <", 4);
        p = done(p + 4);
        // Characters the font has no glyph for come from the font the
        // painter falls back to, in a run of their own.
        int current = index;
        // Four hex digits per code unit; a character beyond 16 bits uses two units of the text but
        // writes only four digits, so the room suffices.
        p = room(text.size() * 4 + 16);
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t u = text.at(i).unicode();
            // A valid surrogate pair is joined into one character, and i advances past its second
            // half.
            if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                u = QChar::surrogateToUcs4(char16_t(u), text.at(++i).unicode());
            else if (QChar::isSurrogate(u))
                u = QChar::ReplacementCharacter; // half of a pair alone is no character
            int want = index;
            // Characters below 256 always stay in the requested font. Above that,
            // ReportGlyphs::family names a substitute; a different family, or any character beyond
            // 16 bits, switches to another font entry, the latter in glyph-number mode.
            if (u >= 0x100) {
                const QString family = ReportGlyphs::family(f, u);
                if (u > 0xffff || (!family.isEmpty() && family != f.family())) {
                    QFont other = f;
                    if (!family.isEmpty())
                        other.setFamily(family);
                    want = fontIndex(other, u > 0xffff);
                }
            }
            // A change of font closes the hex string, shows it and opens a new one at the same
            // size; done trims the earlier reservation, so room is reserved again for the rest of
            // the text.
            if (want != current) {
                current = want;
                done(p);
                p = room(48 + (text.size() - i) * 4 + 16);
                std::memcpy(p, "> Tj /F", 7);
                p = std::to_chars(p + 7, p + 18, current + 1).ptr;
                *p++ = ' ';
                p = num(p, f.pointSizeF());
                std::memcpy(p, "Tf <", 4);
                p += 4;
            }
            FontUse &use = fonts[size_t(current)];
            if (use.byGlyph) {
                // In glyph mode the code is the glyph number, recorded once with its character so
                // the ToUnicode map can give the character back.
                const quint32 g = ReportGlyphs::glyph(use.font, u);
                p = hex4(p, g);
                if (std::find_if(use.glyphs.begin(), use.glyphs.end(), [g](const auto &e) {
                        return e.first == g;
                    }) == use.glyphs.end())
                    use.glyphs.emplace_back(g, u);
            } else if (u < 256) {
                p = hex4(p, uint(u));
                // Example: u 0xE9 (233) sets bit 41 of word 3.
                use.latin1[u >> 6] |= quint64(1) << (u & 63);
            } else {
                p = hex4(p, uint(u));
                if (std::find(use.others.begin(), use.others.end(), u) == use.others.end())
                    use.others.push_back(char16_t(u));
            }
        }
        std::memcpy(p, "> Tj ET\n", 8);
        done(p + 8);
        // Q pops the state pushed by the clip's q.
        if (!clip.isNull())
            add("Q\n");
    }

    void fillRects(const QRectF *rects, int count, const QColor &color) override
    {
        if (count <= 0)
            return;
        fillColor(color);
        // Several rectangles (a barcode's bars) are placed from the first:
        // the same bars come out as the same text, which packs far better.
        double x0 = 0, y0 = 0;
        if (count > 1) {
            // The origin is rounded to thousandths of a point, as num writes it, so each offset
            // below is measured from the value actually written. Example: bars at 10.2 and 10.7 mm
            // give offsets 0 and about 1.417 points, wherever the first bar stands.
            x0 = std::round(rects[0].x() * kPtPerMm * 1000) / 1000;
            y0 = std::round((height - rects[0].bottom() * kPtPerMm) * 1000) / 1000;
            char *p = room(80);
            std::memcpy(p, "q 1 0 0 1 ", 10);
            p = num(p + 10, x0);
            p = num(p, y0);
            std::memcpy(p, "cm\n", 3);
            done(p + 3);
        }
        for (int i = 0; i < count; ++i) {
            const QRectF &r = rects[i];
            char *p = room(140);
            p = num(p, r.x() * kPtPerMm - x0);
            p = num(p, height - r.bottom() * kPtPerMm - y0);
            p = num(p, r.width() * kPtPerMm);
            p = num(p, r.height() * kPtPerMm);
            *p++ = 'r';
            *p++ = 'e';
            *p++ = '\n';
            done(p);
        }
        // f fills all the rectangles as one path; Q drops the translation when one was pushed.
        add(count > 1 ? "f Q\n" : "f\n");
    }

    void lines(const QPointF *points, int count, bool closed, double widthMm,
               const QColor &color) override
    {
        // Fewer than two points draw nothing.
        if (count < 2)
            return;
        strokeColor(color);
        // The line width is page state, written only when it changes; the initial -1 makes the
        // first call always write it.
        if (widthMm != m_lineWidth) {
            m_lineWidth = widthMm;
            char *p = room(40);
            p = num(p, widthMm * kPtPerMm);
            *p++ = 'w';
            *p++ = '\n';
            done(p);
        }
        for (int i = 0; i < count; ++i) {
            char *p = room(72);
            p = num(p, points[i].x() * kPtPerMm);
            p = num(p, height - points[i].y() * kPtPerMm);
            *p++ = i == 0 ? 'm' : 'l';
            *p++ = ' ';
            done(p);
        }
        // s closes and strokes the path, S strokes it open.
        add(closed ? "s\n" : "S\n");
    }

    void image(const QRectF &box, const QImage &img, qint64 key) override
    {
        size_t index = 0;
        // Images are matched by key only; the first image drawn under a key is the one kept.
        while (index < images.size() && images[index].key != key)
            ++index;
        if (index == images.size())
            images.push_back({key, img});
        char *p = room(180);
        std::memcpy(p, "q ", 2);
        // The cm matrix scales the unit square an image fills to the box and moves it to the box's
        // bottom-left corner.
        p = num(p + 2, box.width() * kPtPerMm);
        std::memcpy(p, "0 0 ", 4);
        p = num(p + 4, box.height() * kPtPerMm);
        p = num(p, box.x() * kPtPerMm);
        p = num(p, height - box.bottom() * kPtPerMm);
        std::memcpy(p, "cm /I", 5);
        // Image names are 1-based, /I1 for index 0, matching writePage.
        p = std::to_chars(p + 5, p + 20, index + 1).ptr;
        std::memcpy(p, " Do Q\n", 6);
        done(p + 6);
    }

    // The content compressed; the text itself is let go.
    void compress()
    {
        compressed = deflate(m_out.data(), qsizetype(m_out.size()), kPageLevel);
        // Swapping with an empty string releases the capacity, which clear may keep.
        std::string().swap(m_out);
    }

    double width, height; // points
    std::vector<FontUse> fonts;
    std::vector<ImageUse> images;
    QByteArray compressed;
    bool outOfReach = false; // a number too large to write: the page is not right

private:
    // Numbers beyond a few kilometres in points cannot be on a page; they
    // are not written wrong in silence.
    char *num(char *p, double v)
    {
        // The negated test also catches NaN, which fails every comparison.
        if (!(std::abs(v) < 1e9)) {
            outOfReach = true;
            v = 0;
        }
        return ::num(p, v);
    }

    // Room for `n` more characters at the end; done() says where they stop.
    char *room(qsizetype n)
    {
        // room grows the string by n and done shrinks it back to the bytes written, so each room
        // must be closed by done before the next room or add; the pointer is valid only until
        // then.
        m_used = m_out.size();
        m_out.resize(m_used + size_t(n));
        return m_out.data() + m_used;
    }
    char *done(char *end)
    {
        m_out.resize(size_t(end - m_out.data()));
        return end;
    }
    void add(const char *s) { m_out.append(s); }

    // Entries differ by family, weight, slant and mode only; the size goes with each Tf, so one
    // entry serves every size.
    int fontIndex(const QFont &f, bool byGlyph = false)
    {
        const QString family = f.family();
        const bool bold = f.bold(), italic = f.italic();
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i].bold == bold && fonts[i].italic == italic && fonts[i].family == family &&
                fonts[i].byGlyph == byGlyph)
                return int(i);
        FontUse use;
        use.font = f;
        use.family = family;
        use.bold = bold;
        use.italic = italic;
        use.byGlyph = byGlyph;
        fonts.push_back(std::move(use));
        return int(fonts.size()) - 1;
    }

    void color(QRgb rgb, const char *op)
    {
        // Example: rgb 255, 128, 0 writes "1 0.502 0 rg"; op carries its own newline, three bytes
        // in all.
        char *p = room(48);
        p = num(p, qRed(rgb) / 255.0);
        p = num(p, qGreen(rgb) / 255.0);
        p = num(p, qBlue(rgb) / 255.0);
        std::memcpy(p, op, 3);
        done(p + 3);
    }
    void fillColor(const QColor &c)
    {
        const QRgb rgb = c.rgb();
        // Colour is page state too, written only when it changes; the flag makes sure the first
        // colour is written whatever its value.
        if (m_fillSet && rgb == m_fill)
            return;
        m_fill = rgb;
        m_fillSet = true;
        color(rgb, "rg\n");
    }
    void strokeColor(const QColor &c)
    {
        const QRgb rgb = c.rgb();
        if (m_strokeSet && rgb == m_stroke)
            return;
        m_stroke = rgb;
        m_strokeSet = true;
        color(rgb, "RG\n");
    }

    std::string m_out;
    size_t m_used = 0;
    QRgb m_fill = 0, m_stroke = 0;
    bool m_fillSet = false, m_strokeSet = false;
    double m_lineWidth = -1;
};

struct PdfWriter::Font {
    QString family;
    bool bold = false, italic = false;
    QRawFont raw;
    int object = 0;          // the Type0 font
    // One flag per 16-bit code, gathered from every page that uses the font.
    std::vector<bool> codes; // code units drawn
    // The same font by glyph numbers, for characters beyond 16 bits: its
    // Type0 font (0: none drawn) and the glyphs drawn with their characters.
    int glyphObject = 0;
    std::map<quint32, char32_t> glyphs;
};

PdfWriter::PdfWriter(QIODevice *out, const QString &title) : m_out(out), m_title(title)
{
    m_xref.resize(4); // 1 catalog, 2 pages, 3 information
    // A few threads keep up with the layout; more only hold more memory.
    // Fewer when the program allows fewer.
    m_pool.setMaxThreadCount(std::clamp(QThreadPool::globalInstance()->maxThreadCount(), 1, 4));
    // Threads never expire, so the pool stays ready between pages.
    m_pool.setExpiryTimeout(-1);
    // At most this many pages wait in memory; queue writes the oldest when more arrive.
    m_maxPending = size_t(m_pool.maxThreadCount()) + 2;
    // The second line's bytes above 127 mark the file as binary for programs that check.
    put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

PdfWriter::~PdfWriter()
{
    // Waiting for every queued page makes sure no worker is still drawing or compressing into a
    // page when the writer goes away.
    for (PendingPage &p : m_pending)
        if (p.drawn.valid())
            p.drawn.wait();
}

int PdfWriter::newObject()
{
    // An offset of 0 marks a number taken but not yet written; beginObject fills it in.
    m_xref.append(0);
    return int(m_xref.size()) - 1;
}

void PdfWriter::put(const QByteArray &bytes)
{
    put(bytes.constData(), bytes.size());
}

void PdfWriter::put(const char *bytes, qsizetype size)
{
    // A large block is written straight from the caller's bytes after what is buffered, saving a
    // copy; fromRawData only borrows them, and the second flush is done with them before put
    // returns.
    if (size > (1 << 16)) {
        flush();
        m_buffer = QByteArray::fromRawData(bytes, size);
        flush();
        return;
    }
    m_buffer.append(bytes, size);
    if (m_buffer.size() > (1 << 16))
        flush();
}

void PdfWriter::flush()
{
    if (m_buffer.isEmpty())
        return;
    // A write that stops short may set no error; writing the rest again
    // does, and leaves the system's reason in errno.
    qint64 done = 0;
    // errno is cleared so that a stale value is not taken as this write's reason.
    errno = 0;
    while (m_ok && done < m_buffer.size()) {
        const qint64 n = m_out->write(m_buffer.constData() + done, m_buffer.size() - done);
        if (n <= 0) {
            m_ok = false;
            m_error = errno ? QString::fromLocal8Bit(std::strerror(errno)) : m_out->errorString();
        }
        // A failed write adds nothing and ends the loop through m_ok; the offset below still
        // counts the whole buffer.
        done += std::max<qint64>(n, 0);
    }
    m_offset += m_buffer.size();
    m_buffer.clear();
}

void PdfWriter::beginObject(int number)
{
    // The object's offset is the bytes already sent plus those still buffered.
    m_xref[number] = m_offset + m_buffer.size();
    QByteArray head;
    integer(head, number);
    head += " 0 obj\n";
    put(head);
}

void PdfWriter::writeObject(int number, const Dict &dict)
{
    beginObject(number);
    put(dict.bytes() + "\nendobj\n");
}

void PdfWriter::writeStream(int number, const QByteArray &data, Dict dict)
{
    const QByteArray body = deflate(data);
    writeCompressed(number, body.constData(), body.size(), std::move(dict));
}

void PdfWriter::writeCompressed(int number, const char *body, qsizetype size, Dict dict)
{
    beginObject(number);
    // Filter and Length are added after the caller's entries.
    dict.name("Filter", "FlateDecode").integer("Length", size);
    put(dict.bytes() + "\nstream\n");
    put(body, size);
    put("\nendstream\nendobj\n");
}

bool PdfWriter::beginPage(const QSizeF &paperMm)
{
    // A new page replaces any page begun and not ended; false comes back once a write has failed.
    m_page = std::make_unique<Page>(paperMm);
    return m_ok;
}

void PdfWriter::text(const QFont &font, const QPointF &baseline, const QString &text,
                     const QColor &color, const QRectF &clip)
{
    if (m_page)
        m_page->text(font, baseline, text, color, clip);
}

void PdfWriter::fillRects(const QRectF *rects, int count, const QColor &color)
{
    if (m_page)
        m_page->fillRects(rects, count, color);
}

void PdfWriter::lines(const QPointF *points, int count, bool closed, double widthMm,
                      const QColor &color)
{
    if (m_page)
        m_page->lines(points, count, closed, widthMm, color);
}

void PdfWriter::image(const QRectF &box, const QImage &image, qint64 key)
{
    if (m_page)
        m_page->image(box, image, key);
}

bool PdfWriter::endPage()
{
    if (!m_page)
        return false;
    // No paint function is given: the page was already drawn through text and the other calls.
    queue(std::move(m_page), nullptr);
    return m_ok;
}

bool PdfWriter::addPage(const QSizeF &paperMm, std::function<void(PageSink &)> paint)
{
    // paint runs later, on a pool thread, against the new page.
    queue(std::make_unique<Page>(paperMm), std::move(paint));
    return m_ok;
}

void PdfWriter::queue(std::unique_ptr<Page> page, std::function<void(PageSink &)> paint)
{
    PendingPage p;
    struct Job {
        std::unique_ptr<Page> page;
        std::function<void(PageSink &)> paint;
        std::promise<std::unique_ptr<Page>> done;
    };
    // The job is shared because the pool copies the lambda and a promise cannot be copied.
    auto job = std::make_shared<Job>();
    job->page = std::move(page);
    job->paint = std::move(paint);
    p.drawn = job->done.get_future();
    // Drawing and compressing are most of the writer's work: they run beside
    // the layout of the next pages.
    m_pool.start([job] {
        if (job->paint)
            job->paint(*job->page);
        job->paint = nullptr; // what it held goes now, on this thread
        job->page->compress();
        job->done.set_value(std::move(job->page));
    });
    m_pending.push_back(std::move(p));
    // Past m_maxPending, the oldest page is waited for and written, so pages reach the file in the
    // order they were queued.
    while (m_pending.size() > m_maxPending)
        writePage();
}

PdfWriter::Font &PdfWriter::font(const QFont &f)
{
    const QString family = f.family();
    const bool bold = f.bold(), italic = f.italic();
    // Shared fonts are told apart by family, weight and slant but not by mode, so both modes of a
    // family share one Font.
    for (const auto &font : m_fonts)
        if (font->bold == bold && font->italic == italic && font->family == family)
            return *font;
    auto entry = std::make_unique<Font>();
    entry->family = family;
    entry->bold = bold;
    entry->italic = italic;
    QFont design = f;
    // Pixel size 1000 without hinting gives advances and metrics in thousandths of an em, PDF's
    // unit for widths.
    design.setPixelSize(1000);
    design.setHintingPreference(QFont::PreferNoHinting);
    entry->raw = QRawFont::fromFont(design);
    // The object number is taken now, so pages can refer to the font before finish writes it.
    entry->object = newObject();
    entry->codes.assign(0x10000, false);
    m_fonts.push_back(std::move(entry));
    return *m_fonts.back();
}

int PdfWriter::imageObject(qint64 key, const QImage &img)
{
    // Images are cached by key across the whole document, each written once.
    auto it = m_images.constFind(key);
    if (it != m_images.constEnd())
        return *it;
    // written once, when first drawn
    const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    auto picture = [&img](const char *colours) {
        Dict d;
        d.name("Type", "XObject").name("Subtype", "Image").integer("Width", img.width());
        d.integer("Height", img.height()).name("ColorSpace", colours);
        d.integer("BitsPerComponent", 8);
        return d;
    };
    Dict dict = picture("DeviceRGB");
    if (img.hasAlphaChannel()) {
        const QImage alpha = img.convertToFormat(QImage::Format_Alpha8);
        QByteArray a;
        for (int y = 0; y < alpha.height(); ++y)
            a.append(reinterpret_cast<const char *>(alpha.constScanLine(y)), alpha.width());
        // An alpha channel becomes a separate greyscale soft mask, written before the image that
        // refers to it.
        const int mask = newObject();
        writeStream(mask, a, picture("DeviceGray"));
        dict.ref("SMask", mask);
    }
    const int object = newObject();
    writeStream(object, pixels, dict);
    m_images.insert(key, object);
    return object;
}

void PdfWriter::writePage()
{
    PendingPage p = std::move(m_pending.front());
    m_pending.pop_front();
    // get blocks until the pool has drawn and compressed this page.
    const std::unique_ptr<Page> page = p.drawn.get();
    if (page->outOfReach && m_ok) {
        m_ok = false;
        // The error names the page by its position, counting from 1.
        m_error = QStringLiteral("page %1 draws outside its reach").arg(m_pages.size() + 1);
    }
    // Objects are numbered as pages are written, in their order: the same
    // numbers however many pages were in hand.
    const int content = newObject(), pageObject = newObject();

    // The page's own names for its fonts and pictures; pages that name the
    // same share one dictionary.
    Dict resDict;
    resDict.raw("ProcSet", "[/PDF /Text /ImageC]");
    if (!page->fonts.empty()) {
        Dict fonts;
        for (size_t i = 0; i < page->fonts.size(); ++i) {
            const Page::FontUse &use = page->fonts[i];
            Font &f = font(use.font);
            // The page's code sets are merged into the shared Font, so finish embeds every
            // character any page drew.
            for (uint u = 0; u < 256; ++u)
                if (use.latin1[u >> 6] & (quint64(1) << (u & 63)))
                    f.codes[u] = true;
            for (char16_t u : use.others)
                f.codes[u] = true;
            if (use.byGlyph) {
                for (const auto &g : use.glyphs)
                    f.glyphs.emplace(g.first, g.second);
                if (!f.glyphObject)
                    f.glyphObject = newObject();
            }
            // The page's font i becomes /F(i+1), as Page::text named it, referring to the
            // glyph-mode object or the plain one.
            fonts.ref(("F" + QByteArray::number(qint64(i) + 1)).constData(),
                      use.byGlyph ? f.glyphObject : f.object);
        }
        resDict.dict("Font", fonts);
    }
    if (!page->images.empty()) {
        Dict images;
        for (size_t i = 0; i < page->images.size(); ++i)
            images.ref(("I" + QByteArray::number(qint64(i) + 1)).constData(),
                       imageObject(page->images[i].key, page->images[i].image));
        resDict.dict("XObject", images);
    }
    const QByteArray res = resDict.bytes();
    // Identical resource dictionaries are written once and reused; past 256 entries the cache is
    // emptied, after which a dictionary seen before is written again.
    auto known = m_resources.constFind(res);
    int resources;
    if (known != m_resources.constEnd()) {
        resources = *known;
    } else {
        if (m_resources.size() > 256)
            m_resources.clear();
        resources = newObject();
        writeObject(resources, resDict);
        m_resources.insert(res, resources);
    }

    // The content was compressed on the pool thread, so it is written as it is.
    writeCompressed(content, page->compressed.constData(), page->compressed.size(), Dict());
    Dict dict;
    // Object 2 is the page tree that finish writes.
    dict.name("Type", "Page").ref("Parent", 2);
    // MediaBox is in points, with four decimals.
    dict.raw("MediaBox", "[0 0 " + QByteArray::number(page->width, 'f', 4) + ' ' +
                             QByteArray::number(page->height, 'f', 4) + ']');
    dict.ref("Resources", resources).ref("Contents", content);
    writeObject(pageObject, dict);
    m_pages.append(pageObject);
}

bool PdfWriter::writeFont(Font &f)
{
    // Codes are the characters' UTF-16 units; each is drawn with the glyph
    // the font's own map gives it.
    QVector<char16_t> codes;
    for (uint u = 0; u < f.codes.size(); ++u)
        if (f.codes[u])
            codes.append(char16_t(u));
    // gids[i] is the glyph for codes[i]; used flags the glyphs the subset keeps.
    QVector<quint32> gids(codes.size(), 0);
    std::vector<bool> used(1, true); // .notdef: a font without glyphs is no font
    for (int i = 0; i < codes.size(); ++i) {
        const QChar c(codes.at(i));
        quint32 g = 0;
        int n = 1;
        // Surrogate units and characters the font lacks fall back to glyph 0, .notdef.
        if (c.isSurrogate() || !f.raw.glyphIndexesForChars(&c, 1, &g, &n) || n != 1)
            g = 0;
        gids[i] = g;
        if (g >= used.size())
            used.resize(g + 1, false);
        used[g] = true;
    }
    for (const auto &g : f.glyphs) {
        if (g.first >= used.size())
            used.resize(g.first + 1, false);
        used[g.first] = true;
    }
    // TrueType outlines only: a font of PostScript outlines is refused rather
    // than embedded broken.
    const bool trueType = !f.raw.fontTable("glyf").isEmpty();
    // subset keeps glyph numbers, so the CIDToGIDMap below stays valid in the smaller font.
    const QByteArray program = trueType ? subset(trueTypeFile(f.raw), used) : QByteArray();
    if (program.isEmpty()) {
        m_error = QStringLiteral("the font %1 cannot be embedded").arg(f.raw.familyName());
        return false;
    }
    // A subset's name: six letters from its characters, then the font's.
    uint hash = 0;
    for (char16_t u : std::as_const(codes))
        hash = hash * 31 + uint(u);
    QByteArray tag;
    for (int i = 0; i < 6; ++i, hash /= 26)
        tag += char('A' + hash % 26);
    // Blanks are removed from the family and style; other characters are escaped by pdfName when
    // written.
    QByteArray base = (f.raw.familyName() + f.raw.styleName()).toUtf8();
    base.replace(' ', "");
    const QByteArray name = tag + "+" + base; // escaped as it is written

    // Values from head are in font units, and em turns them into thousandths of an em. Example:
    // with 2048 units per em, -1024 becomes -500.
    const double upem = f.raw.unitsPerEm() > 0 ? f.raw.unitsPerEm() : 1000;
    const QByteArray head = f.raw.fontTable("head");
    auto s16 = [&head](int at) {
        // Offsets 36 to 42 of head hold xMin, yMin, xMax and yMax; a table too short gives 0.
        return head.size() >= at + 2 ? qFromBigEndian<qint16>(head.constData() + at) : 0;
    };
    auto em = [upem](double v) { return QByteArray::number(qRound(v * 1000 / upem)); };

    const int file = newObject(), descriptor = newObject(), cid = newObject(),
              toUnicode = newObject(), cidToGid = newObject();
    writeStream(file, program, Dict().integer("Length1", program.size()));

    Dict descriptorDict;
    descriptorDict.name("Type", "FontDescriptor").name("FontName", name).integer("Flags", 32);
    descriptorDict.raw("FontBBox", "[" + em(s16(36)) + ' ' + em(s16(38)) + ' ' + em(s16(40)) +
                                       ' ' + em(s16(42)) + "]");
    // The raw font is at 1000 pixels, so ascent, descent and cap height are already thousandths of
    // an em; descent is negated because PDF places it below the baseline.
    descriptorDict.integer("ItalicAngle", 0).integer("Ascent", qRound(f.raw.ascent()));
    descriptorDict.integer("Descent", -qRound(f.raw.descent()));
    descriptorDict.integer("CapHeight", qRound(f.raw.capHeight())).integer("StemV", 80);
    descriptorDict.ref("FontFile2", file);
    writeObject(descriptor, descriptorDict);

    const QByteArray widths = cidWidths(
        codes, f.raw.advancesForGlyphIndexes(gids, QRawFont::UseDesignMetrics), f.raw.pixelSize());
    writeCidFont(cid, name, descriptor, widths, reference(cidToGid));

    // Two bytes per code up to the highest drawn, each a big-endian glyph number; codes not drawn
    // map to 0. Example: codes up to 0x41 give 132 bytes.
    QByteArray map(codes.isEmpty() ? 2 : (codes.last() + 1) * 2, '\0');
    for (int i = 0; i < codes.size(); ++i)
        qToBigEndian(quint16(gids.at(i)), map.data() + 2 * codes.at(i));
    writeStream(cidToGid, map, Dict());

    // Runs of codes in a row (within one high byte) map as ranges.
    QByteArray cmap = kToUnicodeHead;
    QVector<QPair<char16_t, char16_t>> runs;
    for (char16_t u : std::as_const(codes)) {
        if (QChar::isSurrogate(u))
            continue;
        // A run grows while codes are consecutive and stays within one high byte: a code whose low
        // byte is 0 starts a new run.
        if (!runs.isEmpty() && runs.last().second + 1 == u && (u & 0xff) != 0)
            runs.last().second = u;
        else
            runs.append({u, u});
    }
    // Ranges are written in blocks of at most 100.
    for (int from = 0; from < runs.size(); from += 100) {
        const int n = std::min<int>(100, int(runs.size()) - from);
        integer(cmap, n);
        cmap += " beginbfrange\n";
        for (int i = from; i < from + n; ++i) {
            cmap += '<';
            hex4(cmap, runs.at(i).first);
            cmap += "> <";
            hex4(cmap, runs.at(i).second);
            cmap += "> <";
            // Each range maps to itself, since the codes are the characters' own UTF-16 units.
            hex4(cmap, runs.at(i).first);
            cmap += ">\n";
        }
        cmap += "endbfrange\n";
    }
    cmap += kToUnicodeTail;
    writeStream(toUnicode, cmap, Dict());

    writeType0(f.object, name, cid, toUnicode);
    // The glyph-mode font reuses this subset and descriptor, which is why its glyphs were added to
    // used above.
    if (f.glyphObject)
        writeGlyphFont(f, name, descriptor);
    return true;
}

void PdfWriter::writeGlyphFont(const Font &f, const QByteArray &name, int descriptor)
{
    // The embedded program and its descriptor are the font's own; codes are
    // glyph numbers, and each maps back to its character (a pair of UTF-16
    // units) so that texts extract.
    const int cid = newObject(), toUnicode = newObject();
    QVector<quint32> gids;
    // std::map iterates by glyph number, so gids ascend and cidWidths can group runs.
    for (const auto &g : f.glyphs)
        gids.append(g.first);
    const QByteArray widths = cidWidths(
        gids, f.raw.advancesForGlyphIndexes(gids, QRawFont::UseDesignMetrics), f.raw.pixelSize());
    // Identity: codes are glyph numbers directly.
    writeCidFont(cid, name, descriptor, widths, pdfName("Identity"));

    QByteArray cmap = kToUnicodeHead;
    QVector<std::pair<quint32, char32_t>> entries(f.glyphs.begin(), f.glyphs.end());
    for (int from = 0; from < entries.size(); from += 100) {
        const int n = std::min<int>(100, int(entries.size()) - from);
        integer(cmap, n);
        cmap += " beginbfchar\n";
        for (int i = from; i < from + n; ++i) {
            const char32_t c = entries.at(i).second;
            cmap += '<';
            hex4(cmap, entries.at(i).first);
            cmap += "> <";
            // A character beyond 16 bits maps to its UTF-16 surrogate pair.
            if (c > 0xffff) {
                hex4(cmap, QChar::highSurrogate(c));
                hex4(cmap, QChar::lowSurrogate(c));
            } else {
                hex4(cmap, uint(c));
            }
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += kToUnicodeTail;
    writeStream(toUnicode, cmap, Dict());

    writeType0(f.glyphObject, name, cid, toUnicode);
}

void PdfWriter::writeCidFont(int object, const QByteArray &name, int descriptor,
                             const QByteArray &widths, const QByteArray &cidToGid)
{
    Dict cidDict;
    cidDict.name("Type", "Font").name("Subtype", "CIDFontType2").name("BaseFont", name);
    cidDict.raw("CIDSystemInfo", "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>");
    // DW 1000 is the width of any code missing from W.
    cidDict.ref("FontDescriptor", descriptor).integer("DW", 1000).raw("W", widths);
    cidDict.raw("CIDToGIDMap", cidToGid);
    writeObject(object, cidDict);
}

void PdfWriter::writeType0(int object, const QByteArray &name, int cid, int toUnicode)
{
    Dict type0;
    type0.name("Type", "Font").name("Subtype", "Type0").name("BaseFont", name);
    type0.name("Encoding", "Identity-H").raw("DescendantFonts", "[" + reference(cid) + "]");
    type0.ref("ToUnicode", toUnicode);
    writeObject(object, type0);
}

bool PdfWriter::finish()
{
    // All queued pages are written first, since pages add to the shared fonts' character sets.
    while (!m_pending.empty())
        writePage();
    for (const auto &f : m_fonts)
        if (!writeFont(*f)) {
            m_ok = false;
            return false;
        }

    beginObject(2);
    QByteArray pages = "<< /Type /Pages /Count " + QByteArray::number(m_pages.size()) + " /Kids [";
    // The Kids array, one reference per page, is sent in pieces of about 64 KiB.
    for (int i = 0; i < m_pages.size(); ++i) {
        integer(pages, m_pages.at(i));
        pages += " 0 R ";
        if (pages.size() > (1 << 16)) {
            put(pages);
            pages.clear();
        }
    }
    pages += "] >>\nendobj\n";
    put(pages);

    writeObject(1, Dict().name("Type", "Catalog").ref("Pages", 2));
    writeObject(3, Dict()
                       .raw("Creator", "(labelprint)")
                       .raw("Producer", "(labelprint)")
                       .raw("Title", pdfString(m_title)));

    const qint64 xref = m_offset + m_buffer.size();
    // Entry 0 heads the free list; each object after it is listed by its offset in ten digits, 20
    // bytes per line with the blank and newline.
    QByteArray table = "xref\n0 " + QByteArray::number(m_xref.size()) + "\n0000000000 65535 f \n";
    for (int i = 1; i < m_xref.size(); ++i) {
        table += QByteArray::number(m_xref.at(i)).rightJustified(10, '0') + " 00000 n \n";
        if (table.size() > (1 << 16)) {
            put(table);
            table.clear();
        }
    }
    table += "trailer\n<< /Size " + QByteArray::number(m_xref.size()) +
             " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    put(table);
    // flush sends the rest; m_ok then tells whether every write succeeded.
    flush();
    return m_ok;
}
