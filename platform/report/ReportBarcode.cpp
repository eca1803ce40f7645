#include "platform/report/ReportBarcode.h"

#include "platform/report/ReportGlyphs.h"

#include <QFont>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// Narrowest module that scans: in device dots, or in mm where the device is
// not known.
constexpr int kMinDots = 2;
constexpr double kMinModuleMm = 0.25;

int symbologyId(const QString &name)
{
    if (name == QLatin1String("EAN13") || name == QLatin1String("EAN8"))
        return BARCODE_EANX;
    if (name == QLatin1String("UPCA"))
        return BARCODE_UPCA;
    if (name == QLatin1String("CODE128"))
        return BARCODE_CODE128;
    if (name == QLatin1String("CODE39"))
        return BARCODE_CODE39;
    if (name == QLatin1String("ITF14"))
        return BARCODE_ITF14;
    if (name == QLatin1String("QR"))
        return BARCODE_QRCODE;
    return 0;
}

// Digits without their check digit of the fixed-length codes; 0 for others.
int dataDigits(const QString &name)
{
    if (name == QLatin1String("EAN13") || name == QLatin1String("ITF14"))
        return name == QLatin1String("EAN13") ? 12 : 13;
    if (name == QLatin1String("EAN8"))
        return 7;
    if (name == QLatin1String("UPCA"))
        return 11;
    return 0;
}

bool allDigits(const QString &s)
{
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

// The GS1 check digit of `digits` (weights 3 and 1 from the right).
int checkDigit(const QByteArray &digits, int n)
{
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += (digits.at(i) - '0') * ((n - i) % 2 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

bool checkDigitRight(const QByteArray &digits)
{
    const int n = int(digits.size()) - 1;
    return n > 0 && digits.at(n) - '0' == checkDigit(digits, n);
}

QString quoted(QChar c)
{
    if (c == QLatin1Char(' '))
        return QStringLiteral("a blank");
    if (c.unicode() < 32)
        return QStringLiteral("a control character");
    return QStringLiteral("\"%1\"").arg(c);
}

} // namespace

QString BarcodeEncoder::displayName(const QString &symbology)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("EAN13"), QStringLiteral("EAN-13")},
        {QStringLiteral("EAN8"), QStringLiteral("EAN-8")},
        {QStringLiteral("UPCA"), QStringLiteral("UPC-A")},
        {QStringLiteral("ITF14"), QStringLiteral("ITF-14")},
        {QStringLiteral("CODE128"), QStringLiteral("Code 128")},
        {QStringLiteral("CODE39"), QStringLiteral("Code 39")},
        {QStringLiteral("QR"), QStringLiteral("QR code")}};
    return names.value(symbology, symbology);
}

BarcodeEncoder::BarcodeEncoder() : m_symbol(ZBarcode_Create()) {}

BarcodeEncoder::~BarcodeEncoder()
{
    ZBarcode_Delete(m_symbol);
}

bool BarcodeEncoder::prepare(const QString &symbology, const QString &dataIn, const QSizeF &box,
                             bool humanReadable, QByteArray *bytes)
{
    m_error.clear();
    const QString data = dataIn.trimmed();
    const int id = symbologyId(symbology);
    if (id == 0 || data.isEmpty() || box.width() <= 0 || box.height() <= 0) {
        m_error = id == 0          ? QStringLiteral("the kind of barcode is not known")
                  : data.isEmpty() ? QStringLiteral("there is nothing to encode")
                                   : QStringLiteral("its box is empty");
        return false;
    }
    // A fixed-length code is printed as it stands or not at all: zint would
    // pad a short one with zeros into a different, valid-looking code.
    if (const int n = dataDigits(symbology)) {
        if (!allDigits(data) || (data.size() != n && data.size() != n + 1)) {
            m_error = QStringLiteral("it needs %1 or %2 digits").arg(n).arg(n + 1);
            return false;
        }
        *bytes = data.toLatin1();
        if (data.size() == n + 1 && !checkDigitRight(*bytes)) {
            m_error = QStringLiteral("its last digit should be %1, the check digit of the others")
                          .arg(checkDigit(*bytes, n));
            return false;
        }
        // zint is given the digits without their check digit, which it adds:
        // given with it, it reads 8 digits for EAN as an EAN-13 and refuses
        // 14 for ITF-14. Every code of a symbology is then as long as the
        // next, whatever form the data came in.
        bytes->truncate(n);
    } else if (symbology == QLatin1String("CODE39")) {
        // zint would upper-case small letters: a different code
        static const QString allowed =
            QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%");
        for (QChar c : data)
            if (!allowed.contains(c)) {
                m_error = QStringLiteral("it cannot hold %1 (only capital letters, digits, "
                                         "blanks and - . $ / + %)")
                              .arg(quoted(c));
                return false;
            }
        *bytes = data.toLatin1();
    } else if (symbology == QLatin1String("CODE128")) {
        // held as Latin-1, one character a symbol character, as scanners
        // give it back
        for (QChar c : data)
            if (c.unicode() > 255) {
                m_error = QStringLiteral("it cannot hold %1 (only Latin-1 characters)")
                              .arg(quoted(c));
                return false;
            }
        *bytes = data.toLatin1();
    } else {
        *bytes = data.toUtf8();
    }
    ZBarcode_Clear(m_symbol);
    m_symbol->symbology = id;
    m_symbol->show_hrt = humanReadable ? 1 : 0;
    // Every code keeps its quiet zone inside the box: a QR code without one
    // does not always read.
    m_symbol->output_options = BARCODE_QUIET_ZONES;
    m_symbol->scale = 1;
    if (id == BARCODE_QRCODE && bytes->size() != data.size()) {
        // UTF-8 said as such (ECI 26): decoders give back accents and the
        // euro. Plain ASCII needs no such mark (and stays a smaller symbol).
        m_symbol->input_mode = UNICODE_MODE;
        m_symbol->eci = 26;
    } else {
        m_symbol->input_mode = DATA_MODE;
    }
    return true;
}

