#include "platform/widgets/ActionMap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

ActionMap::ActionMap(QWidget *window) : QObject(window), m_window(window)
{
    // On the application, so that keys reach the table before the focused
    // child and before shortcut handling, whichever child has the focus.
    qApp->installEventFilter(this);
}

ActionMap::~ActionMap()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void ActionMap::bind(const QString &action, const QKeySequence &key, std::function<void()> command)
{
    m_bindings.insert(key, Binding{action, std::move(command)});
}

QString ActionMap::actionFor(const QKeySequence &key) const
{
    const auto it = m_bindings.constFind(key);
    return it == m_bindings.cend() ? QString() : it->action;
}

bool ActionMap::trigger(const QKeySequence &key)
{
    const auto it = m_bindings.constFind(key);
    if (it == m_bindings.cend())
        return false;
    // The command may close and delete the window, and this map with it.
    const std::function<void()> command = it->command;
    if (command)
        command();
    return true;
}

QKeySequence ActionMap::keyOf(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeySequence(QKeyCombination(mods, Qt::Key(event->key())));
}

bool ActionMap::ours(QObject *watched) const
{
    if (!m_window || !watched->isWidgetType())
        return false;
    const QWidget *w = static_cast<QWidget *>(watched);
    return w->window() == m_window;
}

bool ActionMap::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!m_enabled || (type != QEvent::ShortcutOverride && type != QEvent::KeyPress))
        return false;
    if (!ours(watched))
        return false;
    const QKeySequence key = keyOf(static_cast<QKeyEvent *>(event));
    if (!m_bindings.contains(key))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claim the key, so it comes back as a key press instead of a shortcut.
        event->accept();
        return true;
    }
    trigger(key);
    return true;
}
