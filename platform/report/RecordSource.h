#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// What the report engine reads its pipelines from: a fetched-all record set.
// The report window implements it over its query objects; tests and benches
// use MemoryRecordSource.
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
