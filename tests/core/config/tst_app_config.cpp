/*
 * Checks the addresses that AppConfig builds: the built-in ones, and those made from a base passed
 * in by the test. Endpoint functions put a fixed path on the base's scheme, host and port, and
 * place an id in that path as one encoded segment, so an id cannot change which endpoint is
 * called. Ids that encoding cannot make harmless are refused with an exception. Only static
 * functions are called, so no event loop or network is involved.
 */
#include "core/config/app_config.h"
#include "core/errors/user_facing_error.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestAppConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shippedConfiguration();
    void secureTransport_data();
    void secureTransport();
    void endpoints_data();
    void endpoints();
    void websocket_data();
    void websocket();
    void unusableIdsAreRefused_data();
    void unusableIdsAreRefused();
};

void TestAppConfig::shippedConfiguration()
{
    QVERIFY(AppConfig::isSecureTransportConfigured());
    QCOMPARE(AppConfig::apiUri().scheme(), u"https"_s);
    // A path here would have no effect on the endpoints, which replace the base's path, as the
    // rows below show.
    QVERIFY(AppConfig::apiUri().path().isEmpty() || AppConfig::apiUri().path() == u"/");
    // Without a built-in manifest address the optional stays empty.
    QVERIFY(!AppConfig::assetManifestUri().has_value());
    QCOMPARE(AppConfig::locationsUri().path(), u"/api/v1/locations"_s);
    QVERIFY(!AppConfig::packagedClientVersion().isEmpty());
}

void TestAppConfig::secureTransport_data()
{
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("promotion");
    QTest::addColumn<bool>("secure");

    QTest::newRow("both https") << u"https://api.example.test"_s << u"https://www.example.test/"_s << true;
    // Schemes are compared without regard to case; QUrl itself turns them to lower case when
    // parsing.
    QTest::newRow("capital HTTPS") << u"HTTPS://api.example.test"_s << u"HtTpS://www.example.test/"_s << true;
    // Both addresses have to use https: one plain address on either side is enough for a refusal.
    QTest::newRow("http api") << u"http://api.example.test"_s << u"https://www.example.test/"_s << false;
    QTest::newRow("http promotion") << u"https://api.example.test"_s << u"http://www.example.test/"_s << false;
    // Only https counts, so even an encrypted scheme of another kind is refused.
    QTest::newRow("wss is not https") << u"wss://api.example.test"_s << u"https://www.example.test/"_s << false;
}

void TestAppConfig::secureTransport()
{
    QFETCH(QString, api);
    QFETCH(QString, promotion);
    QFETCH(bool, secure);
    QCOMPARE(AppConfig::isSecureTransportConfiguredFor(QUrl(api), QUrl(promotion)), secure);
}

