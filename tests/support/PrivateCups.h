#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport
{

// A CUPS scheduler of the test's own, in a temporary folder, with raw queues
// whose jobs land in files (tests/support/private-cupsd). While it lives,
// CUPS_SERVER in this process names it; the first queue is the default
// destination. Each test program starts its own, so they run side by side.
class PrivateCups
{
public:
    explicit PrivateCups(const QStringList &queues = {QStringLiteral("Labels")});
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    bool isRunning() const { return m_running; }
    // Why this machine cannot run one (no cupsd, not root); empty when it can.
    QString skipReason() const { return m_skipReason; }
    // What went wrong when it could but did not start, with its log.
    QString failure() const { return m_failure; }

    QString dir() const;
    // DIR/out/QUEUE.bin: every byte of every job sent to the queue so far.
    QString outputPath(const QString &queue) const;
    QByteArray output(const QString &queue) const;
    // Jobs the scheduler has taken, finished or not.
    int jobCount() const;
    // Stops the scheduler now (a printer that goes away mid-job); the
    // destructor does it otherwise.
    void stop();
    // Runs a CUPS command (lpadmin, cupsreject ...) against this scheduler;
    // true when it exits with 0.
    bool run(const QString &program, const QStringList &arguments) const;

private:
    QString log() const;

    QTemporaryDir m_dir;
    bool m_running = false;
    QString m_skipReason;
    QString m_failure;
    QByteArray m_oldServer;
    bool m_hadOldServer = false;
};

} // namespace TestSupport

// In a test function: skips when the machine cannot run a scheduler, fails
// with its log when it did not start.
#define LVQ_REQUIRE_CUPS(cups)                                                                     \
    do {                                                                                           \
        if (!(cups).skipReason().isEmpty())                                                        \
            QSKIP(qPrintable((cups).skipReason()));                                                \
        if (!(cups).isRunning())                                                                   \
            QFAIL(qPrintable((cups).failure()));                                                   \
    } while (false)
