/*
 * Tests the runner's window and its method channel inside the test process. Two tables check the
 * pure parts, the conversion between QVariant and channel values and the fitting of a client area
 * to a screen. The other window tests each build their own EngineHost, call the channel through
 * invokeMethod, wait with test::awaitResult, and compare the answer as well as the window's size,
 * so a refused call is also shown to have changed nothing. Failures arrive as exceptions out of
 * the result, and the helpers at the top turn them into values that can be compared.
 */
#include "support/await_result.h"

#include "runner/core/desktop_window_channel.h"
#include "runner/qt/channel_variant.h"
#include "runner/qt/engine_host.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace ov;
using namespace ov::runner;

// QTest::addColumn and QFETCH need the column type known to Qt's meta-type system. The macro has
// to stand at global scope, before the first use of the type.
Q_DECLARE_METATYPE(std::optional<ov::runner::ChannelValue>)

namespace {

// The literals decide the types inside the list: pair(1280, 720) holds two ints and pair(600.0,
// 500.0) two doubles, a difference that setClientAreaSize acts on.
QVariantList pair(QVariant width, QVariant height)
{
    return {std::move(width), std::move(height)};
}

// The failure a call ended with, or none when it succeeded.
std::optional<WindowChannelException> failureOf(const Result<QVariant>& result)
{
    // Only WindowChannelException is turned into a value; another exception would pass through and
    // fail the test.
    try {
        result.get();
    } catch (const WindowChannelException& failure) {
        return failure;
    }
    return std::nullopt;
}

void verifyClientAreaError(const Result<QVariant>& result)
{
    const auto failure = failureOf(result);
    // This check has to come first, because the comparisons below dereference the optional and a
    // failed QVERIFY leaves the function.
    QVERIFY(failure);
    QCOMPARE(failure->kind(), WindowChannelException::Kind::errorAnswer);
    QCOMPARE(failure->code(), u"client_area_error"_s);
    QCOMPARE(failure->message(), u"The window client area could not be read or resized."_s);
}

} // namespace

class TestRunnerHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void channelNameIsTheApplications();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it and runs the
    // latter once per row, so the two must be renamed together.
    void variantConversion_data();
    void variantConversion();
    void answersConvertBack();
    void firstWindow();
    void fitWithTheFrame_data();
    void fitWithTheFrame();
    void channelOnTheRealWindow();
    void minimisedWindowCannotBeRead();
    void argumentsOfOtherTypes();
    void lateCallAfterShutDown();
};

void TestRunnerHost::channelNameIsTheApplications()
{
    // The name's length is passed explicitly, so the conversion does not depend on a terminating
    // zero after the constant.
    QCOMPARE(QString::fromUtf8(kDesktopWindowChannelName.data(), qsizetype(kDesktopWindowChannelName.size())),
             WindowChannel::kName);
}