// The addresses are built here, while the rows are made; endpoints() only compares their text.
void TestAppConfig::endpoints_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QUrl>("uri");
    QTest::addColumn<QString>("expected");

    const QUrl plain(u"https://api.example.test"_s);
    const QUrl withPath(u"https://api.example.test/old/prefix"_s);
    const QUrl withPort(u"https://api.example.test:8443"_s);

    QTest::newRow("locations") << plain.toString() << AppConfig::locationsUri(plain)
                               << u"https://api.example.test/api/v1/locations"_s;
    // The endpoint path starts from the root, so "/old/prefix" disappears instead of standing
    // before "/api/v1".
    QTest::newRow("base path replaced, not prefixed")
        << withPath.toString() << AppConfig::locationsUri(withPath) << u"https://api.example.test/api/v1/locations"_s;
    QTest::newRow("port kept") << withPort.toString() << AppConfig::clientVersionUri(withPort)
                               << u"https://api.example.test:8443/api/v1/client-version"_s;
    QTest::newRow("checkout") << plain.toString() << AppConfig::stripeCheckoutSessionUri(plain)
                              << u"https://api.example.test/api/v1/payments/stripe/checkout-session"_s;
    QTest::newRow("select c1") << plain.toString() << AppConfig::characterSelectUri(u"c1"_s, plain)
                               << u"https://api.example.test/api/v1/characters/c1/select"_s;
    QTest::newRow("blank in id encoded") << plain.toString() << AppConfig::characterDeleteUri(u"a b"_s, plain)
                                         << u"https://api.example.test/api/v1/characters/a%20b"_s;
    // The slashes become %2F, which keeps the whole id in one segment. Left as they are, the ".."
    // would climb out of "characters" and the request to delete would go to /api/v1/auth/account.
    QTest::newRow("parent path stays inside the segment")
        << plain.toString() << AppConfig::characterDeleteUri(u"../auth/account"_s, plain)
        << u"https://api.example.test/api/v1/characters/..%2Fauth%2Faccount"_s;
    // Unencoded, "?" would begin a query and "#" a fragment, and the id would be cut off after
    // "r".
    QTest::newRow("query and fragment characters encoded")
        << plain.toString() << AppConfig::reportUri(u"r?x=1#y"_s, plain)
        << u"https://api.example.test/api/v1/reports/r%3Fx%3D1%23y"_s;
    // An id that already looks encoded is still taken literally: its "%" becomes %25, so decoding
    // once gives back "%2F" and not a slash.
    QTest::newRow("percent encoded once more") << plain.toString() << AppConfig::reportMessagesUri(u"%2F"_s, plain)
                                               << u"https://api.example.test/api/v1/reports/%252F/messages"_s;
    // Each character is encoded as its UTF-8 bytes, here three for each of the two.
    QTest::newRow("Japanese id") << plain.toString() << AppConfig::contactInquiryUri(u"問い"_s, plain)
                                 << u"https://api.example.test/api/v1/contact-inquiries/%E5%95%8F%E3%81%84"_s;
    QTest::newRow("inquiry messages") << plain.toString() << AppConfig::contactInquiryMessagesUri(u"q1"_s, plain)
                                      << u"https://api.example.test/api/v1/contact-inquiries/q1/messages"_s;
}

void TestAppConfig::endpoints()
{
    QFETCH(QUrl, uri);
    QFETCH(QString, expected);
    // The fully encoded form is needed, because QUrl's default text form decodes some characters,
    // such as the Japanese ones, and would hide what is really sent.
    QCOMPARE(uri.toString(QUrl::FullyEncoded), expected);
}

void TestAppConfig::websocket_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");

    // The socket scheme follows the base's security: https gives wss and http gives ws. Host and
    // port stay, and the path becomes /ws.
    QTest::newRow("https gives wss") << u"https://api.example.test"_s << u"wss://api.example.test/ws"_s;
    QTest::newRow("http gives ws") << u"http://api.example.test"_s << u"ws://api.example.test/ws"_s;
    QTest::newRow("port kept with wss") << u"https://api.example.test:8443"_s << u"wss://api.example.test:8443/ws"_s;
    QTest::newRow("port kept with ws") << u"http://127.0.0.1:8080"_s << u"ws://127.0.0.1:8080/ws"_s;
}

void TestAppConfig::websocket()
{
    QFETCH(QString, base);
    QFETCH(QString, expected);
    QCOMPARE(AppConfig::websocketUri(QUrl(base)).toString(QUrl::FullyEncoded), expected);
}

void TestAppConfig::unusableIdsAreRefused_data()
{
    QTest::addColumn<QString>("id");
    // An empty id would leave the address of the collection itself.
    QTest::newRow("empty") << QString();
    // Dots are not changed by percent-encoding, so "." and ".." would remain path steps that get
    // resolved away; they have to be refused instead.
    QTest::newRow("dot") << u"."_s;
    QTest::newRow("dot dot") << u".."_s;
}

void TestAppConfig::unusableIdsAreRefused()
{
    QFETCH(QString, id);
    const QUrl base(u"https://api.example.test"_s);
    try {
        // The refusal comes while the address is built, before there is anything to send. If no
        // exception comes, QFAIL ends the test here.
        AppConfig::characterDeleteUri(id, base);
        QFAIL("an unusable id was accepted");
    } catch (const GameApiException& error) {
        QCOMPARE(error.message(), u"IDが不正です"_s);
        // The text form of the failure is its message alone.
        QCOMPARE(QString::fromUtf8(error.what()), u"IDが不正です"_s);
    }
}

QTEST_APPLESS_MAIN(TestAppConfig)
#include "tst_app_config.moc"
