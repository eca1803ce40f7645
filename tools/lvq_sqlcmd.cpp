// Runs SQL Server statements on a database of the embedded engine the way the program runs
// them (the same translation, the server's text collation and column widths), and prints
// the rows of the last statement that gives rows. The plain sqlite3 shell cannot write
// these files: it lacks their collation.
//
//   lvq_sqlcmd DATABASE_FILE [STATEMENT...]
//
// DATABASE_FILE is <folder>/<name>.db, for example demo/data/LumivarTILL.db. Without a
// statement (or with "-") the text is read from standard input. Several statements
// separated by ';' run in one transaction: when one fails, none of them is kept.
#include "app/ProgramStart.h"
#include "platform/sql/Connection.h"
#include "platform/sql/ConnectionString.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace
{

int fail(const QString &message)
{
    QTextStream(stderr) << "lvq_sqlcmd: " << message << Qt::endl;
    return 1;
}

QString cellText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(%1 bytes)").arg(value.toByteArray().size());
    QString text = value.toString();
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    const ProgramStart start;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) {
        QTextStream(stderr) << "usage: lvq_sqlcmd DATABASE_FILE [STATEMENT...]\n"
                               "       (no STATEMENT, or \"-\": the text is read from stdin)"
                            << Qt::endl;
        return 2;
    }

    const QFileInfo file(args.first());
    if (file.suffix() != QLatin1String("db"))
        return fail(QStringLiteral("%1: the database file must end in .db").arg(args.first()));
    if (!file.isFile())
        return fail(QStringLiteral("%1 does not exist").arg(args.first()));

    QString sql;
    const QStringList rest = args.mid(1);
    if (rest.isEmpty() || rest == QStringList{QStringLiteral("-")}) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the standard input"));
        sql = QString::fromUtf8(in.readAll());
    } else {
        sql = rest.join(QLatin1Char(' '));
    }
    if (sql.trimmed().isEmpty())
        return fail(QStringLiteral("no statement given"));

    sqlsrv::Connection connection;
    connection.setConnectionString(
        QStringLiteral("Server=") +
        sqlsrv::quoteConnectionValue(QStringLiteral("sqlite:") + file.absolutePath()) +
        QStringLiteral(";Database=") + sqlsrv::quoteConnectionValue(file.completeBaseName()) +
        QLatin1Char(';'));
    try {
        connection.connect();
        const sqlsrv::ResultSet result = connection.execute(sql);
        QTextStream out(stdout);
        if (result.hasColumns) {
            out << result.names.join(QLatin1Char('\t')) << '\n';
            for (const QVector<QVariant> &row : result.rows) {
                QStringList cells;
                for (const QVariant &value : row)
                    cells << cellText(value);
                out << cells.join(QLatin1Char('\t')) << '\n';
            }
            out << '(' << result.rows.size() << (result.rows.size() == 1 ? " row)" : " rows)")
                << Qt::endl;
        } else {
            const int n = qMax(result.rowsAffected, 0);
            out << '(' << n << (n == 1 ? " row affected)" : " rows affected)") << Qt::endl;
        }
    } catch (const sqlsrv::SqlError &e) {
        return fail(e.message());
    }
    return 0;
}
