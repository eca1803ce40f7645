/*
 * Turns a layout's bands into prepared bands before printing. Each element gets a style index, and
 * its field or expression is resolved to a pipeline and field. Any script that is not a plain
 * field reference becomes a slot, compiled with the band's onPrint into one band program. Fields
 * named by elements and scripts are checked against the pipelines' columns, and a missing one
 * throws ReportError. prepareAll collects group "by" expressions into their own program, then
 * hands out the prepared bands in the order forEachBand visited them.
 */
#include "platform/report/ReportBands.h"

#include "platform/report/RecordSource.h"
#include "platform/report/ReportScript.h"

int BandPreparer::addStyle(const ReportElement &e, const QString &where)
{
    // Styles beyond the cursor were appended by an earlier pass over the same layout, so the index
    // is reused rather than appending a duplicate.
    if (m_styleCursor < m_doc.styles.size()) // second pass: same order, same styles
        return m_styleCursor++;
    m_doc.styles.append({where, e});
    return m_styleCursor++;
}

PreparedBand BandPreparer::prepare(const ReportBand *b, const QString &where)
{
    PreparedBand p;
    p.band = b;
    // A missing band yields a PreparedBand with a null band, which prepareAll's optional turns
    // into nullptr.
    if (!b)
        return p;
    QVector<ReportScript::Slot> slotList;
    checkScript(where + QStringLiteral(" (visible)"), b->visible);
    checkScript(where + QStringLiteral(" (onPrint)"), b->onPrint);
    if (!b->visible.trimmed().isEmpty()) {
        p.visSlot = int(slotList.size());
        p.conditional = true;
        slotList.append({b->visible, where + QStringLiteral(" (visible)"), -1, true});
    }
    for (int i = 0; i < b->elements.size(); ++i) {
        const ReportElement &e = b->elements.at(i);
        const QString ew = QStringLiteral("%1.elements[%2]").arg(where).arg(i);
        PreparedElement pe;
        pe.e = &e;
        pe.style = addStyle(e, ew);
        // Slots are chained by guard: band visibility 0, element visibility 1 guarded by 0,
        // element value 2 guarded by 1.
        int guard = p.visSlot;
        checkScript(ew + QStringLiteral(" (visible)"), e.visible);
        if (!e.visible.trimmed().isEmpty()) {
            pe.visSlot = int(slotList.size());
            slotList.append({e.visible, ew + QStringLiteral(" (visible)"), guard, true});
            guard = pe.visSlot;
        }
        if (!e.field.isEmpty()) {
            // "Items.Price" gives dot 5: pipeline looked up as "items", field "Price".
            const int dot = e.field.indexOf(QLatin1Char('.'));
            pe.pipeline = m_names.value(e.field.left(dot).toLower());
            if (pe.pipeline.isEmpty())
                throw ReportError(QStringLiteral("Report \"%1\": %2: there is no pipeline \"%3\"")
                                      .arg(m_layout.name, ew, e.field.left(dot)));
            pe.field = e.field.mid(dot + 1);
            checkField(ew, pe.pipeline, pe.field);
        } else if (!e.expr.isEmpty()) {
            checkScript(ew, e.expr);
            // A plain text test: "fmt(" anywhere in the expression sets it.
            pe.showsNumber = e.expr.contains(QLatin1String("fmt("));
            // A plain field on a known pipeline is read directly with no slot; the assignment
            // stores the resolved pipeline name.
            if (!ReportScript::isPlainField(e.expr, &pe.pipeline, &pe.field) ||
                (pe.pipeline = m_names.value(pe.pipeline.toLower())).isEmpty()) {
                pe.valueSlot = int(slotList.size());
                slotList.append({e.expr, ew, guard, false});
            }
        }
        p.elements.append(pe);
    }
    // With no slot and no onPrint, program stays default-constructed.
    if (!slotList.isEmpty() || !b->onPrint.trimmed().isEmpty())
        p.program = m_script.compile(where, b->onPrint, slotList);
    return p;
}