bool BarcodeEncoder::run(const QByteArray &bytes)
{
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        m_symbol, reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !m_symbol->vector || m_symbol->vector->width <= 0) {
        // zint's own texts are for programmers; what it refuses here is the
        // length (the characters were checked above). The caller names the
        // symbology.
        m_error = rc == ZINT_ERROR_TOO_LONG ? QStringLiteral("it is too long")
                                            : QStringLiteral("it cannot be encoded");
        return false;
    }
    return true;
}

std::shared_ptr<const BarcodeShape> BarcodeEncoder::encode(const QString &symbology,
                                                           const QString &data, const QSizeF &box,
                                                           bool humanReadable,
                                                           const QString &family)
{
    QByteArray bytes;
    if (!prepare(symbology, data, box, humanReadable, &bytes) || !run(bytes))
        return nullptr;
    auto shape = std::make_shared<BarcodeShape>();
    if (!fill(*shape, box, family))
        return nullptr;
    return shape;
}

std::shared_ptr<const BarcodeShape> BarcodeEncoder::later(const QString &symbology,
                                                          const QString &data, const QSizeF &box,
                                                          bool humanReadable, const QString &family,
                                                          double dotsPerMm)
{
    QByteArray bytes;
    if (!prepare(symbology, data, box, humanReadable, &bytes))
        return nullptr;
    // A fixed-length code checked above is always its symbology's n digits,
    // which always encode, to the same width: it is tried once.
    double modules = 0;
    const bool fixed = dataDigits(symbology) > 0;
    QHash<QString, double> &known = m_fixedModules[humanReadable ? 1 : 0];
    if (fixed)
        modules = known.value(symbology);
    bool square = symbologyId(symbology) == BARCODE_QRCODE;
    if (modules <= 0) {
        if (!run(bytes))
            return nullptr;
        modules = m_symbol->vector->width / 2; // a module is 2 units at scale 1
        if (fixed)
            known.insert(symbology, modules);
    }
    double across = box.width();
    if (square)
        across = std::min(box.width(), box.height());
    if (dotsPerMm > 0) {
        const int dots = int(std::floor(across * dotsPerMm / modules + 1e-9));
        if (dots < kMinDots) {
            m_error = QStringLiteral("its box is too small: the narrowest bar would be %1 dot%2 "
                                     "at %3 dpi (it needs at least %4)")
                          .arg(dots)
                          .arg(dots == 1 ? "" : "s")
                          .arg(qRound(dotsPerMm * 25.4))
                          .arg(kMinDots);
            return nullptr;
        }
    } else if (across / modules < kMinModuleMm - 1e-9) {
        m_error = QStringLiteral("its box is too small: the narrowest bar would be %1 mm "
                                 "(it needs at least %2 mm)")
                      .arg(across / modules, 0, 'f', 2)
                      .arg(kMinModuleMm);
        return nullptr;
    }
    auto shape = std::make_shared<BarcodeShape>();
    shape->m_request = BarcodeShape::Request{symbology, data, family, box, humanReadable};
    return shape;
}

void BarcodeShape::ready() const
{
    if (m_ready.load(std::memory_order_acquire))
        return;
    const std::lock_guard<std::mutex> locked(m_encoding);
    if (m_request) {
        // one encoder a thread: pages are drawn on several
        thread_local BarcodeEncoder encoder;
        const Request &r = *m_request;
        if (auto shape = encoder.encode(r.symbology, r.data, r.box, r.humanReadable, r.family)) {
            m_rects = shape->m_rects;
            m_strings = shape->m_strings;
            m_width = shape->m_width;
            m_height = shape->m_height;
            m_unit = shape->m_unit;
            m_square = shape->m_square;
            m_box = shape->m_box;
        }
        m_request.reset();
    }
    m_ready.store(true, std::memory_order_release);
}

