#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace sqlsrv
{

// An error raised by a statement, a connect or a lost link. message() is the
// server's own text (or the text SQL Server would give for an emulated rule).
class SqlError : public std::exception
{
public:
    // Locked: another session holds the database; the statement was not run.
    enum class Kind { Statement, Connect, ConnectionLost, Usage, Locked };

    explicit SqlError(const QString &message, Kind kind = Kind::Statement)
        : m_message(message), m_kind(kind), m_utf8(message.toUtf8())
    {
    }

    const QString &message() const { return m_message; }
    Kind kind() const { return m_kind; }
    bool connectionLost() const { return m_kind == Kind::ConnectionLost; }
    bool locked() const { return m_kind == Kind::Locked; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // Another session held `database` longer than a statement waits for it.
    static SqlError databaseLocked(const QString &database)
    {
        return SqlError(
            QStringLiteral("Database \"%1\" is locked by another session.").arg(database),
            Kind::Locked);
    }

private:
    QString m_message;
    Kind m_kind;
    QByteArray m_utf8;
};

} // namespace sqlsrv
