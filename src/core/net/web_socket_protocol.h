#pragma once

#include "core/net/web_socket.h"
#include "core/text/utf8_stream_decoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// The client side of the WebSocket protocol (RFC 6455) as plain functions
// and one reader, with no socket: what the connection writes and how it
// reads what the server sends. The connection on Qt's TLS socket
// (qt_web_socket.cpp) drives them.

namespace ov {

// Close codes the client sends.
namespace web_socket_close {
inline constexpr quint16 kNormal = 1000;
inline constexpr quint16 kProtocolError = 1002;
inline constexpr quint16 kInvalidText = 1007;
inline constexpr quint16 kTooBig = 1009;
} // namespace web_socket_close

// The opening request for `url`, and the Sec-WebSocket-Accept value the
// server's answer must carry. `key` is 16 random bytes, new for every
// connection.
struct WebSocketHandshake {
    QByteArray request;
    QByteArray expectedAccept;
};
WebSocketHandshake webSocketHandshake(const QUrl& url, QByteArrayView key);

// The longest answer head (status line and headers) a server may send.
inline constexpr qsizetype kMaxHandshakeHeadBytes = 64 * 1024;

// Why the server's answer head (up to and including its blank line) does not
// open the connection, or nothing when it does.
std::optional<QString> webSocketHandshakeRefusal(QByteArrayView head, QByteArrayView expectedAccept);

enum class WebSocketOpcode : quint8 {
    continuation = 0x0,
    text = 0x1,
    binary = 0x2,
    close = 0x8,
    ping = 0x9,
    pong = 0xA,
};

// One whole, final client frame, masked with `mask` (a client masks every
// frame with a key the server cannot guess).
QByteArray webSocketClientFrame(WebSocketOpcode opcode, QByteArrayView payload, quint32 mask);

// A close frame's payload: the code, then the reason in UTF-8, cut to fit a
// control frame.
QByteArray webSocketClosePayload(quint16 code, const QString& reason);

// What the reader makes of the server's bytes, besides whole messages.
struct WebSocketPing {
    QByteArray payload;

    friend bool operator==(const WebSocketPing&, const WebSocketPing&) = default;
};
struct WebSocketCloseRequest {
    std::optional<quint16> code; // none when the server gave no code

    friend bool operator==(const WebSocketCloseRequest&, const WebSocketCloseRequest&) = default;
};
// The server broke the protocol: the connection fails with this code.
struct WebSocketViolation {
    quint16 closeCode;
    QString reason;

    friend bool operator==(const WebSocketViolation&, const WebSocketViolation&) = default;
};
using WebSocketReading = std::variant<WebSocketFrame, WebSocketPing, WebSocketCloseRequest, WebSocketViolation>;

// Reads the frames a server sends, from its bytes as they arrive, however
// they are cut. A message is put together from its frames and handed on
// whole. A text message is decoded as UTF-8 as its bytes come, so it is
// ready when its last byte is, and a byte that cannot be UTF-8 fails it at
// once, not at its end; a frame (or a read) may end inside a character. A
// message that would pass `maxMessageBytes` is refused at the header of the
// frame that passes it, before its payload is held.
class WebSocketReader {
public:
    explicit WebSocketReader(qint64 maxMessageBytes = kMaxIncomingMessageBytes) : m_maxMessageBytes(maxMessageBytes)
    {
    }

    // Reads `bytes` and returns what they completed, in order. After a close
    // request or a violation nothing more is read.
    QList<WebSocketReading> read(QByteArrayView bytes);

private:
    enum class Stage { header, payload, stopped };

    qsizetype readHeader(QByteArrayView bytes, QList<WebSocketReading>& readings);
    void startFrame(QList<WebSocketReading>& readings);
    void endFrame(QList<WebSocketReading>& readings);
    void endControlFrame(QList<WebSocketReading>& readings);
    void fail(quint16 closeCode, const char* reason, QList<WebSocketReading>& readings);

    qint64 m_maxMessageBytes;
    Stage m_stage = Stage::header;
    QByteArray m_header; // the header read so far
    bool m_final = false;
    quint8 m_opcode = 0;
    quint64 m_remaining = 0; // payload bytes of this frame still to come
    QByteArray m_control;    // a control frame's payload
    std::optional<WebSocketOpcode> m_messageType; // set while a message is open
    qint64 m_messageBytes = 0; // payload bytes of the open message's frames so far
    QByteArray m_message;      // a binary message
    QString m_text;            // a text message, as far as it is decoded
    Utf8StreamDecoder m_textDecoder;
};

} // namespace ov
