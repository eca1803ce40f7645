#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QAction;
class QVBoxLayout;

// One command of a NavBar: shows its action's text with the key that runs
// it, follows the action's text, visibility and enabled state, and runs the
// action when clicked. It never takes the focus, so clicking it leaves the
// focus (and any pending field check) where it was.
class NavItem : public QAbstractButton
{
    Q_OBJECT
public:
    NavItem(QAction *action, const QString &keyCaption, QWidget *parent = nullptr);

    QAction *action() const { return m_action; }
    QString keyCaption() const { return m_key; }
    void setKeyCaption(const QString &caption);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void sync();
    QPointer<QAction> m_action;
    QString m_key;
    bool m_hover = false;
};

// The side command strip of a working window: groups with a caption, each
// holding command items.
class NavBar : public QWidget
{
    Q_OBJECT
public:
    explicit NavBar(QWidget *parent = nullptr);

    // Adds a group and returns its number.
    int addGroup(const QString &caption);
    // Adds an item for `action` to `group`; the item's object name is
    // `name` ("dxAdd"). `keyCaption` is shown beside the text ("Ins").
    NavItem *addItem(int group, const QString &name, QAction *action,
                     const QString &keyCaption = QString());
    void addSeparator(int group);

    NavItem *item(const QString &name) const;
    QString groupCaption(int group) const;
    int groupCount() const { return int(m_groups.size()); }

    QSize sizeHint() const override;

private:
    struct Group {
        QWidget *header = nullptr;
        QVBoxLayout *items = nullptr;
    };
    QVBoxLayout *m_layout;
    QVector<Group> m_groups;
};
