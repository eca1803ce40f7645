#include "platform/report/ReportBarcode.h"

#include <QFont>
#include <QFontMetricsF>

#include <zint.h>

#include <algorithm>
#include <cstring>

namespace
{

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

bool allDigits(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

// The last of `digits` is the EAN check digit of the others.
bool checkDigitRight(const QByteArray &digits)
{
    const int n = int(digits.size()) - 1;
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += (digits.at(i) - '0') * ((n - i) % 2 ? 3 : 1);
    return n > 0 && digits.at(n) - '0' == (10 - sum % 10) % 10;
}

} // namespace

BarcodeEncoder::BarcodeEncoder() : m_symbol(ZBarcode_Create()) {}

double BarcodeEncoder::advance(QChar c)
{
    auto it = m_advances.constFind(c);
    if (it != m_advances.constEnd())
        return *it;
    QFont font(m_family);
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    const double a = QFontMetricsF(font).horizontalAdvance(c) / 1000.0;
    m_advances.insert(c, a);
    return a;
}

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
        m_error = data.isEmpty() ? QStringLiteral("no data") : QStringLiteral("unknown symbology");
        return false;
    }
    // EANX would quietly make an EAN-8 or an add-on out of a short text.
    if (symbology == QLatin1String("EAN13") &&
        (!allDigits(data) || (data.size() != 12 && data.size() != 13))) {
        m_error = QStringLiteral("EAN-13 needs 12 or 13 digits");
        return false;
    }
    if (symbology == QLatin1String("EAN8") &&
        (!allDigits(data) || (data.size() != 7 && data.size() != 8))) {
        m_error = QStringLiteral("EAN-8 needs 7 or 8 digits");
        return false;
    }
    ZBarcode_Clear(m_symbol);
    m_symbol->symbology = id;
    m_symbol->show_hrt = humanReadable ? 1 : 0;
    // Every code keeps its quiet zone inside the box: a QR code without one
    // does not always read.
    m_symbol->output_options = BARCODE_QUIET_ZONES;
    m_symbol->scale = 1;
    *bytes = data.toUtf8();
    return true;
}

std::shared_ptr<const BarcodeShape> BarcodeEncoder::encode(const QString &symbology,
                                                           const QString &data, const QSizeF &box,
                                                           bool humanReadable,
                                                           const QString &family)
{
    QByteArray bytes;
    if (!prepare(symbology, data, box, humanReadable, &bytes))
        return nullptr;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        m_symbol, reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !m_symbol->vector) {
        m_error = QString::fromUtf8(m_symbol->errtxt);
        return nullptr;
    }
    auto shape = std::make_shared<BarcodeShape>();
    if (!fill(*shape, box, family))
        return nullptr;
    return shape;
}

std::shared_ptr<const BarcodeShape> BarcodeEncoder::later(const QString &symbology,
                                                          const QString &data, const QSizeF &box,
                                                          bool humanReadable, const QString &family)
{
    QByteArray bytes;
    if (!prepare(symbology, data, box, humanReadable, &bytes))
        return nullptr;
    // An EAN of its digits alone, or with a right check digit, always
    // encodes; anything else is tried.
    const bool ean = symbology == QLatin1String("EAN13") || symbology == QLatin1String("EAN8");
    const int digits = symbology == QLatin1String("EAN13") ? 12 : 7;
    if (!ean || (bytes.size() != digits && !checkDigitRight(bytes))) {
        const int rc =
            ZBarcode_Encode(m_symbol, reinterpret_cast<const unsigned char *>(bytes.constData()),
                            int(bytes.size()));
        if (rc >= ZINT_ERROR) {
            m_error = QString::fromUtf8(m_symbol->errtxt);
            return nullptr;
        }
    }
    auto shape = std::make_shared<BarcodeShape>();
    shape->m_request.reset(new BarcodeShape::Request{symbology, data, family, box, humanReadable});
    return shape;
}

void BarcodeShape::ready() const
{
    std::call_once(m_once, [this] {
        if (!m_request)
            return;
        // one encoder a thread: pages are drawn on several
        thread_local BarcodeEncoder encoder;
        const Request &r = *m_request;
        if (auto shape = encoder.encode(r.symbology, r.data, r.box, r.humanReadable, r.family)) {
            m_bars = shape->m_bars;
            m_texts = shape->m_texts;
        }
        m_request.reset();
    });
}

bool BarcodeEncoder::fill(BarcodeShape &shapeOut, const QSizeF &box, const QString &family)
{
    BarcodeShape *shape = &shapeOut;
    const int id = m_symbol->symbology;
    const zint_vector *vec = m_symbol->vector;
    const double W = vec->width, H = vec->height;
    if (W <= 0 || H <= 0)
        return false;
    int rects = 0;
    for (const zint_vector_rect *r = vec->rectangles; r; r = r->next)
        ++rects;
    shape->m_bars.reserve(rects);

    if (id == BARCODE_QRCODE) {
        const double s = std::min(box.width() / W, box.height() / H);
        const double ox = (box.width() - W * s) / 2, oy = (box.height() - H * s) / 2;
        for (const zint_vector_rect *r = vec->rectangles; r; r = r->next)
            if (r->colour != 8) // white modules are the background
                shape->m_bars.append({float(ox + r->x * s), float(oy + r->y * s),
                                      float(r->width * s), float(r->height * s)});
        return true;
    }

    // Bars stretch to the box height; the human-readable band beneath keeps
    // the proportions of the width so that digits stay legible.
    double barsBottom = H;
    for (const zint_vector_rect *r = vec->rectangles; r; r = r->next)
        barsBottom = std::min<double>(barsBottom, r->y + r->height);
    const double sx = box.width() / W;
    const double lowBand = H - barsBottom;
    double sLow = sx;
    if (lowBand * sLow > box.height() * 0.45)
        sLow = box.height() * 0.45 / lowBand;
    const double k = barsBottom > 0 ? (box.height() - lowBand * sLow) / barsBottom : 1;
    auto mapY = [&](double y) {
        return y <= barsBottom ? y * k : barsBottom * k + (y - barsBottom) * sLow;
    };

    for (const zint_vector_rect *r = vec->rectangles; r; r = r->next) {
        const double top = mapY(r->y), bottom = mapY(r->y + r->height);
        shape->m_bars.append(
            {float(r->x * sx), float(top), float(r->width * sx), float(bottom - top)});
    }
    // Text widths are worked out here, so painting needs no metrics; the
    // digits of a family are measured once.
    if (family != m_family) {
        m_family = family;
        m_advances.clear();
    }
    for (const zint_vector_string *s = vec->strings; s; s = s->next) {
        BarcodeShape::Text t;
        t.text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        t.size = float(s->fsize * sLow);
        double em = 0;
        for (QChar c : t.text)
            em += advance(c);
        const double w = em * t.size;
        const double x = s->x * sx;
        t.x = float(s->halign == 1 ? x : s->halign == 2 ? x - w : x - w / 2);
        t.y = float(mapY(s->y));
        shape->m_texts.append(t);
    }
    return true;
}
