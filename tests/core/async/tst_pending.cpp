#include "core/async/pending.h"
#include "support/await_result.h"

#include <QTest>

#include <stdexcept>

using namespace ov;
using namespace Qt::StringLiterals;

// Every asynchronous call in the client reports through Pending, so its
// delivery rules (queued, once, never to a dead context) are checked here.
class TestPending : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void deliversOnceOnALaterTurnOfTheLoop();
    void neverCallsADestroyedContext();
    void aDroppedCallbackIsReleasedAfterTheSettle();
    void mapTransformsValuesAndCarriesFailures();
};

void TestPending::deliversOnceOnALaterTurnOfTheLoop()
{
    Promise<int> promise;
    int calls = 0;
    int seen = 0;
    promise.pending().then(this, [&](Result<int> result) {
        ++calls;
        seen = result.get();
    });
    promise.settle(Result<int>::success(7));
    promise.settle(Result<int>::success(8)); // ignored: the first settle wins
    QCOMPARE(calls, 0);                      // not from inside settle()
    QTRY_COMPARE(calls, 1);
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
    QCOMPARE(seen, 7);

    // Settled before the callback is attached: still delivered later, not
    // from inside then().
    bool delivered = false;
    Pending<void>::settled(Result<void>::success()).then(this, [&](Result<void>) { delivered = true; });
    QVERIFY(!delivered);
    QTRY_VERIFY(delivered);
}

void TestPending::neverCallsADestroyedContext()
{
    bool called = false;
    {
        Promise<int> promise;
        auto context = std::make_unique<QObject>();
        promise.pending().then(context.get(), [&](Result<int>) { called = true; });
        context.reset();
        promise.settle(Result<int>::success(1));
    }
    {
        // Destroyed after delivery was queued.
        Promise<int> promise;
        auto context = std::make_unique<QObject>();
        promise.pending().then(context.get(), [&](Result<int>) { called = true; });
        promise.settle(Result<int>::success(1));
        context.reset();
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY(!called);
}

// A callback may own what settles it, as a request's callback owns its HTTP
// client and the client the exchange holding the promise. Dropped because its
// context went, it must not die inside settle() and take the settler along.
void TestPending::aDroppedCallbackIsReleasedAfterTheSettle()
{
    struct Producer {
        Promise<int> promise;
    };
    auto producer = std::make_shared<Producer>();
    const std::weak_ptr<Producer> watch = producer;
    auto context = std::make_unique<QObject>();
    producer->promise.pending().then(context.get(), [producer](Result<int>) {});
    Producer* settling = producer.get();
    producer.reset();
    context.reset();
    settling->promise.settle(Result<int>::success(1));
    QVERIFY(!watch.expired());
    QTRY_VERIFY(watch.expired());
}

void TestPending::mapTransformsValuesAndCarriesFailures()
{
    const auto doubled = [](int value) { return QString::number(value * 2); };

    Promise<int> ok;
    const auto mapped = ok.pending().map(this, doubled);
    ok.settle(Result<int>::success(21));
    QCOMPARE(test::awaitResult(mapped).get(), u"42"_s);

    bool transformed = false;
    Promise<int> failing;
    const auto skipped = failing.pending().map(this, [&](int value) {
        transformed = true;
        return value;
    });
    failing.fail(std::make_exception_ptr(std::out_of_range("source failed")));
    QVERIFY(test::failedWith<std::out_of_range>(test::awaitResult(skipped)));
    QVERIFY(!transformed);

    Promise<void> done;
    const auto throwing = done.pending().map(this, []() -> int { throw std::invalid_argument("bad"); });
    done.settle(Result<void>::success());
    QVERIFY(test::failedWith<std::invalid_argument>(test::awaitResult(throwing)));
}

QTEST_GUILESS_MAIN(TestPending)
#include "tst_pending.moc"
