#pragma once

#include <QJSValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// The program's own functions for report scripts, registered by name once at
// start-up and seen by every report laid out afterwards. A callable may throw
// a std::exception: its text becomes a script error, which stops the report.
struct ReportFunction {
    QString name;
    QString signature; // as shown to layout writers, e.g. "function UserName :String;"
    bool hasParams = true;
    QString category;
    std::function<QJSValue(const QJSValueList &)> jsCall; // one of the two is set
    std::function<QVariant(const QVariantList &)> call;
};

namespace ReportFunctions
{

void registerFunction(const QString &name, const QString &signature, bool hasParams,
                      const QString &category,
                      std::function<QVariant(const QVariantList &)> callable);
void registerJsFunction(const QString &name, const QString &signature, bool hasParams,
                        const QString &category,
                        std::function<QJSValue(const QJSValueList &)> callable);

// Every registration in order, a name registered twice listed twice.
QList<ReportFunction> registered();
// The last registration of `name` (names compared exactly); null when none.
const ReportFunction *find(const QString &name);
void clear();

} // namespace ReportFunctions
