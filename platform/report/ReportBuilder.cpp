#include "platform/report/ReportBuilder.h"

#include "platform/machine/Clock.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportBands.h"
#include "platform/report/ReportFit.h"
#include "platform/report/ReportGlyphs.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportScript.h"
#include "platform/report/ReportText.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr double kEps = 1e-6;

QString linkKey(const RecordSource *src, int row, const QVector<int> &columns)
{
    QString key;
    for (int c : columns) {
        QString v = c >= 0 ? ReportText::formatValue(src->value(row, c)) : QString();
        // compared as the servers do: no case, no trailing blanks
        int n = int(v.size());
        while (n > 0 && v.at(n - 1).isSpace())
            --n;
        v.truncate(n);
        key += v.toLower();
        key += QChar(0x1f);
    }
    return key;
}

// Every band of a layout, in the one order the builder numbers styles in;
// `group` sees each group before its header and footer. Bands a layout does
// not have are handed over as null.
template <typename BandVisit, typename GroupVisit>
void forEachBand(const ReportLayout &layout, BandVisit &&band, GroupVisit &&group)
{
    band(layout.title.get());
    band(layout.pageHeader.get());
    band(&layout.detail);
    band(layout.summary.get());
    band(layout.pageFooter.get());
    for (const ReportGroup &g : layout.groups) {
        group(g);
        band(g.header.get());
        band(g.footer.get());
    }
    for (const ReportChild &c : layout.children) {
        band(c.header.get());
        band(&c.detail);
        band(c.footer.get());
    }
}

class Pass
{
public:
    // With a page handler every page is handed over as soon as it is laid
    // out and then dropped; the handler's false stops the pass (Stopped).
    Pass(const ReportLayout &layout, const ReportBuilder::Pipelines &pipelines, int pageCount,
         ReportDocument &doc, const ReportBuilder::PageHandler *handler, const QString &keyField)
        : m_layout(layout), m_pipelines(pipelines), m_pageCount(pageCount), m_doc(doc),
          m_handler(handler), m_keyField(keyField)
    {
        allScripts(); // notes whether they read page.count
    }

    struct Stopped {
    };

    bool readsPageCount() const { return m_readsPageCount; }
    // Asked before each master record; false stops the pass (Stopped).
    void setKeepGoing(const ReportBuilder::KeepGoing *keepGoing) { m_keepGoing = keepGoing; }
    // Streamed: the first page, kept for a look at the report.
    ReportPage &firstPage() { return m_first; }