// A field that its pipeline does not have stops the report before
// anything prints: read as empty, it would print labels without a price
// or a barcode. A pipeline that is not given (or has no statement) has no
// columns to look in.
void BandPreparer::checkField(const QString &where, const QString &pipeline, const QString &field)
{
    const RecordSource *src = m_pipelines.value(pipeline);
    // No error when anyFields is set, the pipeline is not given, the field exists, or the source
    // lists no columns.
    if (m_layout.anyFields || !src || src->fieldIndex(field) >= 0 || src->fieldNames().isEmpty())
        return;
    throw ReportError(QStringLiteral("Report \"%1\": %2: there is no field \"%3\" in %4")
                          .arg(m_layout.name, where, field, pipeline));
}

void BandPreparer::checkScript(const QString &where, const QString &script)
{
    for (const ReportScript::FieldRef &r : ReportScript::fieldRefs(script)) {
        // References to pipelines with no known name are skipped, not reported.
        const QString p = m_names.value(r.pipeline.toLower());
        if (!p.isEmpty())
            checkField(where, p, r.field);
    }
}

void BandPreparer::prepareAll(PreparedLayout &out)
{
    QVector<PreparedBand> bands;
    QVector<ReportScript::Slot> bySlots;
    auto band = [&](const ReportBand *b, const QString &where) { bands.append(prepare(b, where)); };
    auto group = [&](const ReportGroup &g, const QString &where) {
        checkScript(where + QStringLiteral(" (by)"), g.by);
        QString pipe, field;
        // groupFields and groupSlot stay parallel, one entry per group; a plain field gets slot
        // -1, anything else an index into bySlots.
        if (ReportScript::isPlainField(g.by, &pipe, &field) &&
            !(pipe = m_names.value(pipe.toLower())).isEmpty()) {
            out.groupFields.append({pipe, field});
            out.groupSlot.append(-1);
        } else {
            out.groupFields.append({QString(), QString()});
            out.groupSlot.append(int(bySlots.size()));
            bySlots.append({g.by, where + QStringLiteral(" (by)"), -1, false});
        }
    };
    forEachBand(m_layout, band, group);
    if (!bySlots.isEmpty())
        out.groupProgram = m_script.compile(QStringLiteral("groups"), QString(), bySlots);

    // each band to its place, in the walker's order
    auto next = bands.begin();
    // Each take moves the next prepared band out, so these calls must follow exactly the order and
    // count in which forEachBand visited the bands.
    auto take = [&next] { return std::move(*next++); };
    auto optional = [&take]() -> std::shared_ptr<PreparedBand> {
        PreparedBand b = take();
        return b.band ? std::make_shared<PreparedBand>(std::move(b)) : nullptr;
    };
    out.title = optional();
    out.pageHeader = optional();
    // Detail is taken directly and kept even with a null band.
    out.detail = take();
    out.summary = optional();
    out.pageFooter = optional();
    for (int i = 0; i < m_layout.groups.size(); ++i) {
        // The header is taken in its own statement so it is consumed before the footer.
        auto header = optional();
        out.groups.append({header, optional()});
    }
    for (int i = 0; i < m_layout.children.size(); ++i) {
        const ReportChild &c = m_layout.children.at(i);
        ChildState s;
        s.child = &c;
        s.name = m_names.value(c.pipeline.toLower());
        s.source = m_pipelines.value(s.name);
        // Child bands use take, not optional, so a null band still stays in place.
        s.header = take();
        s.detail = take();
        s.footer = take();
        // keepTogether is checked against the child's own pipeline.
        if (!c.keepTogether.isEmpty())
            checkField(QStringLiteral("children[%1] (keepTogether)").arg(i), s.name,
                       c.keepTogether);
        out.children.append(s);
    }
}
