/*
 * Fixes the clock at one instant, checks that now() and today() report it, then resets and checks
 * now() is within five seconds of system time.
 */
#include "platform/machine/Clock.h"

#include <QtTest>

class tst_Clock : public QObject
{
    Q_OBJECT
private slots:
    void fixedClockHoldsUntilReset()
    {
        const QDateTime at(QDate(2026, 3, 31), QTime(23, 59, 59));
        Clock::setFixed(at);
        QCOMPARE(Clock::now(), at);
        QCOMPARE(Clock::today(), QDate(2026, 3, 31));
        Clock::reset();
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }
};

QTEST_GUILESS_MAIN(tst_Clock)
#include "tst_Clock.moc"