    void run()
    {
        // Pipeline names match without regard to case, as field names do.
        for (auto it = m_pipelines.begin(); it != m_pipelines.end(); ++it)
            m_names.insert(it.key().toLower(), it.key());
        QStringList names = {"SQL01", "SQL02", "SQL03", "SQL04", "SQL05", m_layout.master};
        for (const ReportChild &c : m_layout.children)
            names << c.pipeline;
        for (const QString &n : std::as_const(names))
            if (!m_names.contains(n.toLower()))
                m_names.insert(n.toLower(), n);
        names = m_names.values();
        names.sort();
        m_masterName = m_names.value(m_layout.master.toLower());
        m_script = std::make_unique<ReportScript>(m_layout.name, names);
        m_script->noteScripts(allScripts());
        m_bands = std::make_unique<BandPreparer>(m_layout, m_pipelines, m_names, *m_script, m_doc);
        m_content = m_layout.page.contentRect();
        for (const ReportVariable &v : m_layout.variables)
            m_bands->checkScript(QStringLiteral("variables (%1)").arg(v.name), v.initial);
        m_bands->prepareAll(m_prep);
        // Pipelines other than the master stand on their first record (or
        // read as empty texts) until child rows move them.
        names.removeDuplicates();
        for (const QString &name : names)
            if (name != m_masterName) {
                m_rows[name] = 0;
                m_script->bindRow(name, m_pipelines.value(name), 0);
            }

        m_master = m_pipelines.value(m_masterName);
        if (!m_master || !m_master->fetch(0)) {
            // no data: a blank report of one empty page
            m_doc.pages.append(ReportPage());
            ++m_pageNo;
            handOver();
            return;
        }
        resetVariables(QStringLiteral("report"));
        QStringList prevKeys;
        for (int r = 0; r == 0 || m_master->fetch(r); ++r) {
            if (m_keepGoing && *m_keepGoing && !(*m_keepGoing)())
                throw Stopped();
            bindMaster(r);
            const QStringList keys = groupKeys();
            int level = -1;
            if (r == 0)
                level = 0;
            else
                for (int i = 0; i < keys.size(); ++i)
                    if (keys.at(i) != prevKeys.at(i)) {
                        level = i;
                        break;
                    }
            if (level >= 0 && !m_prep.groups.isEmpty()) {
                if (r > 0) {
                    bindMaster(r - 1);
                    for (int i = int(m_prep.groups.size()) - 1; i >= level; --i)
                        placeFull(m_prep.groups[i].second);
                    bindMaster(r);
                }
                for (int i = level; i < m_prep.groups.size(); ++i) {
                    if (m_layout.groups.at(i).newPage && r > 0)
                        m_pendingBreak = true;
                    resetVariables(QStringLiteral("group:") + m_layout.groups.at(i).name);
                    placeFull(m_prep.groups[i].first);
                }
            }
            prevKeys = keys;
            placeDetail();
            for (ChildState &c : m_prep.children)
                placeChildren(c, r);
        }
        for (int i = int(m_prep.groups.size()) - 1; i >= 0; --i)
            placeFull(m_prep.groups[i].second);
        placeFull(m_prep.summary);
        if (!m_pageOpen)
            ensurePage();
        finishPage();
    }

private:
    QStringList allScripts() const
    {
        QStringList out;
        auto band = [&out](const ReportBand *b) {
            if (!b)
                return;
            out << b->visible << b->onPrint;
            for (const ReportElement &e : b->elements)
                out << e.visible << e.expr;
        };
        forEachBand(m_layout, band, [&out](const ReportGroup &g) { out << g.by; });
        for (const ReportVariable &v : m_layout.variables)
            out << v.initial;
        out.removeAll(QString());
        for (const QString &s : out)
            if (ReportScript::readsPageCount(s))
                m_readsPageCount = true;
        return out;
    }

    // Records

    void bindMaster(int row)
    {
        m_rows[m_masterName] = row;
        m_script->bindRow(m_masterName, m_master, row);
    }

    QVariant fieldValue(const QString &pipeline, const QString &field)
    {
        const RecordSource *src = m_pipelines.value(pipeline);
        if (!src)
            return QVariant();
        auto key = qMakePair(src, field);
        auto it = m_columns.find(key);
        if (it == m_columns.end())
            it = m_columns.insert(key, src->fieldIndex(field));
        if (*it < 0)
            return QVariant();
        return src->value(m_rows.value(pipeline, -1), *it);
    }

    // The plain field of an element.
    QVariant fieldValue(const PreparedElement &pe)
    {
        if (pe.column == -2) {
            pe.source = m_pipelines.value(pe.pipeline);
            pe.column = pe.source ? pe.source->fieldIndex(pe.field) : -1;
        }
        if (pe.column < 0)
            return QVariant();
        return pe.source->value(m_rows.value(pe.pipeline, -1), pe.column);
    }

    QStringList groupKeys()
    {
        QStringList keys;
        if (m_layout.groups.isEmpty())
            return keys;
        QVector<QJSValue> values;
        if (m_prep.groupProgram >= 0)
            runProgram(m_prep.groupProgram, &values);
        for (int i = 0; i < m_layout.groups.size(); ++i) {
            const auto &f = m_prep.groupFields.at(i);
            if (!f.first.isEmpty())
                keys << ReportText::formatValue(fieldValue(f.first, f.second));
            else
                keys << values.value(m_prep.groupSlot.at(i)).toString();
        }
        return keys;
    }