// GCC 12 at -O2 reports the inactive members of the recursive value's variant
// as maybe-uninitialized when the rows are built from temporaries; they never are.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
void TestRunnerHost::variantConversion_data()
{
    QTest::addColumn<QVariant>("variant");
    QTest::addColumn<std::optional<ChannelValue>>("expected");

    // Wraps a value so that what is streamed has exactly the column's type. An empty optional
    // means the conversion was refused, while value({}) is a successful conversion to the null
    // value; an invalid QVariant gives the latter.
    const auto value = [](ChannelValue v) { return std::optional<ChannelValue>(std::move(v)); };
    const std::optional<ChannelValue> refused;
    QTest::newRow("invalid") << QVariant() << value({});
    QTest::newRow("bool") << QVariant(true) << value(true);
    QTest::newRow("int") << QVariant(1280) << value(std::int64_t(1280));
    QTest::newRow("long long") << QVariant(qlonglong(1) << 40) << value(std::int64_t(1) << 40);
    // 4000000000 is above the largest 32-bit int, 2147483647, so a conversion through int would
    // not give this value.
    QTest::newRow("unsigned int") << QVariant(4000000000u) << value(std::int64_t(4000000000));
    QTest::newRow("double") << QVariant(1280.0) << value(1280.0);
    // 0.5 is exact in binary, so widening the float to a double compares equal without a
    // tolerance.
    QTest::newRow("float") << QVariant(0.5f) << value(0.5);
    QTest::newRow("text") << QVariant(u"日本語"_s) << value("日本語");
    QTest::newRow("list") << QVariant(pair(1.0, u"x"_s)) << value(ChannelList{1.0, "x"});
    QTest::newRow("map") << QVariant(QVariantMap{{u"w"_s, 2}}) << value(ChannelMap{{"w", std::int64_t(2)}});
    QTest::newRow("point") << QVariant(QPoint(1, 2)) << refused;
    // Refused because of its type: the value 5 itself would fit a signed 64-bit integer.
    QTest::newRow("unsigned long long") << QVariant(qulonglong(5)) << refused;
    QTest::newRow("byte array") << QVariant(QByteArray("x")) << refused;
    // One element that cannot be carried refuses the whole list, not just that element.
    QTest::newRow("point inside a list") << QVariant(pair(1.0, QPoint(1, 2))) << refused;

    // Starts as one list and is wrapped 100 times, so 101 lists surround the number.
    QVariant deep = QVariantList{1.0};
    for (int level = 0; level < 100; ++level)
        deep = QVariantList{deep};
    QTest::newRow("nested too deep") << deep << refused;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void TestRunnerHost::variantConversion()
{
    QFETCH(QVariant, variant);
    QFETCH(std::optional<ChannelValue>, expected);
    QVERIFY(channelValueFromVariant(variant) == expected);
}

void TestRunnerHost::answersConvertBack()
{
    // The type ids are checked apart from the values because QVariant compares numbers across
    // types: an int 1280 would equal a double 1280.0 in the list comparison.
    const QVariant size = variantFromChannelValue(ChannelList{1280.0, 720.0});
    QCOMPARE(size.typeId(), QMetaType::QVariantList);
    QCOMPARE(size.toList().at(0).typeId(), QMetaType::Double);
    QCOMPARE(size.toList(), pair(1280.0, 720.0));
    QVERIFY(!variantFromChannelValue({}).isValid());
    const QVariant mixed = variantFromChannelValue(ChannelMap{{"a", std::int64_t(3)}, {"b", "日本"}});
    QCOMPARE(mixed, QVariant(QVariantMap{{u"a"_s, qlonglong(3)}, {u"b"_s, u"日本"_s}}));
}

void TestRunnerHost::firstWindow()
{
    EngineHost host({});
    RunnerWindow* window = host.window();
    QCOMPARE(window->windowTitle(), u"OSTRELL VELMORA"_s);
    QVERIFY(window->isWindow());
    QVERIFY(!window->isVisible());
    QCOMPARE(window->pos(), QPoint(10, 10));

    // On a screen with room for it the client area is 1920×1080; otherwise the
    // largest 16:9 area that fits from (10, 10).
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = window->size();
    // QRect::right() and bottom() name the last pixel inside, so 1920 pixels from x = 10 end at 10
    // + 1920 − 1 = 1929, and 1080 pixels from y = 10 end at 1089.
    if (available.right() >= 1929 && available.bottom() >= 1089) {
        QCOMPARE(size, QSize(1920, 1080));
    } else {
        // A rectangle that equals its own intersection with the screen lies wholly inside it.
        QVERIFY(QRect(QPoint(10, 10), size).intersected(available) == QRect(QPoint(10, 10), size));
        // Whole pixels rarely give exactly 16:9, so the cross products may differ by less than 16.
        // For 1902×1070 they are 17118 and 17120.
        QVERIFY(std::abs(size.width() * 9 - size.height() * 16) < 16);
        // Being the largest area means that at least one side reaches the screen's edge, counted
        // from the corner at 10.
        QVERIFY(size.width() == available.right() + 1 - 10 || size.height() == available.bottom() + 1 - 10);
    }

    // Once on screen the frame is known: the window with its frame lies
    // inside the available area, still 16:9.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Retried while events run, since the frame's size, and any resize that follows from it, can
    // arrive after the window is exposed.
    QTRY_VERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(u"frame %1,%2 %3x%4"_s.arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())));
    QVERIFY(std::abs(window->width() * 9 - window->height() * 16) < 16);
}

