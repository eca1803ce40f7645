/*
 * Reads the engine's cells into QVariants, keeping a cell's existing value when the new one is
 * equal, and lists a statement's column names. FetchedRows holds a ResultSet's rows and hands them
 * out in order, moving each one out so its storage goes with it.
 */
#include "platform/sql/EmbeddedRows.h"

#include <sqlite3.h>

#include <cstring>

namespace sqlsrv::embedded
{

namespace
{

// Whether an ASCII text of the engine is `s`; false for any other.
bool sameText(const QString &s, const char *text, int n)
{
    // `n` is the engine's byte count, so an ASCII text has as many bytes as characters; "abc" with
    // n = 3 matches, while "é" takes two bytes of 0x80 or more and is always read anew.
    if (s.size() != n)
        return false;
    const QChar *chars = s.constData();
    for (int k = 0; k < n; ++k) {
        const auto byte = static_cast<unsigned char>(text[k]);
        if (byte >= 0x80 || chars[k].unicode() != byte)
            return false;
    }
    return true;
}

} // namespace

void readInto(QVariant &v, sqlite3_stmt *stmt, int c)
{
    // One call into the statement; the value's own accessors take no lock.
    sqlite3_value *cell = sqlite3_column_value(stmt, c);
    switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
        // When the cell already holds an integer, the new number is written into that storage in
        // place.
        if (v.typeId() == QMetaType::LongLong)
            *static_cast<qlonglong *>(v.data()) = sqlite3_value_int64(cell);
        else
            v = QVariant(qlonglong(sqlite3_value_int64(cell)));
        return;
    case SQLITE_FLOAT:
        if (v.typeId() == QMetaType::Double)
            *static_cast<double *>(v.data()) = sqlite3_value_double(cell);
        else
            v = QVariant(sqlite3_value_double(cell));
        return;
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(cell));
        const int n = sqlite3_value_bytes(cell);
        // A cell is replaced only when its text differs, so repeated texts across rows stay
        // shared.
        if (v.typeId() != QMetaType::QString ||
            !sameText(*static_cast<const QString *>(v.constData()), text, n))
            v = QVariant(QString::fromUtf8(text, n));
        return;
    }
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_value_blob(cell));
        const int n = sqlite3_value_bytes(cell);
        // Only blobs longer than 64 bytes are compared; shorter ones are simply copied again.
        if (v.typeId() == QMetaType::QByteArray && n > 64) {
            const QByteArray &old = *static_cast<const QByteArray *>(v.constData());
            if (old.size() == n && std::memcmp(old.constData(), bytes, size_t(n)) == 0)
                return;
        }
        // An empty blob becomes an empty byte array, not a null one.
        v = QVariant(n > 0 ? QByteArray(bytes, n) : QByteArray("", 0));
        return;
    }
    default:
        // NULL and any other type leave an invalid QVariant.
        if (v.isValid())
            v = QVariant();
        return;
    }
}

QStringList columnNames(sqlite3_stmt *stmt)
{
    QStringList names;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c)
        names.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    return names;
}

FetchedRows::FetchedRows(ResultSet r) : m_rows(std::move(r.rows))
{
    names = r.names;
}

bool FetchedRows::next(QVector<QVariant> &row)
{
    if (m_at >= m_rows.size())
        return false;
    // The slot is reset after the move so each handed-out row is no longer held here.
    row = std::move(m_rows[m_at]);
    m_rows[m_at++] = QVector<QVariant>();
    return true;
}

} // namespace sqlsrv::embedded
