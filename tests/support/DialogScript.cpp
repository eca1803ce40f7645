/*
 * Records every dialog request and answers it from a queue through a responder lambda bound to
 * this; m_answers, m_windowResult and m_requests are declared before m_responder, so they are
 * initialized before the lambda is created. The helpers below copy out the recorded requests of
 * one kind in the order they arrived.
 */
#include "tests/support/DialogScript.h"

DialogScript::DialogScript(QList<bool> answers, int windowResult)
    : m_answers(std::move(answers)), m_windowResult(windowResult),
      m_responder([this](const DialogRequest &request) {
          m_requests.append(request);
          if (request.kind == DialogKind::Question)
              return m_answers.isEmpty() ? 0 : int(m_answers.takeFirst());
          if (request.kind == DialogKind::Window)
              return m_windowResult;
          return 0;
      })
{
}

namespace
{
QList<DialogRequest> ofKind(const QList<DialogRequest> &all, DialogKind kind)
{
    QList<DialogRequest> out;
    for (const DialogRequest &r : all)
        if (r.kind == kind)
            out.append(r);
    return out;
}
} // namespace

QList<DialogRequest> DialogScript::errors() const
{
    return ofKind(m_requests, DialogKind::Error);
}

QList<DialogRequest> DialogScript::questions() const
{
    return ofKind(m_requests, DialogKind::Question);
}

QList<DialogRequest> DialogScript::messages() const
{
    return ofKind(m_requests, DialogKind::Message);
}
