/*
 * Checks how a desktop window's position and client area size are stored, exchanged with the
 * runner and judged. The storage tests run the save and load functions against an in-memory store
 * and look at its values afterwards. The channel tests answer from a fake or in-process channel
 * and unwrap the pending result, so a failure shows up as a rethrown exception. The last pair
 * feeds positions, frame margins and screen rectangles to the reachability check. Through all of
 * it, a size counts only when both sides are finite and above zero, while a position may be
 * negative.
 */
#include "core/config/desktop_window_state.h"
#include "support/await_result.h"
#include "support/fake_stores.h"
#include "support/fake_window.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

// Lets the optional size be a column of a data table, so a row can expect "no size" as well as a
// size.
Q_DECLARE_METATYPE(std::optional<QSizeF>)

namespace keys = desktop_window_keys;

namespace {

// NaN compares false with every number, so a test such as `width <= 0` lets it through; infinity
// passes a "greater than zero" test too. Both therefore need rows of their own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in `_data` is no test itself:
// it fills the table for the slot it is named after, which then runs once per row.
class TestDesktopWindowState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadNeedsBothValidValues_data();
    void loadNeedsBothValidValues();
    void savedValuesRoundTrip();
    void invalidValuesAreNotSaved_data();
    void invalidValuesAreNotSaved();
    void failedWriteStopsAndReports();
    void readsTheClientAreaFromTheRunner_data();
    void readsTheClientAreaFromTheRunner();
    void runnerFailuresReachTheCaller();
    void setsTheClientAreaThroughTheRunner();
    void refusesAnUnusableSizeBeforeSending_data();
    void refusesAnUnusableSizeBeforeSending();
    void reachableOnlyByATitleBarOnAScreen_data();
    void reachableOnlyByATitleBarOnAScreen();
};

void TestDesktopWindowState::loadNeedsBothValidValues_data()
{
    QTest::addColumn<QVariantHash>("stored");
    QTest::addColumn<bool>("position");
    QTest::addColumn<bool>("size");

    // Position and size are judged apart, so each row states both results. In the rows that fail,
    // one pair is absent altogether and the other is incomplete or has one bad member.
    QTest::newRow("nothing stored") << QVariantHash{} << false << false;
    QTest::newRow("only x") << QVariantHash{{keys::positionX, 10.0}} << false << false;
    QTest::newRow("only width") << QVariantHash{{keys::clientAreaWidth, 800.0}} << false << false;
    QTest::newRow("all four valid") << QVariantHash{{keys::positionX, -1920.0}, {keys::positionY, 35.0},
                                                    {keys::clientAreaWidth, 1280.0}, {keys::clientAreaHeight, 720.0}}
                                    << true << true;
    QTest::newRow("infinite y") << QVariantHash{{keys::positionX, 0.0}, {keys::positionY, kInfinity}} << false << false;
    QTest::newRow("NaN height") << QVariantHash{{keys::clientAreaWidth, 800.0}, {keys::clientAreaHeight, kNaN}}
                                << false << false;
    // Zero is refused for a size, not just negative numbers: a width of 0.0 spoils the pair
    // although the height of 600.0 is fine.
    QTest::newRow("zero width") << QVariantHash{{keys::clientAreaWidth, 0.0}, {keys::clientAreaHeight, 600.0}}
                                << false << false;
    QTest::newRow("negative height") << QVariantHash{{keys::clientAreaWidth, 800.0}, {keys::clientAreaHeight, -1.0}}
                                     << false << false;
    // QVariant would gladly convert the text "10" to 10.0, so the loader has to look at the stored
    // type and not only at whether a conversion succeeds.
    QTest::newRow("text where a number belongs")
        << QVariantHash{{keys::positionX, u"10"_s}, {keys::positionY, 20.0}} << false << false;
}

void TestDesktopWindowState::loadNeedsBothValidValues()
{
    QFETCH(QVariantHash, stored);
    QFETCH(bool, position);
    QFETCH(bool, size);

    test::InMemoryPreferenceStore store;
    store.values = stored;
    QCOMPARE(loadDesktopWindowPosition(store).has_value(), position);
    QCOMPARE(loadDesktopWindowClientAreaSize(store).has_value(), size);
}

void TestDesktopWindowState::savedValuesRoundTrip()
{
    test::InMemoryPreferenceStore store;
    // A window on a monitor to the left of the main one.
    QVERIFY(saveDesktopWindowPosition(store, QPointF(-1920, 35)));
    // Fractions that a double holds exactly: the comparison below fails if either side is rounded
    // to whole pixels on the way in or out.
    QVERIFY(saveDesktopWindowClientAreaSize(store, QSizeF(1337.5, 752.25)));
    QCOMPARE(loadDesktopWindowPosition(store), std::optional(QPointF(-1920, 35)));
    QCOMPARE(loadDesktopWindowClientAreaSize(store), std::optional(QSizeF(1337.5, 752.25)));
    // Pins the stored type. The loader refuses text where a number belongs, so a value written in
    // another form might not be read back.
    QCOMPARE(store.values.value(keys::positionX).typeId(), QMetaType::Double);
}