    void resetVariables(const QString &scope)
    {
        for (const ReportVariable &v : m_layout.variables) {
            const QString reset = v.reset.isEmpty() ? QStringLiteral("report") : v.reset;
            if (reset != scope)
                continue;
            const QString init = v.initial.trimmed().isEmpty() ? QStringLiteral("''") : v.initial;
            m_script->vars().setProperty(
                v.name, m_script->evaluate(QStringLiteral("variables (%1)").arg(v.name),
                                           QStringLiteral("(%1)").arg(init)));
        }
    }

    // Pages

    // A band of height `h` starts a new page: none is open, a break is due,
    // or it does not fit below what the page already holds.
    bool needsPage(double h) const
    {
        return !m_pageOpen || m_pendingBreak || (m_y + h > m_limit + kEps && !m_pageEmpty);
    }

    void ensurePage()
    {
        if (!m_pageOpen || m_pendingBreak)
            newPage();
    }

    void newPage()
    {
        closeCells();
        if (m_pageOpen)
            finishPage();
        m_pendingBreak = false;
        m_doc.pages.append(ReportPage());
        m_doc.pages.last().items.reserve(m_lastPageItems);
        m_pageOpen = true;
        m_pageEmpty = true;
        ++m_pageNo;
        m_script->setPage(m_pageNo, m_pageCount);
        resetVariables(QStringLiteral("page"));
        m_y = m_content.top();
        m_limit = m_content.bottom() - (m_prep.pageFooter ? m_prep.pageFooter->band->height : 0);
        if (m_prep.pageHeader)
            placeFixed(*m_prep.pageHeader);
        if (m_pageNo == 1 && m_prep.title)
            placeFixed(*m_prep.title);
        if (m_childHeader)
            placeFixed(*m_childHeader);
        m_pageEmpty = true;
    }

    void finishPage()
    {
        closeCells();
        if (m_prep.pageFooter) {
            QVector<QJSValue> values;
            if (evaluate(*m_prep.pageFooter, &values))
                emitBand(*m_prep.pageFooter, values, m_content.left(),
                         m_content.bottom() - m_prep.pageFooter->band->height);
        }
        m_pageOpen = false;
        m_lastPageItems = int(m_doc.pages.last().items.size());
        handOver();
    }

    void handOver()
    {
        if (!m_handler)
            return;
        m_doc.pageTotal = std::max(m_doc.pageTotal, m_pageNo);
        if (!(*m_handler)(m_doc, m_doc.pages.last(), m_pageNo - 1))
            throw Stopped();
        if (m_pageNo == 1)
            m_first = std::move(m_doc.pages.last());
        m_doc.pages.clear();
        // What was met on earlier pages is kept only as a cache: bounded, so
        // that memory stays flat however long the run.
        if (m_doc.barcodes.size() > 2048) {
            m_doc.barcodes.clear();
            m_barcodeIndex.clear();
            m_barcodeErrors.clear();
        }
        for (FitCache &fits : m_fits)
            if (fits.texts.size() > 4096)
                fits.texts.clear();
    }

    // Bands

    // A script that fails stops the report; the person printing is told
    // which label and which part of it, the layout's author the script's
    // own words.
    void runProgram(int program, QVector<QJSValue> *values)
    {
        try {
            m_script->run(program, values);
        } catch (const ReportError &e) {
            if (e.where().isEmpty() || !e.plain().isEmpty())
                throw;
            const int row = m_rows.value(m_masterName, -1);
            QString key;
            if (!m_keyField.isEmpty() && row >= 0)
                key = ReportText::formatValue(fieldValue(m_masterName, m_keyField)).trimmed();
            QString part = QStringLiteral("the layout's script");
            const int style = m_doc.styleIndex(e.where().section(QLatin1String(" ("), 0, 0));
            if (style >= 0)
                part = partOf(m_doc.styles.at(style).element, QString());
            QString who = row >= 0 ? QStringLiteral("Label %1").arg(row + 1)
                                   : QStringLiteral("The report");
            if (!key.isEmpty())
                who += QStringLiteral(" (stock code %1)").arg(key);
            throw ReportError(e.message(), e.where(),
                              QStringLiteral("%1: %2 could not be worked out; nothing was printed.")
                                  .arg(who, part));
        }
    }

