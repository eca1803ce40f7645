/*
 * Sets up the program's desk for label tests. open logs in and connects the main database, then
 * builds a shown main window whose MDI area becomes gMDIClientArea. openList must come after open,
 * since it takes the new child from that global's last subwindow.
 */
#include "tests/support/LabelDesk.h"

#include "frame/SysMDI.h"
#include "frame/SysTillLogIn.h"
#include "labels/STK910.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TillSession.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

namespace LabelDesk
{

std::unique_ptr<QMainWindow> open(TillSession &till, const QSize &size)
{
    {
        // The script is scoped so it answers only dialogs raised during log-in and is gone before
        // the main connection is made.
        DialogScript dialogs;
        if (!sli_LogIn(QStringLiteral("DEMO"), QStringLiteral("DEMO")))
            return nullptr;
    }
    if (!till.connectMain())
        return nullptr;
    auto main = std::make_unique<QMainWindow>();
    auto *area = new QMdiArea;
    main->setCentralWidget(area);
    main->resize(size);
    gMDIClientArea = area;
    main->show();
    return main;
}

TfrmSTK910 *openList(QMainWindow *main)
{
    smdi_ShowMDIChild<TfrmSTK910>(false, QString());
    const QList<QMdiSubWindow *> subs = gMDIClientArea->subWindowList();
    if (subs.isEmpty())
        return nullptr;
    auto *w = qobject_cast<TfrmSTK910 *>(subs.last()->widget());
    if (!QTest::qWaitForWindowActive(main))
        qWarning("main window not active");
    if (!QTest::qWaitFor([&] { return w->isShown(); }, 2000))
        qWarning("window did not start");
    return w;
}

} // namespace LabelDesk
