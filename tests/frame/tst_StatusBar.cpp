/*
 * Tests how the message helpers drive a StatusBarEx. sfg_DisplayBar switches a panel to owner
 * drawing, and for a panel that maps to message slot 1, 2 or 3 it stores the text and type in
 * gStatusMsgN and gStatusTypeN. sfg_StatusPanelLook reports how sfg_StatusBarDisplay will paint
 * that panel. sfg_ResetStatusBar gives a panel back its own text, and a button panel shifts which
 * panel each slot lands on; the cursor tests cover sfg_SetCursor's named override cursors.
 */
#include "frame/SysFuncGlobal.h"
#include "platform/widgets/StatusBarEx.h"

#include <QGuiApplication>
#include <QtTest>

namespace
{
// A window's status bar: module code, title and two more panels.
void fill(StatusBarEx &bar)
{
    // Panel 0 holds the module code and panel 1 the title, which the reset test expects back.
    // sfg_StatusBarDisplay paints every owner-drawn panel.
    bar.addPanel(QStringLiteral("STK910"), 70, Qt::AlignCenter, true);
    bar.addPanel(QStringLiteral("Price Label Print Utility"), 290);
    bar.addPanel(QStringLiteral("two"), 120);
    bar.addPanel(QStringLiteral("three"), 120);
    bar.addPanel(QStringLiteral("four"), 120);
    bar.setDrawPanelHandler(sfg_StatusBarDisplay);
    bar.resize(800, 24);
}
using Style = StatusBarEx::PanelStyle;
} // namespace

