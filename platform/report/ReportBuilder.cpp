/*
 * Lays out a report as a ReportDocument from a layout and named record pipelines. Pass does one
 * laying out: it prepares every band through BandPreparer, walks the master records, opens and
 * closes groups on changes of their keys, prints each child's rows under its master, and hands the
 * bands to PageFlow, which calls back evaluate() and pageStarted(). build() keeps the pages in
 * memory and lays out a second time only when a script reads page.count. stream() hands pages to a
 * handler instead, after a first pass that drops its pages and only counts them when scripts or
 * system elements need the total.
 */
#include "platform/report/ReportBuilder.h"

#include "platform/machine/Clock.h"
#include "platform/report/RecordSource.h"
#include "platform/report/ReportItems.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportScript.h"
#include "platform/report/ReportText.h"

namespace
{

// One text per row for matching child rows to master rows: each column's formatted value, trailing
// blanks cut, lower-cased, then the 0x1f separator, so ("ab","c") and ("a","bc") differ. A column
// below 0 adds an empty value. Example: "AB " and "7" give "ab", 0x1f, "7", 0x1f.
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

// One laying out of a report: walks the master records, opens and closes
// groups, prints child rows under their master, and runs every script.
class Pass : public BandRunner
{
public:
    // m_prep is declared before m_flow, which is handed a reference to it. allScripts() runs here
    // so that readsPageCount() can be asked before run(), as stream() does.
    Pass(const ReportLayout &layout, const ReportBuilder::Pipelines &pipelines, int pageCount,
         ReportDocument &doc, const ReportBuilder::PageHandler *handler, const QString &keyField)
        : m_layout(layout), m_pipelines(pipelines), m_pageCount(pageCount), m_doc(doc),
          m_records(pipelines, keyField), m_items(layout, doc, m_records),
          m_flow(layout, m_prep, doc, handler, *this, m_items)
    {
        allScripts(); // notes whether they read page.count
    }

    bool readsPageCount() const { return m_readsPageCount; }
    // Asked before each master record; false stops the pass (Stopped).
    void setKeepGoing(const ReportBuilder::KeepGoing *keepGoing) { m_keepGoing = keepGoing; }
    ReportPage &firstPage() { return m_flow.firstPage(); }

    // Must be called once on a fresh Pass: it fills m_records.names, m_script and m_prep, which
    // every other method relies on.
    void run()
    {
        // Pipeline names match without regard to case, as field names do.
        QHash<QString, QString> &known = m_records.names;
        for (auto it = m_pipelines.begin(); it != m_pipelines.end(); ++it)
            known.insert(it.key().toLower(), it.key());
        // These names join the script engine's list even when no source of that name was passed,
        // so that scripts naming them still compile.
        QStringList names = {"SQL01", "SQL02", "SQL03", "SQL04", "SQL05", m_layout.master};
        for (const ReportChild &c : m_layout.children)
            names << c.pipeline;
        for (const QString &n : std::as_const(names))
            if (!known.contains(n.toLower()))
                known.insert(n.toLower(), n);
        names = known.values();
        names.sort();
        m_records.masterName = known.value(m_layout.master.toLower());
        m_script = std::make_unique<ReportScript>(m_layout.name, names);
        m_script->noteScripts(allScripts());
        BandPreparer bands(m_layout, m_pipelines, known, *m_script, m_doc);
        for (const ReportVariable &v : m_layout.variables)
            bands.checkScript(QStringLiteral("variables (%1)").arg(v.name), v.initial);
        bands.prepareAll(m_prep);
        // Pipelines other than the master stand on their first record (or
        // read as empty texts) until child rows move them.
        names.removeDuplicates();
        for (const QString &name : names)
            if (name != m_records.masterName)
                bindRow(name, m_pipelines.value(name), 0);

        const RecordSource *master = m_pipelines.value(m_records.masterName);
        m_records.master = master;
        // No master, or no first record: one blank page and no group, detail or summary bands.
        if (!master || !master->fetch(0)) {
            m_flow.blankPage();
            return;
        }
        resetVariables(QStringLiteral("report"));
        QStringList prevKeys;
        // Row 0 was already fetched above; the loop ends at the first row fetch() refuses.
        for (int r = 0; r == 0 || master->fetch(r); ++r) {
            if (m_keepGoing && *m_keepGoing && !(*m_keepGoing)())
                throw PageFlow::Stopped();
            bindMaster(r);
            const QStringList keys = groupKeys();
            // level is the outermost group whose key changed, or -1 if none did; row 0 opens every
            // group from 0.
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
                    // Footers print bound to the previous row, so that they show the group they
                    // close, innermost first; the new row is then bound again.
                    bindMaster(r - 1);
                    for (int i = int(m_prep.groups.size()) - 1; i >= level; --i)
                        m_flow.placeFull(m_prep.groups[i].second);
                    bindMaster(r);
                }
                // Headers open outermost first; a group's page break never comes before the first
                // record.
                for (int i = level; i < m_prep.groups.size(); ++i) {
                    if (m_layout.groups.at(i).newPage && r > 0)
                        m_flow.breakPage();
                    resetVariables(QStringLiteral("group:") + m_layout.groups.at(i).name);
                    m_flow.placeFull(m_prep.groups[i].first);
                }
            }
            prevKeys = keys;
            m_flow.placeDetail();
            for (ChildState &c : m_prep.children)
                placeChildren(c, r);
        }
        // The master is still bound to the last row, so every footer closes on it.
        for (int i = int(m_prep.groups.size()) - 1; i >= 0; --i)
            m_flow.placeFull(m_prep.groups[i].second);
        m_flow.placeFull(m_prep.summary);
        m_flow.finish();
    }

    // A band with no visibility slot always shows. A slot that the program did not fill reads as
    // an empty QJSValue, whose toBool() is false, so the band is hidden.
    bool evaluate(PreparedBand &b, QVector<QJSValue> *values) override
    {
        if (b.program >= 0)
            runProgram(b.program, values);
        return b.visSlot < 0 || values->value(b.visSlot).toBool();
    }

    void pageStarted(int pageNo) override
    {
        m_script->setPage(pageNo, m_pageCount);
        resetVariables(QStringLiteral("page"));
    }

