/*
 * Follows a gold purchase from the dialog to the browser. Choosing an amount closes the dialog and
 * posts to the checkout endpoint; the address in the answer goes to the launcher if it is https,
 * and failures end up as the client's last error. The server's answers are scripted and the
 * launcher records what it was asked, so the tests can also show that nothing was requested or
 * opened.
 */
#include "economy_harness.h"
#include "support/https_test_server.h"

#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Used both to script the answer and to find the request, so the two cannot drift apart.
const QByteArray kCheckoutPath = "/api/v1/payments/stripe/checkout-session";

} // namespace

class TestGoldPurchase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void cornerCloseAsksNothing();
    void choiceOpensTheCheckout_data();
    void choiceOpensTheCheckout();
    void withoutLoginNothingIsAsked();
    void pageGoneDuringTheRequestOpensNothing();
    void picture();
};

namespace {

// Picks the checkout posts out of whatever else the server recorded, so that the tests can count
// them alone.
QList<RecordedRequest> checkoutRequests(ShopHarness& harness)
{
    QList<RecordedRequest> checkouts;
    for (const RecordedRequest& request : harness.fixture.http().requests()) {
        if (request.method == "POST" && request.path() == kCheckoutPath)
            checkouts.append(request);
    }
    return checkouts;
}

// Opens the dialog and presses one amount. A failed QCOMPARE in here returns from this helper
// only, so the calling test runs on.
void choose(ShopHarness& harness, std::int64_t amount)
{
    harness.economy().showGoldPurchaseDialog();
    harness.settle();
    QCOMPARE(harness.topKey(), u"gold-purchase-dialog"_s);
    harness.click(u"gold-purchase-option-"_s + QString::number(amount));
}

} // namespace

void TestGoldPurchase::cornerCloseAsksNothing()
{
    ShopHarness harness;
    harness.economy().showGoldPurchaseDialog();
    harness.settle();
    QVERIFY(harness.pressInDialog(u"framed-dialog-close"_s));
    QCOMPARE(harness.openDialogs(), 0);
    // Gives a request set off by the closing time to show up before the lists are checked for
    // being empty.
    harness.settle();
    QVERIFY(checkoutRequests(harness).isEmpty());
    QVERIFY(harness.launcher.requested.isEmpty());
}

void TestGoldPurchase::choiceOpensTheCheckout_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<QString>("opened"); // empty: nothing opened
    QTest::addColumn<QString>("message"); // empty: no toast

    QTest::newRow("https page") << QByteArray(R"({"checkout_url":"https://pay.example.invalid/c/1"})") << false
                                << u"https://pay.example.invalid/c/1"_s << QString();
    QTest::newRow("launcher refuses") << QByteArray(R"({"checkout_url":"https://pay.example.invalid/c/1"})") << true
                                      << QString() << u"決済ページを開けませんでした"_s;
    // Differs from the accepted address in its scheme alone.
    QTest::newRow("http page is refused") << QByteArray(R"({"checkout_url":"http://pay.example.invalid/c/1"})")
                                          << false << QString() << u"決済ページのURLが不正です"_s;
    // A successful answer without the field gives the same message as a bad address.
    QTest::newRow("no address") << QByteArray(R"({})") << false << QString() << u"決済ページのURLが不正です"_s;
}

void TestGoldPurchase::choiceOpensTheCheckout()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, refuse);
    QFETCH(QString, opened);
    QFETCH(QString, message);

    ShopHarness harness;
    // Has to be scripted before the choice, which sends the request.
    harness.fixture.http().answer("POST", kCheckoutPath, ScriptedAnswer::json(200, answer));
    harness.launcher.refuseAll = refuse;
    // Taken before the choice, so the wait below cannot be ended by an older error.
    const std::int64_t before = harness.client->lastErrorVersion();
    choose(harness, 500);
    // The dialog goes at the press itself, without waiting for the server.
    QCOMPARE(harness.openDialogs(), 0);
    // The request alone is not enough to wait for, since the answer may not have been handled yet.
    // Rows with a message wait for a newer error, the others for a call to the launcher.
    QTRY_VERIFY_WITH_TIMEOUT(!checkoutRequests(harness).isEmpty()
                                 && (!message.isEmpty() ? harness.client->lastErrorVersion() > before
                                                        : !harness.launcher.requested.isEmpty()),
                             5000);
    const QList<RecordedRequest> checkouts = checkoutRequests(harness);
    QCOMPARE(checkouts.size(), 1);
    QCOMPARE(checkouts.first().body, QByteArray(R"({"gold_amount":500})"));
    // Comparing the whole list also catches a page opened twice.
    QCOMPARE(harness.launcher.opened, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
    QCOMPARE(harness.client->lastError().value_or(QString()), message);
}

void TestGoldPurchase::withoutLoginNothingIsAsked()
{
    ShopHarness harness;
    // Drops the login after the harness is built, so the page is there but no account stands
    // behind it.
    GameClientProbe::accountSession(*harness.client).reset();
    choose(harness, 100);
    // The message is waited for first; only then do the empty lists below mean that the choice was
    // handled without a request.
    QTRY_COMPARE_WITH_TIMEOUT(harness.client->lastError().value_or(QString()), u"決済はログイン後に利用できます"_s, 5000);
    QVERIFY(checkoutRequests(harness).isEmpty());
    QVERIFY(harness.launcher.requested.isEmpty());
}

void TestGoldPurchase::pageGoneDuringTheRequestOpensNothing()
{
    ShopHarness harness;
    // The answer waits on the server's (virtual) clock, so the page can go
    // while the request is out.
    ScriptedAnswer answer = ScriptedAnswer::json(200, R"({"checkout_url":"https://pay.example.invalid/c/1"})");
    answer.delay = std::chrono::milliseconds(500);
    harness.fixture.http().answer("POST", kCheckoutPath, answer);
    choose(harness, 50);
    // The page may only go once the request has reached the server, or the test would not cover an
    // answer that arrives late.
    QTRY_COMPARE_WITH_TIMEOUT(checkoutRequests(harness).size(), 1, 5000);
    // Takes the page out of the view before it is deleted by hand; the harness's pointer to it
    // then reads as null.
    harness.view->setContent(nullptr);
    delete harness.page.data();
    QVERIFY(!harness.page);
    // 1000 ms is well past the 500 ms delay, so the held answer is released.
    harness.fixture.advance(std::chrono::milliseconds(1000));
    // The answer needs several rounds of the event loop to travel from the server to the client.
    // With too few, the check below would pass before anything had arrived.
    for (int i = 0; i < 20; ++i)
        GameSessionFixture::drainEvents();
    QVERIFY(harness.launcher.requested.isEmpty());
}

void TestGoldPurchase::picture()
{
    ShopHarness harness;
    harness.economy().showGoldPurchaseDialog();
    harness.settle();
    harness.savePicture(u"gold-purchase"_s);
}

QTEST_MAIN(TestGoldPurchase)
#include "tst_gold_purchase.moc"
