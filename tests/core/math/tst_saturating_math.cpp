/*
 * Checks that signed 64-bit addition and subtraction stop at the type's limits instead of
 * wrapping. Each data row holds two operands with the expected sum and difference, and one body
 * runs both functions on each row, so a new edge case needs only a row.
 */
#include "core/math/saturating_math.h"

#include <QTest>

#include <limits>

using namespace ov;

Q_DECLARE_METATYPE(std::int64_t)

class TestSaturatingMath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addAndSubtract_data();
    void addAndSubtract();
};

void TestSaturatingMath::addAndSubtract_data()
{
    QTest::addColumn<std::int64_t>("a");
    QTest::addColumn<std::int64_t>("b");
    QTest::addColumn<std::int64_t>("sum");
    QTest::addColumn<std::int64_t>("difference");

    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    QTest::newRow("plain") << std::int64_t(7) << std::int64_t(-3) << std::int64_t(4) << std::int64_t(10);
    QTest::newRow("at max") << max << std::int64_t(1) << max << max - 1;
    QTest::newRow("at min") << min << std::int64_t(1) << min + 1 << min;
    QTest::newRow("min minus min") << min << min << min << std::int64_t(0);
    // 0 - min would be 2^63, one more than max, so the difference is clamped. Negating b and
    // adding it would already overflow here.
    QTest::newRow("zero minus min") << std::int64_t(0) << min << min << max;
    QTest::newRow("max plus max") << max << max << max << std::int64_t(0);
}

void TestSaturatingMath::addAndSubtract()
{
    QFETCH(std::int64_t, a);
    QFETCH(std::int64_t, b);
    QFETCH(std::int64_t, sum);
    QFETCH(std::int64_t, difference);

    QCOMPARE(saturatingAdd(a, b), sum);
    QCOMPARE(saturatingSubtract(a, b), difference);
}

QTEST_APPLESS_MAIN(TestSaturatingMath)
#include "tst_saturating_math.moc"
