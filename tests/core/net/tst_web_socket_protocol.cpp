#include "core/net/web_socket_protocol.h"

#include "support/wss_test_server.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// A server's frame of a text message: its last or not, its first or not.
QByteArray dataFrame(bool final, bool first, QByteArrayView payload)
{
    return test::serverFrame((final ? 0x80 : 0x00) | (first ? 0x1 : 0x0), payload);
}

// What a reader made of its input: "text:…", "violation:<code>", or the
// kind of anything else.
QStringList readingsText(const QList<WebSocketReading>& readings)
{
    QStringList described;
    for (const WebSocketReading& reading : readings) {
        if (const auto* frame = std::get_if<WebSocketFrame>(&reading))
            described.append(std::holds_alternative<QString>(*frame) ? u"text:"_s + std::get<QString>(*frame)
                                                                     : u"bytes"_s);
        else if (const auto* violation = std::get_if<WebSocketViolation>(&reading))
            described.append(u"violation:"_s + QString::number(violation->closeCode));
        else
            described.append(u"control"_s);
    }
    return described;
}

// Reads `bytes` one at a time; returns what was read and, in `failedAt`, the
// index of the byte whose read reported a violation (-1: none did).
QStringList readBytewise(QByteArrayView bytes, qsizetype& failedAt, qint64 limit = kMaxIncomingMessageBytes)
{
    WebSocketReader reader(limit);
    QStringList described;
    failedAt = -1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const QStringList read = readingsText(reader.read(bytes.sliced(i, 1)));
        if (failedAt < 0 && !read.filter(u"violation:"_s).isEmpty())
            failedAt = i;
        described += read;
    }
    return described;
}

constexpr QByteArrayView kAccept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";
constexpr QByteArrayView kOtherAccept = "HSmrc0sMlYUkAGmm5OPpG2HaGWk=";

} // namespace

// The client's side of the protocol with no socket: which answers open a
// connection, and how a text message is read as its bytes come.
class TestWebSocketProtocol : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void handshakeAnswers_data();
    void handshakeAnswers();
    void aTextCutAnywhereArrivesWhole();
    void textFailsAtItsFirstImpossibleByte_data();
    void textFailsAtItsFirstImpossibleByte();
    void messagesAreBoundedInBytes_data();
    void messagesAreBoundedInBytes();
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

// A server may cut a text message anywhere: between frames, and a socket
// between reads. Every cut of a text with characters of one to four bytes
// and byte order marks gives the text back whole.
void TestWebSocketProtocol::aTextCutAnywhereArrivesWhole()
{
    const QString text = u"\uFEFFaé漢😀\uFEFFz𠮷"_s;
    const QByteArray bytes = text.toUtf8();
    const QStringList whole{u"text:"_s + text};
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        const QByteArray frames = dataFrame(false, true, QByteArrayView(bytes).first(cut))
                                  + dataFrame(true, false, QByteArrayView(bytes).sliced(cut));
        WebSocketReader reader;
        QCOMPARE(readingsText(reader.read(frames)), whole);
        qsizetype failedAt = 0;
        QCOMPARE(readBytewise(frames, failedAt), whole);
    }
}

void TestWebSocketProtocol::textFailsAtItsFirstImpossibleByte_data()
{
    // A message's first frames, as far as the server got; its end never
    // comes. `failsAt` is the byte at which the text can no longer be UTF-8.
    QTest::addColumn<QByteArray>("frames");
    QTest::addColumn<int>("failsAt");

    const auto first = [](QByteArrayView payload) { return dataFrame(false, true, payload); };
    const auto next = [](QByteArrayView payload) { return dataFrame(false, false, payload); };
    QTest::newRow("a byte never in UTF-8") << first("ok\xff more") << 4;
    QTest::newRow("a continuation with no lead") << first("ok\x80") << 4;
    QTest::newRow("a lead that starts nothing") << first("ok\xc0\xaf") << 4;
    QTest::newRow("a lead followed by a letter") << first("ok\xe3" "a") << 5;
    QTest::newRow("an over-long start at a frame's end") << first("ok\xe0\x80") << 5;
    QTest::newRow("a surrogate's start at a frame's end") << first("ok\xed\xa0") << 5;
    QTest::newRow("a start past U+10FFFF at a frame's end") << first("ok\xf4\x90") << 5;
    QTest::newRow("a cut character that the next frame breaks")
        << QByteArray(first("ok\xe3\x81") + next("\xe3\x81\x82")) << 8;
    QTest::newRow("a bad byte in a later frame")
        << QByteArray(first(QByteArray(200, 'a')) + next("\xe3\x81\x82\xfe")) << 4 + 200 + 2 + 3;
}

// The first byte that no UTF-8 text can hold at its place fails the
// connection with 1007 at once, while the message is still coming.
void TestWebSocketProtocol::textFailsAtItsFirstImpossibleByte()
{
    QFETCH(QByteArray, frames);
    QFETCH(int, failsAt);

    qsizetype failedAt = -1;
    const QStringList violation{u"violation:1007"_s};
    QCOMPARE(readBytewise(frames, failedAt), violation);
    QCOMPARE(failedAt, failsAt);
    WebSocketReader reader;
    QCOMPARE(readingsText(reader.read(frames)), violation);
}

void TestWebSocketProtocol::messagesAreBoundedInBytes_data()
{
    QTest::addColumn<QByteArray>("frames");
    QTest::addColumn<QStringList>("read");

    // Under a limit of 8 bytes.
    const QString twoWide = u"𠮷𠮷"_s; // 8 bytes of UTF-8, 4 UTF-16 units
    QTest::newRow("8 bytes in two frames, cut inside a character")
        << QByteArray(dataFrame(false, true, twoWide.toUtf8().first(5))
                      + dataFrame(true, false, twoWide.toUtf8().sliced(5)))
        << QStringList{u"text:"_s + twoWide};
    QTest::newRow("9 bytes, refused at the second frame's header")
        << QByteArray(dataFrame(false, true, "abcd") + dataFrame(true, false, "efghi").first(2))
        << QStringList{u"violation:1009"_s};
    QTest::newRow("a message after one at the limit")
        << QByteArray(dataFrame(true, true, "abcdefgh") + dataFrame(true, true, "ijklmnop"))
        << QStringList{u"text:abcdefgh"_s, u"text:ijklmnop"_s};
}

// The limit counts a message's bytes over all its frames, and starts again
// with the next message.
void TestWebSocketProtocol::messagesAreBoundedInBytes()
{
    QFETCH(QByteArray, frames);
    QFETCH(QStringList, read);

    WebSocketReader reader(8);
    QCOMPARE(readingsText(reader.read(frames)), read);
}

QTEST_GUILESS_MAIN(TestWebSocketProtocol)
#include "tst_web_socket_protocol.moc"
