#include "core/net/web_socket_protocol.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView kAccept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";
constexpr QByteArrayView kOtherAccept = "HSmrc0sMlYUkAGmm5OPpG2HaGWk=";

} // namespace

// The client's side of the protocol with no socket: which answers open a
// connection.
class TestWebSocketProtocol : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void handshakeAnswers_data();
    void handshakeAnswers();
};

void TestWebSocketProtocol::handshakeAnswers_data()
{
    QTest::addColumn<QByteArray>("fields");
    QTest::addColumn<bool>("opens");

    const QByteArray upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\n";
    const QByteArray accept = "Sec-WebSocket-Accept: " + kAccept.toByteArray() + "\r\n";
    const QByteArray otherAccept = "Sec-WebSocket-Accept: " + kOtherAccept.toByteArray() + "\r\n";
    QTest::newRow("the usual answer") << QByteArray(upgrade + accept) << true;
    QTest::newRow("names in any case, blanks around values")
        << QByteArray("upgrade:WebSocket\r\nconnection:  keep-alive, upgrade \r\nsec-websocket-accept:  "
                      + kAccept.toByteArray() + "  \r\n")
        << true;
    QTest::newRow("the connection token in a second field")
        << QByteArray("Upgrade: websocket\r\nConnection: Upgrade\r\nConnection: keep-alive\r\n" + accept) << true;
    QTest::newRow("an empty subprotocol field") << QByteArray(upgrade + accept + "Sec-WebSocket-Protocol:\r\n")
                                                << true;

    QTest::newRow("no accept") << upgrade << false;
    QTest::newRow("a wrong accept") << QByteArray(upgrade + otherAccept) << false;
    QTest::newRow("a wrong accept, then the right one") << QByteArray(upgrade + otherAccept + accept) << false;
    QTest::newRow("the right accept, then a wrong one") << QByteArray(upgrade + accept + otherAccept) << false;
    QTest::newRow("the right accept twice") << QByteArray(upgrade + accept + accept) << false;
    QTest::newRow("two accepts in one field")
        << QByteArray(upgrade + "Sec-WebSocket-Accept: " + kAccept.toByteArray() + ", " + kAccept.toByteArray()
                      + "\r\n")
        << false;
    QTest::newRow("another upgrade, then websocket")
        << QByteArray("Upgrade: h2c\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + accept) << false;
    QTest::newRow("websocket twice")
        << QByteArray("Upgrade: websocket\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + accept) << false;
    QTest::newRow("no connection token") << QByteArray("Upgrade: websocket\r\nConnection: keep-alive\r\n" + accept)
                                         << false;
    QTest::newRow("two empty subprotocol fields")
        << QByteArray(upgrade + accept + "Sec-WebSocket-Protocol:\r\nSec-WebSocket-Protocol:\r\n") << false;
    QTest::newRow("an extension not offered") << QByteArray(upgrade + accept + "Sec-WebSocket-Extensions: x\r\n")
                                              << false;
    QTest::newRow("a blank before a field's colon")
        << QByteArray(upgrade + "Sec-WebSocket-Accept : " + kAccept.toByteArray() + "\r\n") << false;
    QTest::newRow("an accept folded into another field")
        << QByteArray(upgrade + "X-Note: a\r\n Sec-WebSocket-Accept: " + kAccept.toByteArray() + "\r\n") << false;
}

// RFC 6455, 4.1 and 11.3: an answer opens the connection only with its
// upgrade fields and exactly one right accept value; a field that may come
// once never comes twice, so no later field overrules an earlier one.
void TestWebSocketProtocol::handshakeAnswers()
{
    QFETCH(QByteArray, fields);
    QFETCH(bool, opens);

    // The key of RFC 6455's own example, whose accept value is kAccept.
    const WebSocketHandshake handshake =
        webSocketHandshake(QUrl(u"wss://example.test/ws"_s), QByteArray::fromBase64("dGhlIHNhbXBsZSBub25jZQ=="));
    QCOMPARE(QByteArrayView(handshake.expectedAccept), kAccept);
    const QByteArray head = "HTTP/1.1 101 Switching Protocols\r\n" + fields + "\r\n";
    const std::optional<QString> refusal = webSocketHandshakeRefusal(head, handshake.expectedAccept);
    QVERIFY2(refusal.has_value() != opens, qPrintable(refusal.value_or(u"opened"_s)));
}

QTEST_GUILESS_MAIN(TestWebSocketProtocol)
#include "tst_web_socket_protocol.moc"
