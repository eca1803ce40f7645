/*
 * Compares UTF-8 texts the way the MSSQL_CI collation needs: trailing spaces are ignored and case
 * is folded. compareText first walks the common prefix byte by byte while both sides stay ASCII,
 * and settles the result there when it can. On any non-ASCII byte it builds QStrings and compares
 * them case-insensitively.
 */
#include "platform/sql/MssqlCollation.h"

#include <QString>
#include <sqlite3.h>

namespace sqlsrv {

namespace {

int trimmedLength(const char *s, int len)
{
    // Only the space character is trimmed: tabs and other blanks still count.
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
    // Index searches compare codes and names by the thousand: plain ASCII
    // folds without building strings.
    const int common = aLen < bLen ? aLen : bLen;
    int i = 0;
    for (; i < common; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        // A byte at or above 0x80 on either side leaves the fast path for the full Unicode
        // compare.
        if ((ca | cb) >= 0x80)
            break;
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i == common) {
        const bool restAscii = [&] {
            for (int k = i; k < aLen; ++k)
                if (static_cast<unsigned char>(a[k]) >= 0x80)
                    return false;
            for (int k = i; k < bLen; ++k)
                if (static_cast<unsigned char>(b[k]) >= 0x80)
                    return false;
            return true;
        }();
        // With an equal ASCII prefix the shorter text sorts first: "ab" before "ABC ".
        if (restAscii)
            return aLen < bLen ? -1 : (aLen > bLen ? 1 : 0);
    }
    const QString sa = QString::fromUtf8(a, aLen);
    const QString sb = QString::fromUtf8(b, bLen);
    // Qt's result is folded to -1, 0 or 1.
    const int folded = sa.compare(sb, Qt::CaseInsensitive);
    return folded < 0 ? -1 : (folded > 0 ? 1 : 0);
}

bool registerCollation(sqlite3 *db)
{
    // No user data is passed, and SQLITE_UTF8 means the engine hands the collation UTF-8 bytes.
    return sqlite3_create_collation(db, "MSSQL_CI", SQLITE_UTF8, nullptr, &collate) == SQLITE_OK;
}

} // namespace sqlsrv
