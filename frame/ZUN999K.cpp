/*
 * A fixed-size modal till log-in dialog. The user types a code and a password. Proceed, or Enter
 * in the password field, checks that both are filled, refuses NUL characters and runs sli_LogIn
 * under a busy cursor. The dialog then either accepts with "OK" in gErrorMsg, or shows the reason
 * and stays open. Cancel and Esc set "CANCEL" and reject. FormShow runs on each show the program
 * makes, and zun_ShowLogIn wraps the whole cycle and turns gErrorMsg into true or false.
 */
#include "frame/ZUN999K.h"

#include "frame/DialogService.h"
#include "frame/Pictures.h"
#include "frame/SysFuncGlobal.h"
#include "frame/SysTillLogIn.h"
#include "platform/machine/VclText.h"
#include "platform/widgets/ActionMap.h"
#include "platform/widgets/StatusBarEx.h"
#include "ui_ZUN999K.h"

#include <QKeyEvent>
#include <QScreen>

#include <exception>

TfrmZUN999K::TfrmZUN999K(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmZUN999K>())
{
    ui->setupUi(this);
    // CustomizeWindowHint drops the default decorations, so only the title and the close box come
    // back; there is no minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(450, 178);

    QFont font = this->font();
    // Tahoma comes first, and DejaVu Sans is used where Tahoma is not installed.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(16);
    font.setBold(true);
    // The labels, edits and buttons share this bold 16-pixel font; the status bar gets its own
    // smaller font below.
    for (QWidget *w :
         {static_cast<QWidget *>(ui->lblUserCode), static_cast<QWidget *>(ui->edUserCode),
          static_cast<QWidget *>(ui->lblUserPswd), static_cast<QWidget *>(ui->edUserPswd),
          static_cast<QWidget *>(ui->btnCancel), static_cast<QWidget *>(ui->btnProceed)})
        w->setFont(font);

    // The price tag of the product logo.
    const QPixmap tag = Pictures::productLogo().copy(0, 0, 150, 150);
    ui->Image1->setPixmap(tag);

    // A line edit reads its password character ("#", from the style sheet)
    // only when its style changes, so let it see the sheet now.
    ensurePolished();
    ui->edUserPswd->ensurePolished();
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(ui->edUserPswd, &styleChange);

    for (EditEx *edit : {ui->edUserCode, ui->edUserPswd}) {
        // Return acts as Tab in both fields, so Enter in the user code moves on; the password
        // field replaces that with the handler below, which consumes Enter by returning true.
        edit->setUpperCase(true);
        edit->setReturnIsTab(true);
    }
    // Enter in the password field submits; the focus stays where Proceed puts it.
    ui->edUserPswd->setKeyPressHandler([this](QKeyEvent *key) {
        // Only a bare Enter or the keypad Enter submits, because the keypad modifier is masked out
        // before the check. Shift+Enter or Ctrl+Enter returns false and goes to the edit's normal
        // handling.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        edUserPswdKeyPress();
        return true;
    });

    ActionList1 = new ActionMap(this);
    // Esc runs btnCancelClick, so it leaves "CANCEL" in gErrorMsg exactly as the button does.
    ActionList1->bind(QStringLiteral("acCancel"), QKeySequence(Qt::Key_Escape),
                      [this] { btnCancelClick(); });

    QFont barFont = this->font();
    barFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    barFont.setPixelSize(12);
    ui->StatusBar1->setFont(barFont);
    ui->StatusBar1->setTheme(StatusBarEx::Theme::Silver);
    // Panel 0 shows the form code and panel 1 the title; btnProceedClick resets panel 1 before
    // each attempt.
    ui->StatusBar1->addPanel(QStringLiteral("ZUN999K"), 80, Qt::AlignCenter, true);
    ui->StatusBar1->addPanel(QStringLiteral("Till Log-In"), 100, Qt::AlignCenter);
    ui->StatusBar1->setDrawPanelHandler(&TfrmZUN999K::StatusBar1DrawPanel);

    connect(ui->btnProceed, &QPushButton::clicked, this, &TfrmZUN999K::btnProceedClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmZUN999K::btnCancelClick);
}

