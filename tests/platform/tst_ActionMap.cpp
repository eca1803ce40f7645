#include "platform/widgets/ActionMap.h"

#include <QDialog>
#include <QLineEdit>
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
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("action");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << "acClose";
        QTest::newRow("Home in an edit") << int(Qt::Key_Home) << 0 << "acFirst";
        QTest::newRow("End in an edit") << int(Qt::Key_End) << 0 << "acLast";
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(Qt::ControlModifier) << "acPrint";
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
        for (const auto &[name, seq] : {std::pair{"acClose", QKeySequence(Qt::Key_Escape)},
                                        std::pair{"acFirst", QKeySequence(Qt::Key_Home)},
                                        std::pair{"acLast", QKeySequence(Qt::Key_End)},
                                        std::pair{"acPrint", QKeySequence(Qt::CTRL | Qt::Key_P)},
                                        std::pair{"acNext", QKeySequence(Qt::Key_PageDown)}})
            keys.bind(QLatin1String(name), seq,
                      [&ran, name = QString::fromLatin1(name)] { ran.append(name); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QWidget *target = action == QLatin1String("acNext") ? static_cast<QWidget *>(grid) : edit;
        target->setFocus();
        edit->setCursorPosition(4);
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(ran, QStringList{action});
        QVERIFY(dialog.isVisible()); // Esc did not reject the dialog
        QCOMPARE(edit->cursorPosition(), 4);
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
        keys.bind(QStringLiteral("acDown"), Qt::Key_Down, nullptr);
        dialog.show();
        other.show();

        QTest::keyClick(edit, Qt::Key_Home);
        QCOMPARE(edit->cursorPosition(), 0); // not bound: the edit has it
        QTest::keyClick(edit, Qt::Key_Down); // bound to nothing: consumed quietly
        QCOMPARE(closes, 0);
        QTest::keyClick(otherEdit, Qt::Key_Escape);
        QCOMPARE(closes, 0);
        QVERIFY(!other.isVisible()); // the other dialog's own Esc handling
        keys.setEnabled(false);
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(closes, 0);
        keys.setEnabled(true);
        QVERIFY(keys.trigger(Qt::Key_Escape));
        QCOMPARE(closes, 1);
        QVERIFY(!keys.trigger(Qt::Key_F1));
    }

    // The command may delete the window that owns the table.
    void commandMayDeleteTheWindow()
    {
        auto *dialog = new QDialog;
        auto *edit = new QLineEdit(dialog);
        auto *keys = new ActionMap(dialog);
        QPointer<ActionMap> alive(keys);
        keys->bind(QStringLiteral("acClose"), Qt::Key_Escape, [dialog] { delete dialog; });
        dialog->show();
        QTest::keyClick(edit, Qt::Key_Escape);
        QVERIFY(alive.isNull());
    }
};

QTEST_MAIN(tst_ActionMap)
#include "tst_ActionMap.moc"
