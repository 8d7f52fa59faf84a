#include "core/net/web_socket.h"

#include "support/await_result.h"
#include "support/fake_clock.h"
#include "support/https_test_server.h"
#include "support/test_certificates.h"
#include "support/wss_test_server.h"

#include <QTest>

#include <memory>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

using Connection = std::shared_ptr<WebSocketConnection>;

// What a listener was told, in order: frames as "text:…" / "bytes:…", then
// "end" or "end:error".
struct Recorder {
    QStringList events;

    WebSocketListener listener()
    {
        return {.onFrame =
                    [this](const WebSocketFrame& frame) {
                        if (std::holds_alternative<QString>(frame))
                            events.append(u"text:"_s + std::get<QString>(frame));
                        else
                            events.append(u"bytes:"_s + QString::fromLatin1(std::get<QByteArray>(frame).toHex()));
                    },
                .onEnd = [this](std::exception_ptr error) { events.append(error ? u"end:error"_s : u"end"_s); }};
    }
};

QUrl webSocketUrl(const test::HttpsTestServer& server, const QString& scheme = u"wss"_s)
{
    QUrl url = server.baseUrl();
    url.setScheme(scheme);
    url.setPath(u"/ws"_s);
    return url;
}

} // namespace

// The Qt adapter over real TLS: what it opens, what it hands over, and that
// each connection ends once.
class TestWebSocket : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roundTripOfTextAndByteFrames();
    void framesBeforeListeningAreHeld();
    void refusesAnythingButWss();
    void untrustedServerFailsBeforeAnythingIsSent();
    void refusedUpgradeFails();
    void endsOnceWhenTheServerCloses_data();
    void endsOnceWhenTheServerCloses();
    void closeCompletesAndDropEndsTheConnection();
    void sendAfterTheEndThrows();
    void incomingMessagesAreBounded_data();
    void incomingMessagesAreBounded();

private:
    Connection open(const QUrl& url);

    test::FakeClock m_clock;
    std::unique_ptr<test::HttpsTestServer> m_http;
    std::unique_ptr<test::WssTestServer> m_webSockets;
    WebSocketConnector m_connector;
};

void TestWebSocket::init()
{
    m_webSockets = std::make_unique<test::WssTestServer>();
    m_http = std::make_unique<test::HttpsTestServer>(m_clock);
    m_http->attachWebSockets(*m_webSockets);
    m_connector = platformWebSocketConnector(m_clock, test::trustingSslConfiguration());
}

void TestWebSocket::cleanup()
{
    m_http.reset();
    m_webSockets.reset();
}

Connection TestWebSocket::open(const QUrl& url)
{
    Result<Connection> opened = test::awaitResult(m_connector(url));
    return opened.hasValue() ? std::move(opened).get() : nullptr;
}

void TestWebSocket::roundTripOfTextAndByteFrames()
{
    const Connection connection = open(webSocketUrl(*m_http));
    QVERIFY(connection);
    Recorder recorder;
    const auto subscription = connection->listen(recorder.listener());
    QTRY_COMPARE(m_webSockets->clientCount(), 1);
    QCOMPARE(m_webSockets->clientLogs().first().requestUrl.path(), u"/ws"_s);

    connection->sendText(u"{\"type\":\"ping\"}"_s);
    QTRY_COMPARE(m_webSockets->clientLogs().first().texts, QStringList{u"{\"type\":\"ping\"}"_s});

    m_webSockets->sendText(u"やあ"_s);
    m_webSockets->sendBytes(QByteArray("\xff\x00", 2));
    QTRY_COMPARE(recorder.events, (QStringList{u"text:やあ"_s, u"bytes:ff00"_s}));
}

void TestWebSocket::framesBeforeListeningAreHeld()
{
    const Connection connection = open(webSocketUrl(*m_http));
    QVERIFY(connection);
    QTRY_COMPARE(m_webSockets->clientCount(), 1);
    m_webSockets->sendText(u"first"_s);
    m_webSockets->closeClients();
    // The server is done once the client answered its close: by then the
    // frame and the close have reached the client, before anyone listens.
    QTRY_COMPARE(m_webSockets->clientCount(), 0);

    Recorder recorder;
    const auto subscription = connection->listen(recorder.listener());
    QVERIFY(recorder.events.isEmpty()); // never inside listen() itself
    QTRY_COMPARE(recorder.events, (QStringList{u"text:first"_s, u"end"_s}));
}

void TestWebSocket::refusesAnythingButWss()
{
    const Result<Connection> plain = test::awaitResult(m_connector(webSocketUrl(*m_http, u"ws"_s)));
    QVERIFY(test::failedWith<WebSocketError>(plain));
    const Result<Connection> https = test::awaitResult(m_connector(webSocketUrl(*m_http, u"https"_s)));
    QVERIFY(test::failedWith<WebSocketError>(https));
    QCOMPARE(m_http->connectionCount(), 0);
}

void TestWebSocket::untrustedServerFailsBeforeAnythingIsSent()
{
    const WebSocketConnector untrusting = platformWebSocketConnector(m_clock);
    const Result<Connection> attempt = test::awaitResult(untrusting(webSocketUrl(*m_http)));
    QVERIFY(test::failedWith<WebSocketError>(attempt));
    QCOMPARE(m_webSockets->clientLogs().size(), 0);
    QVERIFY(m_http->requests().isEmpty());
}

