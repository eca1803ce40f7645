/*
 * Turns the elements of a band into draw items for the current record and appends them to the
 * document's last page. emitBand() picks where each element type takes its content from:
 * RecordCursor for plain fields, script values by slot for expressions, and barcode() and image()
 * for shapes and pictures. Those two store each result once in the document's lists and hand out
 * its index. Texts go through fitText(), which caches fitting per style and reports problems
 * through warn(), tagged with the master row and key read from RecordCursor. pageHandedOver()
 * trims these caches once they grow large.
 */
#include "platform/report/ReportItems.h"

#include "platform/report/RecordSource.h"
#include "platform/report/ReportGlyphs.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportScript.h"
#include "platform/report/ReportText.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>

namespace
{

// Characters of a text that no installed font has (none without fonts).
QList<char32_t> missingGlyphs(const ReportElement &e, const QString &text)
{
    // An empty text also passes all_of and yields no characters; without a QGuiApplication no font
    // lookup is made at all.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; }) ||
        !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    return ReportGlyphs::missing(TextFitter::font(e.font, e.font.size), text);
}

QString jsText(const QJSValue &v)
{
    // Null and undefined both print as an empty text.
    if (v.isNull() || v.isUndefined())
        return QString();
    // Numbers get the default number format here, not the element's.
    if (v.isNumber())
        return ReportText::formatNumber(v.toNumber(), QString());
    return v.toString();
}

bool isNumber(const QVariant &v, const QString &format)
{
    if (ReportText::isNumericType(v.typeId()))
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: {
        // a text that the format shows as a number
        bool ok = false;
        // A string counts as a number only when there is a format and the trimmed text parses
        // whole: " 12.5 " gives true with a format and false without one.
        if (!format.isEmpty())
            v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    default:
        return false;
    }
}

QRectF fitImage(const ReportElement &e, const QRectF &box, const QSize &px)
{
    // Stretch fills the box, and a picture with no pixels also gets the whole box.
    if (e.fit == ReportElement::Fit::Stretch || px.isEmpty())
        return box;
    if (e.fit == ReportElement::Fit::None) {
        // at 96 dots per inch, cut to the box
        const QSizeF mm(px.width() * 25.4 / 96, px.height() * 25.4 / 96);
        return QRectF(box.topLeft(), mm).intersected(box);
    }
    // KeepAspect uses the smaller of the two scales and centres the result. A 200 by 200 pixel
    // picture in a 40 by 20 mm box scales by 0.1 to 20 by 20 mm and sits 10 mm in from the box's
    // left edge.
    const double s = std::min(box.width() / px.width(), box.height() / px.height());
    const QSizeF size(px.width() * s, px.height() * s);
    return QRectF(box.x() + (box.width() - size.width()) / 2,
                  box.y() + (box.height() - size.height()) / 2, size.width(), size.height());
}

} // namespace

QVariant RecordCursor::fieldValue(const QString &pipeline, const QString &field)
{
    const RecordSource *src = pipelines.value(pipeline);
    if (!src)
        return QVariant();
    auto key = qMakePair(src, field);
    // Column indexes are cached per source and field, misses (-1) included, so each name is looked
    // up only once.
    auto it = m_columns.find(key);
    if (it == m_columns.end())
        it = m_columns.insert(key, src->fieldIndex(field));
    if (*it < 0)
        return QVariant();
    // A pipeline with no current row is read at row -1.
    return src->value(rows.value(pipeline, -1), *it);
}

QVariant RecordCursor::fieldValue(const PreparedElement &pe) const
{
    // A column of -2 means not yet resolved. The first call stores the source and the index in the
    // element, so later calls skip both lookups, and a field that is not found stays at -1.
    if (pe.column == -2) {
        pe.source = pipelines.value(pe.pipeline);
        pe.column = pe.source ? pe.source->fieldIndex(pe.field) : -1;
    }
    if (pe.column < 0)
        return QVariant();
    return pe.source->value(rows.value(pe.pipeline, -1), pe.column);
}

QString RecordCursor::masterKey()
{
    if (keyField.isEmpty() || masterRow() < 0)
        return QString();
    return ReportText::formatValue(fieldValue(masterName, keyField)).trimmed();
}

void ItemEmitter::pageHandedOver()
{
    // The barcode list, its index and its errors are cleared together, so no index points past the
    // emptied list; later repeats are encoded again.
    if (m_doc.barcodes.size() > 2048) {
        m_doc.barcodes.clear();
        m_barcodeIndex.clear();
        m_barcodeErrors.clear();
    }
    // Only the kept texts are dropped. Each style's looked and hits counts stay, so a style that
    // stopped keeping texts stays stopped.
    for (FitCache &fits : m_fits)
        if (fits.texts.size() > 4096)
            fits.texts.clear();
}

