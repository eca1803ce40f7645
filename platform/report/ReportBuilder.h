#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class RecordSource;

// Lays out a report once: pages of draw items from a layout and its
// pipelines ("SQL01" ... by name). A layout whose scripts read page.count is
// laid out twice, the second time with the count known. A pipeline that is
// missing delivers no records; a missing field reads as an empty text.
// Throws ReportError for script errors. With `keyField` every warning
// carries that field of its master record (ReportWarning::key).
class ReportBuilder
{
public:
    using Pipelines = QHash<QString, const RecordSource *>;
    // Receives page `index` (0-based) of `doc`; false stops the report.
    using PageHandler =
        std::function<bool(const ReportDocument &doc, const ReportPage &page, int index)>;

    // Asked before each master record is laid out; false stops the report.
    using KeepGoing = std::function<bool()>;

    // Every page kept (the preview). Null when `keepGoing` stopped it; the
    // pages laid out until then are freed.
    static std::shared_ptr<ReportDocument> build(const ReportLayout &layout,
                                                 const Pipelines &pipelines,
                                                 const QString &keyField = QString(),
                                                 const KeepGoing &keepGoing = KeepGoing());

    // Each page handed to `handler` as soon as it is laid out and then
    // dropped, so that memory does not grow with the report; the master is
    // read once forward. A layout that shows the page count is first laid
    // out by a pass that keeps no page (the pipelines are rewound). `doc`
    // gets all but the pages: styles, warnings, the page count, and the first
    // page only (a look at the report). False when
    // the handler stopped it.
    static bool stream(const ReportLayout &layout, const Pipelines &pipelines,
                       const PageHandler &handler, ReportDocument &doc,
                       const QString &keyField = QString());
};
