/*
 * Qt Test cases that check how an ActionMap attached to a widget runs commands bound to key
 * sequences. Each test builds a small window of line edits or a grid, binds names to keys with a
 * callback or a QAction, shows the window and waits for it, then sends key clicks through QTest
 * and compares what ran. Data-driven cases pair a `_data` slot that fills rows with a slot that
 * fetches its columns. The tests also cover the map's lookups (actionFor, keyFor, trigger),
 * switching it off and on, and the static keyText caption.
 */
#include "platform/widgets/ActionMap.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

class tst_ActionMap : public QObject
{
    Q_OBJECT

private slots:
    // A bound key runs its command wherever the focus is in the window, before
    // the control or the dialog's own handling sees it.
    void boundKeysWinOverTheFocusedControl_data()
    {
        // Key and modifiers are stored as plain ints and cast back to Qt::Key and
        // Qt::KeyboardModifiers before each click.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("action");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << "acClose";
        QTest::newRow("Home in an edit") << int(Qt::Key_Home) << 0 << "acFirst";
        QTest::newRow("End in an edit") << int(Qt::Key_End) << 0 << "acLast";
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(Qt::ControlModifier) << "acPrint";
        // Only this row's action is acNext, and the test uses that name to send the key to the
        // grid, where PageDown would otherwise move the current cell.
        QTest::newRow("PgDn in a grid") << int(Qt::Key_PageDown) << 0 << "acNext";
    }
    void boundKeysWinOverTheFocusedControl()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, action);

        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        auto *edit = new QLineEdit(QStringLiteral("some text"), &dialog);
        auto *grid = new QTableWidget(20, 2, &dialog);
        layout->addWidget(edit);
        layout->addWidget(grid);
        QStringList ran;
        ActionMap keys(&dialog);
        // Each pair's name is turned into a QString captured by value, so every callback appends
        // its own name to the shared list.
        for (const auto &[name, seq] : {std::pair{"acClose", QKeySequence(Qt::Key_Escape)},
                                        std::pair{"acFirst", QKeySequence(Qt::Key_Home)},
                                        std::pair{"acLast", QKeySequence(Qt::Key_End)},
                                        std::pair{"acPrint", QKeySequence(Qt::CTRL | Qt::Key_P)},
                                        std::pair{"acNext", QKeySequence(Qt::Key_PageDown)}})
            keys.bind(QLatin1String(name), seq,
                      [&ran, name = QString::fromLatin1(name)] { ran.append(name); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // The grid gets PageDown. Every other row targets the edit, where Home, End or Esc would
        // otherwise reach the line edit or the dialog.
        QWidget *target = action == QLatin1String("acNext") ? static_cast<QWidget *>(grid) : edit;
        target->setFocus();
        // Position 4 is inside the nine-character text, so a Home that reached the edit would make
        // it 0 and an End would make it 9, and the check below would catch either.
        edit->setCursorPosition(4);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(ran, QStringList{action});
        QVERIFY(dialog.isVisible()); // Esc did not reject the dialog
        QCOMPARE(edit->cursorPosition(), 4);
        // The reverse lookup must give back the row's name. For the Ctrl+P row, ControlModifier
        // with Key_P equals the bound QKeySequence(Qt::CTRL | Qt::Key_P), so it returns "acPrint".
        QCOMPARE(keys.actionFor(
                     QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key)))),
                 action);
    }

    void unboundKeysAndOtherWindowsAreLeftAlone()
    {
        QDialog dialog;
        auto *edit = new QLineEdit(QStringLiteral("abc"), &dialog);
        QDialog other;
        auto *otherEdit = new QLineEdit(QStringLiteral("xyz"), &other);
        int closes = 0;
        ActionMap keys(&dialog);
        keys.bind(QStringLiteral("acClose"), Qt::Key_Escape, [&] { ++closes; });
        // A null command still claims Down, so the key is taken without anything running.
        keys.bind(QStringLiteral("acDown"), Qt::Key_Down, nullptr);
        dialog.show();
        other.show();

        QTest::keyClick(edit, Qt::Key_Home);
        QCOMPARE(edit->cursorPosition(), 0); // not bound: the edit has it
        QTest::keyClick(edit, Qt::Key_Down); // bound to nothing: consumed quietly
        QCOMPARE(closes, 0);
        // The second dialog has no ActionMap, so Esc goes to the dialog's own handling and hides
        // it, while the count bound on the first dialog stays 0.
        QTest::keyClick(otherEdit, Qt::Key_Escape);
        QCOMPARE(closes, 0);
        QVERIFY(!other.isVisible()); // the other dialog's own Esc handling
        keys.setEnabled(false);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(closes, 0);
        keys.setEnabled(true);
        // trigger runs a binding without a key event. It returns true for the bound Esc and false
        // for F1, which nothing binds.
        QVERIFY(keys.trigger(Qt::Key_Escape));
        QCOMPARE(closes, 1);
        QVERIFY(!keys.trigger(Qt::Key_F1));
    }

    // The command may delete the window that owns the table.
    void commandMayDeleteTheWindow()
    {
        // The dialog has no parent and the map is its child, so deleting the dialog inside the Esc
        // command also destroys the map while it is handling that key. The QPointer must then read
        // null.
        auto *dialog = new QDialog;
        auto *edit = new QLineEdit(dialog);
        auto *keys = new ActionMap(dialog);
        QPointer<ActionMap> alive(keys);
        keys->bind(QStringLiteral("acClose"), Qt::Key_Escape, [dialog] { delete dialog; });
        dialog->show();
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(alive.isNull());
    }
    void returnAndKeypadEnterAreOneKey_data()
    {
        QTest::addColumn<QKeySequence>("bound");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("runs");
        // Return and keypad Enter must match each other in either direction, but the other
        // modifiers must still match. Plain Return does not run a Ctrl+Return binding, while Ctrl
        // plus keypad Enter does.
        QTest::newRow("Return bound, keypad Enter")
            << QKeySequence(Qt::Key_Return) << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
            << true;
        QTest::newRow("Enter bound, Return")
            << QKeySequence(Qt::Key_Enter) << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("Ctrl+Enter needs Ctrl")
            << QKeySequence(Qt::CTRL | Qt::Key_Return) << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("Ctrl+Enter on the keypad")
            << QKeySequence(Qt::CTRL | Qt::Key_Return) << int(Qt::Key_Enter)
            << int(Qt::ControlModifier | Qt::KeypadModifier) << true;
    }
    void returnAndKeypadEnterAreOneKey()
    {
        QFETCH(QKeySequence, bound);
        QFETCH(int, pressed);
        QFETCH(int, modifiers);
        QFETCH(bool, runs);
        QWidget window;
        auto *edit = new QLineEdit(&window);
        int count = 0;
        ActionMap keys(&window);
        keys.bind(QStringLiteral("acUpdate"), bound, [&] { ++count; });
        window.show();
        // The window must be active before focus is set and the key is sent.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key(pressed), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(count, runs ? 1 : 0);
    }

    // A working window inside the main window has its own table; the
    // innermost table that binds a key wins.
    void innerTableWinsInsideOneWindow()
    {
        QWidget frame;
        auto *frameEdit = new QLineEdit(&frame);
        auto *child = new QWidget(&frame);
        auto *childEdit = new QLineEdit(child);
        auto *layout = new QVBoxLayout(&frame);
        layout->addWidget(frameEdit);
        layout->addWidget(child);
        QStringList log;
        ActionMap frameKeys(&frame);
        frameKeys.bind(QStringLiteral("acExit"), Qt::Key_Escape, [&] { log << "frame Esc"; });
        frameKeys.bind(QStringLiteral("acHelp"), Qt::Key_F2, [&] { log << "frame F2"; });
        ActionMap childKeys(child);
        childKeys.bind(QStringLiteral("acExit"), Qt::Key_Escape, [&] { log << "child Esc"; });
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));

        // Esc from the child's edit runs only the child's binding. F2 is bound only on the frame,
        // so it passes up to the frame, and Esc from the frame's own edit runs the frame's
        // binding.
        childEdit->setFocus();
        QTest::keyClick(childEdit, Qt::Key_Escape);
        QTest::keyClick(childEdit, Qt::Key_F2); // not in the child's table
        frameEdit->setFocus();
        QTest::keyClick(frameEdit, Qt::Key_Escape);
        QCOMPARE(log, QStringList({"child Esc", "frame F2", "frame Esc"}));
        // A modal window opened by the child keeps its keys.
        QDialog dialog(child);
        auto *dialogEdit = new QLineEdit(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialogEdit->setFocus();
        QTest::keyClick(dialogEdit, Qt::Key_F2);
        QCOMPARE(log.size(), 3);
    }

    void actionsRunOnlyWhileEnabled()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        QAction save(QStringLiteral("Save"));
        int saved = 0;
        connect(&save, &QAction::triggered, [&] { ++saved; });
        ActionMap keys(&window);
        // Binding a QAction runs it through the action, so disabling the action stops the key from
        // doing anything. keyFor still reports F10, so the binding itself stays in the table.
        keys.bind(QStringLiteral("acSave"), Qt::Key_F10, &save);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F10);
        QCOMPARE(saved, 1);
        save.setEnabled(false);
        QTest::keyClick(edit, Qt::Key_F10);
        QCOMPARE(saved, 1);
        QCOMPARE(keys.keyFor(QStringLiteral("acSave")), QKeySequence(Qt::Key_F10));
    }

    void qtShortcutsDoNotTakeABoundKey()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        int ours = 0, theirs = 0;
        ActionMap keys(&window);
        keys.bind(QStringLiteral("acAdd"), Qt::Key_Insert, [&] { ++ours; });
        // A QShortcut on the same window for the same key must not fire, because the map takes
        // Insert first.
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Insert), &window);
        connect(shortcut, &QShortcut::activated, [&] { ++theirs; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Insert);
        QCOMPARE(ours, 1);
        QCOMPARE(theirs, 0);
    }

    void keyCaptions_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ins") << QKeySequence(Qt::Key_Insert) << "Ins";
        QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape) << "Esc";
        QTest::newRow("F10") << QKeySequence(Qt::Key_F10) << "F10";
        // The caption names Return as "Enter".
        QTest::newRow("Ctrl+Enter") << QKeySequence(Qt::CTRL | Qt::Key_Return) << "Ctrl+Enter";
    }
    void keyCaptions()
    {
        QFETCH(QKeySequence, key);
        QFETCH(QString, text);
        QCOMPARE(ActionMap::keyText(key), text);
    }
};

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_ActionMap)
#include "tst_ActionMap.moc"