    bool evaluate(PreparedBand &b, QVector<QJSValue> *values)
    {
        if (b.program >= 0)
            runProgram(b.program, values);
        return b.visSlot < 0 || values->value(b.visSlot).toBool();
    }

    // A band on the page being started: header, title; no room check.
    void placeFixed(PreparedBand &b)
    {
        QVector<QJSValue> values;
        if (!evaluate(b, &values))
            return;
        emitBand(b, values, m_content.left(), m_y);
        m_y += b.band->height;
    }

    void placeFull(const std::shared_ptr<PreparedBand> &b)
    {
        if (b)
            placeFull(*b);
    }

    void placeFull(PreparedBand &b)
    {
        if (!b.band)
            return;
        closeCells();
        const double h = b.band->height;
        if (!b.conditional &&
            needsPage(h))
            newPage();
        QVector<QJSValue> values;
        if (!evaluate(b, &values))
            return;
        if (needsPage(h))
            newPage();
        emitBand(b, values, m_content.left(), m_y);
        m_y += h;
        m_pageEmpty = false;
        if (b.band->newPageAfter)
            m_pendingBreak = true;
    }

    double cellWidth() const
    {
        const ReportColumns &c = m_layout.detail.columns;
        if (c.width > 0)
            return c.width;
        return (m_content.width() - c.gap * (c.count - 1)) / c.count;
    }

    void closeCells()
    {
        const ReportColumns &c = m_layout.detail.columns;
        const double h = m_layout.detail.height;
        if (m_rowOpen) {
            m_y = m_rowTop + h + c.rowGap;
            m_rowOpen = false;
            m_col = 0;
        }
        if (m_regionOpen) {
            const int used = std::min(m_regionCount, m_regionRows);
            m_y = m_regionTop + used * (h + c.rowGap);
            m_regionOpen = false;
        }
    }

    void placeDetail()
    {
        PreparedBand &b = m_prep.detail;
        const ReportColumns &c = m_layout.detail.columns;
        const double h = b.band->height;
        const double cw = cellWidth();
        const bool down = c.order == ReportColumns::Order::Down && c.count > 1;

        // The first cell of a new row or page: break before evaluating when
        // it plainly does not fit, so that page.no is right in its scripts.
        if (!b.conditional && !down && !m_rowOpen &&
            needsPage(h))
            newPage();
        QVector<QJSValue> values;
        if (!evaluate(b, &values))
            return;
        if (!down) {
            if (!m_rowOpen) {
                if (needsPage(h))
                    newPage();
                m_rowTop = m_y;
                m_rowOpen = true;
                m_col = 0;
            }
            emitBand(b, values, m_content.left() + m_col * (cw + c.gap), m_rowTop);
            m_pageEmpty = false;
            if (++m_col >= c.count)
                closeCells();
        } else {
            if (m_regionOpen && m_regionCount >= m_regionRows * c.count)
                newPage();
            if (!m_pageOpen || m_pendingBreak)
                newPage();
            if (!m_regionOpen) {
                const double pitch = std::max(h + c.rowGap, 0.01);
                auto rowsLeft = [&] {
                    return int(std::clamp(std::floor((m_limit - m_y + c.rowGap + kEps) / pitch),
                                          0.0, 1e6));
                };
                m_regionRows = rowsLeft();
                if (m_regionRows < 1 && !m_pageEmpty) {
                    newPage();
                    m_regionRows = rowsLeft();
                }
                m_regionRows = std::max(1, m_regionRows);
                m_regionTop = m_y;
                m_regionCount = 0;
                m_regionOpen = true;
            }
            const int col = m_regionCount / m_regionRows;
            const int row = m_regionCount % m_regionRows;
            emitBand(b, values, m_content.left() + col * (cw + c.gap),
                     m_regionTop + row * (h + c.rowGap));
            ++m_regionCount;
            m_pageEmpty = false;
        }
        if (b.band->newPageAfter)
            m_pendingBreak = true;
    }