void ItemEmitter::emitBand(PreparedBand &b, const QVector<QJSValue> &values, double ox, double oy)
{
    ReportPage &page = m_doc.pages.last();
    for (PreparedElement &pe : b.elements) {
        // A visibility slot beyond the end of values reads as undefined, which is false, so the
        // element is skipped.
        if (pe.visSlot >= 0 && !values.value(pe.visSlot).toBool())
            continue;
        const ReportElement &e = *pe.e;
        ReportItem it;
        it.style = quint16(pe.style);
        bool number = false;
        // The box is relative to the band, so it is moved to the band's place on the page.
        const QRectF box = e.box.translated(ox, oy);
        it.x = float(box.x());
        it.y = float(box.y());
        it.w = float(box.width());
        it.h = float(box.height());
        switch (e.type) {
        case ReportElement::Type::Label:
            it.text = e.text;
            break;
        case ReportElement::Type::Field:
        case ReportElement::Type::Expr:
            // textOf also reports whether the value is a number, and that flag is passed on to
            // fitText.
            it.text = textOf(pe, values, &number);
            // texts of the database and of the program's functions may
            // break lines with CR LF or a lone CR
            if (it.text.contains(QLatin1Char('\r'))) {
                it.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                it.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            }
            break;
        case ReportElement::Type::System:
            // Page numbers are marked by kind only and carry no text. Any other value of what,
            // dateTime included, prints the full print date and time.
            if (e.what == QLatin1String("pageNo"))
                it.kind = ReportItem::PageNo;
            else if (e.what == QLatin1String("pageCount"))
                it.kind = ReportItem::PageCount;
            else if (e.what == QLatin1String("pageNoOfCount"))
                it.kind = ReportItem::PageNoOfCount;
            else if (e.what == QLatin1String("date"))
                it.text = ReportText::formatValue(m_doc.printedAt.date(), e.format);
            else if (e.what == QLatin1String("time"))
                it.text = ReportText::formatValue(m_doc.printedAt.time(), e.format);
            else
                it.text = ReportText::formatValue(m_doc.printedAt, e.format);
            break;
        case ReportElement::Type::Barcode: {
            it.kind = ReportItem::Barcode;
            // Barcode data comes from a script value when the element has a slot, else from its
            // plain field.
            const QString data = pe.valueSlot >= 0
                                     ? jsText(values.value(pe.valueSlot))
                                     : ReportText::formatValue(m_records.fieldValue(pe));
            it.ref = barcode(pe, data);
            // Empty data or a failed encoding gives -1, and then no item is added.
            if (it.ref < 0)
                continue;
            break;
        }
        case ReportElement::Type::Image: {
            it.kind = ReportItem::Image;
            it.ref = image(pe, values);
            if (it.ref < 0)
                continue;
            // The item's box becomes the picture's fitted rectangle.
            const QRectF r = fitImage(e, box, m_doc.images.at(it.ref).size());
            it.x = float(r.x());
            it.y = float(r.y());
            it.w = float(r.width());
            it.h = float(r.height());
            break;
        }
        case ReportElement::Type::Line:
            it.kind = ReportItem::Line;
            break;
        case ReportElement::Type::Rect:
            it.kind = ReportItem::Rect;
            break;
        }
        // Only text items are dropped when empty, and only when they draw neither a background nor
        // a frame; page-number items have no text but are kept.
        if (it.kind == ReportItem::Text) {
            if (it.text.isEmpty()) {
                if (!e.background.isValid() && e.frame <= 0)
                    continue;
            } else {
                fitText(pe, it, number);
            }
        }
        page.items.append(std::move(it));
    }
}

