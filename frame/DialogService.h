#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QDialog;

// Every modal dialog of the program goes through this one point, so tests can
// answer dialogs without a modal loop and without timers.
//
// Without a responder the real window is shown modally. With a responder set,
// no window is shown: the responder receives the request and its return value
// is the answer.
//
//   kind        what asks                       the responder's return value
//   Error       sfg_ErrorDlg                    ignored
//   Question    sfg_QuestionDlg                 non-zero = Yes, 0 = No
//   Message     DialogService::message          ignored
//   Window      DialogService::execModal        the dialog's result code
//
// For Window requests `window` is the dialog itself (created, filled by the
// caller, not shown): the responder may set its fields or call its slots
// before it returns the result code that exec() would have returned.
//
// In a test, install one for the scope of a case:
//
//   ScopedDialogResponder answer([&](const DialogRequest &r) {
//       seen.append(r);
//       return r.kind == DialogKind::Question ? 1 : 0;   // say Yes
//   });
//
// A test program (LVQ_TEST set in the environment) that reaches a dialog
// without a responder stops with a message naming the dialog instead of
// waiting for a user who is not there.
enum class DialogKind { Error, Question, Message, Window };

struct DialogRequest {
    DialogKind kind = DialogKind::Message;
    QString title;   // window caption (Error: "System Error Message"; Question: xTitle)
    QString message; // the message as the caller passed it (no leading CR added)
    // Error dialogs only: the values shown in the rows of the dialog.
    QString errorNo;
    QString prgName;
    QString routine;
    QString logMsg;
    // Window requests only: the modal dialog that would be shown.
    QDialog *window = nullptr;
};

using DialogResponder = std::function<int(const DialogRequest &)>;

namespace DialogService
{

void setResponder(DialogResponder responder);
void clearResponder();
bool hasResponder();
const DialogResponder &responder();

// Hands the request to the responder. Returns false when none is set (and
// stops a test program, see above); then the caller shows its real window.
bool answer(const DialogRequest &request, int *result);

// Shows `dialog` modally (QDialog::exec) or hands it to the responder.
int execModal(QDialog *dialog);

// A plain message box with an OK button (start-up failures and the like).
void message(const QString &title, const QString &text);

} // namespace DialogService

// One user action (a key, a click, a timer's turn) shows each of its failures
// once. A repeat of the same failure in the same action (the same error
// number and the same server message: a locked database fails every lookup
// of one Enter alike) goes to the error file instead of stacking dialogs;
// every other error is shown, so an action that ends in failure always says
// why. The program's application object opens one for each input, timer and
// queued-call event that is not part of one already; a modal window's own
// events are actions of their own.
class UserAction
{
public:
    UserAction();
    ~UserAction();
    UserAction(const UserAction &) = delete;
    UserAction &operator=(const UserAction &) = delete;

    // True when the error `xErrorNo` with `xMessage` is not a repeat of one
    // already met in the current action (always outside any action): the
    // caller shows it; false for a repeat: the caller logs it. The server's
    // message is what follows the first line break of `xMessage` (the whole
    // text when it has none), so the same failure met by lookups of
    // different tables counts as one.
    static bool firstMessage(const QString &xErrorNo, const QString &xMessage);

private:
    bool m_opened = false;
    bool m_savedOpen = false;
    const void *m_savedOwner = nullptr;
    QStringList m_savedMet;
};

// Puts the focus back on the control that had it when a dialog closes; left
// to itself the window would give it to its first control (a price-code box
// instead of the list the user was moving through). Every dialog of the
// program keeps one for the time it is up.
class FocusReturn
{
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn &) = delete;
    FocusReturn &operator=(const FocusReturn &) = delete;

private:
    QPointer<QWidget> m_widget;
};

// Installs a responder for its lifetime and puts the previous one back after.
class ScopedDialogResponder
{
public:
    explicit ScopedDialogResponder(DialogResponder responder);
    ~ScopedDialogResponder();
    ScopedDialogResponder(const ScopedDialogResponder &) = delete;
    ScopedDialogResponder &operator=(const ScopedDialogResponder &) = delete;

private:
    DialogResponder m_previous;
};
