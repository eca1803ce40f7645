/*
 * Checks the number-to-words routines through QtTest data tables: ntw_NumToWords turns an amount
 * into rand-and-cent wording and ntw_GetWords turns a whole number into words. Each _data slot
 * declares named columns and rows, and QtTest runs the slot of the same name once per row, where
 * QFETCH reads the row and QCOMPARE demands the exact text, stray blanks included. A third slot
 * sweeps every cent value over several rand amounts and ties the cents wording to the text
 * VclText::floatToStr gives for the amount times 100.
 */
#include "reports/SysNumToWords.h"

#include "platform/machine/VclText.h"

#include <QtTest>

#include <limits>

class tst_SysNumToWords : public QObject
{
    Q_OBJECT

private slots:
    void amountInWords_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        // The documents' own layout, blanks included.
        QTest::newRow("0") << 0.0 << "ZERO RANDS ONLY ";
        QTest::newRow("0.5") << 0.5 << "ZERO RANDS AND FIFTY  CENTS ";
        QTest::newRow("0.1") << 0.1 << "ZERO RANDS AND  TEN  CENTS ";
        QTest::newRow("1") << 1.0 << "ONE RANDS ONLY ";
        // The teen words and TEN come with a blank in front, so 15 yields " FIFTEEN" and 0.10
        // yields "AND  TEN  CENTS" with doubled blanks; every CENTS is preceded by two blanks.
        QTest::newRow("15") << 15.0 << " FIFTEEN RANDS ONLY ";
        QTest::newRow("21.05") << 21.05 << "TWENTY ONE RANDS AND FIVE  CENTS ";
        QTest::newRow("115") << 115.0 << "ONE HUNDRED  FIFTEEN RANDS ONLY ";
        QTest::newRow("100,000") << 100000.0 << "ONE HUNDRED THOUSAND RANDS ONLY ";
        QTest::newRow("1,000,000") << 1000000.0 << "ONE MILLION RANDS ONLY ";
        QTest::newRow("1,000,001") << 1000001.0 << "ONE MILLION ONE RANDS ONLY ";
        QTest::newRow("1,234,567.89")
            << 1234567.89
            << "ONE MILLION TWO HUNDRED THIRTY FOUR THOUSAND FIVE HUNDRED SIXTY SEVEN RANDS AND "
               "EIGHTY NINE  CENTS ";
        // As a double, 0.29 × 100 is 28.999999999999996, so truncating would give 28 cents; the
        // row expects the amount rounded to 29.
        QTest::newRow("0.29 (28.999... cents)") << 0.29 << "ZERO RANDS AND TWENTY NINE  CENTS ";
        QTest::newRow("2,000,010") << 2000010.0 << "TWO MILLION  TEN RANDS ONLY ";
        // 2147483647 is the largest 32-bit signed integer; the next row, one above it, must not
        // wrap to a negative value.
        QTest::newRow("int32 max")
            << 2147483647.0
            << "TWO BILLION ONE HUNDRED FORTY SEVEN MILLION FOUR HUNDRED EIGHTY THREE THOUSAND SIX "
               "HUNDRED FORTY SEVEN RANDS ONLY ";

        // Beyond 32 bits the whole part still converts.
        QTest::newRow("int32 max + 1")
            << 2147483648.0
            << "TWO BILLION ONE HUNDRED FORTY SEVEN MILLION FOUR HUNDRED EIGHTY THREE THOUSAND SIX "
               "HUNDRED FORTY EIGHT RANDS ONLY ";
        QTest::newRow("trillions")
            << 999999999999999.0
            << "NINE HUNDRED NINETY NINE TRILLION NINE HUNDRED NINETY NINE BILLION NINE HUNDRED "
               "NINETY NINE MILLION NINE HUNDRED NINETY NINE THOUSAND NINE HUNDRED NINETY NINE "
               "RANDS ONLY ";
        // From 10^15 up the whole number gets no words at all, as wholeNumbers shows for
        // ntw_GetWords, and infinity and NaN give the same bare currency words.
        QTest::newRow("10^15: no words, no error") << 1e15 << "RANDS ONLY ";
        QTest::newRow("10^20") << 1e20 << "RANDS ONLY ";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "RANDS ONLY ";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "RANDS ONLY ";

