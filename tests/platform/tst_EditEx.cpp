/*
 * Tests the EditEx line edit through its public calls and simulated keys. It checks whole-number
 * reading with intValue, typing filtered by kind and by upper case, and money shown with thousands
 * grouping. It also checks that Return moves the focus on and reports exited, and that locking
 * takes the field out of the tab order. Each slot builds its own widgets, so no state carries from
 * one test to the next.
 */
#include "platform/widgets/EditEx.h"

#include <QAction>
#include <QDialog>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

class tst_EditEx : public QObject
{
    Q_OBJECT
private slots:
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("five") << "5" << 5 << true;
        QTest::newRow("blanks around") << " 12 " << 12 << true;
        QTest::newRow("empty") << "" << 0 << false;
        QTest::newRow("largest") << "2147483647" << 2147483647 << true;
        // Thirteen digits exceed the int range, whose top is 2147483647, so intValue gives 0 and
        // sets ok to false.
        QTest::newRow("scanned barcode") << "6001234567890" << 0 << false;
        QTest::newRow("negative") << "-3" << -3 << true;
    }
    void wholeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, ok);
        EditEx edit;
        edit.setKind(EditEx::Kind::Whole);
        edit.setText(text);
        // good starts as the opposite of the expected flag, so the check passes only if intValue
        // writes it.
        bool good = !ok;
        QCOMPARE(edit.intValue(&good), value);
        QCOMPARE(good, ok);
    }

    void typingKeepsToTheKind()
    {
        EditEx number;
        number.setKind(EditEx::Kind::Whole);
        // On a Whole field the letter and the point are dropped as typed, leaving the digits 1, 2
        // and 3.
        QTest::keyClicks(&number, QStringLiteral("1a2.3"));
        QCOMPARE(number.text(), QStringLiteral("123"));

        EditEx code;
        code.setUpperCase(true);
        QTest::keyClicks(&code, QStringLiteral("pw100-1l"));
        QCOMPARE(code.text(), QStringLiteral("PW100-1L"));
    }

    void moneyIsShownWithThousands()
    {
        EditEx money;
        money.setKind(EditEx::Kind::Money, 2);
        money.setFloatValue(12345.678);
        // 12345.678 rounds to two places, giving 12345.68, and a space groups the thousands;
        // floatValue reads the grouped text back as that rounded number.
        QCOMPARE(money.text(), QStringLiteral("12 345.68"));
        QCOMPARE(money.floatValue(), 12345.68);
        EditEx plain;
        plain.setKind(EditEx::Kind::Float, 2);
        plain.setFloatValue(2.5);
        QCOMPARE(plain.text(), QStringLiteral("2.50"));
    }

    void enterMovesOnAndExitIsReported()
    {
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *first = new EditEx(&dialog);
        auto *second = new EditEx(&dialog);
        layout->addWidget(first);
        layout->addWidget(second);
        first->setReturnIsTab(true);
        QSignalSpy exited(first, &EditEx::exited);
        dialog.show();
        // Key events reach the focused field only once the window is active, so the test waits for
        // that first.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(second->hasFocus());
        QVERIFY(dialog.isVisible()); // Enter did not accept the dialog
        // QTRY_COMPARE polls until the count is 1, so exited may arrive after the key press has
        // returned.
        QTRY_COMPARE(exited.count(), 1);

        // A handler that keeps the focus stops the move.
        first->setFocus();
        // The handler returns true for Return, and the field then keeps the focus.
        first->setKeyPressHandler([](QKeyEvent *e) { return e->key() == Qt::Key_Return; });
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(first->hasFocus());
    }

    void lockedFieldLeavesTheTabOrder()
    {
        EditEx edit;
        QAction *button = edit.addLookupButton();
        QSignalSpy clicked(&edit, &EditEx::buttonClicked);
        button->trigger();
        QCOMPARE(clicked.count(), 1);
        edit.setLocked(true);
        QVERIFY(edit.isReadOnly());
        // ClickFocus means Tab skips the locked field; unlocking gives back StrongFocus.
        QCOMPARE(edit.focusPolicy(), Qt::ClickFocus);
        QVERIFY(!button->isEnabled());
        edit.setLocked(false);
        QCOMPARE(edit.focusPolicy(), Qt::StrongFocus);
        QVERIFY(button->isEnabled());
    }
};

QTEST_MAIN(tst_EditEx)
#include "tst_EditEx.moc"