private:
    // Gathers every script text of the layout, empty ones dropped. It is const but records in the
    // mutable m_readsPageCount whether any of them reads the page count.
    QStringList allScripts() const
    {
        QStringList out;
        auto band = [&out](const ReportBand *b, const QString &) {
            if (!b)
                return;
            out << b->visible << b->onPrint;
            for (const ReportElement &e : b->elements)
                out << e.visible << e.expr;
        };
        forEachBand(m_layout, band, [&out](const ReportGroup &g, const QString &) { out << g.by; });
        for (const ReportVariable &v : m_layout.variables)
            out << v.initial;
        out.removeAll(QString());
        for (const QString &s : out)
            if (ReportScript::readsPageCount(s))
                m_readsPageCount = true;
        return out;
    }

    void bindRow(const QString &name, const RecordSource *source, int row)
    {
        m_records.rows[name] = row;
        m_script->bindRow(name, source, row);
    }

    void bindMaster(int row) { bindRow(m_records.masterName, m_records.master, row); }

    // One key per group, compared as text with the previous row's keys: a plain field is read and
    // formatted, any other group key is taken from its slot of the group program, which runs once
    // per call.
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
                keys << ReportText::formatValue(m_records.fieldValue(f.first, f.second));
            else
                keys << values.value(m_prep.groupSlot.at(i)).toString();
        }
        return keys;
    }

    // A variable with no reset scope resets with the report. An empty initial text becomes '' (an
    // empty string), and it is wrapped in parentheses so that it is evaluated as one expression.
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

    // A script that fails stops the report; the person printing is told
    // which label and which part of it, the layout's author the script's
    // own words.
    void runProgram(int program, QVector<QJSValue> *values)
    {
        // An error with no place, or one that already carries a plain message, passes on
        // unchanged. Otherwise the text of where() before " (" names a style, for example "price
        // (visible)" gives "price", and the message reads like "Label 3 (stock code 123): … could
        // not be worked out".
        try {
            m_script->run(program, values);
        } catch (const ReportError &e) {
            if (e.where().isEmpty() || !e.plain().isEmpty())
                throw;
            const int row = m_records.masterRow();
            const QString key = m_records.masterKey();
            QString part = QStringLiteral("the layout's script");
            const int style = m_doc.styleIndex(e.where().section(QLatin1String(" ("), 0, 0));
            if (style >= 0)
                part = m_items.partOf(m_doc.styles.at(style).element, QString());
            QString who =
                row >= 0 ? QStringLiteral("Label %1").arg(row + 1) : QStringLiteral("The report");
            if (!key.isEmpty())
                who += QStringLiteral(" (stock code %1)").arg(key);
            throw ReportError(e.message(), e.where(),
                              QStringLiteral("%1: %2 could not be worked out; nothing was printed.")
                                  .arg(who, part));
        }
    }

    // Without a link, a child prints all its source's rows under every master row. With one, the
    // child's rows are indexed by link key on the first call (childColumns empty) and then looked
    // up by the current master row's key. With no master, the master columns are -1, so the master
    // side's key is made of empty values.
    void placeChildren(ChildState &s, int masterRow)
    {
        const ReportChild &c = *s.child;
        const RecordSource *master = m_records.master;
        QVector<int> rows;
        if (s.source) {
            if (c.link.isEmpty()) {
                for (int i = 0; i < s.source->rowCount(); ++i)
                    rows << i;
            } else {
                if (s.childColumns.isEmpty()) {
                    for (const auto &l : c.link) {
                        s.childColumns << s.source->fieldIndex(l.first);
                        s.masterColumns << (master ? master->fieldIndex(l.second) : -1);
                    }
                    for (int i = 0; i < s.source->rowCount(); ++i)
                        s.index[linkKey(s.source, i, s.childColumns)].append(i);
                }
                rows = s.index.value(linkKey(master, masterRow, s.masterColumns));
            }
        }
        if (rows.isEmpty() && c.skipWhenEmpty)
            return;
        // While the header prints, the cursor's row for this child is -1 and the script is bound
        // to the first matching row, or -1 when none match.
        m_records.rows[s.name] = -1;
        m_script->bindRow(s.name, s.source, rows.isEmpty() ? -1 : rows.first());
        if (s.header.band) {
            m_flow.placeFull(s.header);
            // The header stays with the flow as its repeated header until the last detail row is
            // placed, then it is cleared.
            m_flow.setRepeatedHeader(&s.header);
        }
        // Consecutive rows with equal keepTogether values form a block, and the flow is asked to
        // keep its whole height together. Example: values A, A, B ask for 2 detail heights at i=0
        // and 1 at i=2.
        const int keep =
            c.keepTogether.isEmpty() || !s.source ? -1 : s.source->fieldIndex(c.keepTogether);
        auto block = [&](int i) { return s.source->value(rows.at(i), keep); };
        for (int i = 0; i < rows.size(); ++i) {
            if (keep >= 0 && (i == 0 || block(i) != block(i - 1))) {
                int n = 1;
                while (i + n < rows.size() && block(i + n) == block(i))
                    ++n;
                m_flow.keepTogether(n * s.detail.band->height);
            }
            bindRow(s.name, s.source, rows.at(i));
            m_flow.placeFull(s.detail);
        }
        m_flow.setRepeatedHeader(nullptr);
        if (s.footer.band)
            m_flow.placeFull(s.footer);
    }

    const ReportLayout &m_layout;
    const ReportBuilder::Pipelines &m_pipelines;
    int m_pageCount;
    ReportDocument &m_doc;
    const ReportBuilder::KeepGoing *m_keepGoing = nullptr;
    mutable bool m_readsPageCount = false;
    std::unique_ptr<ReportScript> m_script;
    PreparedLayout m_prep;
    RecordCursor m_records;
    ItemEmitter m_items;
    PageFlow m_flow;
};

