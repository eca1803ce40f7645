#pragma once

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"

#include <QHash>
#include <QString>

#include <memory>

class RecordSource;

// Lays out a report once: pages of draw items from a layout and its
// pipelines ("SQL01" ... by name). A layout whose scripts read page.count is
// laid out twice, the second time with the count known. A pipeline that is
// missing delivers no records; a missing field reads as an empty text.
// Throws ReportError for script errors.
class ReportBuilder
{
public:
    using Pipelines = QHash<QString, const RecordSource *>;

    static std::shared_ptr<ReportDocument> build(const ReportLayout &layout,
                                                 const Pipelines &pipelines);
};
