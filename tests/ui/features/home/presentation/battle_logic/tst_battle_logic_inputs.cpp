/*
 * Drives the percent and item-count steppers and the CP entry field with simulated clicks and key
 * presses, then compares the text they show and the numbers they hand to their callback. The
 * widgets do not own the edited value: a click or key press only reports a proposed value, and the
 * caller gives the accepted one back through setValue. The tests therefore collect reports in a
 * list and call setValue themselves where the round trip matters. Limits apply to what is
 * displayed and proposed, while the stored value is left as it was given.
 */
#include "core/presentation/app_theme.h"
#include "core/presentation/decorated_text_field.h"
#include "features/home/presentation/battle_logic/battle_logic_controls.h"
#include "features/home/presentation/battle_logic/battle_logic_value_inputs.h"
#include "../kit_test_images.h"
#include "support/direct_input.h"
#include "support/fake_clock.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

// The three inputs of a condition's value: what they show, what their
// buttons report, and what may be typed.
class TestBattleLogicInputs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test function, so the theme is in place before a
    // widget is built.
    void initTestCase() { applyAppTheme(*qApp); }
    void steppers_data();
    void steppers();
    void stepperShowsWhatItIsGiven();
    void cpEntry_data();
    void cpEntry();
    void cpEntryKeepsTypedTextOnItsOwnValue();
    void cpEntryShowsAStoredValueAsItIs();

private:
    // Both objects are members, so they outlive the steppers created inside a single test
    // function.
    KitServices kit() { return {m_images, m_clock}; }

    ShippedGameImages m_images;
    FakeClock m_clock;
};

void TestBattleLogicInputs::steppers_data()
{
    QTest::addColumn<bool>("percent");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("shown");
    // No row expects a negative report, which leaves -1 free as the marker in both button columns.
    QTest::addColumn<qint64>("minus"); // -1: disabled
    QTest::addColumn<qint64>("plus");
    QTest::newRow("0 %") << true << 0ll << u"0%"_s << -1ll << 10ll;
    QTest::newRow("100 %") << true << 100ll << u"100%"_s << 90ll << -1ll;
    // The step starts from the shown 100, not from the stored 150: 100 - 10 = 90.
    QTest::newRow("150 shown as 100 %") << true << 150ll << u"100%"_s << 90ll << -1ll;
    // 95 + 10 = 105 is cut to the limit of 100, while minus gives a plain 85 without rounding to a
    // multiple of ten.
    QTest::newRow("95 % plus reports 100") << true << 95ll << u"95%"_s << 85ll << 100ll;
    QTest::newRow("9999 items") << false << 9999ll << u"9999"_s << 9998ll << -1ll;
    // The stored -3 counts as 0, so plus reports 0 + 1 = 1 and not -2.
    QTest::newRow("-3 items shown as 0") << false << -3ll << u"0"_s << -1ll << 1ll;
}

void TestBattleLogicInputs::steppers()
{
    QFETCH(bool, percent);
    QFETCH(qint64, value);
    QFETCH(QString, shown);
    QFETCH(qint64, minus);
    QFETCH(qint64, plus);
    // Declared before the stepper and so destroyed after it, which keeps the callback's reference
    // valid for the stepper's whole life.
    QList<qint64> reported;
    const auto report = [&reported](std::int64_t next) { reported.append(next); };
    std::unique_ptr<ValueStepper> stepper;
    if (percent)
        stepper = std::make_unique<PercentStepper>(kit(), value, report);
    else
        stepper = std::make_unique<ItemCountStepper>(kit(), value, report);
    stepper->setObjectName(u"stepper"_s);
    stepper->resize(240, stepper->sizeHint().height());
    stepper->show();
    QCOMPARE(stepper->label(), percent ? u"条件値"_s : u"条件値（個数）"_s);
    QCOMPARE(stepper->shownText(), shown);
    QCOMPARE(stepper->minusButton()->toolTip(), percent ? u"10%減らす"_s : u"1個減らす"_s);
    QCOMPARE(stepper->plusButton()->toolTip(), percent ? u"10%増やす"_s : u"1個増やす"_s);
    QCOMPARE(stepper->minusButton()->objectName(), u"stepper-minus"_s);

    QCOMPARE(stepper->minusButton()->isButtonEnabled(), minus >= 0);
    QCOMPARE(stepper->plusButton()->isButtonEnabled(), plus >= 0);
    // Both buttons are clicked even when disabled, so a disabled button that still reported would
    // add an entry to the list. Neither report is handed back: for 95 % the list must be 85, 100.
    // Had the first click moved the value to 85, plus would have reported 95.
    sendClick(stepper->minusButton());
    sendClick(stepper->plusButton());
    QList<qint64> expected;
    for (qint64 next : {minus, plus}) {
        if (next >= 0)
            expected.append(next);
    }
    QCOMPARE(reported, expected);
    // Nothing changes until the editor gives the new value back.
    QCOMPARE(stepper->value(), value);
}