// A system element that prints the page count: known only once every page
// is laid out.
bool showsPageCount(const ReportLayout &layout)
{
    bool shows = false;
    auto band = [&shows](const ReportBand *b, const QString &) {
        if (b)
            for (const ReportElement &e : b->elements)
                if (e.type == ReportElement::Type::System &&
                    (e.what == QLatin1String("pageCount") ||
                     e.what == QLatin1String("pageNoOfCount")))
                    shows = true;
    };
    forEachBand(layout, band, [](const ReportGroup &, const QString &) {});
    return shows;
}

void startDocument(ReportDocument &doc, const ReportLayout &layout, const QDateTime &at)
{
    doc.name = layout.name;
    doc.page = layout.page;
    doc.printedAt = at;
}

} // namespace

// The first pass runs with a page count of 0. If no script reads page.count, its document is
// returned as it is. Otherwise a second pass lays out again with the counted total and keeps the
// first pass's print time. Stopping in either pass gives null.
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
        } catch (const PageFlow::Stopped &) {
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
    // Dropping the first document here means its pages and the second pass's pages are not held in
    // memory at the same time.
    doc.reset(); // the pages of the first pass go before the second lays out its own
    Pass pass(layout, pipelines, count, *second, nullptr, keyField);
    pass.setKeepGoing(&keepGoing);
    try {
        pass.run();
    } catch (const PageFlow::Stopped &) {
        return nullptr;
    }
    return second;
}

// The counting pass runs only when the total is needed. Every source must then rewind for the real
// pass, or a ReportError is thrown. Stopping during the real pass gives false. At the end,
// doc.pages holds only the flow's first page.
bool ReportBuilder::stream(const ReportLayout &layout, const Pipelines &pipelines,
                           const PageHandler &handler, ReportDocument &doc, const QString &keyField)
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
    } catch (const PageFlow::Stopped &) {
        return false;
    }
    doc.pages = {std::move(pass.firstPage())};
    return true;
}
