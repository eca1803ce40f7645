/*
 * Builds the side command strip. NavBar stacks a gradient caption label and an item layout for
 * each group, all above a final stretch. NavItem is a hand-painted button that never takes the
 * focus and is bound to one QAction. Each item copies the action's text, enabled state and
 * visibility whenever the action reports a change, and a click triggers the action only while it
 * is enabled. Items are found again by object name through the widget tree.
 */
#include "platform/widgets/NavBar.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

namespace
{
const QColor kStrip(0xE9, 0xEF, 0xF8);
const QColor kHeaderTop(0x5B, 0x84, 0xC4);
const QColor kHeaderBottom(0x3A, 0x62, 0xA7);
const QColor kHover(0xFF, 0xE7, 0xA2);
const QColor kKey(0x4A, 0x5A, 0x78);
} // namespace

NavItem::NavItem(QAction *action, const QString &keyCaption, QWidget *parent)
    : QAbstractButton(parent), m_action(action), m_key(keyCaption)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The action is held through a QPointer, so once the action is deleted a click does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action && m_action->isEnabled())
            m_action->trigger();
    });
    if (m_action)
        connect(m_action, &QAction::changed, this, &NavItem::sync);
    // Initial copy of the action's state; without an action the item keeps an empty text.
    sync();
}

void NavItem::setKeyCaption(const QString &caption)
{
    m_key = caption;
    // The caption changes the size hint, so the layout is told as well as the painter.
    updateGeometry();
    update();
}

void NavItem::sync()
{
    if (!m_action)
        return;
    setText(m_action->text());
    // With a key the tooltip reads like "Add (Ins)".
    setToolTip(m_key.isEmpty()
                   ? m_action->text()
                   : m_action->text() + QStringLiteral(" (") + m_key + QLatin1Char(')'));
    setEnabled(m_action->isEnabled());
    setVisible(m_action->isVisible());
    update();
}

QSize NavItem::sizeHint() const
{
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    // The badge takes the bold caption plus 14 pixels. For example, a 20-pixel caption and
    // 60-pixel text give a width of 60 + 34 + 28 = 122.
    const int keyWidth = m_key.isEmpty() ? 0 : QFontMetrics(bold).horizontalAdvance(m_key) + 14;
    return QSize(fm.horizontalAdvance(text()) + keyWidth + 28, fm.height() + 12);
}

void NavItem::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NavItem::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void NavItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect().adjusted(2, 1, -2, -1);
    // The highlight shows only while enabled and hovered or pressed; pressing darkens the fill.
    if (isEnabled() && (m_hover || isDown())) {
        p.setPen(QColor(0xC2, 0x9B, 0x3D));
        p.setBrush(isDown() ? kHover.darker(110) : kHover);
        p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 3, 3);
    }
    p.setPen(isEnabled() ? palette().color(QPalette::WindowText)
                         : palette().color(QPalette::Disabled, QPalette::WindowText));
    const QRect textRect = r.adjusted(10, 0, -6, 0);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (!m_key.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        const QFontMetrics fm(bold);
        const int w = fm.horizontalAdvance(m_key) + 10;
        // The key badge sits at the right end of the text area, vertically centred and 4 pixels
        // taller than the bold font.
        const QRect keyRect(textRect.right() - w, r.center().y() - fm.height() / 2 - 2, w,
                            fm.height() + 4);
        p.setPen(QColor(0xA8, 0xB4, 0xC8));
        p.setBrush(Qt::white);
        p.drawRoundedRect(keyRect, 3, 3);
        p.setPen(isEnabled() ? kKey : palette().color(QPalette::Disabled, QPalette::WindowText));
        p.drawText(keyRect, Qt::AlignCenter, m_key);
    }
}

NavBar::NavBar(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    // Auto-fill makes the palette's Window colour set just below paint the whole strip.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kStrip);
    setPalette(pal);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(6);
    // The stretch stays last, so every group is inserted above it and the groups pack to the top.
    m_layout->addStretch(1);
}

int NavBar::addGroup(const QString &caption)
{
    auto *header = new QLabel(caption, this);
    // Headers are named navGroup0, navGroup1 and so on, in the order the groups were added.
    header->setObjectName(QStringLiteral("navGroup%1").arg(m_groups.size()));
    QFont f = header->font();
    f.setBold(true);
    header->setFont(f);
    header->setMargin(5);
    header->setStyleSheet(QStringLiteral("QLabel { color: white; border-radius: 3px; "
                                         "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                         "stop:0 %1, stop:1 %2); }")
                              .arg(kHeaderTop.name(), kHeaderBottom.name()));
    auto *items = new QVBoxLayout;
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(1);
    // count() - 1 is the stretch's index. With two groups present the count is 5 (two headers, two
    // layouts, stretch), so the new header lands at 4 and its layout at 5.
    const int at = m_layout->count() - 1; // before the stretch
    m_layout->insertWidget(at, header);
    m_layout->insertLayout(at + 1, items);
    m_groups.append(Group{header, items});
    return int(m_groups.size()) - 1;
}

NavItem *NavBar::addItem(int group, const QString &name, QAction *action, const QString &keyCaption)
{
    // An unknown group number adds nothing and returns null.
    if (group < 0 || group >= m_groups.size())
        return nullptr;
    auto *item = new NavItem(action, keyCaption, this);
    item->setObjectName(name);
    m_groups[group].items->addWidget(item);
    return item;
}

void NavBar::addSeparator(int group)
{
    if (group < 0 || group >= m_groups.size())
        return;
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_groups[group].items->addWidget(line);
}

NavItem *NavBar::item(const QString &name) const
{
    // Searches all descendants by object name; if names repeat, only one match is returned.
    return findChild<NavItem *>(name);
}

QString NavBar::groupCaption(int group) const
{
    if (group < 0 || group >= m_groups.size())
        return QString();
    // The header is stored as a QWidget; addGroup only ever stores a QLabel there.
    return static_cast<QLabel *>(m_groups.at(group).header)->text();
}

QSize NavBar::sizeHint() const
{
    // The width is fixed at 170 and the height comes from the layout.
    return QSize(170, QWidget::sizeHint().height());
}