class tst_StatusBar : public QObject
{
    Q_OBJECT
private slots:
    void messageTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<int>("icon");
        // Type names are matched exactly. Lower-case "error" gets no type, and its icon 49 is the
        // one a panel outside the slots also shows.
        QTest::newRow("Msg") << "Msg" << true << QColor(213, 255, 213) << 29;
        QTest::newRow("Info") << "Info" << true << QColor(255, 243, 159) << 28;
        QTest::newRow("Error") << "Error" << true << QColor(255, 0, 0) << 72;
        QTest::newRow("Warn") << "Warn" << true << QColor(255, 255, 0) << 50;
        QTest::newRow("lower-case error is no type") << "error" << false << QColor() << 49;
    }
    void messageTypes()
    {
        QFETCH(QString, type);
        QFETCH(bool, typed);
        QFETCH(QColor, background);
        QFETCH(int, icon);
        StatusBarEx bar;
        fill(bar);
        sfg_DisplayBar(type, QStringLiteral("Stock Code NOT Found"), &bar, 1);
        // Any message switches the panel to OwnerDraw so the handler paints it.
        QCOMPARE(bar.panelStyle(1), Style::OwnerDraw);
        QCOMPARE(gStatusMsg1, QStringLiteral("Stock Code NOT Found"));
        QCOMPARE(gStatusType1, type);
        const StatusPanelLook look = sfg_StatusPanelLook(&bar, 1);
        QCOMPARE(look.slot, 1);
        QCOMPARE(look.text, QStringLiteral("Stock Code NOT Found"));
        QCOMPARE(look.typed, typed);
        // An untyped look has no background to compare.
        if (typed)
            QCOMPARE(QColor(look.background), background);
        QCOMPARE(look.icon, icon);
    }

    // A message of several lines is shown on one line with its words apart.
    void lineBreaksBecomeBlanks()
    {
        StatusBarEx bar;
        fill(bar);
        // Each of \r, \r\n and \n becomes one blank, so "locked\r\nagain" gives "locked again",
        // not two blanks.
        sfg_DisplayBar(
            QStringLiteral("Error"),
            QStringLiteral("SQL Error on Table: SysReports\rDatabase is locked\r\nagain\nend"),
            &bar, 1);
        QCOMPARE(sfg_StatusPanelLook(&bar, 1).text,
                 QStringLiteral("SQL Error on Table: SysReports Database is locked again end"));
    }

    void errorPanelIsPaintedRed()
    {
        StatusBarEx bar;
        fill(bar);
        // With an empty message, the pixel 5 to the left of the panel's right edge, on its middle
        // row, is taken from the background.
        sfg_DisplayBar(QStringLiteral("Error"), QString(), &bar, 1);
        const QImage image = bar.grab().toImage();
        const QRect r = bar.panelRect(1);
        QCOMPARE(QColor(image.pixel(r.right() - 5, r.center().y())), QColor(255, 0, 0));
    }

    void resetShowsTheOwnTextAndKeepsTheSlot()
    {
        StatusBarEx bar;
        fill(bar);
        sfg_DisplayBar(QStringLiteral("Info"), QStringLiteral("note"), &bar, 1);
        // Reset returns panel 1 to Html with its own text, while the slot global keeps the last
        // message.
        sfg_ResetStatusBar(&bar, 1);
        QCOMPARE(bar.panelStyle(1), Style::Html);
        QCOMPARE(bar.panelText(1), QStringLiteral("Price Label Print Utility"));
        QCOMPARE(gStatusMsg1, QStringLiteral("note"));
    }

    void buttonPanelMovesMessagesUpByOne()
    {
        StatusBarEx bar;
        fill(bar);
        // With panel 1 as a button panel, slot 3 lands on panel 4 and panel 3 is left as it was;
        // panel 1 reports slot 0.
        bar.setButtonPanel(1, true);
        sfg_DisplayBar(QStringLiteral("Warn"), QStringLiteral("third"), &bar, 3);
        QCOMPARE(bar.panelStyle(4), Style::OwnerDraw);
        QCOMPARE(bar.panelStyle(3), Style::Html);
        QCOMPARE(gStatusMsg3, QStringLiteral("third"));
        QCOMPARE(sfg_StatusPanelLook(&bar, 4).slot, 3);
        QCOMPARE(sfg_StatusPanelLook(&bar, 1).slot, 0);
        sfg_ResetStatusBar(&bar, 3);
        QCOMPARE(bar.panelStyle(4), Style::Html);
    }

    void panelOutsideTheSlotsStoresNothing()
    {
        StatusBarEx bar;
        fill(bar);
        gStatusMsg1 = gStatusMsg2 = gStatusMsg3 = QStringLiteral("old");
        // Without a button panel, panel 4 has no slot. The message is painted, no global is
        // written, and the untyped icon 49 is used.
        sfg_DisplayBar(QStringLiteral("Msg"), QStringLiteral("new"), &bar, 4);
        QCOMPARE(bar.panelStyle(4), Style::OwnerDraw);
        QCOMPARE(gStatusMsg1 + gStatusMsg2 + gStatusMsg3, QStringLiteral("oldoldold"));
        QCOMPARE(sfg_StatusPanelLook(&bar, 4).icon, 49);
    }

    void progressPanel()
    {
        StatusBarEx bar;
        fill(bar);
        bar.setPanelStyle(2, Style::Progress);
        // The bar is at 40 of 200, and grab checks that a progress panel can be painted.
        bar.setProgress(2, 40, 200);
        QCOMPARE(bar.progressPosition(2), 40);
        QVERIFY(!bar.grab().isNull());
    }

    void cursorByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("shape");
        QTest::newRow("busy in lower case") << "busy"
                                            << "BUSY" << int(Qt::WaitCursor);
        QTest::newRow("SQL") << "SQL"
                             << "SQL" << int(Qt::BusyCursor);
        QTest::newRow("HAND") << "HAND"
                              << "HAND" << int(Qt::PointingHandCursor);
        QTest::newRow("unknown name changes nothing") << "WAIT"
                                                      << "BUSY" << int(Qt::WaitCursor);
        QTest::newRow("RESET") << "RESET"
                               << "RESET" << -1;
    }
    void cursorByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, current);
        QFETCH(int, shape);
        // Each row starts from BUSY. Names are matched without regard to case, an unknown name
        // leaves BUSY in place, and RESET removes the override.
        sfg_SetCursor(QStringLiteral("BUSY"));
        sfg_SetCursor(name);
        QCOMPARE(sfg_CurrentCursor(), current);
        if (shape < 0) {
            QVERIFY(!QGuiApplication::overrideCursor());
        } else {
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(int(QGuiApplication::overrideCursor()->shape()), shape);
        }
        // Resetting at the end leaves no override cursor for the next row.
        sfg_SetCursor(QStringLiteral("RESET"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(tst_StatusBar)
#include "tst_StatusBar.moc"
