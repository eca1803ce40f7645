/*
 * Checks where the MDI helpers place child windows and when they reuse one. position gives
 * smdi_ChildPosition a fixed 1000x700 area, the child's size, a current point (7,9), the
 * new-window flag and a code, then compares the point it returns. The other tests point the global
 * gMDIClientArea at a fresh area inside a shown main window and call smdi_ShowMDIChild<T>. That
 * call returns false when it made a window and true when it raised an existing one; the tests then
 * count the area's subwindows.
 */
#include "frame/SysMDI.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QtTest>

class ChildWindow : public QWidget
{
    Q_OBJECT
public:
    ChildWindow() { setFixedSize(401, 300); }
};

class DerivedChild : public ChildWindow
{
    Q_OBJECT
};

class OtherWindow : public QWidget
{
    Q_OBJECT
};

class tst_SysMDI : public QObject
{
    Q_OBJECT
    QMainWindow *m_main = nullptr;
    QMdiArea *m_area = nullptr;

    int count() const { return int(m_area->subWindowList().size()); }

private slots:
    void init()
    {
        m_main = new QMainWindow;
        m_area = new QMdiArea;
        m_main->setCentralWidget(m_area);
        m_main->resize(1000, 700);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        // smdi_ShowMDIChild works in the area named by this global, so it is pointed at the new
        // area before each test. The area is the main window's central widget and is deleted with
        // it in cleanup.
        gMDIClientArea = m_area;
    }
    void cleanup() { delete m_main; }

    void position_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QSize>("child");
        QTest::addColumn<QPoint>("pos");
        const QSize c(400, 300);
        // The default code centres the child across the width, 5 from the top: (1000 - 400) / 2 =
        // 300, whether new or not.
        QTest::newRow("default") << "" << false << c << QPoint(300, 5);
        QTest::newRow("default new") << "" << true << c << QPoint(300, 5);
        QTest::newRow("1 open") << "1" << false << c << QPoint(310, 210);
        QTest::newRow("1 new") << "1" << true << c << QPoint(320, 50);
        QTest::newRow("2 open") << "2" << false << c << QPoint(320, 215);
        QTest::newRow("2 new") << "2" << true << c << QPoint(320, 80);
        // With code "3" the current point (7,9) is kept.
        QTest::newRow("other keeps") << "3" << false << c << QPoint(7, 9);
        // (1000 - 401) / 2 = 299.5, cut to 299.
        QTest::newRow("odd width: lower half") << "" << false << QSize(401, 300) << QPoint(299, 5);
        // (1000 - 1003) / 2 = -1.5, cut towards zero to -1 rather than down to -2.
        QTest::newRow("wider: negative, cut towards zero")
            << "" << false << QSize(1003, 300) << QPoint(-1, 5);
    }
    void position()
    {
        QFETCH(QString, code);
        QFETCH(bool, isNew);
        QFETCH(QSize, child);
        QFETCH(QPoint, pos);
        QCOMPARE(smdi_ChildPosition(QSize(1000, 700), child, QPoint(7, 9), isNew, code), pos);
    }

    void openWindowIsShownAgain()
    {
        QVERIFY(!smdi_ShowMDIChild<ChildWindow>(false, QString()));
        QCOMPARE(count(), 1);
        QMdiSubWindow *sub = m_area->subWindowList().first();
        // Expected left edge: the main window's frame width less the subwindow's, halved; the top
        // is 5.
        const int expectedLeft =
            (m_main->frameGeometry().width() - sub->frameGeometry().width()) / 2;
        QCOMPARE(sub->pos(), QPoint(expectedLeft, 5));
        sub->move(40, 60);
        // The second call finds the moved window, puts it back at the starting point and makes it
        // active instead of adding one.
        QVERIFY(smdi_ShowMDIChild<ChildWindow>(false, QString()));
        QCOMPARE(count(), 1);
        QCOMPARE(sub->pos(), QPoint(expectedLeft, 5));
        QCOMPARE(m_area->activeSubWindow(), sub);
    }

    void newWindowOnRequestAndDerivedClassesMatch()
    {
        QVERIFY(!smdi_ShowMDIChild<DerivedChild>(false, QString()));
        // A search for ChildWindow matches the DerivedChild already open, so that window is
        // reused.
        QVERIFY(smdi_ShowMDIChild<ChildWindow>(false, QString())); // derived one found
        // isNew true makes a second window even though one already matches.
        QVERIFY(!smdi_ShowMDIChild<ChildWindow>(true, QString()));
        QCOMPARE(count(), 2);
        QVERIFY(!smdi_ShowMDIChild<OtherWindow>(false, QStringLiteral("x")));
        QCOMPARE(count(), 3);
    }

    void closedWindowIsCreatedAgain()
    {
        smdi_ShowMDIChild<ChildWindow>(false, QString());
        QPointer<QMdiSubWindow> sub = m_area->subWindowList().first();
        sub->close();
        // Closing deletes the subwindow later, so the guarded pointer is polled until it is null.
        QTRY_VERIFY(sub.isNull());
        QCOMPARE(count(), 0);
        QVERIFY(!smdi_ShowMDIChild<ChildWindow>(false, QString()));
        QCOMPARE(count(), 1);
    }
};

QTEST_MAIN(tst_SysMDI)
#include "tst_SysMDI.moc"