void ItemEmitter::fitText(const PreparedElement &pe, ReportItem &it, bool number)
{
    // Most texts repeat (titles, pack sizes, dates): each is measured
    // once. An element whose texts hardly ever repeat (descriptions,
    // prices) soon stops keeping them.
    if (m_fits.size() <= pe.style)
        m_fits.resize(pe.style + 1);
    FitCache &cache = m_fits[pe.style];
    // Keeping stays on for the first 256 lookups, then only while at least one lookup in eight
    // hits: 300 lookups with 40 hits keep it on (320 >= 300), with 30 hits it stops (240 < 300).
    // Once it is off, looked no longer grows, so it stays off.
    const bool keep = cache.looked < 256 || cache.hits * 8 >= cache.looked;
    auto f = keep ? cache.texts.find(it.text) : cache.texts.end();
    Fitted fresh;
    const Fitted *fitted = nullptr;
    if (keep)
        ++cache.looked;
    if (f != cache.texts.end()) {
        ++cache.hits;
        fitted = &*f;
    } else {
        const TextFitter::Result r = m_fitter.fit(*pe.e, it.text, number);
        if (r.text != it.text)
            fresh.text = r.text;
        // A size of 0 means the element's own font size, so a text that did not shrink stores no
        // size of its own.
        fresh.size = r.size == pe.e->font.size ? 0.f : float(r.size);
        fresh.fits = r.fits;
        fresh.filled = r.filled;
        // Missing characters are worked out along with the fit and cached with it, but the warning
        // below is raised on every use.
        fresh.missing = missingGlyphs(*pe.e, it.text);
        // When nothing is kept, fresh lives on the stack and is used only within this call.
        fitted = keep ? &*cache.texts.insert(it.text, fresh) : &fresh;
    }
    if (!fitted->missing.isEmpty()) {
        QStringList codes;
        for (char32_t c : fitted->missing)
            codes << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        warn(ReportWarning::CharacterMissing, pe.style,
             partOf(pe) + QStringLiteral(" has characters that no installed font can print"),
             QStringLiteral("%1 in \"%2\"").arg(codes.join(QLatin1Char(' ')), it.text));
    }
    if (!fitted->fits) {
        const ReportElement &e = *pe.e;
        // The size reported is the shrunk size when the text shrank, else the element's own size.
        const double size = fitted->size > 0 ? fitted->size : e.font.size;
        warn(ReportWarning::TextDoesNotFit, pe.style,
             partOf(pe) + (fitted->filled
                               ? QStringLiteral(" does not fit its box and prints as ###")
                               : QStringLiteral(" does not fit its box and is cut")),
             QStringLiteral("\"%1\" at %2 pt in a box of %3 x %4 mm")
                 .arg(QString(it.text).replace('\n', ' '))
                 .arg(size, 0, 'g', 3)
                 .arg(e.box.width(), 0, 'g', 4)
                 .arg(e.box.height(), 0, 'g', 4));
    }
    it.size = fitted->size;
    if (!fitted->text.isNull())
        it.text = fitted->text;
}

// `text` in plain words for the person printing ("the price does not fit
// its box and prints as ###"), `detail` for the layout's author.
void ItemEmitter::warn(ReportWarning::Kind kind, int style, const QString &text,
                       const QString &detail)
{
    // Each warning carries the style's place in the layout, the master row and that row's key, all
    // read at this moment, so it belongs to the record the cursor stands on when warn is called.
    m_doc.warnings.append({kind, m_doc.styles.at(style).where, m_records.masterRow(), text,
                           m_records.masterKey(), detail});
}

QString ItemEmitter::partOf(const ReportElement &e, QString field) const
{
    if (field.isEmpty() && !e.field.isEmpty())
        field = e.field.section(QLatin1Char('.'), 1);
    if (field.isEmpty() && !e.expr.isEmpty()) {
        // the first field of a pipeline that the expression reads
        for (const ReportScript::FieldRef &r : ReportScript::fieldRefs(e.expr))
            if (m_records.names.contains(r.pipeline.toLower())) {
                field = r.field;
                break;
            }
    }
    if (!field.isEmpty())
        return reportFieldWords(field);
    switch (e.type) {
    case ReportElement::Type::Label:
        // A label is named by its text, with spaces simplified, cut to its first 30 characters.
        return QStringLiteral("the text \"%1\"").arg(e.text.simplified().left(30));
    case ReportElement::Type::System:
        // Any system value that starts with "page" is the page number; date, time and dateTime are
        // all called "the date".
        return e.what.startsWith(QLatin1String("page")) ? QStringLiteral("the page number")
                                                        : QStringLiteral("the date");
    case ReportElement::Type::Barcode:
        return QStringLiteral("this barcode");
    case ReportElement::Type::Image:
        return QStringLiteral("the picture");
    default:
        return QStringLiteral("a text");
    }
}

// `number`: the value is a number, or a text read through a number format.
QString ItemEmitter::textOf(const PreparedElement &pe, const QVector<QJSValue> &values,
                            bool *number)
{
    const ReportElement &e = *pe.e;
    // Without a slot the element shows its plain field, formatted with the element's own format.
    if (pe.valueSlot < 0) {
        const QVariant v = m_records.fieldValue(pe);
        *number = isNumber(v, e.format);
        return ReportText::formatValue(v, e.format);
    }
    const QJSValue v = values.value(pe.valueSlot);
    *number = v.isNumber() || pe.showsNumber ||
              (!e.format.isEmpty() && v.isString() && isNumber(QVariant(v.toString()), e.format));
    if (v.isNumber())
        return ReportText::formatNumber(v.toNumber(), e.format);
    if (v.isDate())
        return ReportText::formatValue(v.toDateTime(), e.format);
    if (!e.format.isEmpty() && v.isString())
        return ReportText::formatValue(v.toString(), e.format);
    // Values left over without a format go through jsText.
    return jsText(v);
}

