#include "core/net/web_socket.h"

#include "support/await_result.h"
#include "support/fake_clock.h"
#include "support/https_test_server.h"
#include "support/test_certificates.h"
#include "support/wss_test_server.h"

#include <QTest>

#include <algorithm>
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

// About 4 MiB of Japanese text with characters of two, three and four
// bytes, so that any cut may land inside one.
QString longJapaneseText()
{
    return u"あ漢字𠮷é"_s.repeated(4 * 1024 * 1024 / 15);
}

// `bytes` cut into frames: first those of `sizes`, then frames of the last
// size until the rest fits.
QList<QByteArray> cutIntoFrames(const QByteArray& bytes, QList<int> sizes)
{
    QList<QByteArray> frames;
    qsizetype at = 0;
    for (qsizetype i = 0; at < bytes.size(); ++i) {
        const qsizetype size = sizes.isEmpty() ? bytes.size() : sizes[std::min(i, sizes.size() - 1)];
        frames.append(bytes.mid(at, size));
        at += size;
    }
    return frames;
}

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
    void anAttemptGivenUpEndsItsSocket();
    void endsOnceWhenTheServerCloses_data();
    void endsOnceWhenTheServerCloses();
    void closeCompletesAndDropEndsTheConnection();
    void sendAfterTheEndThrows();
    void longMultiByteMessagesArriveWhole_data();
    void longMultiByteMessagesArriveWhole();
    void serverFramesAreCheckedAsTheProtocolAsks_data();
    void serverFramesAreCheckedAsTheProtocolAsks();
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
    Result<Connection> opened = test::awaitResult(m_connector(url).connection);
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
    const Result<Connection> plain = test::awaitResult(m_connector(webSocketUrl(*m_http, u"ws"_s)).connection);
    QVERIFY(test::failedWith<WebSocketError>(plain));
    const Result<Connection> https = test::awaitResult(m_connector(webSocketUrl(*m_http, u"https"_s)).connection);
    QVERIFY(test::failedWith<WebSocketError>(https));
    QCOMPARE(m_http->connectionCount(), 0);
}

void TestWebSocket::untrustedServerFailsBeforeAnythingIsSent()
{
    const WebSocketConnector untrusting = platformWebSocketConnector(m_clock);
    const Result<Connection> attempt = test::awaitResult(untrusting(webSocketUrl(*m_http)).connection);
    QVERIFY(test::failedWith<WebSocketError>(attempt));
    QCOMPARE(m_webSockets->clientLogs().size(), 0);
    QVERIFY(m_http->requests().isEmpty());
}

void TestWebSocket::refusedUpgradeFails()
{
    m_webSockets->refuseUpgrades(1);
    const Result<Connection> attempt = test::awaitResult(m_connector(webSocketUrl(*m_http)).connection);
    QVERIFY(test::failedWith<WebSocketError>(attempt));
    QCOMPARE(m_webSockets->refusedUpgrades(), 1);

    QVERIFY(open(webSocketUrl(*m_http))); // the next one is taken
}

