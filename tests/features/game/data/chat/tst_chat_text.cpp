/*
 * Checks the weighted length of chat text, where narrow characters count one half and others one.
 * The table pairs a text with its expected count, and the test compares the two row by row. A
 * sequence shown as one character, such as a flag or a joined emoji, is counted once however many
 * code points it has.
 */
#include "features/game/data/chat/chat_text.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestChatText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void characterCount_data();
    void characterCount();
};

void TestChatText::characterCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("count");

    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("tilde is narrow") << u"~"_s << 0.5;
    // DEL comes directly after the tilde, the last narrow ASCII character, so the two rows fix the
    // upper edge of that range.
    QTest::newRow("DEL is not narrow") << QString(QChar(0x7F)) << 1.0;
    QTest::newRow("tab and space are narrow") << u"\t "_s << 1.0;
    QTest::newRow("three ASCII letters") << u"abc"_s << 1.5;
    QTest::newRow("fullwidth letter") << u"Ａ"_s << 1.0;
    QTest::newRow("hiragana") << u"こんにちは"_s << 5.0;
    QTest::newRow("halfwidth katakana") << u"ｱｲｳ"_s << 1.5;
    QTest::newRow("halfwidth symbol") << u"￨"_s << 0.5;
    QTest::newRow("thirty Japanese characters") << QString(30, u'あ') << 30.0;
    QTest::newRow("sixty ASCII") << QString(60, u'a') << 30.0;
    QTest::newRow("sixty-one ASCII") << QString(61, u'a') << 30.5;
    // The combining mark adds nothing; the base letter decides the weight, so e stays at 0.5 and か
    // in the next row at 1.
    QTest::newRow("e with combining acute") << u"e\u0301"_s << 0.5;
    QTest::newRow("kana with combining mark") << u"か\u3099"_s << 1.0;
    QTest::newRow("flag") << u"🇯🇵"_s << 1.0;
    QTest::newRow("two flags") << u"🇯🇵🇫🇷"_s << 2.0;
    // Four people and three joiners are seven code points, yet they form one cluster and count 1.
    QTest::newRow("family emoji") << u"👨\u200D👩\u200D👧\u200D👦"_s << 1.0;
    QTest::newRow("skin tone") << u"👍🏽"_s << 1.0;
    QTest::newRow("emoji then letter") << u"😀a"_s << 1.5;
    // Half of a surrogate pair is not valid text on its own, but it must still be counted, as one.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 1.0;
    // The marker has 2 + 9 + 12 + 2 = 25 ASCII characters, hence 12.5.
    QTest::newRow("longest stamp marker") << u"[[ov-stamp:otsukaresama]]"_s << 12.5;
}

void TestChatText::characterCount()
{
    QFETCH(QString, text);
    QFETCH(double, count);
    // Sums of halves are exact in binary floating point, so the expected values carry no rounding
    // error.
    QCOMPARE(chatTextCharacterCount(text), count);
}

QTEST_APPLESS_MAIN(TestChatText)
#include "tst_chat_text.moc"
