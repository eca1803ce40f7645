#include "platform/sql/MssqlCollation.h"

#include <QString>
#include <sqlite3.h>

namespace sqlsrv {

namespace {

int trimmedLength(const char *s, int len)
{
    while (len > 0 && s[len - 1] == ' ')
        --len;
    return len;
}

int collate(void *, int aLen, const void *a, int bLen, const void *b)
{
    return compareText(static_cast<const char *>(a), aLen, static_cast<const char *>(b), bLen);
}

} // namespace

int compareText(const char *a, int aLen, const char *b, int bLen)
{
    aLen = trimmedLength(a, aLen);
    bLen = trimmedLength(b, bLen);
    const QString sa = QString::fromUtf8(a, aLen);
    const QString sb = QString::fromUtf8(b, bLen);
    const int folded = sa.compare(sb, Qt::CaseInsensitive);
    return folded < 0 ? -1 : (folded > 0 ? 1 : 0);
}

bool registerCollation(sqlite3 *db)
{
    return sqlite3_create_collation(db, "MSSQL_CI", SQLITE_UTF8, nullptr, &collate) == SQLITE_OK;
}

} // namespace sqlsrv
