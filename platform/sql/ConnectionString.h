#pragma once

#include <QString>
#include <QVector>

// Text of the form "Key=Value;Key=Value;" as the suite's connection strings
// are written. A value holding ';', a quote or outer blanks is enclosed in
// quotes (the inner quote doubled); every other value stands as it is.
namespace sqlsrv
{

QString quoteConnectionValue(const QString &value);

struct ConnectionPair {
    QString key;
    QString value;
};

// Splits a connection string into its pairs, undoing the quoting above.
QVector<ConnectionPair> parseConnectionString(const QString &text);

// The value of `key` (compared without regard to case); empty when absent.
QString connectionValue(const QVector<ConnectionPair> &pairs, const QString &key);

} // namespace sqlsrv
