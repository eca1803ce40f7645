/*
 * Checks the text conversions of VclText against fixed expectations: trimming, float and
 * fixed-point formatting, pattern formatting, integer parsing with and without a default,
 * half-to-even rounding and short dates. Data-driven slots pair a _data function of rows with a
 * body that fetches each row and compares. Several slots change the process-wide
 * FormatSettings::program() separators, so init restores the default settings before every slot.
 * Most expected strings assume those defaults: a point for decimals and a blank between thousands.
 */
#include "platform/machine/VclText.h"

#include <QtTest>

class tst_VclText : public QObject
{
    Q_OBJECT
private slots:
    void init() { FormatSettings::program() = FormatSettings(); }

    void trimRemovesControlCharactersButNotNoBreakSpace()
    {
        // Tab, CR, LF, blank and the 0x01 control are all stripped from both ends, while the inner
        // blank stays.
        QCOMPARE(VclText::trim(QStringLiteral("\t\r\n x y \x01")), QStringLiteral("x y"));
        // The no-break space (U+00A0) lies above the control range and must survive trim
        // unchanged.
        const QString nbsp = QString(QChar(0xA0)) + QStringLiteral("x");
        QCOMPARE(VclText::trim(nbsp), nbsp);
        QCOMPARE(VclText::trimLeft(QStringLiteral("  a  ")), QStringLiteral("a  "));
        QCOMPARE(VclText::trimRight(QStringLiteral("  a  ")), QStringLiteral("  a"));
    }