void TestDesktopWindowState::invalidValuesAreNotSaved_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QSizeF>("size");
    // Position and size are both unusable in every row, because the test ends by asking for a
    // store with nothing in it at all.
    QTest::newRow("NaN x, zero width") << QPointF(kNaN, 10) << QSizeF(0, 600);
    QTest::newRow("infinite y, NaN height") << QPointF(10, -kInfinity) << QSizeF(800, kNaN);
    QTest::newRow("negative width") << QPointF(kInfinity, 0) << QSizeF(-800, 600);
}

void TestDesktopWindowState::invalidValuesAreNotSaved()
{
    QFETCH(QPointF, position);
    QFETCH(QSizeF, size);
    test::InMemoryPreferenceStore store;
    // True means that no write failed, not that something was written: an unusable value is
    // skipped, and the caller is not told of an error.
    QVERIFY(saveDesktopWindowPosition(store, position));
    QVERIFY(saveDesktopWindowClientAreaSize(store, size));
    // Neither member of a pair is written alone.
    QVERIFY(store.values.isEmpty());
}

void TestDesktopWindowState::failedWriteStopsAndReports()
{
    test::InMemoryPreferenceStore store;
    store.failWrites = true;
    // Valid values this time, so false can only come from the store. This is the case the return
    // value exists for, in contrast to a skipped invalid value, which gives true.
    QVERIFY(!saveDesktopWindowPosition(store, QPointF(1, 2)));
    QVERIFY(!saveDesktopWindowClientAreaSize(store, QSizeF(800, 600)));
    QVERIFY(store.values.isEmpty());
}

void TestDesktopWindowState::readsTheClientAreaFromTheRunner_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<std::optional<QSizeF>>("size");

    QTest::newRow("two doubles") << QVariant(QVariantList{1280.0, 720.0}) << std::optional(QSizeF(1280, 720));
    // From here on the answers are malformed, and each must give an empty optional and not a
    // failed result. The list has to hold exactly two numbers, both usable as a size: one more,
    // one fewer, or text such as "800" is enough to refuse it.
    QTest::newRow("three values") << QVariant(QVariantList{1280.0, 720.0, 1.0}) << std::optional<QSizeF>();
    QTest::newRow("one value") << QVariant(QVariantList{1280.0}) << std::optional<QSizeF>();
    QTest::newRow("zero height") << QVariant(QVariantList{800.0, 0.0}) << std::optional<QSizeF>();
    QTest::newRow("NaN width") << QVariant(QVariantList{kNaN, 600.0}) << std::optional<QSizeF>();
    QTest::newRow("infinite height") << QVariant(QVariantList{800.0, kInfinity}) << std::optional<QSizeF>();
    QTest::newRow("no value") << QVariant() << std::optional<QSizeF>();
    QTest::newRow("text members") << QVariant(QVariantList{u"800"_s, u"600"_s}) << std::optional<QSizeF>();
    QTest::newRow("a map") << QVariant(QVariantMap{{u"width"_s, 800.0}}) << std::optional<QSizeF>();
}

void TestDesktopWindowState::readsTheClientAreaFromTheRunner()
{
    QFETCH(QVariant, answer);
    QFETCH(std::optional<QSizeF>, size);

    test::FakeWindowChannel channel;
    // Gives the same answer whatever is asked, so the method name and arguments are checked
    // afterwards from the recorded calls.
    channel.answer = [answer](const QString&, const QVariant&) { return answer; };
    const Result<std::optional<QSizeF>> result = test::awaitResult(getDesktopWindowClientAreaSize(channel));
    QCOMPARE(result.get(), size);
    QCOMPARE(channel.calls.size(), 1);
    QCOMPARE(channel.calls.first().method, u"getClientAreaSize"_s);
    // Reading sends a null QVariant, not an empty list.
    QVERIFY(channel.calls.first().arguments.isNull());
}

void TestDesktopWindowState::runnerFailuresReachTheCaller()
{
    test::FakeWindowChannel channel;
    // An error answer must stay distinguishable from an unusable one: the first fails the result,
    // the second gives an empty optional as in the table above.
    channel.answer = [](const QString&, const QVariant&) -> QVariant {
        throw WindowChannelException(WindowChannelException::Kind::errorAnswer, u"client_area_error"_s,
                                     u"The window client area could not be read or resized."_s);
    };
    const auto read = test::awaitResult(getDesktopWindowClientAreaSize(channel));
    QVERIFY(test::failedWith<WindowChannelException>(read));
    const auto write = test::awaitResult(setDesktopWindowClientAreaSize(channel, QSizeF(800, 600)));
    try {
        // `get()` rethrows the stored exception. If it returns, the error was lost and QFAIL ends
        // the test; otherwise the catch below checks that the runner's own code came through
        // unchanged.
        write.get();
        QFAIL("the runner's error answer was swallowed");
    } catch (const WindowChannelException& error) {
        QCOMPARE(error.code(), u"client_area_error"_s);
    }

    // Without a runner answering the channel at all.
    InProcessWindowChannel unanswered;
    QVERIFY(test::failedWith<WindowChannelException>(test::awaitResult(getDesktopWindowClientAreaSize(unanswered))));
}