void TestRunnerHost::fitWithTheFrame_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("frame"); // around a client area of `wanted`
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("fitted");

    // The first row has a frame 2 wider and 26 higher than its client area. That leaves 1920 − 10
    // − 2 = 1908 by 1080 − 10 − 26 = 1044, and the height is the tighter limit: 1044 × 16 / 9 =
    // 1856.
    const QRect screen(0, 0, 1920, 1080);
    // A title bar of 20 and borders of 1 and 5 around the first window on a
    // 1080-pixel screen: the client area shrinks until the frame fits.
    QTest::newRow("first window under a title bar")
        << QSize(1902, 1070) << QRect(10, 10, 1904, 1096) << screen << QSize(1856, 1044);
    QTest::newRow("fits with its frame") << QSize(1280, 720) << QRect(10, 10, 1282, 746) << screen
                                         << QSize(1280, 720);
    // Not on screen yet: no frame is known, the saved size alone is fitted.
    QTest::newRow("saved on a larger screen") << QSize(2560, 1440) << QRect(10, 10, 2560, 1440) << screen
                                              << QSize(1902, 1070);
    // The corner at y = 10 lies under the panel, so the height is counted from the panel's edge at
    // 40: 700 − 26 = 674, and 674 × 16 / 9 gives 1198 after truncation.
    QTest::newRow("a panel at the top") << QSize(1280, 720) << QRect(10, 10, 1282, 746)
                                        << QRect(0, 40, 1920, 700) << QSize(1198, 674);
}

void TestRunnerHost::fitWithTheFrame()
{
    QFETCH(QSize, wanted);
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QSize, fitted);
    // `wanted` is passed twice, as the size to fit and as the client area that `frame` surrounds,
    // which lets the frame's own share be worked out as the difference.
    QCOMPARE(RunnerWindow::fitClientArea(wanted, frame, wanted, available), fitted);
}

void TestRunnerHost::channelOnTheRealWindow()
{
    EngineHost host({});
    RunnerWindow* window = host.window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QPoint position = window->pos();
    WindowChannel& channel = host.channel();

    // An integer is not a double: the window stays as it was.
    const QSize before = window->size();
    verifyClientAreaError(test::awaitResult(channel.invokeMethod(u"setClientAreaSize"_s, pair(1280, 720))));
    QCOMPARE(window->size(), before);

    // 600×500 is not 16:9: a size that fits is taken as it is, and the ratio matters only when the
    // size has to shrink.
    const auto set = test::awaitResult(channel.invokeMethod(u"setClientAreaSize"_s, pair(600.0, 500.0)));
    QVERIFY(!failureOf(set));
    QVERIFY(!set.get().isValid());
    QCOMPARE(window->size(), QSize(600, 500));
    QCOMPARE(window->pos(), position);

    const auto got = test::awaitResult(channel.invokeMethod(u"getClientAreaSize"_s));
    QVERIFY(!failureOf(got));
    QCOMPARE(got.get().typeId(), QMetaType::QVariantList);
    // As in answersConvertBack, the list comparison alone would let integers pass for doubles.
    QCOMPARE(got.get().toList().at(0).typeId(), QMetaType::Double);
    QCOMPARE(got.get().toList(), pair(600.0, 500.0));

    // A size saved on a larger screen takes the largest 16:9 area that fits
    // this one, frame included, from the window's corner.
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    // The room runs from the frame's left edge to the screen's edge, less what the frame adds. On
    // a 1920-pixel screen with the frame at 10 and 2 pixels of border that is 1920 − 10 − 2 =
    // 1908.
    const int roomWidth = available.right() + 1 - frame.left() - (frame.width() - window->width());
    const int roomHeight = available.bottom() + 1 - frame.top() - (frame.height() - window->height());
    // The next call only tests shrinking if 3000×3000 does not fit, so a larger screen fails here
    // rather than confusing the comparison below.
    QVERIFY(roomWidth < 3000 && roomHeight < 3000);
    QVERIFY(!failureOf(test::awaitResult(channel.invokeMethod(u"setClientAreaSize"_s, pair(3000.0, 3000.0)))));
    // The cross product tells which side limits without dividing. With 1908×1044, 17172 > 16704,
    // so the height decides and the width follows from it.
    const QSize fitted = roomWidth * 9 > roomHeight * 16 ? QSize(roomHeight * 16 / 9, roomHeight)
                                                         : QSize(roomWidth, roomWidth * 9 / 16);
    QCOMPARE(window->size(), fitted);

    // Halves round away from zero; what cannot be a widget size is refused.
    QVERIFY(!failureOf(test::awaitResult(channel.invokeMethod(u"setClientAreaSize"_s, pair(640.5, 360.4)))));
    QCOMPARE(window->size(), QSize(641, 360));
    verifyClientAreaError(test::awaitResult(channel.invokeMethod(u"setClientAreaSize"_s, pair(1e9, 720.0))));
    // 0.4 rounds to 0, which is no usable width, while 1e9 above is far too large; both leave the
    // last good size in place.
    verifyClientAreaError(test::awaitResult(channel.invokeMethod(u"setClientAreaSize"_s, pair(0.4, 720.0))));
    QCOMPARE(window->size(), QSize(641, 360));

    const auto unknown = test::awaitResult(channel.invokeMethod(u"maximize"_s));
    QVERIFY(failureOf(unknown));
    // notImplemented means a handler is there but does not know the method; lateCallAfterShutDown
    // covers the case of no handler at all.
    QCOMPARE(failureOf(unknown)->kind(), WindowChannelException::Kind::notImplemented);
}

