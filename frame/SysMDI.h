#pragma once

#include <QMdiArea>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

// Working windows live as children of the main window's client area. The
// main window registers its area here when it is built.
inline QPointer<QMdiArea> gMDIClientArea;

// Where a child goes for offset code `xOffSet` ("" , "1", "2"; anything else
// keeps `current`): `mainSize` is the main window's outer size, `childSize`
// the child's. Halves are whole numbers, cut towards zero.
QPoint smdi_ChildPosition(const QSize &mainSize, const QSize &childSize, const QPoint &current,
                          bool isNew, const QString &xOffSet);

// Brings the first open child of class `frmClass` (or a class derived from
// it) forward and places it again, unless `xNew`; otherwise creates one with
// `create` and shows it. True when an open window was shown again. A child
// frees itself when it is closed.
bool smdi_ShowMDIChild(const QMetaObject &frmClass, const std::function<QWidget *()> &create,
                       bool xNew, const QString &xOffSet);

// Places a newly shown child again by the offset code it was opened with,
// for a child whose size is only final once its own start has run.
void smdi_PlaceNewChild(QWidget *child);

template <class T> bool smdi_ShowMDIChild(bool xNew, const QString &xOffSet)
{
    return smdi_ShowMDIChild(
        T::staticMetaObject, [] { return new T(); }, xNew, xOffSet);
}