    void floatToStr_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // 0.1 * 100 is slightly above 10 in binary; at 15 significant digits the noise rounds
        // away, and no trailing point or zeros are written.
        QTest::newRow("binary noise dropped") << 0.1 * 100 << "10";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // Output stops at 15 significant digits, so one third gives fifteen 3s.
        QTest::newRow("fifteen digits") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("negative") << -12.5 << "-12.5";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("smallest fixed") << 0.00001 << "0.00001";
        // Below 1E-5 the form switches to exponent, with no padding in the exponent; 0.00001
        // itself still prints in fixed form.
        QTest::newRow("below 1E-5") << 0.000001 << "1E-6";
        QTest::newRow("fifteen integer digits") << 123456789012345.0 << "123456789012345";
        // A 16-digit integer cannot be shown in 15 digits, so it goes to exponent form rounded at
        // the fifteenth digit: the trailing ...3456 becomes ...346.
        QTest::newRow("sixteen integer digits") << 1234567890123456.0 << "1.23456789012346E15";
        // 2.675 is held as slightly less than 2.675, but at 15 digits it prints back as typed.
        QTest::newRow("rounds up") << 2.675 << "2.675";
        QTest::newRow("tax rate") << 15.0 << "15";
    }
    void floatToStr()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(VclText::floatToStr(value), text);
    }

    // Statement text reads the same on a till whose decimal separator is a comma.
    void floatToSqlText_data() { floatToStr_data(); }
    // Reuses every floatToStr row: the SQL text keeps the point even under a comma separator,
    // while floatToStr swaps only the point for the comma and adds no dot thousands separator.
    void floatToSqlText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        FormatSettings::program().decimalSeparator = QLatin1Char(',');
        FormatSettings::program().thousandSeparator = QLatin1Char('.');
        QCOMPARE(VclText::floatToSqlText(value), text);
        QCOMPARE(VclText::floatToStr(value),
                 QString(text).replace(QLatin1Char('.'), QLatin1Char(',')));
    }

    // Each row gives one value in three forms: formatFixed at 2 decimals, formatNumber with
    // thousands grouping, and formatFixedWidth padded on the left to 9 characters.
    void fixedFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("f2");
        QTest::addColumn<QString>("n2");
        QTest::addColumn<QString>("w9");
        // 0.125 is exact in binary, so this row tests the tie rule alone: half rounds away from
        // zero to 0.13.
        QTest::newRow("half away from zero") << 0.125 << "0.13"
                                             << "0.13"
                                             << "     0.13";
        // 1.005 is held just below 1.005 in binary, yet it prints 1.01, so rounding goes by the
        // decimal text of the value, not by its binary form.
        QTest::newRow("decimal text decides") << 1.005 << "1.01"
                                              << "1.01"
                                              << "     1.01";
        // At ten characters the text is wider than 9, and it comes back whole rather than cut.
        QTest::newRow("thousands") << 1234567.5 << "1234567.50"
                                   << "1 234 567.50"
                                   << "1234567.50";
        QTest::newRow("negative") << -1234.5 << "-1234.50"
                                  << "-1 234.50"
                                  << " -1234.50";
        // A negative value that rounds to zero loses its minus sign in all three forms.
        QTest::newRow("negative rounds to zero") << -0.001 << "0.00"
                                                 << "0.00"
                                                 << "     0.00";
        // Rounding 9.999 carries into a new integer digit: 10.00, padded to 9 with four blanks.
        QTest::newRow("carry") << 9.999 << "10.00"
                               << "10.00"
                               << "    10.00";
        QTest::newRow("price") << 12.5 << "12.50"
                               << "12.50"
                               << "    12.50";
    }
    void fixedFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, f2);
        QFETCH(QString, n2);
        QFETCH(QString, w9);
        QCOMPARE(VclText::formatFixed(value, 2), f2);
        QCOMPARE(VclText::formatNumber(value, 2), n2);
        QCOMPARE(VclText::formatFixedWidth(value, 9, 2), w9);
    }

    void separatorsComeFromTheProgramSettings()
    {
        FormatSettings::program().decimalSeparator = QLatin1Char(',');
        FormatSettings::program().thousandSeparator = QLatin1Char('.');
        // With '.' for thousands and ',' for decimals, 1234.5 at two decimals reads 1.234,50.
        QCOMPARE(VclText::formatNumber(1234.5, 2), QStringLiteral("1.234,50"));
        QCOMPARE(VclText::floatToStr(2.5), QStringLiteral("2,5"));
        QCOMPARE(VclText::strToFloat(QStringLiteral("2,5")), 2.5);
        // strToFloat accepts only the current decimal separator; the point throws ConvertError
        // instead of giving a value.
        QVERIFY_THROWS_EXCEPTION(ConvertError, VclText::strToFloat(QStringLiteral("2.5")));
    }

    // A ';' splits the positive and negative sections of a pattern, and a leading ',' turns on
    // thousands grouping with the program's separator.
    void formatFloat_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("positive") << ",0.00;-,0.00" << 1234.5 << "1 234.50";
        QTest::newRow("negative section") << ",0.00;-,0.00" << -1234.567 << "-1 234.57";
        QTest::newRow("small") << ",0.00;-,0.00" << 0.5 << "0.50";
        QTest::newRow("no thousands") << "0.00" << 1234.5 << "1234.50";
        // With a single section the minus sign goes in front of the formatted magnitude; 2.25 is
        // exact, and it rounds half away from zero to 2.3.
        QTest::newRow("one section negative") << "0.0" << -2.25 << "-2.3";
    }
    void formatFloat()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(VclText::formatFloat(pattern, value), text);
    }

    void strToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "42" << true << 42;
        // Leading blanks are skipped, but a trailing blank makes the whole text invalid.
        QTest::newRow("leading blanks") << "  7" << true << 7;
        QTest::newRow("sign") << "-15" << true << -15;
        // A '$' prefix reads the rest as hexadecimal, so 1F gives 31.
        QTest::newRow("hex") << "$1F" << true << 31;
        QTest::newRow("trailing blank") << "7 " << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("letters") << "12a" << false << 0;
        // One past the int maximum is refused, while the int minimum itself parses.
        QTest::newRow("too large") << "2147483648" << false << 0;
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    }
    void strToInt()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        if (valid)
            QCOMPARE(VclText::strToInt(text), value);
        else
            QVERIFY_THROWS_EXCEPTION(ConvertError, VclText::strToInt(text));
        // strToIntDef gives the default in exactly the cases where strToInt throws, and the parsed
        // value otherwise.
        QCOMPARE(VclText::strToIntDef(text, -99), valid ? value : -99);
    }

    void roundIsHalfToEven()
    {
        // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, while 2.6 is
        // off the tie and rounds to the nearest integer.
        QCOMPARE(VclText::roundHalfEven(2.5), qint64(2));
        QCOMPARE(VclText::roundHalfEven(3.5), qint64(4));
        QCOMPARE(VclText::roundHalfEven(-2.5), qint64(-2));
        QCOMPARE(VclText::roundHalfEven(2.6), qint64(3));
    }

    void datesUseTheShortDateForm()
    {
        // The default short date form is year/month/day, with slashes and a two-digit month and
        // day.
        QCOMPARE(VclText::dateToStr(QDate(2024, 3, 7)), QStringLiteral("2024/03/07"));
        QCOMPARE(VclText::strToDate(QStringLiteral("2024/03/07")), QDate(2024, 3, 7));
        // Text in any other form gives an invalid QDate instead of throwing.
        QVERIFY(!VclText::strToDate(QStringLiteral("07-03-2024")).isValid());
    }
};

QTEST_GUILESS_MAIN(tst_VclText)
#include "tst_VclText.moc"