        // More than two decimals: rounded to cents, halves to even.
        QTest::newRow("12.345 (stored above the half)")
            << 12.345 << " TWELVE RANDS AND THIRTY FIVE  CENTS ";
        // Rounding acts on the stored binary value: 1.005 is held just under 1.005, so it rounds
        // to 1.00 and no cents appear, while 12.345 is held just over and rounds up to 35 cents.
        QTest::newRow("1.005 (stored below the half)") << 1.005 << "ONE RANDS ONLY ";
        // 0.125 and 0.375 are exact in binary, so they are true halves: 12.5 cents rounds to the
        // even 12 and 37.5 to the even 38.
        QTest::newRow("0.125") << 0.125 << "ZERO RANDS AND  TWELVE  CENTS ";
        QTest::newRow("0.375") << 0.375 << "ZERO RANDS AND THIRTY EIGHT  CENTS ";
        // 9.999 rounds to 10.00, so the carry lands in the rands and the cents vanish.
        QTest::newRow("9.999") << 9.999 << " TEN RANDS ONLY ";
        QTest::newRow("0.004") << 0.004 << "ZERO RANDS ONLY ";

        // Negative amounts keep their sign and their rands.
        QTest::newRow("-5.25") << -5.25 << "MINUS FIVE RANDS AND TWENTY FIVE  CENTS ";
        QTest::newRow("-1000") << -1000.0 << "MINUS ONE THOUSAND RANDS ONLY ";
        // An amount below one rand still prints MINUS before ZERO RANDS.
        QTest::newRow("-0.5") << -0.5 << "MINUS ZERO RANDS AND FIFTY  CENTS ";
        // -0.001 rounds to zero cents and the sign goes with it, unlike -0.5 above.
        QTest::newRow("-0.001 rounds to nothing") << -0.001 << "ZERO RANDS ONLY ";
    }
    void amountInWords()
    {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(ntw_NumToWords(amount), words);
    }

    // Negative numbers and anything from 10^15 up, int64 max included, give an empty string rather
    // than an error.
    void wholeNumbers_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("words");
        QTest::newRow("0") << qint64(0) << "ZERO ";
        QTest::newRow("10") << qint64(10) << " TEN ";
        QTest::newRow("20") << qint64(20) << "TWENTY ";
        QTest::newRow("101") << qint64(101) << "ONE HUNDRED ONE ";
        QTest::newRow("1,010") << qint64(1010) << "ONE THOUSAND  TEN ";
        QTest::newRow("11,000") << qint64(11000) << " ELEVEN THOUSAND ";
        QTest::newRow("20,000") << qint64(20000) << "TWENTY THOUSAND ";
        QTest::newRow("1,000,000,000,000") << qint64(1000000000000LL) << "ONE TRILLION ";
        QTest::newRow("negative") << qint64(-1) << "";
        QTest::newRow("10^15") << qint64(1000000000000000LL) << "";
        QTest::newRow("int64 max") << std::numeric_limits<qint64>::max() << "";
    }
    void wholeNumbers()
    {
        QFETCH(qint64, number);
        QFETCH(QString, words);
        QCOMPARE(ntw_GetWords(number), words);
    }

    // The cents are the last two digits of the amount times 100, written in
    // its shortest form, for every two-decimal amount.
    void centsAreTheLastTwoDigitsOfTheAmountTimesHundred()
    {
        // The rand values reach 123456789, so the product amount × 100 is checked at several
        // magnitudes; 5 × 100 = 500 amounts in all.
        for (const double rands : {0.0, 7.0, 19.0, 4096.0, 123456789.0}) {
            for (int c = 0; c < 100; ++c) {
                const double amount = rands + c / 100.0;
                // For 19.50 the product prints as "1950", right(2) gives "50" and the expected
                // suffix is "RANDS AND FIFTY  CENTS "; for 0.05 it prints "5" and right(2) is just
                // "5".
                const QString text = VclText::floatToStr(amount * 100);
                const QString centsText = text.right(2);
                const QString centWords = ntw_GetWords(centsText.toLongLong());
                const QString words = ntw_NumToWords(amount);
                // Zero cents switch the ending to ONLY; only the suffix is compared, so the rand
                // words of each amount are not checked here.
                const QString expected =
                    centWords.trimmed() == QLatin1String("ZERO")
                        ? QStringLiteral("RANDS ONLY ")
                        : QStringLiteral("RANDS AND ") + centWords + QStringLiteral(" CENTS ");
                // A failure message shows the amount with two decimals.
                QVERIFY2(words.endsWith(expected), qPrintable(QString::number(amount, 'f', 2)));
            }
        }
    }
};

// QTEST_GUILESS_MAIN builds main() on a QCoreApplication, enough since nothing here opens a
// window.
QTEST_GUILESS_MAIN(tst_SysNumToWords)
#include "tst_SysNumToWords.moc"
