/*
 * Reads and writes the key=value text of a connection string. parseConnectionString walks it pair
 * by pair, skipping separators and reading quoted values whose doubled quote stands for one quote;
 * connectionValue looks a key up in those pairs; quoteConnectionValue wraps a value that the
 * parser would otherwise cut or trim.
 */
#include "platform/sql/ConnectionString.h"

namespace sqlsrv
{

QString quoteConnectionValue(const QString &value)
{
    const bool needs = value.contains(u';') || value.contains(u'"') || value.contains(u'\'') ||
                       (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needs)
        return value;
    // Prefer the quote the value does not hold; double it when it holds both.
    const QChar q = value.contains(u'"') && !value.contains(u'\'') ? QChar(u'\'') : QChar(u'"');
    QString inner = value;
    // For a"b the quote is ' and the result is 'a"b'; for a'b"c it is " and the result is
    // "a'b""c".
    inner.replace(q, QString(2, q));
    return q + inner + q;
}

QVector<ConnectionPair> parseConnectionString(const QString &text)
{
    QVector<ConnectionPair> out;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        while (i < n && (text[i] == u';' || text[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        const int eq = text.indexOf(u'=', i);
        // Text after the last '=' that has no '=' of its own is dropped.
        if (eq < 0)
            break;
        ConnectionPair pair;
        pair.key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        int j = i;
        while (j < n && text[j] == u' ')
            ++j;
        if (j < n && (text[j] == u'"' || text[j] == u'\'')) {
            const QChar q = text[j];
            ++j;
            while (j < n) {
                if (text[j] == q) {
                    if (j + 1 < n && text[j + 1] == q) {
                        pair.value += q;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                pair.value += text[j++];
            }
            // Anything between the closing quote and the next ';' is skipped.
            while (j < n && text[j] != u';')
                ++j;
        } else {
            const int semi = text.indexOf(u';', i);
            j = semi < 0 ? n : semi;
            // An unquoted value keeps its spaces and ends at the next ';' or the end of the text.
            pair.value = text.mid(i, j - i);
        }
        out.append(pair);
        i = j;
    }
    return out;
}

QString connectionValue(const QVector<ConnectionPair> &pairs, const QString &key)
{
    QString value;
    for (const ConnectionPair &p : pairs)
        if (p.key.compare(key, Qt::CaseInsensitive) == 0)
            value = p.value;
    return value;
}

} // namespace sqlsrv
