/*
 * Checks the editor that changes a number one decimal column at a time. The arithmetic is tested
 * through the static stepFor() and change(), which turn a column into a step and then give either
 * the new value within its bounds or nothing. The widget tests build real editors, look up their
 * digits and buttons by object name, and press them. Column 0 is the leftmost digit throughout,
 * and results reach the owner only through the callback.
 */
#include "../kit_test_images.h"
#include "features/home/presentation/economy/bazaar_digit_editor.h"
#include "support/direct_input.h"
#include "support/fake_clock.h"

#include <QLabel>
#include <QTest>

#include <limits>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

class TestDigitEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void change_data();
    void change();
    void columns_data();
    void columns();
    void pressesReportOnlyChanges();
};

void TestDigitEditor::change_data()
{
    QTest::addColumn<std::int64_t>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("sign");
    QTest::addColumn<std::int64_t>("minValue");
    QTest::addColumn<std::int64_t>("maxValue");
    // -1 can stand for "nothing" because no row has a minimum below 0, so it is never a real
    // result.
    QTest::addColumn<std::int64_t>("expected"); // -1: nothing reported

    // 5 + 10 = 15 lies above 12, so the step is cut short at the bound instead of being refused.
    QTest::newRow("tens up lands on the maximum") << std::int64_t(5) << 2 << 0 << 1 << std::int64_t(1)
                                                  << std::int64_t(12) << std::int64_t(12);
    QTest::newRow("tens down from 12") << std::int64_t(12) << 2 << 0 << -1 << std::int64_t(1) << std::int64_t(12)
                                       << std::int64_t(2);
    // 2 - 10 = -8, which is brought up to the minimum of 1.
    QTest::newRow("tens down from 2 lands on the minimum")
        << std::int64_t(2) << 2 << 0 << -1 << std::int64_t(1) << std::int64_t(12) << std::int64_t(1);
    QTest::newRow("stack of 7, tens up") << std::int64_t(1) << 2 << 0 << 1 << std::int64_t(1) << std::int64_t(7)
                                         << std::int64_t(7);
    // 7 + 1 is cut back to 7, the value already held, and an unchanged value counts as no change.
    QTest::newRow("stack of 7, units up at 7") << std::int64_t(7) << 2 << 1 << 1 << std::int64_t(1)
                                               << std::int64_t(7) << std::int64_t(-1);
    // With six digits, column 5 is the units: 1 - 1 = 0 is raised to 1 again, so nothing is
    // reported.
    QTest::newRow("price at 1, units down") << std::int64_t(1) << 6 << 5 << -1 << std::int64_t(1)
                                            << std::int64_t(999'999) << std::int64_t(-1);
    QTest::newRow("price, leftmost up") << std::int64_t(1) << 6 << 0 << 1 << std::int64_t(1)
                                        << std::int64_t(999'999) << std::int64_t(100'001);
    QTest::newRow("price at its top") << std::int64_t(999'999) << 6 << 3 << 1 << std::int64_t(1)
                                      << std::int64_t(999'999) << std::int64_t(-1);
    // The step of the first of ten columns is 1,000,000,000, and the maximum is already too large
    // for 32 bits.
    QTest::newRow("bank, leftmost up") << std::int64_t(0) << 10 << 0 << 1 << std::int64_t(0)
                                       << std::int64_t(9'999'999'999) << std::int64_t(1'000'000'000);
    QTest::newRow("bank, leftmost up to a smaller maximum")
        << std::int64_t(0) << 10 << 0 << 1 << std::int64_t(0) << std::int64_t(5'000) << std::int64_t(5'000);
    // 8,000 + 1 is cut to 5,000. That differs from the old value, so it is reported even though
    // plus was pressed and the number fell.
    QTest::newRow("a value above moved bounds comes in")
        << std::int64_t(8'000) << 10 << 9 << 1 << std::int64_t(0) << std::int64_t(5'000) << std::int64_t(5'000);
    // The step is 100,000,000,000,000,000 here; adding it to the largest 64-bit value before
    // looking at the bound would overflow.
    QTest::newRow("no overflow at the top of the range")
        << std::numeric_limits<std::int64_t>::max() << 18 << 0 << 1 << std::int64_t(0)
        << std::numeric_limits<std::int64_t>::max() << std::int64_t(-1);
}

void TestDigitEditor::change()
{
    QFETCH(std::int64_t, value);
    QFETCH(int, digits);
    QFETCH(int, column);
    QFETCH(int, sign);
    QFETCH(std::int64_t, minValue);
    QFETCH(std::int64_t, maxValue);
    QFETCH(std::int64_t, expected);

    // stepFor() gives the size of the step only; the sign from the table makes it a plus or a
    // minus press.
    const std::int64_t step = sign * BazaarDigitEditor::stepFor(digits, column);
    QCOMPARE(BazaarDigitEditor::change(value, step, minValue, maxValue).value_or(-1), expected);
}

void TestDigitEditor::columns_data()
{
    QTest::addColumn<std::int64_t>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("shown");

    // A short number is filled with zeros on the left until it has one digit per column.
    QTest::newRow("quantity 5") << std::int64_t(5) << 2 << u"05"_s;
    QTest::newRow("quantity 99") << std::int64_t(99) << 2 << u"99"_s;
    QTest::newRow("bank 0") << std::int64_t(0) << 10 << u"0000000000"_s;
    QTest::newRow("price 5") << std::int64_t(5) << 6 << u"000005"_s;
}

void TestDigitEditor::columns()
{
    QFETCH(std::int64_t, value);
    QFETCH(int, digits);
    QFETCH(QString, shown);

    // Declared before the editor so that they are destroyed after it.
    FakeClock clock;
    ShippedGameImages images;
    // The bounds are wide enough for every row, so the digits show the value as given. Nothing is
    // pressed, so no callback is passed.
    BazaarDigitEditor editor(KitServices{images, clock}, u"bank"_s, u"transfer-amount"_s, value, digits, 0,
                             9'999'999'999, {});
    QString digitsShown;
    // Object names end in the column index, so joining the texts by rising index also checks that
    // the digits run from left to right.
    for (int i = 0; i < digits; ++i) {
        const QString index = QString::number(i);
        auto* digit = editor.findChild<QLabel*>(u"bank-digit-transfer-amount-"_s + index);
        // Stops the test here if the label is missing, before it is dereferenced below.
        QVERIFY(digit);
        digitsShown += digit->text();
        QVERIFY(editor.findChild<QWidget*>(u"bank-digit-plus-transfer-amount-"_s + index));
        QVERIFY(editor.findChild<QWidget*>(u"bank-digit-minus-transfer-amount-"_s + index));
    }
    QCOMPARE(digitsShown, shown);
}

void TestDigitEditor::pressesReportOnlyChanges()
{
    FakeClock clock;
    ShippedGameImages images;
    // Must outlive the window, whose editors hold callbacks that write to it.
    QList<std::int64_t> reported;
    QWidget window;
    auto* editor = new BazaarDigitEditor(KitServices{images, clock}, u"bazaar"_s, u"quantity"_s, 5, 2, 1, 12,
                                         [&reported](std::int64_t value) { reported.append(value); }, &window);
    window.show();
    sendClick(editor->findChild<QWidget*>(u"bazaar-digit-plus-quantity-0"_s));
    sendClick(editor->findChild<QWidget*>(u"bazaar-digit-minus-quantity-1"_s));
    // 5 + 10 is cut to 12. The second press then reports 5 - 1 = 4, not 11: the editor goes on
    // from the value it was built with and leaves it to its owner to take over a reported one.
    QCOMPARE(reported, (QList<std::int64_t>{12, 4}));
    // The buttons stay enabled at a bound; a press there reports nothing.
    auto* atTop = new BazaarDigitEditor(KitServices{images, clock}, u"bazaar"_s, u"price"_s, 999'999, 6, 1, 999'999,
                                        [&reported](std::int64_t value) { reported.append(value); }, &window);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    atTop->show();
    QWidget* plus = atTop->findChild<QWidget*>(u"bazaar-digit-plus-price-0"_s);
    QVERIFY(plus->isEnabled());
    sendClick(plus);
    // Still the two reports from before: 999,999 + 100,000 is cut back to the same value.
    QCOMPARE(reported.size(), 2);
}

QTEST_MAIN(TestDigitEditor)
#include "tst_digit_editor.moc"
