#pragma once

#include <QDate>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class TtData;
class TgData;

// A till as the program sees it after start-up, before the log-in: the two
// databases in a temporary folder (demo data or empty tables, laid out around
// the fixed day `today`), the machine configuration pointing at them
// (company 01, branch 01, till 01, no slip printer, no initial-password
// marker), the session state initialised with the folder as program folder,
// the data modules tData and gData created and the till database connected.
// The session values of an earlier log-in are emptied.
//
//   TillSession till;                  // demo data, today 2026/12/14
//   QVERIFY(till.ok());
//   till.exec("DELETE FROM SYSTAX");    // shape the case
//   QVERIFY(!sli_Load_SystemSettings());
class TillSession
{
public:
    explicit TillSession(bool demo = true, const QDate &today = QDate(2026, 12, 14));
    ~TillSession();
    TillSession(const TillSession &) = delete;
    TillSession &operator=(const TillSession &) = delete;

    bool ok() const { return m_ok; }
    QString folder() const { return m_dir.path(); }
    QString tillFile() const;

    // Runs one statement on the till database through its own connection.
    void exec(const QString &sql);
    // Runs `sql` on the engine itself, as it is (a trigger, say).
    void execRaw(const QString &sql);
    // The rows of `sql` on the till database as "a|b;c|d".
    QString rows(const QString &sql);
    // Connects the main database as start-up does after the log-in.
    bool connectMain();

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
    std::unique_ptr<TtData> m_till;
    std::unique_ptr<TgData> m_main;
};

// Empties every session value that the log-in and session loading set.
void clearLoggedInSession();
