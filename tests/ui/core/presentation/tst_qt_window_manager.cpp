#include "core/presentation/qt_window_manager.h"
#include "support/await_result.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace ov;
using namespace Qt::StringLiterals;

class TestQtWindowManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void preparesMovesAndReports();
    void fiveStartsEndWhereTheyBegan();
    void tellsTheFrameOnceKnown_data();
    void tellsTheFrameOnceKnown();
};

void TestQtWindowManager::preparesMovesAndReports()
{
    QWidget window;
    window.resize(800, 600);
    QtWindowManager manager(&window);
    QSignalSpy moved(&manager, &WindowManager::moved);
    QSignalSpy minimized(&manager, &WindowManager::minimized);
    QSignalSpy restored(&manager, &WindowManager::restored);

    window.setWindowState(Qt::WindowMaximized);
    QVERIFY(test::awaitResult(manager.prepareToShow({QSizeF(960, 540), u"OSTRELL VELMORA"_s})).hasValue());
    QCOMPARE(window.windowState(), Qt::WindowStates(Qt::WindowNoState));
    QCOMPARE(window.minimumSize(), QSize(960, 540));
    QCOMPARE(window.windowTitle(), u"OSTRELL VELMORA"_s);

    QVERIFY(test::awaitResult(manager.show()).hasValue());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(test::awaitResult(manager.setPosition(QPointF(320, 35))).hasValue());
    QTRY_COMPARE(manager.position(), QPointF(320, 35));
    QCOMPARE(window.geometry().topLeft(), QPoint(320, 35));
    QTRY_VERIFY(moved.count() >= 1);
    QVERIFY(!manager.screenAreas().isEmpty());

    window.setWindowState(Qt::WindowMinimized);
    QTRY_COMPARE(minimized.count(), 1);
    window.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(restored.count(), 1);
}

// Each start makes the window as the runner does (placed by its outer corner
// before its native window exists), restores the saved position and client
// area before the first show, and saves the position again once shown. With
// a frame around the client area, what is read back is what was set, so the
// window stays put start after start.
void TestQtWindowManager::fiveStartsEndWhereTheyBegan()
{
    const QPointF first(300, 200);
    QPointF saved = first;
    for (int start = 1; start <= 5; ++start) {
        QWidget window;
        window.move(10, 10);
        window.resize(1280, 720);
        QtWindowManager manager(&window);
        QVERIFY(test::awaitResult(manager.prepareToShow({QSizeF(960, 540), u"OSTRELL VELMORA"_s})).hasValue());
        QVERIFY(test::awaitResult(manager.setPosition(saved)).hasValue());
        // The saved client area, as the runner's channel applies it.
        window.resize(1024, 576);
        QVERIFY(test::awaitResult(manager.show()).hasValue());
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY2(window.frameGeometry() != window.geometry(), "the window needs a frame for this test");
        QVERIFY(manager.frameMargins() && !manager.frameMargins()->isNull());
        QTRY_COMPARE(manager.position(), saved);
        saved = manager.position();
    }
    QCOMPARE(saved, first);
}

void TestQtWindowManager::tellsTheFrameOnceKnown_data()
{
    QTest::addColumn<bool>("framed");
    // The offscreen platform knows a frame as soon as the native window
    // exists, as Windows does; a window without one shows no margins until
    // it is on screen, as every window on X11 does.
    QTest::newRow("frame known from the start") << true;
    QTest::newRow("frame told once on screen") << false;
}

// The runner places its window by the frame's corner before the frame is
// known; the manager tells that corner, and the frame only once it is known.
void TestQtWindowManager::tellsTheFrameOnceKnown()
{
    QFETCH(bool, framed);
    QWidget window;
    if (!framed)
        window.setWindowFlag(Qt::FramelessWindowHint);
    window.move(10, 10);
    window.resize(1024, 576);
    QtWindowManager manager(&window);
    QSignalSpy known(&manager, &WindowManager::frameKnown);
    QCOMPARE(manager.framePosition(), QPointF(10, 10));
    QCOMPARE(manager.frameMargins().has_value(), framed);

    QVERIFY(test::awaitResult(manager.show()).hasValue());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(manager.frameMargins().has_value());
    QCOMPARE(known.count(), framed ? 0 : 1);
    QCOMPARE(manager.framePosition(), QPointF(10, 10));
    const QMarginsF frame = *manager.frameMargins();
    QCOMPARE(framed, !frame.isNull());
    QCOMPARE(manager.position(), QPointF(10 + frame.left(), 10 + frame.top()));

    // Told once: the window going off screen and back does not tell again.
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(known.count(), framed ? 0 : 1);
}

QTEST_MAIN(TestQtWindowManager)
#include "tst_qt_window_manager.moc"
