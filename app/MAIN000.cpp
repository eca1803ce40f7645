/*
 * Runs start-up and shutdown around the main window. The first show posts FormShow, which fixes
 * the date and number formats, reads the machine configuration and walks the gMainHooks chain
 * (till connection, log-in, main connection). On full success it fills the company bar and starts
 * the timer; otherwise it stops or ends the program. terminate keeps the first exit code and ends
 * the event loop. The timer and the print button both open the label list, and closing asks each
 * working window first unless the system is ending, then closes both connections.
 */
#include "app/MAIN000.h"

#include "frame/DialogService.h"
#include "frame/Pictures.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysMDI.h"
#include "platform/machine/SystemLocale.h"
#include "platform/machine/VclText.h"
#include "platform/widgets/StatusBarEx.h"
#include "ui_MAIN000.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTimer>

TfrmMAIN000::TfrmMAIN000(QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMAIN000>())
{
    ui->setupUi(this);
    setWindowIcon(Pictures::appIcon());
    QFont f = font();
    f.setFamilies(
        {QStringLiteral("Segoe UI"), QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(12);
    setFont(f);

    ui->btnMainPrint->setIcon(Pictures::printButton());
    ui->btnMainClose->setIcon(Pictures::exitButton());
    QFont title;
    // Comfortaa: a free rounded face where the original one is missing.
    title.setFamilies({QStringLiteral("Arial Rounded MT Bold"), QStringLiteral("Comfortaa"),
                       QStringLiteral("DejaVu Sans")});
    title.setPixelSize(32);
    title.setBold(true);
    ui->Label1->setFont(title);

    StatusBarEx *company = ui->CompanyStatusBar;
    company->setTheme(StatusBarEx::Theme::Silver);
    company->addPanel(QStringLiteral("Company"), 100);
    company->addPanel(QStringLiteral("01"), 110, Qt::AlignCenter, true);
    company->addPanel(QStringLiteral("Company 01"), 350);
    company->addPanel(QStringLiteral("Branch"), 100);
    company->addPanel(QStringLiteral("01"), 110, Qt::AlignCenter, true);
    company->addPanel(QStringLiteral("Branch 01"), 50);

    StatusBarEx *status = ui->StatusBar1;
    status->setTheme(StatusBarEx::Theme::Blue);
    status->addPanel(QStringLiteral("MAIN000"), 70, Qt::AlignCenter, true);
    status->addPanel(QStringLiteral("Retail Till : Shelf and Price Labels"), 290);
    status->addPanel(QStringLiteral("Version : 99.99.99"), 120);

    gMDIClientArea = ui->mdiArea;

    // Not started here. FormShow starts it only after a full start-up, and its first tick opens
    // the label list.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmMAIN000::Timer1Timer);
    connect(ui->btnMainPrint, &QToolButton::clicked, this, &TfrmMAIN000::btnMainPrintClick);
    connect(ui->btnMainClose, &QToolButton::clicked, this, &TfrmMAIN000::btnMainCloseClick);
    // A log-out or shutdown reaches the program as the application's quit.
    QCoreApplication::instance()->installEventFilter(this);
}

bool TfrmMAIN000::eventFilter(QObject *watched, QEvent *event)
{
    // Only the application's own quit is taken as the system ending. The filter never consumes the
    // event.
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
        m_systemEnding = true;
    return QMainWindow::eventFilter(watched, event);
}

TfrmMAIN000::~TfrmMAIN000()
{
    if (frmMAIN000 == this)
        frmMAIN000 = nullptr;
}

void TfrmMAIN000::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Start-up may end the program, which only works once the event loop
    // runs, so it is posted rather than run inside the first show.
    if (!m_shown) {
        m_shown = true;
        QTimer::singleShot(0, this, &TfrmMAIN000::FormShow);
    }
}

void TfrmMAIN000::FormShow()
{
    // FormShow is a public slot, so this check matters: only a window still in Created runs
    // start-up, and any later call returns at once.
    if (m_state != StartState::Created)
        return;
    m_state = StartState::Starting;
    Timer1->stop();

    SystemLocale &locale = SystemLocale::current();
    locale.write(QStringLiteral("sDate"), QStringLiteral("/"));
    locale.write(QStringLiteral("sShortDate"), QStringLiteral("yyyy/MM/dd"));
    locale.write(QStringLiteral("sTimeFormat"), QStringLiteral("HH:mm:ss"));
    locale.write(QStringLiteral("sDecimal"), QStringLiteral("."));
    locale.write(QStringLiteral("sThousand"), QStringLiteral(" "));

    FormatSettings &format = FormatSettings::program();
    format.dateSeparator = QLatin1Char('/');
    format.shortDateFormat = QStringLiteral("yyyy/mm/dd");
    format.thousandSeparator = QLatin1Char(' ');

    if (!isMaximized())
        move(0, 0);

    // problem holds the text for the dialog. A false result gets a "Not found" prefix, and the two
    // configuration exceptions become readable texts; any other exception escapes FormShow.
    QString problem;
    bool configured = false;
    try {
        configured = sfg_ReadSysReg(&problem);
        if (!configured)
            problem = QStringLiteral("Not found: ") + problem;
    } catch (const ConfigValueError &e) {
        problem = QStringLiteral("The value of \"%1\" in section [%2] of %3 is not in the "
                                 "stored form (%4).")
                      .arg(e.key, e.section, e.file, e.reason);
    } catch (const ConfigFileError &e) {
        problem = e.file + QStringLiteral(": ") + e.reason + QLatin1Char('.');
    }
    if (!configured) {
        DialogService::message(windowTitle(),
                               QStringLiteral("The machine configuration cannot be read.\n\n") +
                                   problem + QStringLiteral("\n\nThe program ends."));
        // terminate only asks the event loop to end, so the return is still needed to skip the
        // rest of start-up.
        terminate(1);
        return;
    }

    sfg_InitGlobalVars();

    try {
        // A missing hook leaves the state Stopped with the window open and the timer off. A false
        // till connection ends the program with code 1, while a failed log-in ends it with 0.
        if (!gMainHooks.connectTill) {
            stopStartup(QStringLiteral("no till database module"));
            return;
        }
        if (!gMainHooks.connectTill()) {
            terminate(1);
            return;
        }
        if (!gMainHooks.showLogIn) {
            stopStartup(QStringLiteral("no log-in dialog"));
            return;
        }
        if (!LogIn()) {
            terminate(0);
            return;
        }
        // The timer stays stopped on this path, so the label list opens only from the print
        // button.
        if (!ConnectToServer()) {
            // Idle: the company bar keeps its texts, the print button still works.
            m_state = StartState::Running;
            return;
        }
    } catch (const std::exception &e) {
        // A refused connection: its text names the module, database and reason.
        DialogService::message(windowTitle(), QString::fromUtf8(e.what()));
        terminate(1);
        return;
    }

    // Panel indexes follow the order of addPanel in the constructor: 1 and 4 take the codes, 2 and
    // 5 the names, and 0 and 3 keep their captions.
    ui->CompanyStatusBar->setPanelText(1, gCO);
    ui->CompanyStatusBar->setPanelText(2, gCOName);
    ui->CompanyStatusBar->setPanelText(4, gBranch);
    ui->CompanyStatusBar->setPanelText(5, gBRName);
    Timer1->start();
    m_state = StartState::Running;
}

bool TfrmMAIN000::LogIn()
{
    if (gMainHooks.showLogIn)
        gMainHooks.showLogIn();
    // Success is read only from gErrorMsg, so a missing hook, or one that returns without leaving
    // "OK", counts as a failed log-in.
    return gErrorMsg == QLatin1String("OK");
}

bool TfrmMAIN000::ConnectToServer()
{
    if (!gMainHooks.connectMain)
        return false;
    return gMainHooks.connectMain(gDBConnector, gDBHost, gDBDBase, gDBUser, gDBPswd,
                                  QStringLiteral("N"));
}

void TfrmMAIN000::ShowPrintForm()
{
    if (gMainHooks.showPrintForm)
        gMainHooks.showPrintForm();
}

void TfrmMAIN000::Timer1Timer()
{
    // Stopping first makes the timer fire once: the label list opens a second after start-up, not
    // every second.
    Timer1->stop();
    ShowPrintForm();
}

void TfrmMAIN000::btnMainPrintClick()
{
    Timer1->stop();
    ShowPrintForm();
}

void TfrmMAIN000::btnMainCloseClick()
{
    close();
}

void TfrmMAIN000::closeEvent(QCloseEvent *event)
{
    // A working window holding unprinted work keeps the program open and says
    // so; the system ending the program is not held.
    if (!m_systemEnding) {
        // Each working window is asked in turn. The first that refuses is brought forward and the
        // whole close is cancelled, while windows already closed stay closed.
        for (QMdiSubWindow *sub : ui->mdiArea->subWindowList()) {
            if (!sub->close()) {
                ui->mdiArea->setActiveSubWindow(sub);
                event->ignore();
                return;
            }
        }
    }
    if (gMainHooks.closeMain)
        gMainHooks.closeMain();
    if (gMainHooks.closeTill)
        gMainHooks.closeTill();
    event->accept();
    terminate(0);
}

void TfrmMAIN000::stopStartup(const QString &why)
{
    qInfo("Start-up stopped after the session was initialised: %s", qPrintable(why));
    m_state = StartState::Stopped;
}

void TfrmMAIN000::terminate(int code)
{
    // The first code asked for wins: terminate(1) followed by terminate(0) from closing still
    // exits with 1.
    if (m_terminateCode < 0)
        m_terminateCode = code;
    m_state = StartState::Ending;
    QCoreApplication::exit(m_terminateCode);
}

void TfrmMAIN000::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormPaint();
}

void TfrmMAIN000::FormPaint()
{
    const QSize outer = frameGeometry().size();
    const int w = outer.width(), h = outer.height();
    const QPixmap maker = Pictures::makerLogo();
    const QPixmap product = Pictures::productLogo();
    // Positions come from the outer frame size. For a 1280 by 800 frame, the maker logo's top-left
    // lands at (1090, 600) and the product logo's at (390, 110).
    m_dravik = QRect(QPoint(w - 190, h - 200), maker.size());
    m_lumivar = QRect(QPoint(w / 2 - 250, 110), product.size());
    m_company = QRect(QPoint(20, h - (105 + 100)), QSize(105, 105));
    // The product logo is painted first, so the maker logo lies on top where the two overlap.
    ui->mdiArea->setPictures({{product, m_lumivar}, {maker, m_dravik}});
}