bool BarcodeEncoder::fill(BarcodeShape &shape, const QSizeF &box, const QString &family)
{
    const zint_vector *vec = m_symbol->vector;
    shape.m_width = vec->width;
    shape.m_height = vec->height;
    shape.m_unit = 2 * m_symbol->scale;
    shape.m_square = m_symbol->symbology == BARCODE_QRCODE;
    shape.m_box = box;
    // Room for every bar and text at once: grown one by one, the drawing threads
    // queued for the allocator (the bars are made where pages are drawn).
    qsizetype count = 0;
    for (const zint_vector_rect *r = vec->rectangles; r; r = r->next)
        ++count;
    shape.m_rects.reserve(count);
    for (const zint_vector_rect *r = vec->rectangles; r; r = r->next)
        if (r->colour != 8) // white modules are the background
            shape.m_rects.append({r->x, r->y, r->width, r->height});
    // Text widths are worked out here, so painting needs no metrics.
    if (family != m_family || !m_metrics) {
        m_family = family;
        m_metrics = &ReportGlyphs::metrics(QFont(family));
    }
    count = 0;
    for (const zint_vector_string *s = vec->strings; s; s = s->next)
        ++count;
    shape.m_strings.reserve(count);
    for (const zint_vector_string *s = vec->strings; s; s = s->next) {
        BarcodeShape::String t;
        t.text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        t.x = s->x;
        t.y = s->y;
        t.size = s->fsize;
        t.halign = s->halign;
        t.em = m_metrics->width(t.text);
        shape.m_strings.append(t);
    }
    return shape.m_width > 0 && shape.m_height > 0;
}

BarcodeShape::Placed BarcodeShape::placed(double dotsPerMm) const
{
    ready();
    Placed p;
    if (m_width <= 0)
        return p;
    const double modules = m_width / m_unit;
    const double across = m_square ? std::min(m_box.width(), m_box.height()) : m_box.width();
    double module = across / modules;
    // Whole dots a module, so that every bar of a width prints as wide as
    // the others; a rest of the box is shared out on both sides.
    auto snap = [dotsPerMm](double mm) {
        return dotsPerMm > 0 ? std::floor(mm * dotsPerMm + 1e-9) / dotsPerMm : mm;
    };
    if (dotsPerMm > 0 && std::floor(module * dotsPerMm + 1e-9) >= 1)
        module = snap(module);
    const double s = module / m_unit; // mm a zint unit across
    const double ox = snap((m_box.width() - m_width * s) / 2);
    const double inset = dotsPerMm > 0 ? 0.1 / dotsPerMm : 0;

    if (m_square) {
        const double oy = snap((m_box.height() - m_height * s) / 2);
        p.bars.reserve(m_rects.size());
        for (const Rect &r : m_rects)
            p.bars.append({float(ox + r.x * s + inset), float(oy + r.y * s + inset),
                           float(r.w * s - 2 * inset), float(r.h * s - 2 * inset)});
        return p;
    }

    // The bars stretch to the box height. What lies above and below them
    // (bearer bars, the guard bars' ends, the digits) keeps the proportions
    // of the width, so that bearers keep their thickness and digits stay
    // legible.
    double top = m_height, bottom = m_height;
    for (const Rect &r : m_rects)
        if (r.w < m_width / 2) { // not a bearer bar across the symbol
            top = std::min<double>(top, r.y);
            bottom = std::min<double>(bottom, r.y + r.h);
        }
    if (top >= bottom)
        top = 0;
    const double fixedUnits = top + (m_height - bottom);
    double sFixed = s;
    if (fixedUnits * sFixed > m_box.height() * 0.45)
        sFixed = m_box.height() * 0.45 / fixedUnits;
    const double k = bottom > top ? (m_box.height() - fixedUnits * sFixed) / (bottom - top) : 1;
    auto mapY = [&](double y) {
        if (y <= top)
            return y * sFixed;
        if (y <= bottom)
            return top * sFixed + (y - top) * k;
        return top * sFixed + (bottom - top) * k + (y - bottom) * sFixed;
    };
    p.bars.reserve(m_rects.size());
    p.texts.reserve(m_strings.size());
    for (const Rect &r : m_rects) {
        const double y0 = mapY(r.y), y1 = mapY(r.y + r.h);
        p.bars.append(
            {float(ox + r.x * s + inset), float(y0), float(r.w * s - 2 * inset), float(y1 - y0)});
    }
    for (const String &str : m_strings) {
        Text t;
        t.text = str.text;
        t.size = float(str.size * sFixed);
        const double w = str.em * t.size;
        const double x = ox + str.x * s;
        t.x = float(str.halign == 1 ? x : str.halign == 2 ? x - w : x - w / 2);
        t.y = float(mapY(str.y));
        p.texts.append(t);
    }
    return p;
}
