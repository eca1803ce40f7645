#include "platform/report/ReportDocument.h"

#include <QSet>

int ReportDocument::styleIndex(const QString &where) const
{
    for (int i = 0; i < styles.size(); ++i)
        if (styles.at(i).where == where)
            return i;
    return -1;
}

QVector<ReportItem> ReportDocument::itemsOf(int page, const QString &where) const
{
    QVector<ReportItem> out;
    const int s = styleIndex(where);
    if (s < 0 || page < 0 || page >= pages.size())
        return out;
    for (const ReportItem &it : pages.at(page).items)
        if (it.style == s)
            out.append(it);
    return out;
}

QStringList ReportDocument::warningTexts() const
{
    QStringList out;
    for (const ReportWarning &w : warnings)
        out << w.text;
    return out;
}

int ReportDocument::rowsWith(ReportWarning::Kind kind) const
{
    QSet<int> rows;
    for (const ReportWarning &w : warnings)
        if (w.kind == kind)
            rows.insert(w.row);
    return int(rows.size());
}
