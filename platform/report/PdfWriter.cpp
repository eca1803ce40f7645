#include "platform/report/PdfWriter.h"

#include <QIODevice>
#include <QRawFont>
#include <QThreadPool>
#include <QtEndian>

#include <hb-subset.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <map>

namespace
{

constexpr double kPtPerMm = 72 / 25.4;

// Numbers as PDF writes them: at most three decimals, no trailing zeros.
void num(QByteArray &out, double v)
{
    long long n = std::llround(v * 1000);
    char buf[32];
    char *p = buf;
    if (n < 0) {
        *p++ = '-';
        n = -n;
    }
    p = std::to_chars(p, buf + sizeof buf, n / 1000).ptr;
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
    out.append(buf, p - buf);
}

void integer(QByteArray &out, long long v)
{
    char buf[24];
    char *p = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, p - buf);
}

QByteArray deflate(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return QByteArray();
    out.truncate(qsizetype(size));
    return out;
}

void hex4(QByteArray &out, uint v)
{
    static const char digits[] = "0123456789ABCDEF";
    const char b[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15],
                       digits[v & 15]};
    out.append(b, 4);
}

QByteArray pdfString(const QString &s)
{
    // UTF-16 with its byte-order mark, as hex
    QByteArray out = "<FEFF";
    for (QChar c : s)
        hex4(out, c.unicode());
    return out + '>';
}

