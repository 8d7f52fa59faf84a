/*
 * Checks which texts readTradeWholeNumber turns into a 64-bit whole number and which it refuses
 * with an empty optional. One function fills a table of texts and expected results, and Qt Test
 * runs the check once for each row, so a new case needs only a new row.
 */
#include "features/home/presentation/items/trade_number.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

using MaybeNumber = std::optional<std::int64_t>;

// The trade form's number reader: what reads, and what never does.
class TestTradeNumber : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_data();
    void reads();
};

void TestTradeNumber::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<MaybeNumber>("expected");
    QTest::newRow("blanks around") << u" 12 "_s << MaybeNumber(12);
    QTest::newRow("ideographic blanks around") << u"\u30007\u3000"_s << MaybeNumber(7);
    QTest::newRow("plus") << u"+5"_s << MaybeNumber(5);
    QTest::newRow("minus") << u"-3"_s << MaybeNumber(-3);
    // Guessing the base from the prefix, as C does, would read this as octal 8.
    QTest::newRow("leading zero is decimal") << u"010"_s << MaybeNumber(10);
    QTest::newRow("zero") << u"0"_s << MaybeNumber(0);
    QTest::newRow("hex lower x") << u"0x1F"_s << MaybeNumber(31);
    QTest::newRow("hex upper X") << u"0X1f"_s << MaybeNumber(31);
    QTest::newRow("negative hex") << u"-0x10"_s << MaybeNumber(-16);
    QTest::newRow("largest") << u"9223372036854775807"_s << MaybeNumber(std::numeric_limits<std::int64_t>::max());
    // The magnitude is one more than the largest int64, so reading the digits as a positive int64
    // and then negating would overflow.
    QTest::newRow("smallest") << u"-9223372036854775808"_s << MaybeNumber(std::numeric_limits<std::int64_t>::min());
    QTest::newRow("largest hex") << u"0x7fffffffffffffff"_s << MaybeNumber(std::numeric_limits<std::int64_t>::max());

    // From here on the expected value is an empty optional, which never compares equal to
    // MaybeNumber(0).
    QTest::newRow("empty") << QString() << MaybeNumber();
    QTest::newRow("blank") << u"  "_s << MaybeNumber();
    QTest::newRow("fraction") << u"1.5"_s << MaybeNumber();
    QTest::newRow("blank inside") << u"1 2"_s << MaybeNumber();
    QTest::newRow("hex prefix alone") << u"0x"_s << MaybeNumber();
    QTest::newRow("sign alone") << u"-"_s << MaybeNumber();
    QTest::newRow("two signs") << u"+-5"_s << MaybeNumber();
    QTest::newRow("full-width digits") << u"１２"_s << MaybeNumber();
    QTest::newRow("hex digit in decimal") << u"1f"_s << MaybeNumber();
    QTest::newRow("beyond int64") << u"99999999999999999999"_s << MaybeNumber();
    QTest::newRow("one past largest") << u"9223372036854775808"_s << MaybeNumber();
    QTest::newRow("one below smallest") << u"-9223372036854775809"_s << MaybeNumber();
    // This is 2^63, one past the largest: it must be refused, not wrapped round to the smallest
    // int64.
    QTest::newRow("hex beyond int64") << u"0x8000000000000000"_s << MaybeNumber();
}

void TestTradeNumber::reads()
{
    QFETCH(QString, text);
    QFETCH(MaybeNumber, expected);
    QCOMPARE(readTradeWholeNumber(text), expected);
}

QTEST_GUILESS_MAIN(TestTradeNumber)
#include "tst_trade_number.moc"
