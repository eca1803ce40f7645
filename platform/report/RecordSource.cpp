/*
 * Implements the default case-insensitive field lookup and an in-memory record set for tests.
 * MemoryRecordSource keeps a lower-cased name-to-position hash, rebuilt by setFields, so its
 * fieldIndex is a hash probe instead of the base class's scan. value answers a null QVariant for
 * any row or field out of range, which is how short rows read as null in their trailing fields.
 */
#include "platform/report/RecordSource.h"

RecordSource::~RecordSource() = default;

int RecordSource::fieldIndex(const QString &name) const
{
    // Fetched once, then scanned in order; with duplicate names the first match wins.
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

MemoryRecordSource::MemoryRecordSource(const QStringList &fields)
{
    setFields(fields);
}

void MemoryRecordSource::setFields(const QStringList &fields)
{
    m_fields = fields;
    m_index.clear();
    // insert replaces, so of names differing only in case the later position is kept.
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields.at(i).toLower(), i);
}

void MemoryRecordSource::addRow(const QVariantList &values)
{
    m_rows.append(values);
}

void MemoryRecordSource::reserve(int rows)
{
    m_rows.reserve(rows);
}

void MemoryRecordSource::clear()
{
    m_rows.clear();
}

QVariant MemoryRecordSource::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    const QVariantList &r = m_rows.at(row);
    return field >= 0 && field < r.size() ? r.at(field) : QVariant();
}

int MemoryRecordSource::fieldIndex(const QString &name) const
{
    return m_index.value(name.toLower(), -1);
}