int ItemEmitter::barcode(const PreparedElement &pe, const QString &data)
{
    const ReportElement &e = *pe.e;
    // Blank data gives no barcode and no warning.
    if (data.trimmed().isEmpty())
        return -1;
    // the symbology, box and human-readable text are the element's
    QString key;
    key.reserve(data.size() + 2);
    key += data;
    key += QChar(0x1f);
    // The style is added as one UTF-16 unit after a separator, so the same data in two styles is
    // encoded twice, each for its own element's box and symbology.
    key += QChar(char16_t(pe.style));
    auto it = m_barcodeIndex.find(key);
    if (it != m_barcodeIndex.end()) {
        // A cached failure warns again with its stored text, so every occurrence is reported
        // without encoding again.
        if (*it < 0)
            warn(ReportWarning::BarcodeNotEncoded, pe.style, m_barcodeErrors.value(key));
        return *it;
    }
    // The resolution is passed in dots per millimetre: a 300 dpi printer gives about 11.8, and a
    // resolution of 0 passes 0.
    auto shape = m_encoder.later(e.symbology, data, e.box.size(), e.humanReadable,
                                 e.font.family.isEmpty()
                                     ? QString::fromLatin1(ReportPainter::defaultFamily())
                                     : e.font.family,
                                 m_layout.page.resolution / 25.4);
    int index = -1;
    if (shape) {
        index = int(m_doc.barcodes.size());
        m_doc.barcodes.append(shape);
    } else {
        const QString text = QStringLiteral("barcode \"%1\" cannot be printed as %2: %3")
                                 .arg(data.trimmed(), BarcodeEncoder::displayName(e.symbology),
                                      m_encoder.lastError());
        m_barcodeErrors.insert(key, text);
        warn(ReportWarning::BarcodeNotEncoded, pe.style, text);
    }
    // Failures are stored too, as -1.
    m_barcodeIndex.insert(key, index);
    return index;
}

int ItemEmitter::image(PreparedElement &pe, const QVector<QJSValue> &values)
{
    const ReportElement &e = *pe.e;
    if (!e.field.isEmpty()) {
        const QVariant v = m_records.fieldValue(pe);
        const QByteArray blob = v.toByteArray();
        if (blob.isEmpty())
            return -1;
        // If this element shows the same picture as last time, a shared buffer or equal bytes
        // return the last index without hashing the blob.
        if (pe.lastImage >= 0 && blob.size() == pe.lastBlob.size() &&
            (blob.constData() == pe.lastBlob.constData() ||
             std::memcmp(blob.constData(), pe.lastBlob.constData(), size_t(blob.size())) == 0))
            return pe.lastImage;
        int index;
        auto it = m_blobIndex.find(blob);
        if (it != m_blobIndex.end()) {
            index = *it;
            // A blob that failed before warns again on every use.
            if (index < 0)
                warn(ReportWarning::ImageNotLoaded, pe.style,
                     QStringLiteral("image in %1 cannot be read").arg(e.field));
        } else {
            const QImage img = QImage::fromData(blob);
            index = addImage(img, pe.style, QStringLiteral("image in %1").arg(e.field));
            m_blobIndex.insert(blob, index);
        }
        // The fast path above applies only after a success, since it checks lastImage >= 0; failed
        // blobs go through the index and warn again.
        pe.lastBlob = blob;
        pe.lastImage = index;
        return index;
    }
    QString file = e.file;
    // Without a fixed file, the file name comes from a script value or from the field.
    if (file.isEmpty())
        file = pe.valueSlot >= 0 ? jsText(values.value(pe.valueSlot))
                                 : ReportText::formatValue(m_records.fieldValue(pe));
    if (file.trimmed().isEmpty())
        return -1;
    // The cache is keyed by the name as written, before it is resolved against the image folder.
    auto it = m_fileIndex.find(file);
    if (it != m_fileIndex.end()) {
        if (*it < 0)
            warn(ReportWarning::ImageNotLoaded, pe.style,
                 QStringLiteral("image file \"%1\" cannot be read").arg(file));
        return *it;
    }
    QString path = file;
    // Relative names are resolved against the layout's image folder; without one, QImage opens
    // them relative to the working folder.
    if (QFileInfo(path).isRelative() && !m_layout.imageFolder.isEmpty())
        path = QDir(m_layout.imageFolder).filePath(file);
    const int index =
        addImage(QImage(path), pe.style, QStringLiteral("image file \"%1\"").arg(file));
    m_fileIndex.insert(file, index);
    return index;
}

int ItemEmitter::addImage(const QImage &img, int style, const QString &what)
{
    if (img.isNull()) {
        warn(ReportWarning::ImageNotLoaded, style, QStringLiteral("%1 cannot be read").arg(what));
        return -1;
    }
    m_doc.images.append(img);
    // The index is the picture's position in the document's list, which items keep as ref.
    return int(m_doc.images.size()) - 1;
}
