/*
 * Checks that windows1252::encode turns a QString into Windows-1252 bytes, with one '?' for each
 * UTF-16 unit that has no byte, and cross-checks it against Qt's own decoder for the same code
 * page.
 */
#include "platform/spool/Windows1252.h"

#include <QStringDecoder>
#include <QtTest>

class tst_Windows1252 : public QObject
{
    Q_OBJECT
private slots:
    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("ascii") << QStringLiteral("Stock Code: A100")
                               << QByteArray("Stock Code: A100");
        // Latin-1 characters, the no-break space among them, map to their own code values as
        // bytes.
        QTest::newRow("latin-1") << QStringLiteral("Caf\u00E9 \u00FF\u00A0")
                                 << QByteArray("Caf\xE9 \xFF\xA0");
        // The euro sign is one of the characters the code page places in the 0x80 to 0x9F range.
        QTest::newRow("euro") << QStringLiteral("\u20AC5")
                              << QByteArray("\x80"
                                            "5");
        QTest::newRow("quotes and dashes")
            << QStringLiteral("\u2018a\u2019 \u201Cb\u201D \u2013\u2014\u2026")
            << QByteArray("\x91"
                          "a\x92 \x93"
                          "b\x94 \x96\x97\x85");
        QTest::newRow("caron letters") << QStringLiteral("\u0160\u017D\u0161\u017E\u0178")
                                       << QByteArray("\x8A\x8E\x9A\x9E\x9F");
        QTest::newRow("lacking") << QStringLiteral("A\u0100B\u4E2D") << QByteArray("A?B?");
        // U+0080 gets no byte because 0x80 holds the euro sign, while U+0081 and U+009D pass
        // through as the bytes the code page leaves unassigned.
        QTest::newRow("C1 without a glyph")
            << QStringLiteral("\u0080\u0081\u009D") << QByteArray("?\x81\x9D");
        // A character outside the BMP is a surrogate pair of two UTF-16 units, so it becomes two
        // question marks.
        QTest::newRow("pair: one '?' per unit")
            << QStringLiteral("x\U0001F600y") << QByteArray("x??y");
        // The explicit length of 9 keeps the embedded NUL in both the string and the bytes, and
        // every control byte passes through unchanged.
        QTest::newRow("controls unchanged")
            << QString::fromLatin1("\x00\x1B\x40\x1D\x6B\x02\x7F\r\n", 9)
            << QByteArray("\x00\x1B\x40\x1D\x6B\x02\x7F\r\n", 9);
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void encode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(windows1252::encode(text), bytes);
    }

    // Every byte of the code page comes back from the character Qt's own
    // decoder reads it as: the table has no slip.
    void agreesWithQtDecoder()
    {
        QStringDecoder decoder("windows-1252");
        if (!decoder.isValid())
            QSKIP("this Qt has no Windows-1252 decoder");
        for (int b = 0; b < 256; ++b) {
            const QByteArray byte(1, char(b));
            const QString ch = decoder.decode(byte);
            QCOMPARE(ch.size(), 1);
            // Bytes the decoder cannot map come back as the replacement character, so they have
            // nothing to compare against.
            if (ch.at(0) == QChar::ReplacementCharacter)
                continue;
            QCOMPARE(windows1252::encode(ch), byte);
        }
    }
};

QTEST_GUILESS_MAIN(tst_Windows1252)
#include "tst_Windows1252.moc"