void TestWebSocket::refusedUpgradeFails()
{
    m_webSockets->refuseUpgrades(1);
    const Result<Connection> attempt = test::awaitResult(m_connector(webSocketUrl(*m_http)));
    QVERIFY(test::failedWith<WebSocketError>(attempt));
    QCOMPARE(m_webSockets->refusedUpgrades(), 1);

    QVERIFY(open(webSocketUrl(*m_http))); // the next one is taken
}

void TestWebSocket::endsOnceWhenTheServerCloses_data()
{
    QTest::addColumn<bool>("abort");
    QTest::addColumn<QString>("end");
    QTest::newRow("closing handshake") << false << u"end"_s;
    QTest::newRow("dropped without a close") << true << u"end:error"_s;
}

void TestWebSocket::endsOnceWhenTheServerCloses()
{
    QFETCH(bool, abort);
    QFETCH(QString, end);

    const Connection connection = open(webSocketUrl(*m_http));
    QVERIFY(connection);
    Recorder recorder;
    const auto subscription = connection->listen(recorder.listener());
    QTRY_COMPARE(m_webSockets->clientCount(), 1);
    if (abort)
        m_webSockets->abortClients();
    else
        m_webSockets->closeClients();
    QTRY_COMPARE(recorder.events.size(), 1);
    // A whole new connection later, an error and its disconnect have still
    // made one end.
    QVERIFY(open(webSocketUrl(*m_http)));
    QCOMPARE(recorder.events, QStringList{end});
}

void TestWebSocket::closeCompletesAndDropEndsTheConnection()
{
    Connection connection = open(webSocketUrl(*m_http));
    QVERIFY(connection);
    QTRY_COMPARE(m_webSockets->clientCount(), 1);
    QVERIFY(test::awaitResult(connection->close()).hasValue());
    QTRY_COMPARE(m_webSockets->clientCount(), 0);
    QVERIFY(test::awaitResult(connection->close()).hasValue()); // an ended connection closes at once

    // Letting go of an open connection ends it; its listener hears nothing.
    Connection dropped = open(webSocketUrl(*m_http));
    QVERIFY(dropped);
    Recorder recorder;
    auto subscription = dropped->listen(recorder.listener());
    QTRY_COMPARE(m_webSockets->clientCount(), 1);
    dropped.reset();
    QTRY_COMPARE(m_webSockets->clientCount(), 0);
    QVERIFY(recorder.events.isEmpty());

    // Letting go while closing still finishes the close.
    Connection closing = open(webSocketUrl(*m_http));
    QVERIFY(closing);
    QTRY_COMPARE(m_webSockets->clientCount(), 1);
    closing->close();
    closing.reset();
    QTRY_COMPARE(m_webSockets->clientCount(), 0);
}

void TestWebSocket::sendAfterTheEndThrows()
{
    const Connection connection = open(webSocketUrl(*m_http));
    QVERIFY(connection);
    Recorder recorder;
    const auto subscription = connection->listen(recorder.listener());
    QTRY_COMPARE(m_webSockets->clientCount(), 1);
    m_webSockets->closeClients();
    QTRY_COMPARE(recorder.events, QStringList{u"end"_s});
    QVERIFY_THROWS_EXCEPTION(WebSocketError, connection->sendText(u"late"_s));
}

void TestWebSocket::incomingMessagesAreBounded_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("at the limit") << kMaxIncomingMessageBytes;
    QTest::newRow("one byte over") << kMaxIncomingMessageBytes + 1;
}

// Over a second: 16 MiB really crosses a TLS socket and is decoded, since the
// bound is the adapter's own and only a message of that size reaches it.
void TestWebSocket::incomingMessagesAreBounded()
{
    QFETCH(qint64, bytes);

    const Connection connection = open(webSocketUrl(*m_http));
    QVERIFY(connection);
    QStringList events;
    const auto subscription = connection->listen(
        {.onFrame = [&events](const WebSocketFrame& frame) {
             events.append(u"text of "_s + QString::number(std::get<QString>(frame).size()));
         },
         .onEnd = [&events](std::exception_ptr error) { events.append(error ? u"end:error"_s : u"end"_s); }});
    QTRY_COMPARE(m_webSockets->clientCount(), 1);

    // What the server sent never reaches the log.
    const QString marker = u"SERVER-TEXT-"_s;
    QTest::failOnWarning(QRegularExpression(marker));
    if (bytes > kMaxIncomingMessageBytes)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"an incoming message was over the 16777216 byte limit"_s));
    m_webSockets->sendText(marker + QString(bytes - marker.size(), u'x'));

    if (bytes > kMaxIncomingMessageBytes) {
        QTRY_COMPARE_WITH_TIMEOUT(events, QStringList{u"end:error"_s}, 20'000);
        QVERIFY_THROWS_EXCEPTION(WebSocketError, connection->sendText(u"late"_s));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(events, QStringList{u"text of "_s + QString::number(bytes)}, 20'000);
    }
}

QTEST_GUILESS_MAIN(TestWebSocket)
#include "tst_web_socket.moc"
