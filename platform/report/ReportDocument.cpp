/*
 * Answers questions about a laid-out document and names its warnings in plain words. A
 * process-wide table, guarded by one mutex, maps lower-cased field names to the words people use
 * for them, so nameReportField and reportFieldWords can be called from any thread and a field
 * matches whatever its case. Style lookups go by the element's path and take the first match; the
 * item and warning queries walk their vectors in order. warningKey prefers the key stored on the
 * warning and otherwise reads the key field from the master record; describeWarning and
 * warningDetail put that key, or the element's path, in front when it is not empty.
 */
#include "platform/report/ReportDocument.h"

#include "platform/report/RecordSource.h"
#include "platform/report/ReportText.h"

#include <QHash>
#include <QMutex>
#include <QSet>

namespace
{

QMutex fieldWordsLock;
QHash<QString, QString> &fieldWords()
{
    static QHash<QString, QString> words; // lower-case field name -> words
    return words;
}

} // namespace

void nameReportField(const QString &field, const QString &words)
{
    const QMutexLocker locked(&fieldWordsLock);
    fieldWords().insert(field.toLower(), words);
}

QString reportFieldWords(const QString &field)
{
    const QMutexLocker locked(&fieldWordsLock);
    const QString words = fieldWords().value(field.toLower());
    // An unnamed field, or one named with empty words, reads as "the field Incl01".
    return words.isEmpty() ? QStringLiteral("the field %1").arg(field) : words;
}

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

int ReportDocument::rowsWithWarnings() const
{
    QSet<int> rows;
    for (const ReportWarning &w : warnings)
        rows.insert(w.row);
    // Rows are counted once each, so a record with three warnings counts as one; warnings with no
    // record (row -1) together count as one more.
    return int(rows.size());
}

int ReportDocument::rowsWith(ReportWarning::Kind kind) const
{
    QSet<int> rows;
    for (const ReportWarning &w : warnings)
        if (w.kind == kind)
            rows.insert(w.row);
    return int(rows.size());
}

QString warningKey(const ReportWarning &w, const RecordSource *master, const QString &keyField)
{
    if (!w.key.isEmpty())
        return w.key;
    // Rows outside the master, -1 among them, give no key, and describeWarning then shows the text
    // alone.
    if (!master || w.row < 0 || w.row >= master->rowCount())
        return QString();
    // A keyField the master does not know (index below zero) gives no key rather than failing.
    const int f = master->fieldIndex(keyField);
    return f < 0 ? QString() : ReportText::formatValue(master->value(w.row, f)).trimmed();
}

QString describeWarning(const ReportWarning &w, const RecordSource *master, const QString &keyField)
{
    const QString key = warningKey(w, master, keyField);
    return key.isEmpty() ? w.text : key + QStringLiteral(": ") + w.text;
}

QString warningDetail(const ReportWarning &w)
{
    return w.detail.isEmpty() ? w.where : w.where + QStringLiteral(": ") + w.detail;
}
