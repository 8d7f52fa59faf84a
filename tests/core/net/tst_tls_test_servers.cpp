/*
 * Tests the test servers themselves, using plain Qt clients so that a fault in a server is not
 * mistaken for one in the network code. An HTTPS request and a WebSocket session each go to a
 * server and back, and the servers' own records are compared with what the client sent. The last
 * test repeats both connections without the test authority and expects them to end at the
 * certificate, with nothing recorded.
 */
#include "support/https_test_server.h"
#include "support/test_certificates.h"
#include "support/wss_test_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <memory>

using namespace ov;
using namespace Qt::StringLiterals;

// The network tests stand on these servers: a round trip over TLS must work
// for a client that trusts the test authority, and only for such a client.
class TestTlsTestServers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void httpsRoundTrip();
    void webSocketRoundTripOnTheSamePort();
    void untrustedClientsFailOnTheCertificate();
};

namespace {

// Without an SSL configuration the request uses Qt's defaults, which do not know the test
// authority. The manager is the reply's parent, so the caller must declare the manager first: the
// reply then goes first and is not deleted twice.
std::unique_ptr<QNetworkReply> get(QNetworkAccessManager& manager, const QUrl& url,
                                   const std::optional<QSslConfiguration>& ssl)
{
    QNetworkRequest request(url);
    if (ssl)
        request.setSslConfiguration(*ssl);
    request.setRawHeader("X-Probe", "one");
    return std::unique_ptr<QNetworkReply>(manager.get(request));
}

} // namespace

void TestTlsTestServers::httpsRoundTrip()
{
    test::HttpsTestServer server;
    server.answer("GET", "/api/v1/hello", test::ScriptedAnswer::json(200, R"({"greeting":"こんにちは"})"));

    QNetworkAccessManager manager;
    const auto reply = get(manager, server.baseUrl().resolved(QUrl(u"/api/v1/hello?x=1"_s)),
                           test::trustingSslConfiguration());
    QTRY_VERIFY(reply->isFinished());

    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(reply->rawHeader("Content-Type"), QByteArray("application/json"));
    QCOMPARE(QString::fromUtf8(reply->readAll()), u"{\"greeting\":\"こんにちは\"}"_s);

    QCOMPARE(server.requests().size(), 1);
    const test::RecordedRequest& request = server.requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, QByteArray("/api/v1/hello?x=1"));
    QCOMPARE(request.header("x-probe"), std::optional<QByteArray>("one"));
}

void TestTlsTestServers::webSocketRoundTripOnTheSamePort()
{
    test::HttpsTestServer server;
    test::WssTestServer webSockets;
    server.attachWebSockets(webSockets);

    QWebSocket client;
    client.setSslConfiguration(test::trustingSslConfiguration());
    // The spies are set up before open(), so no signal can be missed.
    QSignalSpy connected(&client, &QWebSocket::connected);
    QSignalSpy received(&client, &QWebSocket::textMessageReceived);
    QSignalSpy disconnected(&client, &QWebSocket::disconnected);
    // Only the scheme and path change; host and port stay those of the HTTPS server, which passes
    // the upgrade on to the attached WebSocket server.
    QUrl url = server.baseUrl();
    url.setScheme(u"wss"_s);
    url.setPath(u"/ws"_s);
    client.open(url);
    QTRY_COMPARE(connected.size(), 1);
    // The client may be connected before the server has registered it, so both sides are awaited
    // before messages are sent.
    QTRY_COMPARE(webSockets.clientCount(), 1);
    QCOMPARE(webSockets.requestUrls().first().path(), u"/ws"_s);

    client.sendTextMessage(u"{\"type\":\"ping\"}"_s);
    QTRY_COMPARE(webSockets.receivedTexts(), QStringList{u"{\"type\":\"ping\"}"_s});

    webSockets.sendText(u"{\"type\":\"pong\",\"text\":\"やあ\"}"_s);
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first().first().toString(), u"{\"type\":\"pong\",\"text\":\"やあ\"}"_s);

    webSockets.closeClients(QWebSocketProtocol::CloseCodeGoingAway, u"bye"_s);
    QTRY_COMPARE(disconnected.size(), 1);
    QCOMPARE(client.closeCode(), QWebSocketProtocol::CloseCodeGoingAway);
    // The upgrade was handed over and is not recorded as an ordinary HTTP request.
    QVERIFY(server.requests().isEmpty());
}

void TestTlsTestServers::untrustedClientsFailOnTheCertificate()
{
    test::HttpsTestServer server;
    test::WssTestServer webSockets;
    server.attachWebSockets(webSockets);
    // With an answer ready, a client that wrongly accepted the certificate would succeed and not
    // fail for some other reason.
    server.answer("GET", "/", test::ScriptedAnswer::json(200, "{}"));

    QNetworkAccessManager manager;
    const auto reply = get(manager, server.baseUrl(), std::nullopt);
    QTRY_VERIFY(reply->isFinished());
    QCOMPARE(reply->error(), QNetworkReply::SslHandshakeFailedError);

    QWebSocket client;
    QSignalSpy sslErrors(&client, &QWebSocket::sslErrors);
    QSignalSpy disconnected(&client, &QWebSocket::disconnected);
    client.open(webSockets.url(u"/ws"_s));
    QTRY_COMPARE(disconnected.size(), 1);
    QCOMPARE(sslErrors.size(), 1);
    const auto errors = sslErrors.first().first().value<QList<QSslError>>();
    // Either error will do, since both mean that the chain does not lead to an authority the
    // client trusts.
    QVERIFY(std::any_of(errors.begin(), errors.end(), [](const QSslError& error) {
        return error.error() == QSslError::UnableToGetLocalIssuerCertificate
               || error.error() == QSslError::SelfSignedCertificateInChain;
    }));

    // Neither client got past the handshake, so no request was recorded and no WebSocket client
    // was counted.
    QVERIFY(server.requests().isEmpty());
    QCOMPARE(webSockets.clientCount(), 0);
}

QTEST_GUILESS_MAIN(TestTlsTestServers)
#include "tst_tls_test_servers.moc"
