#include "frame/DialogService.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <cstdio>

namespace
{

DialogResponder &current()
{
    static DialogResponder responder;
    return responder;
}

const char *kindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Error:
        return "error";
    case DialogKind::Question:
        return "question";
    case DialogKind::Message:
        return "message";
    case DialogKind::Window:
        return "window";
    }
    return "dialog";
}

} // namespace

namespace DialogService
{

void setResponder(DialogResponder responder)
{
    current() = std::move(responder);
}

void clearResponder()
{
    current() = nullptr;
}

bool hasResponder()
{
    return bool(current());
}

const DialogResponder &responder()
{
    return current();
}

bool answer(const DialogRequest &request, int *result)
{
    if (current()) {
        const int r = current()(request);
        if (result)
            *result = r;
        return true;
    }
    if (qEnvironmentVariableIsSet("LVQ_TEST"))
        qFatal("Unanswered %s dialog in a test: \"%s\" %s %s", kindName(request.kind),
               qPrintable(request.title), qPrintable(request.errorNo), qPrintable(request.message));
    return false;
}

int execModal(QDialog *dialog)
{
    const FocusReturn focus;
    DialogRequest request;
    request.kind = DialogKind::Window;
    request.title = dialog->windowTitle();
    request.window = dialog;
    int result = 0;
    if (answer(request, &result))
        return result;
    return dialog->exec();
}

void message(const QString &title, const QString &text)
{
    const FocusReturn focus;
    DialogRequest request;
    request.kind = DialogKind::Message;
    request.title = title;
    request.message = text;
    if (answer(request, nullptr))
        return;
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
        box.exec();
    } else {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
}

} // namespace DialogService

namespace
{
// The current action: the modal window it belongs to (null: none open) and
// the failures it has met, each as error number and server message.
struct Action {
    bool open = false;
    const void *owner = nullptr;
    QStringList met;
};
Action &action()
{
    static Action a;
    return a;
}

QString serverMessage(const QString &message)
{
    const qsizetype cr = message.indexOf(QLatin1Char('\r'));
    const qsizetype lf = message.indexOf(QLatin1Char('\n'));
    qsizetype cut = cr < 0 ? lf : (lf < 0 ? cr : qMin(cr, lf));
    if (cut < 0)
        return message;
    // A CR LF pair is one break.
    if (message.mid(cut, 2) == QLatin1String("\r\n"))
        ++cut;
    return message.mid(cut + 1);
}
} // namespace

UserAction::UserAction()
{
    Action &a = action();
    const void *owner = QApplication::activeModalWidget();
    // An event inside the action's own work (a key while a long loop turns,
    // the loop's timer) is part of it; one in a modal window opened since is not.
    if (a.open && a.owner == owner)
        return;
    m_opened = true;
    m_savedOwner = a.owner;
    m_savedMet = a.met;
    m_savedOpen = a.open;
    a = {true, owner, {}};
}

UserAction::~UserAction()
{
    if (m_opened)
        action() = {m_savedOpen, m_savedOwner, m_savedMet};
}

bool UserAction::firstMessage(const QString &xErrorNo, const QString &xMessage)
{
    Action &a = action();
    if (!a.open)
        return true;
    // The number and the message, kept apart by a character neither holds.
    const QString key = xErrorNo + QChar(0) + serverMessage(xMessage);
    if (a.met.contains(key))
        return false;
    a.met.append(key);
    return true;
}

FocusReturn::FocusReturn() : m_widget(QApplication::focusWidget()) {}

FocusReturn::~FocusReturn()
{
    // Gone or hidden meanwhile (the dialog closed its window): nothing to return to.
    if (!m_widget || !m_widget->isVisible() || !m_widget->isEnabled())
        return;
    if (QWidget *window = m_widget->window(); !window->isActiveWindow())
        window->activateWindow();
    m_widget->setFocus(Qt::OtherFocusReason);
}

ScopedDialogResponder::ScopedDialogResponder(DialogResponder responder) : m_previous(current())
{
    current() = std::move(responder);
}

ScopedDialogResponder::~ScopedDialogResponder()
{
    current() = std::move(m_previous);
}
