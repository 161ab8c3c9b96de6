// The texts the window derives: the clock, and the stored texts with their cipher.

#include "ClockText.h"
#include "QuietExit.h"
#include "StoredTexts.h"
#include "TextCipher.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

// Compares clock, stored-text and cipher results with fixed values, without a window and without
// state shared between tests. The stored texts are checked from two sides: through StoredTexts, as
// a caller reads them, and as the raw resource bytes, which must hide their words until
// textcipher::decipher is applied. The cipher and the line parser are then tried on input of their
// own, apart from the resource.
class TextsTest : public QObject {
    Q_OBJECT

private slots:
    void clockText_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // Only the minutes are padded to two digits: 13:05:09 becomes 1:05:9PM.
        QTest::newRow("afternoon") << QTime(13, 5, 9) << "en_US"
                                   << "1:05:9PM";
        // Hours 0 and 12 both read as 12, so only AM or PM tells midnight from noon.
        QTest::newRow("midnight") << QTime(0, 0, 0) << "en_US"
                                  << "12:00:0AM";
        QTest::newRow("noon") << QTime(12, 0, 0) << "en_US"
                              << "12:00:0PM";
        QTest::newRow("morning") << QTime(9, 7, 5) << "en_US"
                                 << "9:07:5AM";
        QTest::newRow("before midnight") << QTime(23, 59, 59) << "en_US"
                                         << "11:59:59PM";
        QTest::newRow("two-digit seconds") << QTime(10, 30, 45) << "en_US"
                                           << "10:30:45AM";
        QTest::newRow("British afternoon") << QTime(13, 5, 9) << "en_GB"
                                           << "1:05:9pm";
        QTest::newRow("Korean morning") << QTime(1, 2, 3) << "ko_KR"
                                        << "1:02:3오전";
        QTest::newRow("Korean evening") << QTime(21, 40, 0) << "ko_KR"
                                        << "9:40:0오후";
        // A default QTime is invalid, not midnight, and must give an empty text.
        QTest::newRow("invalid") << QTime() << "en_US"
                                 << "";
    }
    void clockText()
    {
        QFETCH(QTime, time);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // The leading :: reaches the free function; the bare name would find this test slot.
        QCOMPARE(::clockText(time, QLocale(locale)), text);
    }

    void storedTextsAreThoseTheProgramShows()
    {
        const QStringList texts = StoredTexts::all();
        QVERIFY(texts.size() >= 5);
        QCOMPARE(StoredTexts::text(1), QStringLiteral("https://www.lurivex.example/"));
        QCOMPARE(StoredTexts::text(2), QStringLiteral("Could not end the process. Exit code: "));
        QCOMPARE(StoredTexts::text(3),
                 QStringLiteral("Could not read the list of running processes."));
        // Relative to the program: the build's place for the help document.
        QCOMPARE(StoredTexts::text(4), QStringLiteral(ZEMBROT_HELP_DOCUMENT_PLACE));
        // One step outside either end of the list gives an empty text.
        QCOMPARE(StoredTexts::text(-1), QString());
        QCOMPARE(StoredTexts::text(static_cast<int>(texts.size())), QString());
    }

    void storedTextsAreNotInPlainSight()
    {
        QFile file(QStringLiteral(":/zembrot/texts/stored-texts.bin"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        QVERIFY(!stored.contains("lurivex"));
        QVERIFY(!stored.contains("process"));
        // Without this, an empty or unrelated resource would pass the two checks above.
        QVERIFY(textcipher::decipher(stored).contains("lurivex"));
    }

    void cipherRoundTripsAnyBytes()
    {
        auto *random = QRandomGenerator::global();
        for (int length : {0, 1, 2, 15, 16, 17, 255, 4096}) {
            QByteArray plain(length, Qt::Uninitialized);
            for (char &c : plain)
                c = static_cast<char>(random->bounded(256));
            const QByteArray enciphered = textcipher::encipher(plain);
            QCOMPARE(enciphered.size(), plain.size());
            QCOMPARE(textcipher::decipher(enciphered), plain);
        }
    }

    void parseSplitsLinesAndToleratesAnyBytes()
    {
        QCOMPARE(StoredTexts::parse("a\nb\n"), (QStringList{"a", "b"}));
        // The empty line counts: texts are found by position, so dropping it would move c from 2
        // to 1.
        QCOMPARE(StoredTexts::parse("a\n\nc"), (QStringList{"a", "", "c"}));
        QCOMPARE(StoredTexts::parse(""), QStringList{});
        QCOMPARE(StoredTexts::parse(QByteArrayView("\xff\xfe\n", 3)).size(), 1);
    }
};

ZEMBROT_QTEST_MAIN(TextsTest)
#include "test_texts.moc"
