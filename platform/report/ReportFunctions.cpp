/*
 * Keeps one process-wide list of report script functions in the order they were registered. Each
 * registration appends an entry, so a name can appear more than once. Lookups scan from the end,
 * so a name's latest registration wins. clear empties the list for all callers.
 */
#include "platform/report/ReportFunctions.h"

namespace
{

// The function-local static is created on first use, and every function below works on this same
// list.
QList<ReportFunction> &registry()
{
    static QList<ReportFunction> list;
    return list;
}

} // namespace

namespace ReportFunctions
{

void registerFunction(const QString &name, const QString &signature, bool hasParams,
                      const QString &category,
                      std::function<QVariant(const QVariantList &)> callable)
{
    // Only call is filled here, so jsCall stays empty for this entry.
    ReportFunction f;
    f.name = name;
    f.signature = signature;
    f.hasParams = hasParams;
    f.category = category;
    f.call = std::move(callable);
    registry().append(f);
}

void registerJsFunction(const QString &name, const QString &signature, bool hasParams,
                        const QString &category,
                        std::function<QJSValue(const QJSValueList &)> callable)
{
    // Only jsCall is filled here, so call stays empty for this entry.
    ReportFunction f;
    f.name = name;
    f.signature = signature;
    f.hasParams = hasParams;
    f.category = category;
    f.jsCall = std::move(callable);
    registry().append(f);
}

QList<ReportFunction> registered()
{
    // Returns a copy, so later registrations or clear do not change a list the caller already
    // holds.
    return registry();
}

const ReportFunction *find(const QString &name)
{
    const QList<ReportFunction> &list = registry();
    // Searching backwards makes a later registration of the same name hide earlier ones.
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

void clear()
{
    registry().clear();
}

} // namespace ReportFunctions