TfrmZUN999K::~TfrmZUN999K() = default;

void TfrmZUN999K::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is
    // restored. Only a show made by the program runs FormShow, so position and focus are not reset
    // on those.
    if (!event->spontaneous())
        FormShow();
}

void TfrmZUN999K::FormShow()
{
    // Cleared so that closing by the close box leaves it empty rather than holding a value from an
    // earlier dialog.
    gErrorMsg.clear();
    // Key pictures belong to the message dialogs only, even on a keyboard till.
    if (const QScreen *s = screen()) {
        const QRect area = s->availableGeometry();
        // Centred in the screen's available area using the frame size. For example, a 1920×1040
        // area and a 460×210 frame give left 730 and top 415.
        move(area.left() + (area.width() - frameGeometry().width()) / 2,
             area.top() + (area.height() - frameGeometry().height()) / 2);
    }
    ui->edUserCode->setFocus();
}

void TfrmZUN999K::btnProceedClick()
{
    // An empty field only gets the focus: no message is shown and no query runs.
    if (VclText::trim(ui->edUserCode->text()).isEmpty()) {
        ui->edUserCode->setFocus();
        return;
    }
    if (VclText::trim(ui->edUserPswd->text()).isEmpty()) {
        ui->edUserPswd->setFocus();
        return;
    }
    // A pasted or scanned NUL would reach the user table as a broken statement.
    if (sfg_RefuseNul(ui->edUserCode, QStringLiteral("user code"), ui->StatusBar1) ||
        sfg_RefuseNul(ui->edUserPswd, QStringLiteral("password"), ui->StatusBar1))
        return;
    // Panel 1 is reset only after both fields have passed the checks above.
    sfg_ResetStatusBar(ui->StatusBar1, 1);
    sfg_SetCursor(QStringLiteral("BUSY"));
    bool loggedIn = false;
    // An exception leaves loggedIn false and puts its text where a refused log-in puts its reason,
    // so both cases end in the same error dialog.
    try {
        loggedIn = sli_LogIn(ui->edUserCode->text(), ui->edUserPswd->text());
    } catch (const std::exception &e) {
        // A lost till connection that could not be restored, and the like:
        // the user sees why and may try again.
        sli_ReturnMsg = QString::fromUtf8(e.what());
    }
    // The cursor is restored on every path, the exception included, before any dialog appears.
    sfg_SetCursor(QStringLiteral("RESET"));
    if (loggedIn) {
        gErrorMsg = QStringLiteral("OK");
        // gErrorMsg is set before accept because zun_ShowLogIn reads it once the dialog closes.
        accept();
        return;
    }
    // A carriage return separates the heading from the reason; the reason can be empty when a
    // dialog has already reported the failure.
    sfg_ErrorDlg(QStringLiteral("999999"),
                 QStringLiteral("Log-In Error") + QLatin1Char('\r') + sli_ReturnMsg,
                 QStringLiteral("ZUN999K"), QStringLiteral("btnProceedClick"));
    // Both fields keep their text, and the focus returns to the user code so the user can try
    // again.
    ui->edUserCode->setFocus();
}

void TfrmZUN999K::btnCancelClick()
{
    gErrorMsg = QStringLiteral("CANCEL");
    reject();
}

void TfrmZUN999K::edUserPswdKeyPress()
{
    btnProceedClick();
}

void TfrmZUN999K::StatusBar1DrawPanel(StatusBarEx *bar, int panel, QPainter &painter,
                                      const QRect &rect)
{
    sfg_StatusBarDisplay(bar, panel, painter, rect);
}

bool zun_ShowLogIn()
{
    // Built on the stack without an owner and destroyed when the function returns.
    TfrmZUN999K dialog;
    DialogService::execModal(&dialog);
    // Only "OK" counts; both "CANCEL" and the empty close-box result give false.
    return gErrorMsg == QLatin1String("OK");
}