    void placeChildren(ChildState &s, int masterRow)
    {
        const ReportChild &c = *s.child;
        QVector<int> rows;
        if (s.source) {
            if (c.link.isEmpty()) {
                for (int i = 0; i < s.source->rowCount(); ++i)
                    rows << i;
            } else {
                if (s.childColumns.isEmpty()) {
                    for (const auto &l : c.link) {
                        s.childColumns << s.source->fieldIndex(l.first);
                        s.masterColumns << (m_master ? m_master->fieldIndex(l.second) : -1);
                    }
                    for (int i = 0; i < s.source->rowCount(); ++i)
                        s.index[linkKey(s.source, i, s.childColumns)].append(i);
                }
                rows = s.index.value(linkKey(m_master, masterRow, s.masterColumns));
            }
        }
        if (rows.isEmpty() && c.skipWhenEmpty)
            return;
        m_rows[s.name] = -1;
        m_script->bindRow(s.name, s.source, rows.isEmpty() ? -1 : rows.first());
        if (s.header.band) {
            placeFull(s.header);
            m_childHeader = &s.header;
        }
        const int keep =
            c.keepTogether.isEmpty() || !s.source ? -1 : s.source->fieldIndex(c.keepTogether);
        auto block = [&](int i) { return s.source->value(rows.at(i), keep); };
        for (int i = 0; i < rows.size(); ++i) {
            if (keep >= 0 && (i == 0 || block(i) != block(i - 1))) {
                int n = 1;
                while (i + n < rows.size() && block(i + n) == block(i))
                    ++n;
                // a block that fits on a page is not parted
                const double h = n * s.detail.band->height;
                if (m_pageOpen && !m_pageEmpty && m_y + h > m_limit + kEps &&
                    h <= m_limit - m_content.top())
                    newPage();
            }
            m_rows[s.name] = rows.at(i);
            m_script->bindRow(s.name, s.source, rows.at(i));
            placeFull(s.detail);
        }
        m_childHeader = nullptr;
        if (s.footer.band)
            placeFull(s.footer);
    }

    // Items