void TestRunnerHost::minimisedWindowCannotBeRead()
{
    EngineHost host({});
    RunnerWindow* window = host.window();
    window->showMinimized();
    // Minimising may need the window system's reply, so the state is awaited before the channel is
    // asked.
    QTRY_VERIFY(window->isMinimized());
    verifyClientAreaError(test::awaitResult(host.channel().invokeMethod(u"getClientAreaSize"_s)));
}

void TestRunnerHost::argumentsOfOtherTypes()
{
    EngineHost host({});
    WindowChannel& channel = host.channel();
    const QSize before = host.window()->size();
    // The getter ignores arguments, even ones the channel cannot carry.
    QVERIFY(!failureOf(test::awaitResult(channel.invokeMethod(u"getClientAreaSize"_s, QPoint(1, 2)))));
    // The QSize and the list holding a QPoint cannot be carried by the channel, while the map and
    // the text can but have the wrong shape. The caller sees the same error for all four.
    for (const QVariant& arguments : {QVariant(QSize(800, 450)), QVariant(pair(800.0f, QPoint())),
                                      QVariant(QVariantMap{{u"width"_s, 800.0}}), QVariant(u"800x450"_s)}) {
        verifyClientAreaError(test::awaitResult(channel.invokeMethod(u"setClientAreaSize"_s, arguments)));
    }
    QCOMPARE(host.window()->size(), before);
}

void TestRunnerHost::lateCallAfterShutDown()
{
    EngineHost host({});
    // QPointer becomes null when the window is destroyed, which shows that shutDown deletes it and
    // does not merely hide it.
    QPointer<RunnerWindow> window = host.window();
    // A call already on its way when the host shuts down finds no window.
    const auto early = host.channel().invokeMethod(u"getClientAreaSize"_s);
    host.shutDown();
    QVERIFY(!window);
    QVERIFY(!host.window());
    verifyClientAreaError(test::awaitResult(early));

    // The host and its channel object outlive shutDown, but the handler is gone, so a new call
    // ends differently from the one already pending.
    const auto late = test::awaitResult(host.channel().invokeMethod(u"getClientAreaSize"_s));
    QVERIFY(failureOf(late));
    QCOMPARE(failureOf(late)->kind(), WindowChannelException::Kind::missingHandler);
}

// The tests create real windows, so this main sets up a GUI application. The moc file is included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestRunnerHost)
#include "tst_runner_host.moc"
