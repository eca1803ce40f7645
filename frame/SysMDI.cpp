/*
 * Opens and places working windows inside the registered MDI area. smdi_ShowMDIChild either brings
 * back an open child of the requested class or creates a new one, fits it to the area, stores its
 * offset code on the sub-window and places it. smdi_PlaceNewChild later reads that stored code to
 * place the child again. smdi_ChildPosition does the arithmetic for both.
 */
#include "frame/SysMDI.h"

#include <QMdiSubWindow>

QPoint smdi_ChildPosition(const QSize &mainSize, const QSize &childSize, const QPoint &current,
                          bool isNew, const QString &xOffSet)
{
    // Half the spare width and height centre the child. E.g. a 1000x800 main window and a 600x400
    // child give 200 and 200, so "" yields (200, 5), "1" yields (220, 50) for a new child or (210,
    // 210) for an open one, and "2" yields (220, 80) or (220, 215). A child larger than the main
    // window gives negative halves.
    const int halfWidth = (mainSize.width() - childSize.width()) / 2;
    const int halfHeight = (mainSize.height() - childSize.height()) / 2;
    if (xOffSet.isEmpty())
        return QPoint(halfWidth, 5);
    if (xOffSet == QLatin1String("1"))
        return isNew ? QPoint(halfWidth + 20, 50) : QPoint(halfWidth + 10, halfHeight + 10);
    if (xOffSet == QLatin1String("2"))
        return isNew ? QPoint(halfWidth + 20, 80) : QPoint(halfWidth + 20, halfHeight + 15);
    return current;
}

namespace
{
const char *const kOffsetProperty = "smdiOffset";

void place(QMdiSubWindow *sub, bool isNew, const QString &offset)
{
    QWidget *main = gMDIClientArea->window();
    sub->move(smdi_ChildPosition(main->frameGeometry().size(), sub->frameGeometry().size(),
                                 sub->pos(), isNew, offset));
}

void bringForward(QMdiSubWindow *sub)
{
    sub->widget()->show();
    sub->show();
    sub->raise();
    gMDIClientArea->setActiveSubWindow(sub);
}
} // namespace

bool smdi_ShowMDIChild(const QMetaObject &frmClass, const std::function<QWidget *()> &create,
                       bool xNew, const QString &xOffSet)
{
    Q_ASSERT(gMDIClientArea);
    if (!xNew) {
        const QList<QMdiSubWindow *> children =
            gMDIClientArea->subWindowList(QMdiArea::CreationOrder);
        for (QMdiSubWindow *sub : children) {
            QWidget *w = sub->widget();
            // inherits also accepts subclasses. Children are tried in creation order, so the
            // oldest match wins.
            if (w && w->metaObject()->inherits(&frmClass)) {
                if (sub->isMinimized())
                    sub->showNormal();
                place(sub, false, xOffSet);
                bringForward(sub);
                return true;
            }
        }
    }
    QWidget *w = create();
    QMdiSubWindow *sub = gMDIClientArea->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Stored so that smdi_PlaceNewChild can repeat the placement with the same code.
    sub->setProperty(kOffsetProperty, xOffSet);
    sub->adjustSize();
    // No bigger than the main window's client area, so that every control
    // stays in reach on a small screen (the child may not go below its least size).
    if (gMDIClientArea->isVisible())
        sub->resize(sub->size()
                        .boundedTo(gMDIClientArea->viewport()->size())
                        .expandedTo(sub->minimumSizeHint()));
    // Placing comes after the sizing because the position depends on the child's final frame size.
    place(sub, true, xOffSet);
    bringForward(sub);
    return false;
}

void smdi_PlaceNewChild(QWidget *child)
{
    // addSubWindow wraps the child, so its parent is the sub-window; any other child, or a missing
    // area, is ignored.
    auto *sub = child ? qobject_cast<QMdiSubWindow *>(child->parentWidget()) : nullptr;
    if (!sub || !gMDIClientArea)
        return;
    place(sub, true, sub->property(kOffsetProperty).toString());
}
