/*
 * Drives a window manager over a real QWindow through preparing, showing, moving, minimizing and
 * restoring. The steps build on each other, and the spies must exist before the first change
 * because they count only signals emitted after their creation.
 */
#include "core/platform/window_manager.h"
#include "support/await_result.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace ov;
using namespace Qt::StringLiterals;

class TestQtWindowManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void preparesMovesAndReports();
};

void TestQtWindowManager::preparesMovesAndReports()
{
    QWindow window;
    window.resize(800, 600);
    QtWindowManager manager(&window);
    QSignalSpy moved(&manager, &WindowManager::moved);
    QSignalSpy minimized(&manager, &WindowManager::minimized);
    QSignalSpy restored(&manager, &WindowManager::restored);

    // Starts from a maximized window so that `prepareToShow` has a state to clear.
    window.setWindowStates(Qt::WindowMaximized);
    QVERIFY(test::awaitResult(manager.prepareToShow({QSizeF(960, 540), u"OSTRELL VELMORA"_s})).hasValue());
    QCOMPARE(window.windowStates(), Qt::WindowStates(Qt::WindowNoState));
    QCOMPARE(window.minimumSize(), QSize(960, 540));
    QCOMPARE(window.title(), u"OSTRELL VELMORA"_s);

    QVERIFY(test::awaitResult(manager.show()).hasValue());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(test::awaitResult(manager.setPosition(QPointF(-1920, 35))).hasValue());
    // The platform may apply a move later, so position and signal are polled. It may also report
    // several moves, hence "at least one".
    QTRY_COMPARE(manager.position(), QPointF(-1920, 35));
    QTRY_VERIFY(moved.count() >= 1);

    window.setWindowStates(Qt::WindowMinimized);
    QTRY_COMPARE(minimized.count(), 1);
    window.setWindowStates(Qt::WindowNoState);
    QTRY_COMPARE(restored.count(), 1);
}

QTEST_MAIN(TestQtWindowManager)
#include "tst_qt_window_manager.moc"
