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

ScopedDialogResponder::ScopedDialogResponder(DialogResponder responder) : m_previous(current())
{
    current() = std::move(responder);
}

ScopedDialogResponder::~ScopedDialogResponder()
{
    current() = std::move(m_previous);
}
