#include "core/platform/clock.h"

#include <QCoreApplication>
#include <QTest>

#include <climits>

using namespace ov;
using namespace std::chrono_literals;

namespace {

// Each case runs under an application object of its own, since one case is
// about the end of an application.
int g_argc = 1;
char g_name[] = "tst_system_clock";
char* g_argv[] = {g_name, nullptr};

} // namespace

// The wall clock's timers, for delays that a QTimer cannot hold as given,
// and for handles that outlive the application.
class TestSystemClock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void delaysOutsideTheTimerRange_data();
    void delaysOutsideTheTimerRange();
    void aHandleReleasedAsTheApplicationEnds();
};

void TestSystemClock::delaysOutsideTheTimerRange_data()
{
    QTest::addColumn<qint64>("delayMs");
    QTest::addColumn<bool>("firesSoon");
    // Beyond INT_MAX a timer would wrap around: fire at once or never start.
    QTest::newRow("ten trillion ms") << qint64(10'000'000'000'000) << false;
    QTest::newRow("one past INT_MAX") << qint64(INT_MAX) + 1 << false;
    QTest::newRow("twice INT_MAX plus two") << 2 * qint64(INT_MAX) + 2 << false;
    QTest::newRow("the end of the range") << std::numeric_limits<qint64>::max() << false;
    QTest::newRow("negative") << qint64(-5) << true;
    QTest::newRow("zero") << qint64(0) << true;
}

void TestSystemClock::delaysOutsideTheTimerRange()
{
    QFETCH(qint64, delayMs);
    QFETCH(bool, firesSoon);

    QCoreApplication app(g_argc, g_argv);
    int fired = 0;
    const auto call = Clock::system().callOnce(std::chrono::milliseconds(delayMs), [&fired] { ++fired; });
    if (firesSoon) {
        QTRY_COMPARE(fired, 1);
        QVERIFY(!call->isActive());
        return;
    }
    QVERIFY(call->isActive());
    QTest::qWait(50);
    QCOMPARE(fired, 0);
    QVERIFY(call->isActive());
}

void TestSystemClock::aHandleReleasedAsTheApplicationEnds()
{
    int fired = 0;
    {
        QCoreApplication app(g_argc, g_argv);
        const std::shared_ptr<ScheduledCall> call = Clock::system().callOnce(1ms, [&fired] { ++fired; });
        // Queued work that owns the handle and never runs: the application
        // destroys it as it ends, with its event queue locked.
        QMetaObject::invokeMethod(&app, [call] { static_cast<void>(call); }, Qt::QueuedConnection);
    }
    QCOMPARE(fired, 0);
}

QTEST_APPLESS_MAIN(TestSystemClock)
#include "tst_system_clock.moc"
