#pragma once

#include "frame/DialogService.h"

#include <QList>

// Answers the program's dialogs for the lifetime of the object and records
// every request: questions take the queued answers in turn (No once the
// queue is empty), window requests return `windowResult`.
//
//   DialogScript dialogs({true});          // the first question gets Yes
//   ... run the code under test ...
//   QCOMPARE(dialogs.errors().size(), 1);
class DialogScript
{
public:
    explicit DialogScript(QList<bool> answers = {}, int windowResult = 0);

    const QList<DialogRequest> &requests() const { return m_requests; }
    QList<DialogRequest> errors() const;
    QList<DialogRequest> questions() const;
    QList<DialogRequest> messages() const;

private:
    QList<bool> m_answers;
    int m_windowResult;
    QList<DialogRequest> m_requests;
    ScopedDialogResponder m_responder;
};
