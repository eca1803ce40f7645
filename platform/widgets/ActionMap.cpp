#include "platform/widgets/ActionMap.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace
{
// Which widget owns which table, to find the innermost one.
QHash<const QWidget *, const ActionMap *> &owners()
{
    static QHash<const QWidget *, const ActionMap *> map;
    return map;
}
} // namespace

ActionMap::ActionMap(QWidget *window) : QObject(window), m_window(window)
{
    // On the application, so that keys reach the table before the focused
    // child and before shortcut handling, whichever child has the focus.
    qApp->installEventFilter(this);
    owners().insert(window, this);
}

ActionMap::~ActionMap()
{
    if (qApp)
        qApp->removeEventFilter(this);
    for (auto it = owners().begin(); it != owners().end();) {
        if (it.value() == this)
            it = owners().erase(it);
        else
            ++it;
    }
}

QKeySequence ActionMap::normalised(const QKeySequence &key)
{
    if (key.isEmpty())
        return key;
    const QKeyCombination k = key[0];
    Qt::Key code = k.key();
    if (code == Qt::Key_Enter)
        code = Qt::Key_Return;
    return QKeySequence(QKeyCombination(k.keyboardModifiers() & ~Qt::KeypadModifier, code));
}

void ActionMap::bind(const QString &action, const QKeySequence &key, std::function<void()> command)
{
    m_bindings.insert(normalised(key), Binding{action, std::move(command)});
}

void ActionMap::bind(const QString &action, const QKeySequence &key, QAction *qaction)
{
    QPointer<QAction> target(qaction);
    bind(action, key, [target] {
        if (target && target->isEnabled())
            target->trigger();
    });
}

QString ActionMap::actionFor(const QKeySequence &key) const
{
    const auto it = m_bindings.constFind(normalised(key));
    return it == m_bindings.cend() ? QString() : it->action;
}

QKeySequence ActionMap::keyFor(const QString &action) const
{
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it)
        if (it->action == action)
            return it.key();
    return QKeySequence();
}

QString ActionMap::keyText(const QKeySequence &key)
{
    QString text = key.toString(QKeySequence::PortableText);
    text.replace(QLatin1String("Return"), QLatin1String("Enter"));
    return text;
}

bool ActionMap::trigger(const QKeySequence &key)
{
    const auto it = m_bindings.constFind(normalised(key));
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
    return normalised(QKeySequence(QKeyCombination(mods, Qt::Key(event->key()))));
}

bool ActionMap::ours(QObject *watched, const QKeySequence &key) const
{
    if (!m_window || !watched->isWidgetType())
        return false;
    const QWidget *w = static_cast<QWidget *>(watched);
    const Qt::WindowType type = w->window()->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip)
        return false;
    // Walk out from the control to its window; the first table on the way
    // that binds the key takes it.
    for (; w; w = w->parentWidget()) {
        const ActionMap *map = owners().value(w, nullptr);
        if (map && map->m_enabled && map->m_bindings.contains(key))
            return map == this;
        if (w->isWindow())
            break;
    }
    return false;
}

bool ActionMap::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!m_enabled || (type != QEvent::ShortcutOverride && type != QEvent::KeyPress))
        return false;
    const QKeySequence key = keyOf(static_cast<QKeyEvent *>(event));
    if (!m_bindings.contains(key) || !ours(watched, key))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claim the key, so it comes back as a key press instead of a shortcut.
        event->accept();
        return true;
    }
    trigger(key);
    return true;
}
