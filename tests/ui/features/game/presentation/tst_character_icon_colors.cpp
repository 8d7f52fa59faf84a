/*
 * Checks how texts become icon colours, with one table of texts per test. One lookup accepts just
 * the colours of a fixed list; the other reads hexadecimal digits and reports whether it could.
 * Both fall back to the same opaque colour, the first in the list.
 */
#include "features/game/presentation/character_icon_colors.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestCharacterIconColors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backgroundColor_data();
    void backgroundColor();
    void colorFromHex_data();
    void colorFromHex();
};

void TestCharacterIconColors::backgroundColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("first listed") << u"#263238"_s << QRgb(0xFF263238);
    QTest::newRow("last listed") << u"#FFE082"_s << QRgb(0xFFFFE082);
    QTest::newRow("listed with letters") << u"#AD1457"_s << QRgb(0xFFAD1457);
    // The lookup minds upper and lower case, so a listed colour in small letters falls back too.
    QTest::newRow("lower case") << u"#ad1457"_s << QRgb(0xFF263238);
    QTest::newRow("readable but not listed") << u"#123456"_s << QRgb(0xFF263238);
    QTest::newRow("unreadable") << u"#12G456"_s << QRgb(0xFF263238);
    QTest::newRow("empty") << QString() << QRgb(0xFF263238);
}

void TestCharacterIconColors::backgroundColor()
{
    QFETCH(QString, text);
    QFETCH(QRgb, expected);
    QCOMPARE(characterIconBackgroundColor(text).rgba(), expected);
    QCOMPARE(characterIconBackgroundColors().size(), 14);
}

void TestCharacterIconColors::colorFromHex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QRgb>("expected"); // also what characterIconColor answers
    QTest::newRow("six digits") << u"#1565C0"_s << true << QRgb(0xFF1565C0);
    QTest::newRow("lower case") << u"#1565c0"_s << true << QRgb(0xFF1565C0);
    QTest::newRow("without hash") << u"1565C0"_s << true << QRgb(0xFF1565C0);
    // Fewer digits give a colour that is not opaque: "FF" lands lower.
    QTest::newRow("four digits") << u"#ABCD"_s << true << QRgb(0x00FFABCD);
    // Longer texts keep their low 32 bits.
    QTest::newRow("fourteen digits") << u"#00000012345678"_s << true << QRgb(0x12345678);
    // Fourteen digits and the "FF" make sixteen, as many as 64 bits hold; one digit more and the
    // text is unreadable.
    QTest::newRow("fifteen digits") << u"#123456789ABCDEF"_s << false << QRgb(0xFF263238);
    QTest::newRow("not hexadecimal") << u"#12G456"_s << false << QRgb(0xFF263238);
    // Number parsers often take a sign or leading spaces; here both make the text unreadable.
    QTest::newRow("sign") << u"#-12345"_s << false << QRgb(0xFF263238);
    QTest::newRow("spaces") << u"# 12345"_s << false << QRgb(0xFF263238);
}

void TestCharacterIconColors::colorFromHex()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QRgb, expected);
    // The namespace is needed because the plain name would find this test's own slot.
    const std::optional<QColor> color = ov::colorFromHex(text);
    QCOMPARE(color.has_value(), readable);
    // An unreadable text has no colour to compare; its expected value is just the fallback checked
    // below.
    if (color)
        QCOMPARE(color->rgba(), expected);
    QCOMPARE(characterIconColor(text).rgba(), expected);
}

QTEST_MAIN(TestCharacterIconColors)
#include "tst_character_icon_colors.moc"
