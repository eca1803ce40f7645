/*
 * Drives a private CUPS scheduler through the private-cupsd shell script in the source tree. The
 * constructor runs the script's start step, then points this process's CUPS_SERVER at the
 * scheduler's socket. stop reads the daemon's pid file, runs the stop step and waits for the
 * process to exit. jobCount and run start client commands with CUPS_SERVER set only in the child's
 * environment. Every path (run/, out/, log/) is derived from the one temporary folder.
 */
#include "tests/support/PrivateCups.h"

#include "tests/support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace TestSupport
{

namespace
{

const QStringList kSbin = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")};

// With an empty server the variable is left as inherited, which is how the start script is run.
QProcessEnvironment scriptEnvironment(const QString &server)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // cupsd and lpadmin live in sbin, which a test runner's PATH may lack.
    env.insert(QStringLiteral("PATH"),
               env.value(QStringLiteral("PATH")) + QLatin1Char(':') + kSbin.join(QLatin1Char(':')));
    if (!server.isEmpty())
        env.insert(QStringLiteral("CUPS_SERVER"), server);
    return env;
}

} // namespace

PrivateCups::PrivateCups(const QStringList &queues)
    : m_dir(QDir(QDir::tempPath()).filePath(QStringLiteral("lvq-cups-XXXXXX")))
{
    // A skip reason means the machine cannot host a scheduler, while m_failure is kept for a start
    // that was possible but went wrong.
    if (geteuid() != 0) {
        m_skipReason = QStringLiteral("the private CUPS scheduler needs root");
        return;
    }
    // The sbin folders are searched first, then PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("cupsd"), kSbin).isEmpty() &&
        QStandardPaths::findExecutable(QStringLiteral("cupsd")).isEmpty()) {
        m_skipReason = QStringLiteral("cupsd not found: install the Debian package cups");
        return;
    }
    if (!m_dir.isValid()) {
        m_failure = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return;
    }

    QProcess script;
    script.setProcessEnvironment(scriptEnvironment(QString()));
    script.setStandardInputFile(QProcess::nullDevice());
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("/bin/sh"),
                 QStringList{sourcePath(QStringLiteral("tests/support/private-cupsd")),
                             QStringLiteral("start"), m_dir.path()} +
                     queues);
    // Waits up to 60 s; on a timeout the script is killed, and stop still tears down any daemon
    // that already wrote its pid file.
    const bool finished = script.waitForFinished(60000);
    const QString said = QString::fromUtf8(script.readAll());
    if (!finished || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        if (!finished)
            script.kill();
        stop();
        m_failure = QStringLiteral("private CUPS scheduler did not start:\n") + said + log();
        return;
    }

    // Both the old value and whether it existed are saved, so the destructor can leave an unset
    // variable unset rather than empty.
    m_hadOldServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_oldServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QDir(m_dir.path()).filePath(QStringLiteral("run/cups.sock")).toUtf8());
    m_running = true;
}

PrivateCups::~PrivateCups()
{
    // CUPS_SERVER is restored only when the constructor replaced it.
    if (m_running) {
        if (m_hadOldServer)
            qputenv("CUPS_SERVER", m_oldServer);
        else
            qunsetenv("CUPS_SERVER");
    }
    stop();
}

void PrivateCups::stop()
{
    if (!m_dir.isValid())
        return;
    bool ok = false;
    // Without a readable positive pid no daemon is known, so there is nothing to stop.
    const qint64 pid = TestSupport::readText(QDir(m_dir.path()).filePath(QStringLiteral("run/cupsd.pid")))
                           .trimmed()
                           .toLongLong(&ok);
    if (!ok || pid <= 0)
        return;
    QProcess::execute(QStringLiteral("/bin/sh"),
                      {sourcePath(QStringLiteral("tests/support/private-cupsd")),
                       QStringLiteral("stop"), m_dir.path()});
    // Let it go before its folder is removed under it.
    QDeadlineTimer deadline(10000);
    // Signal 0 only probes whether the process exists; this polls every 20 ms for up to 10 s, then
    // sends SIGKILL.
    while (::kill(pid_t(pid), 0) == 0 && !deadline.hasExpired())
        QThread::msleep(20);
    if (::kill(pid_t(pid), 0) == 0)
        ::kill(pid_t(pid), SIGKILL);
    m_running = false;
}

QString PrivateCups::dir() const
{
    return m_dir.path();
}

QString PrivateCups::outputPath(const QString &queue) const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("out/%1.bin").arg(queue));
}

QByteArray PrivateCups::output(const QString &queue) const
{
    QFile file(outputPath(queue));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int PrivateCups::jobCount() const
{
    if (!m_running)
        return 0;
    QProcess lpstat;
    lpstat.setProcessEnvironment(
        scriptEnvironment(QDir(m_dir.path()).filePath(QStringLiteral("run/cups.sock"))));
    lpstat.start(QStringLiteral("lpstat"),
                 {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")});
    if (!lpstat.waitForFinished(30000))
        return -1;
    const QString out = QString::fromUtf8(lpstat.readAllStandardOutput());
    // lpstat -o prints one line per job, so non-empty lines are counted; -1 means lpstat did not
    // finish within 30 s.
    return int(out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

bool PrivateCups::run(const QString &program, const QStringList &arguments) const
{
    if (!m_running)
        return false;
    QProcess process;
    process.setProcessEnvironment(
        scriptEnvironment(QDir(m_dir.path()).filePath(QStringLiteral("run/cups.sock"))));
    // Forwarded channels send the command's output to the test log instead of buffering it.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QString PrivateCups::log() const
{
    QString text;
    // Gathers both logs for failure messages, each under a header naming its file; missing or
    // empty logs are left out.
    for (const char *name : {"log/cupsd.out", "log/error_log"}) {
        const QString body = TestSupport::readText(QDir(m_dir.path()).filePath(QString::fromLatin1(name)));
        if (!body.isEmpty())
            text += QStringLiteral("\n--- %1:\n%2").arg(QString::fromLatin1(name), body);
    }
    return text;
}

} // namespace TestSupport
