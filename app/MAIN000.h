#pragma once

#include <QMainWindow>
#include <QRect>

#include <functional>
#include <memory>

class QTimer;
namespace Ui
{
class TfrmMAIN000;
}

// Where the data modules, the log-in dialog and the label list window plug
// into start-up. The main block sets them when it creates the modules; a hook
// left empty stops start-up at that step and the main window stays open
// (no till connection hook: nothing after the session is initialised runs).
struct MainHooks {
    // tData->ConnectDB_TIL(): True when connected; raises on a refused connection.
    std::function<bool()> connectTill;
    // Shows the till log-in dialog modally; it leaves "OK" in gErrorMsg on success.
    std::function<void()> showLogIn;
    // gData->ConnectDB_LVQ(connector, host, database, user, password, azure).
    std::function<bool(const QString &, const QString &, const QString &, const QString &,
                       const QString &, const QString &)>
        connectMain;
    // Close the main and the till database connections.
    std::function<void()> closeMain;
    std::function<void()> closeTill;
    // Opens the label list window or brings the open one forward.
    std::function<void()> showPrintForm;
};
inline MainHooks gMainHooks;

// The main window: a frame for the working windows with the tool bar, the
// company bar and the program's status bar. Start-up runs once, as the event
// loop starts after the window was first shown.
class TfrmMAIN000 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMAIN000(QWidget *parent = nullptr);
    ~TfrmMAIN000() override;

    std::unique_ptr<Ui::TfrmMAIN000> ui;
    QTimer *Timer1;

    enum class StartState { Created, Starting, Running, Stopped, Ending };
    StartState startState() const { return m_state; }
    // The exit code start-up or closing asked the application to end with;
    // -1 while nobody asked.
    int terminateCode() const { return m_terminateCode; }

    // Pictures placed by the window (main window coordinates).
    QRect imgLumivarRect() const { return m_lumivar; }
    QRect imgDravikRect() const { return m_dravik; }
    QRect imgCompanyRect() const { return m_company; }

    bool LogIn();
    bool ConnectToServer();
    void ShowPrintForm();

public slots:
    void FormShow();
    void Timer1Timer();
    void btnMainPrintClick();
    void btnMainCloseClick();

    // The application is being ended from outside (the session's log-out or
    // shutdown): closing no longer waits for the working windows.
    bool systemEnding() const { return m_systemEnding; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormPaint();
    void terminate(int code);
    void stopStartup(const QString &why);

    StartState m_state = StartState::Created;
    int m_terminateCode = -1;
    bool m_shown = false;
    bool m_systemEnding = false;
    QRect m_lumivar, m_dravik, m_company;
};

inline TfrmMAIN000 *frmMAIN000 = nullptr;
