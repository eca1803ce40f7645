/*
 * Implements a dataset over a Connection: SQL text kept as lines, named parameters derived from
 * that text, and results read either fully buffered or one row at a time. Every change to the text
 * or to the parameter check closes the query and rebuilds the parameter list, keeping values whose
 * names survive. open fills m_rows (buffered), or holds a reader and its current row in m_current
 * (forward-only); m_row is the cursor in both modes. Field wraps one column value and converts it
 * to the caller's type, throwing Usage errors for text that does not parse.
 */
#include "platform/sql/Query.h"

#include "platform/sql/SqlError.h"
#include "platform/sql/SqlFunctions.h"
#include "platform/sql/SqlText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace sqlsrv
{

namespace
{

bool isNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

double parseNumber(const QString &text, bool *ok)
{
    // Plain decimal forms only, with an optional sign and exponent: " .5 " and "1e5" parse, while
    // "1,5", "0x10" and "inf" do not.
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    *ok = re.match(t).hasMatch();
    return *ok ? t.toDouble(ok) : 0.0;
}

} // namespace

QString Field::asString() const
{
    if (isNull())
        return QString();
    switch (m_value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return clientFloatText(m_value.toDouble());
    case QMetaType::QByteArray:
        // Bytes map one to one onto characters as Latin-1.
        return QString::fromLatin1(m_value.toByteArray());
    case QMetaType::QDateTime:
        return m_value.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case QMetaType::QDate:
        return m_value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::Bool:
        return m_value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return m_value.toString();
    }
}

qint64 Field::asLargeInt() const
{
    if (isNull())
        return 0;
    if (isNumberType(m_value)) {
        if (m_value.typeId() == QMetaType::Double || m_value.typeId() == QMetaType::Float)
            return qint64(std::nearbyint(m_value.toDouble()));
        return m_value.toLongLong();
    }
    bool ok = false;
    const qint64 n = m_value.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw SqlError(QStringLiteral("'%1' is not a valid integer value").arg(m_value.toString()),
                       SqlError::Kind::Usage);
    return n;
}

int Field::asInteger() const
{
    const qint64 n = asLargeInt();
    // A text of "3000000000" passes asLargeInt but fails here.
    if (n < INT_MIN || n > INT_MAX)
        throw SqlError(QStringLiteral("'%1' is not a valid integer value").arg(n),
                       SqlError::Kind::Usage);
    return int(n);
}

double Field::asFloat() const
{
    if (isNull())
        return 0.0;
    if (isNumberType(m_value))
        return m_value.toDouble();
    bool ok = false;
    const double d = parseNumber(m_value.toString(), &ok);
    if (!ok)
        throw SqlError(
            QStringLiteral("'%1' is not a valid floating point value").arg(m_value.toString()),
            SqlError::Kind::Usage);
    return d;
}

QByteArray Field::asBytes() const
{
    if (isNull())
        return QByteArray();
    if (m_value.typeId() == QMetaType::QByteArray)
        return m_value.toByteArray();
    // Non-byte values become the UTF-8 of their asString text, so a float keeps its client
    // formatting.
    return asString().toUtf8();
}

Query::Query(Connection *connection, bool paramCheck)
    : m_connection(connection), m_paramCheck(paramCheck)
{
}

void Query::setForwardOnly(bool on)
{
    // The mode cannot change under an open result, so the query is closed first.
    close();
    m_forwardOnly = on;
}

int Query::recordCount() const
{
    if (!m_active)
        return 0;
    // In forward-only mode only the rows read so far are known: after opening three rows and
    // calling next twice, m_row is 2 and the count is 3. Reaching the end keeps it at 3.
    return m_forwardOnly ? m_row + (m_atEnd ? 0 : 1) : int(m_rows.size());
}

bool Query::eof() const
{
    if (m_forwardOnly)
        return !m_active || m_atEnd;
    return !m_active || m_row >= m_rows.size() || m_rows.isEmpty();
}

int Query::recNo() const
{
    if (m_forwardOnly)
        return m_active && !m_atEnd ? m_row + 1 : 0;
    return m_active && !m_rows.isEmpty() ? m_row + 1 : 0;
}

void Query::requireBackward() const
{
    // A closed forward-only query never throws, so cursor moves on it only reset m_row.
    if (m_forwardOnly && m_active)
        throw SqlError(QStringLiteral("Operation not allowed on a unidirectional dataset"),
                       SqlError::Kind::Usage);
}

void Query::readForward()
{
    m_atEnd = !m_reader->next(m_current);
    if (m_atEnd) {
        m_current.clear();
        m_reader.reset(); // the statement's end frees it at once
    }
}

const QVector<QVariant> *Query::currentRow() const
{
    if (!m_active)
        return nullptr;
    if (m_forwardOnly)
        return m_atEnd ? nullptr : &m_current;
    // The pointer refers into m_rows and lasts only until the rows are replaced or cleared.
    return m_row >= 0 && m_row < m_rows.size() ? &m_rows[m_row] : nullptr;
}

void Query::setParamCheck(bool on)
{
    m_paramCheck = on;
    textChanged();
}

void Query::clearSql()
{
    m_lines.clear();
    textChanged();
}

void Query::addSql(const QString &line)
{
    m_lines.append(line);
    textChanged();
}

void Query::setSql(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    m_lines = text.split(breaks);
    // A trailing line break ends the last line instead of starting an empty one, so "a\r\n" gives
    // one line. An empty text gives no lines instead of one empty line.
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        m_lines.removeLast();
    if (text.isEmpty())
        m_lines.clear();
    textChanged();
}

QString Query::text() const
{
    QString out;
    for (const QString &line : m_lines)
        out += line + QStringLiteral("\r\n");
    return out;
}

void Query::textChanged()
{
    close();
    // With the check off, the text yields no parameters, and setParam on any name then throws.
    m_paramNames = m_paramCheck ? parameterNames(text()) : QStringList();
    Params kept;
    for (const QString &name : std::as_const(m_paramNames)) {
        Param p{name, QVariant()};
        // A value set earlier under the same name, ignoring case, is carried over. Names no longer
        // in the text lose their values.
        for (const Param &old : std::as_const(m_params))
            if (old.name.compare(name, Qt::CaseInsensitive) == 0)
                p.value = old.value;
        kept.append(p);
    }
    m_params = kept;
}

void Query::requireConnection() const
{
    if (!m_connection)
        throw SqlError(QStringLiteral("Connection not defined"), SqlError::Kind::Usage);
    if (!m_connection->isConnected())
        throw SqlError(QStringLiteral("Not connected"), SqlError::Kind::Usage);
}

Params Query::boundParams() const
{
    // With the check off no parameters are sent, even if some were set while it was on.
    return m_paramCheck ? m_params : Params();
}

void Query::open()
{
    close();
    requireConnection();
    ResultSet r;
    if (m_forwardOnly) {
        m_reader = m_connection->openForward(text(), boundParams());
        r.names = m_reader->names;
    } else {
        r = m_connection->open(text(), boundParams());
    }
    m_names.clear();
    for (const QString &name : std::as_const(r.names)) {
        QString unique = name;
        // Duplicate column names get a numbered suffix, checked case-insensitively against the
        // names already added: "id", "ID", "id" become "id", "ID_1", "id_2".
        for (int n = 1; indexOf(unique) >= 0; ++n)
            unique = name + u'_' + QString::number(n);
        m_names.append(unique);
    }
    // In forward-only mode r holds only names, so m_rows stays empty.
    m_rows = std::move(r.rows);
    m_rowsAffected = r.rowsAffected;
    m_row = 0;
    m_active = true;
    if (m_forwardOnly) {
        // Reading the first row can throw. Closing then keeps the query from looking open with a
        // half-set reader.
        try {
            readForward();
        } catch (...) {
            close();
            throw;
        }
    }
}

void Query::execute()
{
    close();
    requireConnection();
    // Only the affected-row count is kept, and the query stays closed.
    const ResultSet r = m_connection->execute(text(), boundParams());
    m_rowsAffected = r.rowsAffected;
}

void Query::close()
{
    m_active = false;
    m_names.clear();
    m_rows.clear();
    m_row = 0;
    m_reader.reset();
    m_current.clear();
    m_atEnd = true;
}

void Query::first()
{
    // Forward-only mode allows first() only while still on the first row; any later row throws.
    if (m_forwardOnly && m_row > 0)
        requireBackward();
    m_row = 0;
}

void Query::next()
{
    if (m_forwardOnly) {
        if (m_active && !m_atEnd) {
            ++m_row;
            readForward();
        }
        return;
    }
    // The buffered cursor can step one past the last row, which is what eof() reports.
    if (m_active && m_row < m_rows.size())
        ++m_row;
}

void Query::prior()
{
    requireBackward();
    if (m_row > 0)
        --m_row;
}

void Query::last()
{
    requireBackward();
    m_row = m_rows.isEmpty() ? 0 : m_rows.size() - 1;
}

void Query::setRecNo(int recNo)
{
    requireBackward();
    // Out-of-range numbers are clamped: 0 or less goes to the first row, too large to the last.
    m_row = qBound(0, recNo - 1, qMax(0, int(m_rows.size()) - 1));
}

int Query::indexOf(const QString &name) const
{
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field Query::field(int index) const
{
    if (index < 0 || index >= m_names.size())
        throw SqlError(QStringLiteral("Field index out of range"), SqlError::Kind::Usage);
    const QVector<QVariant> *row = currentRow();
    // Past the end, or with no current row, the Field carries an invalid value, which Field treats
    // as null.
    return Field(m_names[index], row ? row->at(index) : QVariant());
}

QVariant Query::value(int row, int column) const
{
    if (m_forwardOnly) {
        const QVector<QVariant> *current = currentRow();
        // Forward-only mode holds only the current row, so any other row number gives an invalid
        // value.
        return current && row == m_row && column >= 0 && column < m_names.size()
                   ? current->at(column)
                   : QVariant();
    }
    if (!m_active || row < 0 || row >= m_rows.size() || column < 0 || column >= m_names.size())
        return QVariant();
    return m_rows[row][column];
}

QVector<QVariant> Query::currentValues() const
{
    const QVector<QVariant> *current = currentRow();
    return current ? *current : QVector<QVariant>();
}

Field Query::fieldByName(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw SqlError(QStringLiteral("Field '%1' not found").arg(name), SqlError::Kind::Usage);
    return field(i);
}

Field Query::findField(const QString &name) const
{
    const int i = indexOf(name);
    // Unlike fieldByName, a missing name gives an empty Field instead of throwing.
    return i < 0 ? Field() : field(i);
}

bool Query::hasParam(const QString &name) const
{
    for (const Param &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void Query::setParam(const QString &name, const QVariant &value)
{
    for (Param &p : m_params) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = value;
            return;
        }
    }
    // Only names found in the text can be set, and a name that is not there throws.
    throw SqlError(QStringLiteral("Parameter '%1' not found").arg(name), SqlError::Kind::Usage);
}

void Query::setBlobParam(const QString &name, const QByteArray &bytes)
{
    // A null byte array is swapped for an empty, non-null one, so the parameter holds a
    // zero-length value.
    setParam(name, QVariant(bytes.isNull() ? QByteArray("", 0) : bytes));
}

QVariant Query::param(const QString &name) const
{
    for (const Param &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    // An unknown name gives an invalid QVariant instead of throwing.
    return QVariant();
}

} // namespace sqlsrv