void TestDesktopWindowState::setsTheClientAreaThroughTheRunner()
{
    InProcessWindowChannel channel;
    QList<QVariant> received;
    channel.setHandler([&](const QString& method, const QVariant& arguments) {
        // Any other method fails the call, so a wrong name shows up in `hasValue()` below and not
        // as a silent success.
        if (method != u"setClientAreaSize"_s)
            throw WindowChannelException(WindowChannelException::Kind::notImplemented, {}, {});
        received.append(arguments);
        return QVariant();
    });
    const auto result = test::awaitResult(setDesktopWindowClientAreaSize(channel, QSizeF(1600, 900)));
    QVERIFY(result.hasValue());
    QCOMPARE(received, QList<QVariant>{QVariant(QVariantList{1600.0, 900.0})});
    // QVariant compares numbers by value across types, so the comparison above would also accept
    // the integer 1600. The type has to be checked separately.
    QCOMPARE(received.first().toList().first().typeId(), QMetaType::Double);
}

void TestDesktopWindowState::refusesAnUnusableSizeBeforeSending_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("zero width") << QSizeF(0, 600);
    QTest::newRow("NaN height") << QSizeF(800, kNaN);
    QTest::newRow("infinite width") << QSizeF(kInfinity, 600);
}

void TestDesktopWindowState::refusesAnUnusableSizeBeforeSending()
{
    QFETCH(QSizeF, size);
    test::FakeWindowChannel channel;
    const auto result = test::awaitResult(setDesktopWindowClientAreaSize(channel, size));
    try {
        result.get();
        QFAIL("an unusable size was accepted");
    } catch (const std::invalid_argument& error) {
        // The refusal arrives through the pending result, not as an exception from the call
        // itself, and its text starts with the name of the offending argument.
        QVERIFY(QString::fromUtf8(error.what()).startsWith(u"size"_s));
    }
    // The check comes before the send: the runner must never see the bad size.
    QVERIFY(channel.calls.isEmpty());
}

void TestDesktopWindowState::reachableOnlyByATitleBarOnAScreen_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QMarginsF>("frame");
    QTest::addColumn<bool>("reachable");

    // Two screens: a 1920x1080 one at the origin below a 28 px panel, and
    // one left of it. The client area is 1600x900.
    const QMarginsF titled(1, 20, 1, 5);
    const QMarginsF frameless;
    QTest::newRow("just below the panel") << QPointF(11, 48) << titled << true;
    QTest::newRow("one pixel up") << QPointF(11, 47) << titled << false;
    QTest::newRow("crept above the screen") << QPointF(8, -30) << titled << false;
    QTest::newRow("at the top of the left screen") << QPointF(-1700, 20) << titled << true;
    // The frame starts 1 px left of the client area, at 1839, which leaves 1920 - 1839 = 81 px on
    // the screen. In the next row it starts at 1799 and leaves 121, which is enough.
    QTest::newRow("only 81 px of title bar on the right") << QPointF(1840, 300) << titled << false;
    QTest::newRow("121 px of title bar on the right") << QPointF(1800, 300) << titled << true;
    // The title bar spans y = 1070 to 1090 while the screen ends at 1080, so half of its height
    // still showing does not make the window reachable.
    QTest::newRow("below every screen") << QPointF(200, 1090) << titled << false;
    QTest::newRow("between no screens") << QPointF(4000, 300) << titled << false;
    // Without a title bar the window's own top row counts, not a guess.
    QTest::newRow("no title bar, top row below the panel") << QPointF(11, 28) << frameless << true;
    QTest::newRow("no title bar, top row under the panel") << QPointF(11, 27) << frameless << false;
}

void TestDesktopWindowState::reachableOnlyByATitleBarOnAScreen()
{
    QFETCH(QPointF, position);
    QFETCH(QMarginsF, frame);
    QFETCH(bool, reachable);
    // The first rectangle is the area left under the panel: it starts at y = 28 and is 1052 high,
    // ending at 1080.
    const QList<QRectF> screens{QRectF(0, 28, 1920, 1052), QRectF(-1920, 0, 1920, 1080)};
    QCOMPARE(isDesktopWindowPositionReachable(position, QSizeF(1600, 900), frame, screens), reachable);
    // With no screens known, nothing is reachable, not even the positions that the table accepts.
    QVERIFY(!isDesktopWindowPositionReachable(position, QSizeF(1600, 900), frame, {}));
}

QTEST_MAIN(TestDesktopWindowState)
#include "tst_desktop_window_state.moc"