// A TrueType file made of the tables Qt reads from the font it draws with,
// for the subsetter.
QByteArray trueTypeFile(const QRawFont &raw)
{
    static const char *const tags[] = {"OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head",
                                       "hhea", "hmtx", "loca", "maxp", "name", "post", "prep"};
    QVector<QPair<QByteArray, QByteArray>> tables;
    for (const char *t : tags) {
        const QByteArray data = raw.fontTable(t);
        if (!data.isEmpty())
            tables.append({QByteArray(t, 4), data});
    }
    const int n = int(tables.size());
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
    quint32 offset = quint32(12 + 16 * n);
    for (const auto &t : tables) {
        quint32 sum = 0;
        QByteArray padded = t.second;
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

struct PdfWriter::Font {
    QRawFont raw;
    QByteArray name; // resource name, "F1"
    int object = 0;  // the Type0 font
    std::vector<bool> used;
    std::vector<char32_t> unicode; // by glyph
    quint16 latin1[256];
    QHash<char16_t, quint16> others;

    quint16 glyph(QChar c)
    {
        const char16_t u = c.unicode();
        if (u < 256 && latin1[u] != 0xffff)
            return latin1[u];
        if (u >= 256) {
            auto it = others.constFind(u);
            if (it != others.constEnd())
                return *it;
        }
        quint32 g = 0;
        int n = 1;
        if (!raw.glyphIndexesForChars(&c, 1, &g, &n) || n != 1)
            g = 0;
        const quint16 gid = quint16(g);
        if (gid >= used.size()) {
            used.resize(gid + 1, false);
            unicode.resize(gid + 1, 0);
        }
        used[gid] = true;
        if (!unicode[gid])
            unicode[gid] = u;
        if (u < 256)
            latin1[u] = gid;
        else
            others.insert(u, gid);
        return gid;
    }
};

PdfWriter::PdfWriter(QIODevice *out, const QString &title) : m_out(out), m_title(title)
{
    m_xref.resize(5); // 1 catalog, 2 pages, 3 resources, 4 information
    put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
}

PdfWriter::~PdfWriter()
{
    for (PendingPage &p : m_pending)
        if (p.data.valid())
            p.data.wait();
}

int PdfWriter::newObject()
{
    m_xref.append(0);
    return int(m_xref.size()) - 1;
}

void PdfWriter::put(const QByteArray &bytes)
{
    m_buffer.append(bytes);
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
    errno = 0;
    while (m_ok && done < m_buffer.size()) {
        const qint64 n = m_out->write(m_buffer.constData() + done, m_buffer.size() - done);
        if (n <= 0) {
            m_ok = false;
            m_error = errno ? QString::fromLocal8Bit(std::strerror(errno)) : m_out->errorString();
        }
        done += std::max<qint64>(n, 0);
    }
    m_offset += m_buffer.size();
    m_buffer.clear();
}

void PdfWriter::beginObject(int number)
{
    m_xref[number] = m_offset + m_buffer.size();
    QByteArray head;
    integer(head, number);
    head += " 0 obj\n";
    put(head);
}

void PdfWriter::writeStream(int number, const QByteArray &data, const QByteArray &dict,
                            bool compress)
{
    if (compress) {
        writeCompressed(number, deflate(data), dict);
        return;
    }
    beginObject(number);
    QByteArray head = "<<" + dict + " /Length ";
    integer(head, data.size());
    head += ">>\nstream\n";
    put(head);
    put(data);
    put("\nendstream\nendobj\n");
}

void PdfWriter::writeCompressed(int number, const QByteArray &body, const QByteArray &dict)
{
    beginObject(number);
    QByteArray head = "<<" + dict + " /Filter /FlateDecode /Length ";
    integer(head, body.size());
    head += ">>\nstream\n";
    put(head);
    put(body);
    put("\nendstream\nendobj\n");
}

bool PdfWriter::beginPage(const QSizeF &paperMm)
{
    m_width = paperMm.width() * kPtPerMm;
    m_height = paperMm.height() * kPtPerMm;
    m_content.clear();
    // projecting caps and mitred joins, as the painter's lines
    m_content += "2 J 0 j\n";
    m_fillSet = m_strokeSet = false;
    m_lineWidth = -1;
    return m_ok;
}

void PdfWriter::fillColor(const QColor &c)
{
    const QRgb rgb = c.rgb();
    if (m_fillSet && rgb == m_fill)
        return;
    m_fill = rgb;
    m_fillSet = true;
    num(m_content, qRed(rgb) / 255.0);
    num(m_content, qGreen(rgb) / 255.0);
    num(m_content, qBlue(rgb) / 255.0);
    m_content += "rg\n";
}

void PdfWriter::strokeColor(const QColor &c)
{
    const QRgb rgb = c.rgb();
    if (m_strokeSet && rgb == m_stroke)
        return;
    m_stroke = rgb;
    m_strokeSet = true;
    num(m_content, qRed(rgb) / 255.0);
    num(m_content, qGreen(rgb) / 255.0);
    num(m_content, qBlue(rgb) / 255.0);
    m_content += "RG\n";
}

PdfWriter::Font &PdfWriter::font(const QFont &f)
{
    const QString key =
        QStringLiteral("%1\x1f%2%3").arg(f.family()).arg(f.bold()).arg(f.italic());
    auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return **it;
    auto entry = std::make_shared<Font>();
    QFont design = f;
    design.setPixelSize(1000);
    design.setHintingPreference(QFont::PreferNoHinting);
    entry->raw = QRawFont::fromFont(design);
    entry->name = "F" + QByteArray::number(m_fontOrder.size() + 1);
    entry->object = newObject();
    std::fill(std::begin(entry->latin1), std::end(entry->latin1), quint16(0xffff));
    m_fontOrder.append(entry);
    m_fonts.insert(key, entry);
    return *entry;
}

void PdfWriter::text(const QFont &f, const QPointF &baseline, const QString &text,
                     const QColor &color)
{
    Font &fn = font(f);
    fillColor(color);
    m_content += "BT /";
    m_content += fn.name;
    m_content += ' ';
    num(m_content, f.pointSizeF());
    m_content += "Tf ";
    num(m_content, baseline.x() * kPtPerMm);
    num(m_content, m_height - baseline.y() * kPtPerMm);
    m_content += "Td <";
    for (QChar c : text)
        hex4(m_content, fn.glyph(c));
    m_content += "> Tj ET\n";
}

void PdfWriter::fillRects(const QRectF *rects, int count, const QColor &color)
{
    if (count <= 0)
        return;
    fillColor(color);
    for (int i = 0; i < count; ++i) {
        const QRectF &r = rects[i];
        num(m_content, r.x() * kPtPerMm);
        num(m_content, m_height - r.bottom() * kPtPerMm);
        num(m_content, r.width() * kPtPerMm);
        num(m_content, r.height() * kPtPerMm);
        m_content += "re\n";
    }
    m_content += "f\n";
}

void PdfWriter::lines(const QPointF *points, int count, bool closed, double widthMm,
                      const QColor &color)
{
    if (count < 2)
        return;
    strokeColor(color);
    if (widthMm != m_lineWidth) {
        m_lineWidth = widthMm;
        num(m_content, widthMm * kPtPerMm);
        m_content += "w\n";
    }
    for (int i = 0; i < count; ++i) {
        num(m_content, points[i].x() * kPtPerMm);
        num(m_content, m_height - points[i].y() * kPtPerMm);
        m_content += i == 0 ? "m " : "l ";
    }
    m_content += closed ? "s\n" : "S\n";
}

void PdfWriter::image(const QRectF &box, const QImage &img, qint64 key)
{
    auto it = m_images.find(key);
    if (it == m_images.end()) {
        // written once, when first drawn
        const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y)
            pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
        QByteArray dict = " /Type /XObject /Subtype /Image /Width " +
                          QByteArray::number(img.width()) + " /Height " +
                          QByteArray::number(img.height()) +
                          " /ColorSpace /DeviceRGB /BitsPerComponent 8";
        if (img.hasAlphaChannel()) {
            const QImage alpha = img.convertToFormat(QImage::Format_Alpha8);
            QByteArray a;
            for (int y = 0; y < alpha.height(); ++y)
                a.append(reinterpret_cast<const char *>(alpha.constScanLine(y)), alpha.width());
            const int mask = newObject();
            writeStream(mask, a,
                        " /Type /XObject /Subtype /Image /Width " +
                            QByteArray::number(img.width()) + " /Height " +
                            QByteArray::number(img.height()) +
                            " /ColorSpace /DeviceGray /BitsPerComponent 8");
            dict += " /SMask " + QByteArray::number(mask) + " 0 R";
        }
        const int object = newObject();
        writeStream(object, pixels, dict);
        m_imageObjects.append(object);
        it = m_images.insert(key, int(m_imageObjects.size()));
    }
    m_content += "q ";
    num(m_content, box.width() * kPtPerMm);
    m_content += "0 0 ";
    num(m_content, box.height() * kPtPerMm);
    num(m_content, box.x() * kPtPerMm);
    num(m_content, m_height - box.bottom() * kPtPerMm);
    m_content += "cm /I";
    integer(m_content, *it);
    m_content += " Do Q\n";
}

bool PdfWriter::endPage()
{
    PendingPage p;
    p.content = newObject();
    p.page = newObject();
    p.width = m_width;
    p.height = m_height;
    // Compressing is most of the writer's work: it runs beside the layout of
    // the next pages.
    auto done = std::make_shared<std::promise<QByteArray>>();
    p.data = done->get_future();
    QThreadPool::globalInstance()->start(
        [done, content = std::move(m_content)] { done->set_value(deflate(content)); });
    m_content = QByteArray();
    m_pending.push_back(std::move(p));
    while (m_pending.size() > 4)
        writePage();
    return m_ok;
}

void PdfWriter::writePage()
{
    PendingPage p = std::move(m_pending.front());
    m_pending.pop_front();
    writeCompressed(p.content, p.data.get(), QByteArray());
    beginObject(p.page);
    QByteArray dict = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    dict += QByteArray::number(p.width, 'f', 4) + ' ' + QByteArray::number(p.height, 'f', 4);
    dict += "] /Resources 3 0 R /Contents ";
    integer(dict, p.content);
    dict += " 0 R >>\nendobj\n";
    put(dict);
    m_pages.append(p.page);
}

bool PdfWriter::writeFont(Font &f)
{
    if (f.used.empty())
        f.used.assign(1, true); // .notdef: a font without glyphs is no font
    // TrueType outlines only: a font of PostScript outlines is refused rather
    // than embedded broken.
    const bool trueType = !f.raw.fontTable("glyf").isEmpty();
    const QByteArray program = trueType ? subset(trueTypeFile(f.raw), f.used) : QByteArray();
    if (program.isEmpty()) {
        m_error = QStringLiteral("the font %1 cannot be embedded").arg(f.raw.familyName());
        return false;
    }
    // A subset's name: six letters from its glyphs, then the font's.
    uint hash = 0;
    for (size_t g = 0; g < f.used.size(); ++g)
        if (f.used[g])
            hash = hash * 31 + uint(g);
    QByteArray tag;
    for (int i = 0; i < 6; ++i, hash /= 26)
        tag += char('A' + hash % 26);
    QByteArray base = (f.raw.familyName() + f.raw.styleName()).toLatin1();
    base.replace(' ', "");
    const QByteArray name = "/" + tag + "+" + base;

    const double upem = f.raw.unitsPerEm() > 0 ? f.raw.unitsPerEm() : 1000;
    const QByteArray head = f.raw.fontTable("head");
    auto s16 = [&head](int at) {
        return head.size() >= at + 2 ? qFromBigEndian<qint16>(head.constData() + at) : 0;
    };
    auto em = [upem](double v) { return QByteArray::number(qRound(v * 1000 / upem)); };

    const int file = newObject(), descriptor = newObject(), cid = newObject(),
              toUnicode = newObject();
    writeStream(file, program, " /Length1 " + QByteArray::number(program.size()));

    beginObject(descriptor);
    put("<< /Type /FontDescriptor /FontName " + name + " /Flags 32 /FontBBox [" + em(s16(36)) +
        ' ' + em(s16(38)) + ' ' + em(s16(40)) + ' ' + em(s16(42)) + "] /ItalicAngle 0 /Ascent " +
        QByteArray::number(qRound(f.raw.ascent())) + " /Descent " +
        QByteArray::number(-qRound(f.raw.descent())) + " /CapHeight " +
        QByteArray::number(qRound(f.raw.capHeight())) + " /StemV 80 /FontFile2 " +
        QByteArray::number(file) + " 0 R >>\nendobj\n");

    // widths of the glyphs used, as Qt measured them (1/1000 em)
    QVector<quint32> glyphs;
    for (size_t g = 0; g < f.used.size(); ++g)
        if (f.used[g])
            glyphs.append(quint32(g));
    const QList<QPointF> advances =
        f.raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    QByteArray widths = "[";
    for (int i = 0; i < glyphs.size(); ++i) {
        integer(widths, glyphs.at(i));
        widths += " [";
        num(widths, advances.value(i).x() * 1000 / f.raw.pixelSize());
        widths += "] ";
    }
    widths += "]";
    beginObject(cid);
    put("<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
        " /FontDescriptor " +
        QByteArray::number(descriptor) + " 0 R /DW 1000 /W " + widths +
        " /CIDToGIDMap /Identity >>\nendobj\n");

    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    QVector<quint32> mapped;
    for (quint32 g : std::as_const(glyphs))
        if (g < f.unicode.size() && f.unicode[g])
            mapped.append(g);
    for (int from = 0; from < mapped.size(); from += 100) {
        const int n = std::min<int>(100, int(mapped.size()) - from);
        integer(cmap, n);
        cmap += " beginbfchar\n";
        for (int i = from; i < from + n; ++i) {
            cmap += '<';
            hex4(cmap, mapped.at(i));
            cmap += "> <";
            hex4(cmap, uint(f.unicode[mapped.at(i)]));
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    writeStream(toUnicode, cmap);

    beginObject(f.object);
    put("<< /Type /Font /Subtype /Type0 /BaseFont " + name +
        " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cid) +
        " 0 R] /ToUnicode " + QByteArray::number(toUnicode) + " 0 R >>\nendobj\n");
    return true;
}

bool PdfWriter::finish()
{
    while (!m_pending.empty())
        writePage();
    for (const auto &f : std::as_const(m_fontOrder))
        if (!writeFont(*f)) {
            m_ok = false;
            return false;
        }
    beginObject(3);
    QByteArray res = "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
    for (const auto &f : std::as_const(m_fontOrder))
        res += " /" + f->name + ' ' + QByteArray::number(f->object) + " 0 R";
    res += " >> /XObject <<";
    for (int i = 0; i < m_imageObjects.size(); ++i)
        res += " /I" + QByteArray::number(i + 1) + ' ' + QByteArray::number(m_imageObjects.at(i)) +
               " 0 R";
    res += " >> >>\nendobj\n";
    put(res);

    beginObject(2);
    QByteArray pages = "<< /Type /Pages /Count " + QByteArray::number(m_pages.size()) + " /Kids [";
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

    beginObject(1);
    put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    beginObject(4);
    put("<< /Creator (labelprint) /Producer (labelprint) /Title " + pdfString(m_title) +
        " >>\nendobj\n");

    const qint64 xref = m_offset + m_buffer.size();
    QByteArray table = "xref\n0 " + QByteArray::number(m_xref.size()) + "\n0000000000 65535 f \n";
    for (int i = 1; i < m_xref.size(); ++i) {
        table += QByteArray::number(m_xref.at(i)).rightJustified(10, '0') + " 00000 n \n";
        if (table.size() > (1 << 16)) {
            put(table);
            table.clear();
        }
    }
    table += "trailer\n<< /Size " + QByteArray::number(m_xref.size()) +
             " /Root 1 0 R /Info 4 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    put(table);
    flush();
    return m_ok;
}
