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
// whether it has shown its message.
struct Action {
    bool open = false;
    const void *owner = nullptr;
    bool shown = false;
};
Action &action()
{
    static Action a;
    return a;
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
    m_savedShown = a.shown;
    m_savedOpen = a.open;
    a = {true, owner, false};
}

UserAction::~UserAction()
{
    if (m_opened)
        action() = {m_savedOpen, m_savedOwner, m_savedShown};
}

bool UserAction::firstMessage()
{
    Action &a = action();
    if (!a.open)
        return true;
    const bool first = !a.shown;
    a.shown = true;
    return first;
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
