#pragma once

#include "platform/report/ReportBuilder.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <memory>

class RecordSource;
class ReportScript;

// A band made ready to print: its elements' styles numbered, their fields
// bound to pipelines and columns, its scripts compiled into one program.
struct PreparedElement {
    const ReportElement *e = nullptr;
    int style = 0;
    int visSlot = -1;
    int valueSlot = -1;
    QString pipeline; // plain field read without the script engine
    QString field;
    bool showsNumber = false; // an expression that formats a number: fmt(...)
    // where the field is read from, found when first read
    mutable const RecordSource *source = nullptr;
    mutable int column = -2;
    // last blob seen, so that an image repeated on every row decodes once
    QByteArray lastBlob;
    int lastImage = -1;
};

struct PreparedBand {
    const ReportBand *band = nullptr;
    int program = -1;
    int visSlot = -1;
    bool conditional = false; // visibility depends on a script
    QVector<PreparedElement> elements;
};

struct ChildState {
    const ReportChild *child = nullptr;
    const RecordSource *source = nullptr;
    QString name; // the pipeline as the caller named it
    PreparedBand header, detail, footer;
    QHash<QString, QVector<int>> index; // link key -> rows in order
    QVector<int> masterColumns;
    QVector<int> childColumns;
};

// Every band of a layout readied, and how its groups tell one from the next.
struct PreparedLayout {
    std::shared_ptr<PreparedBand> title, pageHeader, summary, pageFooter;
    PreparedBand detail;
    QVector<QPair<std::shared_ptr<PreparedBand>, std::shared_ptr<PreparedBand>>> groups;
    QVector<QPair<QString, QString>> groupFields; // a plain field: pipeline, field
    QVector<int> groupSlot;                       // otherwise: its value in groupProgram
    int groupProgram = -1;
    QVector<ChildState> children;
};

// Every band of a layout, in the one order its styles are numbered in, with
// the name its errors give it ("bands.title", "groups[0].header"); `group`
// sees each group before its header and footer. Bands a layout does not have
// are handed over as null.
template <typename BandVisit, typename GroupVisit>
void forEachBand(const ReportLayout &layout, BandVisit &&band, GroupVisit &&group)
{
    band(layout.title.get(), QStringLiteral("bands.title"));
    band(layout.pageHeader.get(), QStringLiteral("bands.pageHeader"));
    band(&layout.detail, QStringLiteral("bands.detail"));
    band(layout.summary.get(), QStringLiteral("bands.summary"));
    band(layout.pageFooter.get(), QStringLiteral("bands.pageFooter"));
    for (int i = 0; i < layout.groups.size(); ++i) {
        const ReportGroup &g = layout.groups.at(i);
        const QString w = QStringLiteral("groups[%1]").arg(i);
        group(g, w);
        band(g.header.get(), w + QStringLiteral(".header"));
        band(g.footer.get(), w + QStringLiteral(".footer"));
    }
    for (int i = 0; i < layout.children.size(); ++i) {
        const ReportChild &c = layout.children.at(i);
        const QString w = QStringLiteral("children[%1]").arg(i);
        band(c.header.get(), w + QStringLiteral(".header"));
        band(&c.detail, w + QStringLiteral(".detail"));
        band(c.footer.get(), w + QStringLiteral(".footer"));
    }
}

// Readies a layout's bands for a pass, checking every field they name
// against the pipelines before anything prints.
class BandPreparer
{
public:
    BandPreparer(const ReportLayout &layout, const ReportBuilder::Pipelines &pipelines,
                 const QHash<QString, QString> &names, ReportScript &script, ReportDocument &doc)
        : m_layout(layout), m_pipelines(pipelines), m_names(names), m_script(script), m_doc(doc)
    {
    }

    void prepareAll(PreparedLayout &out);
    PreparedBand prepare(const ReportBand *b, const QString &where);
    void checkField(const QString &where, const QString &pipeline, const QString &field);
    void checkScript(const QString &where, const QString &script);

private:
    int addStyle(const ReportElement &e, const QString &where);

    const ReportLayout &m_layout;
    const ReportBuilder::Pipelines &m_pipelines;
    const QHash<QString, QString> &m_names; // lower-case pipeline name -> the caller's
    ReportScript &m_script;
    ReportDocument &m_doc;
    int m_styleCursor = 0;
};