void TestBattleLogicInputs::stepperShowsWhatItIsGiven()
{
    QList<qint64> reported;
    PercentStepper stepper(kit(), 95, [&reported](std::int64_t next) { reported.append(next); });
    // setValue must renew the text, the button states and the base of the next step together:
    // minus now reports 100 - 10 = 90, where the old value of 95 would have given 85.
    stepper.setValue(100);
    QCOMPARE(stepper.shownText(), u"100%"_s);
    QVERIFY(!stepper.plusButton()->isButtonEnabled());
    sendClick(stepper.minusButton());
    QCOMPARE(reported, QList<qint64>{90});
}

void TestBattleLogicInputs::cpEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("reported");
    // One report is expected for each accepted key, holding the number typed so far: "0", "01",
    // "012" and "0120" give 0, 1, 12 and 120.
    QTest::newRow("leading zero kept") << u"0120"_s << u"0120"_s << QList<qint64>{0, 1, 12, 120};
    QTest::newRow("letters and signs refused") << u"-1a2+"_s << u"12"_s << QList<qint64>{1, 12};
    // The field stops at the largest value a condition holds: the digit
    // that would pass it is refused.
    QTest::newRow("20 digits stop at 19")
        << u"12345678901234567890"_s << u"1234567890123456789"_s
        << QList<qint64>{1,
                         12,
                         123,
                         1234,
                         12345,
                         123456,
                         1234567,
                         12345678,
                         123456789,
                         1234567890,
                         12345678901,
                         123456789012,
                         1234567890123,
                         12345678901234,
                         123456789012345,
                         1234567890123456,
                         12345678901234567,
                         123456789012345678,
                         1234567890123456789};
    // The limit is on the value, not on the digit count. Nineteen nines exceed
    // 9223372036854775807, so typing stops at eighteen, although the row above gets nineteen
    // digits in.
    QList<qint64> nines;
    for (int digits = 1; digits <= 18; ++digits)
        nines.append(QString(digits, u'9').toLongLong());
    QTest::newRow("23 nines stop at 18") << QString(23, u'9') << QString(18, u'9') << nines;
    // Each prefix of the largest value is reported, ending with the value itself; the extra 0
    // would pass it and is refused.
    QList<qint64> largest;
    const QString max = u"9223372036854775807"_s;
    for (qsizetype i = 1; i <= max.size(); ++i)
        largest.append(max.left(i).toLongLong());
    QTest::newRow("the largest value and no digit more") << max + u"0"_s << max << largest;
    // The 24 characters are longer than any int64 number, yet all are accepted: each of the 22
    // zeros reports 0, then come 4 and 42.
    QTest::newRow("leading zeros do not count") << u"000000000000000000000042"_s << u"000000000000000000000042"_s
                                                << QList<qint64>(22, 0) + QList<qint64>{4, 42};
}

void TestBattleLogicInputs::cpEntry()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QList<qint64>, reported);
    QList<qint64> seen;
    CPValueInput input(0, [&seen](std::int64_t value) { seen.append(value); });
    QCOMPARE(input.field()->decoration().labelText, u"条件値（CP）"_s);
    QLineEdit* edit = input.field()->lineEdit();
    // The field starts with the text of the value 0, which has to go or the typed digits would be
    // mixed with it.
    edit->selectAll();
    edit->del(); // clearing reports nothing
    QTest::keyClicks(edit, typed);
    QCOMPARE(input.text(), text);
    QCOMPARE(seen, reported);
}

void TestBattleLogicInputs::cpEntryKeepsTypedTextOnItsOwnValue()
{
    QList<qint64> seen;
    CPValueInput input(5, [&seen](std::int64_t value) { seen.append(value); });
    QCOMPARE(input.text(), u"5"_s);
    QLineEdit* edit = input.field()->lineEdit();
    // With the caret in front, the two zeros give "05" and then "005". Both read as 5, which makes
    // the two reports checked below.
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, u"00"_s);
    QCOMPARE(input.text(), u"005"_s);
    // The editor writes what was reported and hands it back: the text stays.
    input.setValue(seen.constLast());
    QCOMPARE(input.text(), u"005"_s);
    // Another value from elsewhere replaces it, caret at the end.
    input.setValue(700);
    QCOMPARE(input.text(), u"700"_s);
    QCOMPARE(edit->cursorPosition(), 3);
    QCOMPARE(seen, (QList<qint64>{5, 5}));
    // Cleared: nothing reported, the last value stays and the field with it.
    edit->selectAll();
    edit->del();
    // 700 is the value the field already holds, so handing it over again must not refill the text
    // that was just cleared.
    input.setValue(700);
    QCOMPARE(input.text(), QString());
    QCOMPARE(seen, (QList<qint64>{5, 5}));
}

void TestBattleLogicInputs::cpEntryShowsAStoredValueAsItIs()
{
    QList<qint64> seen;
    // The digit and sign rules bind typing only. A negative stored value is shown unchanged, and
    // building the field reports nothing.
    CPValueInput input(std::numeric_limits<qint64>::min(), [&seen](std::int64_t value) { seen.append(value); });
    QCOMPARE(input.text(), u"-9223372036854775808"_s);
    QVERIFY(seen.isEmpty());
}

QTEST_MAIN(TestBattleLogicInputs)
#include "tst_battle_logic_inputs.moc"
