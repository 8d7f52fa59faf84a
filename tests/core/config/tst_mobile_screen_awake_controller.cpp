/*
 * Checks that lifecycle changes become wake lock switches, one after another and without repeats.
 * Each `update` returns a pending result for the chain so far, and the fake wake lock records a
 * switch when it starts and holds it until `finishNext` lets it end. That gap is what makes the
 * order observable. Disabled and disposed controllers still return results that succeed, but touch
 * nothing.
 */
#include "core/config/mobile_screen_awake_controller.h"
#include "support/await_result.h"
#include "support/fake_window.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestMobileScreenAwakeController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void disabledNeverSwitches();
    void switchesFollowTheLifecycleInOrder();
    void aFailedSwitchIsReportedAndTheChainGoesOn();
    void disposeReleasesOnce();
};

void TestMobileScreenAwakeController::disabledNeverSwitches()
{
    test::FakeWakeLock wakeLock;
    MobileScreenAwakeController controller(wakeLock);
    QVERIFY(!controller.isEnabled());
    QVERIFY(test::awaitResult(controller.update(AppLifecycleState::resumed)).hasValue());
    // No known state is valid input as well. Each call must settle even though it has no work, or
    // a caller waiting for it would hang.
    QVERIFY(test::awaitResult(controller.update(std::nullopt)).hasValue());
    QVERIFY(test::awaitResult(controller.dispose()).hasValue());
    QVERIFY(wakeLock.switches.isEmpty());
}

void TestMobileScreenAwakeController::switchesFollowTheLifecycleInOrder()
{
    test::FakeWakeLock wakeLock;
    MobileScreenAwakeController controller(wakeLock, true);

    controller.update(AppLifecycleState::paused);
    const Pending<void> chain = controller.update(AppLifecycleState::resumed);
    controller.update(AppLifecycleState::resumed); // the same state again: nothing queued
    // The second switch does not start until the first has finished.
    QCOMPARE(wakeLock.switches, QList<bool>{false});
    bool settled = false;
    QObject context;
    chain.then(&context, [&](Result<void>) { settled = true; });

    wakeLock.finishNext();
    // The next switch starts only once the event loop has carried on the chain, hence the retrying
    // comparison.
    QTRY_COMPARE(wakeLock.switches, (QList<bool>{false, true}));
    // Gives a result that settles too early the chance to do so, since without this the check
    // below would prove nothing.
    QCoreApplication::processEvents();
    QVERIFY(!settled);
    wakeLock.finishNext();
    QTRY_VERIFY(settled);
    QCOMPARE(wakeLock.switches, (QList<bool>{false, true}));

    // Inactive keeps the screen on; hidden switches it off.
    controller.update(AppLifecycleState::inactive);
    controller.update(AppLifecycleState::hidden);
    // One switch is waiting, not two: the lock is already on, so `inactive` queues nothing and
    // `hidden` alone switches it off.
    QTRY_COMPARE(wakeLock.unfinished(), 1);
    wakeLock.finishNext();
    QTRY_COMPARE(wakeLock.switches, (QList<bool>{false, true, false}));
}

void TestMobileScreenAwakeController::aFailedSwitchIsReportedAndTheChainGoesOn()
{
    test::FakeWakeLock wakeLock;
    QStringList reports;
    MobileScreenAwakeController controller(wakeLock, true,
                                           [&](std::exception_ptr, const QString& context) { reports.append(context); });
    controller.update(AppLifecycleState::resumed);
    const Pending<void> chain = controller.update(AppLifecycleState::paused);
    // Makes the first switch fail. The second must start all the same, and the chain returned for
    // it succeeds: the failure goes to the reporter once and is not passed along.
    wakeLock.finishNext(true);
    QTRY_COMPARE(wakeLock.unfinished(), 1);
    wakeLock.finishNext();
    QVERIFY(test::awaitResult(chain).hasValue());
    QCOMPARE(reports, QStringList{u"while updating the screen wakelock"_s});
    QCOMPARE(wakeLock.switches, (QList<bool>{true, false}));
}

void TestMobileScreenAwakeController::disposeReleasesOnce()
{
    test::FakeWakeLock wakeLock;
    wakeLock.finishAtOnce = true;
    MobileScreenAwakeController controller(wakeLock, true);
    controller.update(AppLifecycleState::resumed);
    controller.dispose();
    controller.dispose();
    // After disposal an update succeeds without switching. The record stays at on, then off, so
    // the second `dispose` released nothing either.
    QVERIFY(test::awaitResult(controller.update(AppLifecycleState::resumed)).hasValue());
    QCOMPARE(wakeLock.switches, (QList<bool>{true, false}));
    QVERIFY(controller.isDisposed());
}

QTEST_MAIN(TestMobileScreenAwakeController)
#include "tst_mobile_screen_awake_controller.moc"
