/*
 * Checks text counted and cut by code points instead of UTF-16 units, and text wrapped in
 * direction isolates so that it cannot reorder what stands around it. codePoints runs the count
 * and the cut on the same row. isolatedText compares the wrapped form exactly, then strips the
 * isolates to see that nothing else changed.
 */
#include "core/text/unicode_text.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestUnicodeText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void codePoints_data();
    void codePoints();
    void isolatedText_data();
    void isolatedText();
};

void TestUnicodeText::codePoints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qsizetype>("take");
    QTest::addColumn<QString>("left");

    const QString clef = QString::fromUcs4(U"\U0001D11E");
    const QString loneHigh = QString(QChar(0xD800));
    QTest::newRow("empty") << QString() << qsizetype(0) << qsizetype(3) << QString();
    QTest::newRow("katakana") << u"アイウエオ"_s << qsizetype(5) << qsizetype(3) << u"アイウ"_s;
    QTest::newRow("shorter than count") << u"ab"_s << qsizetype(2) << qsizetype(8) << u"ab"_s;
    QTest::newRow("zero taken") << u"ab"_s << qsizetype(2) << qsizetype(0) << QString();
    // The clef takes two UTF-16 units, so this text has four units but three code points; taking
    // two code points keeps three units.
    QTest::newRow("pair counts once") << (u"a"_s + clef + u"b"_s) << qsizetype(3) << qsizetype(2) << (u"a"_s + clef);
    QTest::newRow("pair never split") << (clef + clef) << qsizetype(2) << qsizetype(1) << clef;
    // Half a pair without its partner must neither swallow the "x" after it nor be dropped.
    QTest::newRow("lone surrogate counts once")
        << (loneHigh + u"x"_s) << qsizetype(2) << qsizetype(1) << loneHigh;
}

void TestUnicodeText::codePoints()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, count);
    QFETCH(qsizetype, take);
    QFETCH(QString, left);

    QCOMPARE(codePointCount(text), count);
    QCOMPARE(leftCodePoints(text, take), left);
}

void TestUnicodeText::isolatedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    const QString rlo = u"スライム\u202Eabc"_s;
    const QString rloShown = u"\u2068スライム\u202Eabc\u2069"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("nothing to reorder stays as it is") << u"ミナabc 12!"_s << u"ミナabc 12!"_s;
    QTest::newRow("right-to-left override") << rlo << rloShown;
    QTest::newRow("hebrew letters") << u"שלום"_s << u"\u2068שלום\u2069"_s;
    QTest::newRow("arabic digits") << u"\u0661\u0662"_s << u"\u2068\u0661\u0662\u2069"_s;
    QTest::newRow("right-to-left mark") << u"a\u200Fb"_s << u"\u2068a\u200Fb\u2069"_s;
    // Left in, U+2069 would end the wrapper's own isolate early and let the override after it act
    // outside.
    QTest::newRow("a close it did not open is dropped") << u"a\u2069\u202Eb"_s << u"\u2068a\u202Eb\u2069"_s;
    // Two isolates are left open inside, so two closes belong to them and the third ends the
    // wrapper.
    QTest::newRow("isolates it opens are closed") << u"\u2067a\u2066b"_s << u"\u2068\u2067a\u2066b\u2069\u2069\u2069"_s;
    QTest::newRow("a right-to-left letter beyond the BMP")
        << QString::fromUcs4(U"\U0001E900") << (u"\u2068"_s + QString::fromUcs4(U"\U0001E900") + u"\u2069"_s);
}

void TestUnicodeText::isolatedText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    QCOMPARE(isolated(text), shown);
    // Both sides are stripped because a row's text may hold isolate characters of its own, as the
    // two rows with U+2069 and U+2067 do.
    QCOMPARE(withoutIsolates(isolated(text)), withoutIsolates(text));
}

QTEST_APPLESS_MAIN(TestUnicodeText)
#include "tst_unicode_text.moc"
