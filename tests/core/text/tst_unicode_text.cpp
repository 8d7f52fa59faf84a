#include "core/text/unicode_text.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestUnicodeText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void codePoints_data();
    void codePoints();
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
    QTest::newRow("pair counts once") << (u"a"_s + clef + u"b"_s) << qsizetype(3) << qsizetype(2) << (u"a"_s + clef);
    QTest::newRow("pair never split") << (clef + clef) << qsizetype(2) << qsizetype(1) << clef;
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

QTEST_APPLESS_MAIN(TestUnicodeText)
#include "tst_unicode_text.moc"
