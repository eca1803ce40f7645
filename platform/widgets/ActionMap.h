#pragma once

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QKeyEvent;
class QWidget;

// One key table per window. A bound key runs its command before the focused
// control sees it, wherever the focus is inside the window: a grid, an edit
// or a dialog's default handling (Esc, Enter) never swallows it. Each key has
// one binding; binding a key again replaces the command. A key bound to no
// command is consumed and does nothing.
//
//   m_keys = new ActionMap(this);
//   m_keys->bind(QStringLiteral("acClose"), Qt::Key_Escape, [this] { btnCloseClick(); });
//
// The owner may also be a working window inside the main window: the table
// then acts on the owner and the controls inside it, and where tables nest
// the innermost one that binds the key wins. Keys typed into an open
// drop-down list or another pop-up are left to the pop-up. Return and the
// keypad's Enter are one key.
class ActionMap : public QObject
{
    Q_OBJECT
public:
    explicit ActionMap(QWidget *window);
    ~ActionMap() override;

    void bind(const QString &action, const QKeySequence &key, std::function<void()> command);
    // Binds `key` to a QAction, which runs while it is enabled; while it is
    // disabled the key is consumed and does nothing.
    void bind(const QString &action, const QKeySequence &key, QAction *qaction);
    // The action bound to `key`; empty when none.
    QString actionFor(const QKeySequence &key) const;
    // Runs the command of `key` as a key press would; false when it is not bound.
    bool trigger(const QKeySequence &key);

    // Key tables can be switched off while the window hands the keys to
    // something else (a modal dialog of its own is a separate window anyway).
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }

    // The key bound to the named action (the first one found); empty when none.
    QKeySequence keyFor(const QString &action) const;
    // "Ins", "Ctrl+Enter", "Esc", "F10" ... as a caption shows a key.
    static QString keyText(const QKeySequence &key);

    static QKeySequence keyOf(const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding {
        QString action;
        std::function<void()> command;
    };
    static QKeySequence normalised(const QKeySequence &key);
    bool ours(QObject *watched, const QKeySequence &key) const;

    QPointer<QWidget> m_window;
    QHash<QKeySequence, Binding> m_bindings;
    bool m_enabled = true;
};