// A server that takes the upgrade and never answers it.
void TestWebSocket::anAttemptGivenUpEndsItsSocket()
{
    m_webSockets->stallUpgrades(1);
    const WebSocketOpening opening = m_connector(webSocketUrl(*m_http));
    QObject context;
    bool delivered = false;
    opening.connection.then(&context, [&delivered](Result<Connection>) { delivered = true; });
    QTRY_COMPARE(m_webSockets->openStalledUpgrades(), 1);
    opening.giveUp();
    QTRY_COMPARE(m_webSockets->openStalledUpgrades(), 0);
    opening.giveUp();

    // Once the connection is open, giving its attempt up changes nothing.
    const WebSocketOpening answered = m_connector(webSocketUrl(*m_http));
    const Connection connection = test::awaitResult(answered.connection).get();
    answered.giveUp();
    connection->sendText(u"still open"_s);
    QTRY_COMPARE(m_webSockets->receivedTexts(), QStringList{u"still open"_s});
    QVERIFY(!delivered);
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

void TestWebSocket::longMultiByteMessagesArriveWhole_data()
{
    QTest::addColumn<bool>("byQtServer");
    QTest::addColumn<QList<int>>("frameSizes");
    QTest::newRow("one frame") << false << QList<int>{};
    QTest::newRow("a Qt server's frames of 512 KiB") << true << QList<int>{};
    QTest::newRow("frames of a byte, then of 512 KiB and one")
        << false << QList<int>{1, 1, 512 * 1024 + 1};
}

// A server may cut a text message into frames anywhere, also inside a
// character (RFC 6455, 5.6): the message arrives whole, as it was sent.
void TestWebSocket::longMultiByteMessagesArriveWhole()
{
    QFETCH(bool, byQtServer);
    QFETCH(QList<int>, frameSizes);

    const Connection connection = open(webSocketUrl(*m_http));
    QVERIFY(connection);
    QList<QString> texts;
    bool ended = false;
    const auto subscription = connection->listen(
        {.onFrame = [&texts](const WebSocketFrame& frame) { texts.append(std::get<QString>(frame)); },
         .onEnd = [&ended](std::exception_ptr) { ended = true; }});
    QTRY_COMPARE(m_webSockets->clientCount(), 1);

    const QString text = longJapaneseText();
    if (byQtServer)
        m_webSockets->sendText(text);
    else
        m_webSockets->sendTextFramesTo(0, cutIntoFrames(text.toUtf8(), frameSizes));
    QTRY_VERIFY_WITH_TIMEOUT(!texts.isEmpty() || ended, 20'000);
    QVERIFY(!ended);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first().size(), text.size());
    QVERIFY(texts.first() == text);

    // The connection goes on.
    connection->sendText(u"next"_s);
    QTRY_COMPARE(m_webSockets->clientLogs().first().texts, QStringList{u"next"_s});
    QVERIFY(!ended);
}

void TestWebSocket::serverFramesAreCheckedAsTheProtocolAsks_data()
{
    // A server frame with a payload under 126 bytes: its first byte (final
    // bit, reserved bits, opcode), its length, its payload.
    const auto frame = [](quint8 head, const QByteArray& payload) -> QByteArray {
        return QByteArray(1, static_cast<char>(head)) + static_cast<char>(payload.size()) + payload;
    };
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("closeCode"); // the code the client closes with; 0: it stays open

    const QStringList failed{u"end:error"_s};
    QTest::newRow("a ping between a message's frames")
        << QByteArray(frame(0x01, "a") + frame(0x89, "hi") + frame(0x80, "b")) << QStringList{u"text:ab"_s} << 0;
    QTest::newRow("a byte that is never UTF-8") << frame(0x81, "\xe3\x81\x82\xff") << failed << 1007;
    // Failed at once: the message's end never comes.
    QTest::newRow("a byte that is never UTF-8, in a message's first frame")
        << frame(0x01, "\xe3\x81\x82\xff") << failed << 1007;
    QTest::newRow("a character cut by the message's end")
        << QByteArray(frame(0x01, "\xe3\x81\x82") + frame(0x80, "\xe3\x81")) << failed << 1007;
    QTest::newRow("a surrogate in a later frame")
        << QByteArray(frame(0x01, "ok") + frame(0x80, "\xed\xa0\x80")) << failed << 1007;
    QTest::newRow("a masked frame") << QByteArray("\x81\x81\x01\x02\x03\x04\x60", 7) << failed << 1002;
    QTest::newRow("a reserved bit") << frame(0xC1, "a") << failed << 1002;
    QTest::newRow("an unknown opcode") << frame(0x83, "a") << failed << 1002;
    QTest::newRow("a continuation of nothing") << frame(0x80, "a") << failed << 1002;
    QTest::newRow("a message inside a message") << QByteArray(frame(0x01, "a") + frame(0x81, "b")) << failed << 1002;
    QTest::newRow("a fragmented ping") << frame(0x09, "a") << failed << 1002;
    QTest::newRow("a ping of 126 bytes")
        << QByteArray(QByteArray("\x89\x7e\x00\x7e", 4) + QByteArray(126, 'x')) << failed << 1002;
    QTest::newRow("a length longer than it needs") << QByteArray("\x81\x7e\x00\x05hello", 9) << failed << 1002;
    QTest::newRow("a close code no one may send") << frame(0x88, "\x03\xed") << failed << 1002;
    // Refused at the header: the terabyte is never waited for nor held.
    QTest::newRow("a length of a terabyte")
        << QByteArray("\x81\x7f\x00\x00\x01\x00\x00\x00\x00\x00", 10) << failed << 1009;
}

// What the server sends is read as RFC 6455 asks: control frames may come
// between a message's frames, and a frame that breaks the protocol fails the
// connection with the code that says why.
void TestWebSocket::serverFramesAreCheckedAsTheProtocolAsks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, events);
    QFETCH(int, closeCode);

    const Connection connection = open(webSocketUrl(*m_http));
    QVERIFY(connection);
    Recorder recorder;
    const auto subscription = connection->listen(recorder.listener());
    QTRY_COMPARE(m_webSockets->clientCount(), 1);

    m_webSockets->sendRawTo(0, bytes);
    QTRY_COMPARE(recorder.events, events);
    if (closeCode == 0) {
        connection->sendText(u"next"_s);
        QTRY_COMPARE(m_webSockets->clientLogs().first().texts, QStringList{u"next"_s});
        QVERIFY(m_webSockets->clientLogs().first().connected);
        return;
    }
    QTRY_VERIFY(!m_webSockets->clientLogs().first().connected);
    QCOMPARE(static_cast<int>(m_webSockets->clientLogs().first().closeCode), closeCode);
}

void TestWebSocket::incomingMessagesAreBounded_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::newRow("at the limit") << kMaxIncomingMessageBytes;
    QTest::newRow("one byte over") << kMaxIncomingMessageBytes + 1;
}

// Over a second: 16 MiB really crosses a TLS socket and is decoded, since the
// bound is the adapter's own and only a message of that size reaches it. The
// bound counts bytes: the text is Japanese, cut into frames inside characters.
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
    const qint64 filler = bytes - marker.size();
    const QString text = marker + QString(filler / 3, u'あ') + QString(filler % 3, u'x');
    QCOMPARE(text.toUtf8().size(), bytes);
    m_webSockets->sendText(text);

    QTRY_VERIFY_WITH_TIMEOUT(!events.isEmpty(), 20'000);
    if (bytes > kMaxIncomingMessageBytes) {
        QCOMPARE(events, QStringList{u"end:error"_s});
        QVERIFY_THROWS_EXCEPTION(WebSocketError, connection->sendText(u"late"_s));
        QTRY_VERIFY(!m_webSockets->clientLogs().first().connected);
        QCOMPARE(m_webSockets->clientLogs().first().closeCode, QWebSocketProtocol::CloseCodeTooMuchData);
    } else {
        QCOMPARE(events, QStringList{u"text of "_s + QString::number(text.size())});
    }
}

QTEST_GUILESS_MAIN(TestWebSocket)
#include "tst_web_socket.moc"
