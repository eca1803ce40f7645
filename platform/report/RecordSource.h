#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// What the report engine reads its pipelines from. A fetched-all record set
// answers for any row; a forward one (a master read row by row, keeping
// none) only for the row `fetch` last reached and the one before it. The
// report window implements it over its query objects; tests use
// MemoryRecordSource.
class RecordSource
{
public:
    virtual ~RecordSource();

    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // Blobs come as QByteArray; a null value as a null QVariant.
    virtual QVariant value(int row, int field) const = 0;

    // Field position by name without regard to case (as the servers compare
    // column names); -1 when there is none.
    virtual int fieldIndex(const QString &name) const;

    // Makes row `row` readable, rows being asked for in order from 0; false
    // past the last row.
    virtual bool fetch(int row) const { return row >= 0 && row < rowCount(); }
    // Back to the first row for another pass; false when it cannot be read
    // again.
    virtual bool rewind() const { return true; }
};

class MemoryRecordSource : public RecordSource
{
public:
    MemoryRecordSource() = default;
    explicit MemoryRecordSource(const QStringList &fields);

    void setFields(const QStringList &fields);
    void addRow(const QVariantList &values); // missing trailing values are null
    void reserve(int rows);
    void clear();

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;
    int fieldIndex(const QString &name) const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_index; // lower-case name -> position
    QVector<QVariantList> m_rows;
};
