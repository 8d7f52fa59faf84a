/*
 * Checks that an amount is written with a comma between groups of three digits, a leading minus
 * sign when negative, and " S" for silver or " G" for gold; each row of format_data gives both
 * formatters the same amount in format.
 */
#include "core/text/money_text.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

class TestMoneyText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void format_data();
    void format();
};

void TestMoneyText::format_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("silver");
    QTest::addColumn<QString>("gold");

    QTest::newRow("zero") << qint64(0) << u"0 S"_s << u"0 G"_s;
    QTest::newRow("three digits") << qint64(999) << u"999 S"_s << u"999 G"_s;
    QTest::newRow("four digits") << qint64(1500) << u"1,500 S"_s << u"1,500 G"_s;
    QTest::newRow("seven digits") << qint64(1234567) << u"1,234,567 S"_s << u"1,234,567 G"_s;
    QTest::newRow("million") << qint64(1000000) << u"1,000,000 S"_s << u"1,000,000 G"_s;
    QTest::newRow("negative") << qint64(-1500) << u"-1,500 S"_s << u"-1,500 G"_s;
    // The sign must not count as a digit: "-100" has four characters but only one group, so
    // "-,100" would be wrong.
    QTest::newRow("negative three digits") << qint64(-100) << u"-100 S"_s << u"-100 G"_s;
    QTest::newRow("int64 max") << std::numeric_limits<qint64>::max() << u"9,223,372,036,854,775,807 S"_s
                               << u"9,223,372,036,854,775,807 G"_s;
    // The lowest int64 has no positive counterpart, so negating it to write its digits would
    // overflow.
    QTest::newRow("int64 min") << std::numeric_limits<qint64>::min() << u"-9,223,372,036,854,775,808 S"_s
                               << u"-9,223,372,036,854,775,808 G"_s;
}

void TestMoneyText::format()
{
    QFETCH(qint64, amount);
    QFETCH(QString, silver);
    QFETCH(QString, gold);
    QCOMPARE(formatSilver(amount), silver);
    QCOMPARE(formatPremiumGold(amount), gold);
}

QTEST_APPLESS_MAIN(TestMoneyText)
#include "tst_money_text.moc"