    void emitBand(PreparedBand &b, const QVector<QJSValue> &values, double ox, double oy)
    {
        ReportPage &page = m_doc.pages.last();
        for (PreparedElement &pe : b.elements) {
            if (pe.visSlot >= 0 && !values.value(pe.visSlot).toBool())
                continue;
            const ReportElement &e = *pe.e;
            ReportItem it;
            it.style = quint16(pe.style);
            bool number = false;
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
                it.text = textOf(pe, values, &number);
                // texts of the database and of the program's functions may
                // break lines with CR LF or a lone CR
                if (it.text.contains(QLatin1Char('\r'))) {
                    it.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                    it.text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
                }
                break;
            case ReportElement::Type::System:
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
                const QString data = pe.valueSlot >= 0 ? jsText(values.value(pe.valueSlot))
                                                       : ReportText::formatValue(fieldValue(pe));
                it.ref = barcode(pe, data);
                if (it.ref < 0)
                    continue;
                break;
            }
            case ReportElement::Type::Image: {
                it.kind = ReportItem::Image;
                it.ref = image(pe, values);
                if (it.ref < 0)
                    continue;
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

    void fitText(const PreparedElement &pe, ReportItem &it, bool number)
    {
        // Most texts repeat (titles, pack sizes, dates): each is measured
        // once. An element whose texts hardly ever repeat (descriptions,
        // prices) soon stops keeping them.
        if (m_fits.size() <= pe.style)
            m_fits.resize(pe.style + 1);
        FitCache &cache = m_fits[pe.style];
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
            fresh.size = r.size == pe.e->font.size ? 0.f : float(r.size);
            fresh.fits = r.fits;
            fresh.filled = r.filled;
            fresh.missing = missingGlyphs(*pe.e, it.text);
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

    // Characters of a text that no installed font has (none without fonts).
    static QList<char32_t> missingGlyphs(const ReportElement &e, const QString &text)
    {
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; }) ||
            !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return {};
        return ReportGlyphs::missing(TextFitter::font(e.font, e.font.size), text);
    }

    // `text` in plain words for the person printing ("the price does not fit
    // its box and prints as ###"), `detail` for the layout's author.
    void warn(ReportWarning::Kind kind, int style, const QString &text,
              const QString &detail = QString())
    {
        const int row = m_rows.value(m_masterName, -1);
        QString key;
        if (!m_keyField.isEmpty() && row >= 0)
            key = ReportText::formatValue(fieldValue(m_masterName, m_keyField)).trimmed();
        m_doc.warnings.append({kind, m_doc.styles.at(style).where, row, text, key, detail});
    }

    // The part of the page an element shows, as people call it: "the price"
    // for a field the program named, else the field, the text or the kind.
    QString partOf(const PreparedElement &pe) const { return partOf(*pe.e, pe.field); }

    QString partOf(const ReportElement &e, QString field) const
    {
        if (field.isEmpty() && !e.field.isEmpty())
            field = e.field.section(QLatin1Char('.'), 1);
        if (field.isEmpty() && !e.expr.isEmpty()) {
            // the first field of a pipeline that the expression reads
            for (const ReportScript::FieldRef &r : ReportScript::fieldRefs(e.expr))
                if (m_names.contains(r.pipeline.toLower())) {
                    field = r.field;
                    break;
                }
        }
        if (!field.isEmpty())
            return reportFieldWords(field);
        switch (e.type) {
        case ReportElement::Type::Label:
            return QStringLiteral("the text \"%1\"").arg(e.text.simplified().left(30));
        case ReportElement::Type::System:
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

    static QString jsText(const QJSValue &v)
    {
        if (v.isNull() || v.isUndefined())
            return QString();
        if (v.isNumber())
            return ReportText::formatNumber(v.toNumber(), QString());
        return v.toString();
    }

    // `number`: the value is a number, or a text read through a number format.
    QString textOf(const PreparedElement &pe, const QVector<QJSValue> &values, bool *number)
    {
        const ReportElement &e = *pe.e;
        if (pe.valueSlot < 0) {
            const QVariant v = fieldValue(pe);
            *number = isNumber(v, e.format);
            return ReportText::formatValue(v, e.format);
        }
        const QJSValue v = values.value(pe.valueSlot);
        *number = v.isNumber() || pe.showsNumber ||
                  (!e.format.isEmpty() && v.isString() &&
                   isNumber(QVariant(v.toString()), e.format));
        if (v.isNumber())
            return ReportText::formatNumber(v.toNumber(), e.format);
        if (v.isDate())
            return ReportText::formatValue(v.toDateTime(), e.format);
        if (!e.format.isEmpty() && v.isString())
            return ReportText::formatValue(v.toString(), e.format);
        return jsText(v);
    }

    static bool isNumber(const QVariant &v, const QString &format)
    {
        if (ReportText::isNumericType(v.typeId()))
            return true;
        switch (v.typeId()) {
        case QMetaType::QString: {
            // a text that the format shows as a number
            bool ok = false;
            if (!format.isEmpty())
                v.toString().trimmed().toDouble(&ok);
            return ok;
        }
        default:
            return false;
        }
    }

    int barcode(const PreparedElement &pe, const QString &data)
    {
        const ReportElement &e = *pe.e;
        if (data.trimmed().isEmpty())
            return -1;
        // the symbology, box and human-readable text are the element's
        QString key;
        key.reserve(data.size() + 2);
        key += data;
        key += QChar(0x1f);
        key += QChar(char16_t(pe.style));
        auto it = m_barcodeIndex.find(key);
        if (it != m_barcodeIndex.end()) {
            if (*it < 0)
                warn(ReportWarning::BarcodeNotEncoded, pe.style, m_barcodeErrors.value(key));
            return *it;
        }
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
        m_barcodeIndex.insert(key, index);
        return index;
    }

    int image(PreparedElement &pe, const QVector<QJSValue> &values)
    {
        const ReportElement &e = *pe.e;
        if (!e.field.isEmpty()) {
            const QVariant v = fieldValue(pe);
            const QByteArray blob = v.toByteArray();
            if (blob.isEmpty())
                return -1;
            if (pe.lastImage >= 0 && blob.size() == pe.lastBlob.size() &&
                (blob.constData() == pe.lastBlob.constData() ||
                 std::memcmp(blob.constData(), pe.lastBlob.constData(), size_t(blob.size())) == 0))
                return pe.lastImage;
            int index;
            auto it = m_blobIndex.find(blob);
            if (it != m_blobIndex.end()) {
                index = *it;
                if (index < 0)
                    warn(ReportWarning::ImageNotLoaded, pe.style,
                         QStringLiteral("image in %1 cannot be read").arg(e.field));
            } else {
                const QImage img = QImage::fromData(blob);
                index = addImage(img, pe.style, QStringLiteral("image in %1").arg(e.field));
                m_blobIndex.insert(blob, index);
            }
            pe.lastBlob = blob;
            pe.lastImage = index;
            return index;
        }
        QString file = e.file;
        if (file.isEmpty())
            file = pe.valueSlot >= 0 ? jsText(values.value(pe.valueSlot))
                                     : ReportText::formatValue(fieldValue(pe));
        if (file.trimmed().isEmpty())
            return -1;
        auto it = m_fileIndex.find(file);
        if (it != m_fileIndex.end()) {
            if (*it < 0)
                warn(ReportWarning::ImageNotLoaded, pe.style,
                     QStringLiteral("image file \"%1\" cannot be read").arg(file));
            return *it;
        }
        QString path = file;
        if (QFileInfo(path).isRelative() && !m_layout.imageFolder.isEmpty())
            path = QDir(m_layout.imageFolder).filePath(file);
        const int index =
            addImage(QImage(path), pe.style, QStringLiteral("image file \"%1\"").arg(file));
        m_fileIndex.insert(file, index);
        return index;
    }

    int addImage(const QImage &img, int style, const QString &what)
    {
        if (img.isNull()) {
            warn(ReportWarning::ImageNotLoaded, style,
                 QStringLiteral("%1 cannot be read").arg(what));
            return -1;
        }
        m_doc.images.append(img);
        return int(m_doc.images.size()) - 1;
    }

    static QRectF fitImage(const ReportElement &e, const QRectF &box, const QSize &px)
    {
        if (e.fit == ReportElement::Fit::Stretch || px.isEmpty())
            return box;
        if (e.fit == ReportElement::Fit::None) {
            // at 96 dots per inch, cut to the box
            const QSizeF mm(px.width() * 25.4 / 96, px.height() * 25.4 / 96);
            return QRectF(box.topLeft(), mm).intersected(box);
        }
        const double s = std::min(box.width() / px.width(), box.height() / px.height());
        const QSizeF size(px.width() * s, px.height() * s);
        return QRectF(box.x() + (box.width() - size.width()) / 2,
                      box.y() + (box.height() - size.height()) / 2, size.width(), size.height());
    }

    const ReportLayout &m_layout;
    const ReportBuilder::Pipelines &m_pipelines;
    int m_pageCount;
    ReportDocument &m_doc;
    const ReportBuilder::PageHandler *m_handler;
    const ReportBuilder::KeepGoing *m_keepGoing = nullptr;
    QString m_keyField;
    ReportPage m_first;
    std::unique_ptr<ReportScript> m_script;
    mutable bool m_readsPageCount = false;
    std::unique_ptr<BandPreparer> m_bands;
    QRectF m_content;

    PreparedLayout m_prep;
    PreparedBand *m_childHeader = nullptr;

    QHash<QString, QString> m_names; // lower-case pipeline name -> the caller's
    QString m_masterName;
    const RecordSource *m_master = nullptr;
    QHash<QString, int> m_rows;
    QHash<QPair<const RecordSource *, QString>, int> m_columns;

    bool m_pageOpen = false;
    bool m_pageEmpty = true;
    bool m_pendingBreak = false;
    int m_pageNo = 0;
    int m_lastPageItems = 0;
    double m_y = 0;
    double m_limit = 0;
    bool m_rowOpen = false;
    double m_rowTop = 0;
    int m_col = 0;
    bool m_regionOpen = false;
    double m_regionTop = 0;
    int m_regionRows = 1;
    int m_regionCount = 0;

    BarcodeEncoder m_encoder;
    QHash<QString, int> m_barcodeIndex;
    QHash<QString, QString> m_barcodeErrors;
    struct Fitted {
        QString text; // null: as it came
        float size = 0;
        bool fits = true;
        bool filled = false;
        QList<char32_t> missing; // characters no font can print
    };
    TextFitter m_fitter;
    struct FitCache {
        QHash<QString, Fitted> texts;
        int looked = 0, hits = 0;
    };
    QVector<FitCache> m_fits; // by style
    QHash<QByteArray, int> m_blobIndex;
    QHash<QString, int> m_fileIndex;
};

} // namespace

namespace
{

// A system element that prints the page count: known only once every page
// is laid out.
bool showsPageCount(const ReportLayout &layout)
{
    bool shows = false;
    auto band = [&shows](const ReportBand *b) {
        if (b)
            for (const ReportElement &e : b->elements)
                if (e.type == ReportElement::Type::System &&
                    (e.what == QLatin1String("pageCount") ||
                     e.what == QLatin1String("pageNoOfCount")))
                    shows = true;
    };
    forEachBand(layout, band, [](const ReportGroup &) {});
    return shows;
}

void startDocument(ReportDocument &doc, const ReportLayout &layout, const QDateTime &at)
{
    doc.name = layout.name;
    doc.page = layout.page;
    doc.printedAt = at;
}

} // namespace

std::shared_ptr<ReportDocument> ReportBuilder::build(const ReportLayout &layout,
                                                     const Pipelines &pipelines,
                                                     const QString &keyField,
                                                     const KeepGoing &keepGoing)
{
    auto doc = std::make_shared<ReportDocument>();
    startDocument(*doc, layout, Clock::now());
    {
        Pass first(layout, pipelines, 0, *doc, nullptr, keyField);
        first.setKeepGoing(&keepGoing);
        try {
            first.run();
        } catch (const Pass::Stopped &) {
            return nullptr;
        }
        if (!first.readsPageCount())
            return doc;
    }
    // The page count is known now; lay out again with it.
    const int count = doc->pageCount();
    auto second = std::make_shared<ReportDocument>();
    startDocument(*second, layout, doc->printedAt);
    second->passes = 2;
    doc.reset(); // the pages of the first pass go before the second lays out its own
    Pass pass(layout, pipelines, count, *second, nullptr, keyField);
    pass.setKeepGoing(&keepGoing);
    try {
        pass.run();
    } catch (const Pass::Stopped &) {
        return nullptr;
    }
    return second;
}

bool ReportBuilder::stream(const ReportLayout &layout, const Pipelines &pipelines,
                           const PageHandler &handler, ReportDocument &doc,
                           const QString &keyField)
{
    doc = ReportDocument();
    startDocument(doc, layout, Clock::now());
    doc.pageTotal = 0;
    int count = 0;
    {
        // A layout that shows the page count gets it from a pass that keeps
        // no page.
        ReportDocument counting;
        startDocument(counting, layout, doc.printedAt);
        const PageHandler drop = [](const ReportDocument &, const ReportPage &, int) {
            return true;
        };
        Pass first(layout, pipelines, 0, counting, &drop, keyField);
        if (first.readsPageCount() || showsPageCount(layout)) {
            first.run();
            count = counting.pageCount();
            doc.pageTotal = count;
            doc.passes = 2;
            for (const RecordSource *src : pipelines)
                if (src && !src->rewind())
                    throw ReportError(
                        QStringLiteral("Report \"%1\": the records cannot be read a second time")
                            .arg(layout.name));
        }
    }
    Pass pass(layout, pipelines, count, doc, &handler, keyField);
    try {
        pass.run();
    } catch (const Pass::Stopped &) {
        return false;
    }
    doc.pages = {std::move(pass.firstPage())};
    return true;
}
