/*
 * Builds the client's handshake and frames as byte strings and turns the server's bytes into
 * readings. The two handshake functions form a pair: the first computes the accept value that the
 * second compares with the server's answer. The reader is a state machine alternating between
 * header and payload: read feeds readHeader until a header is whole, startFrame checks it and sets
 * how much payload is due, and endFrame hands on what is complete. Half-read headers, payloads and
 * characters stay in members between calls, so a reader belongs to one connection and needs its
 * bytes in order.
 */
#include "core/net/web_socket_protocol.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr QByteArrayView kAcceptSuffix = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr qsizetype kMaxControlPayload = 125;
constexpr const char* kLongerThanNeeded = "a frame length was not written in its shortest form";
constexpr const char* kNotUtf8 = "an incoming text message was not UTF-8";

// Codes a server may close with (RFC 6455 7.4 and the IANA registry).
bool closeCodeIsValid(quint16 code)
{
    // The gaps are deliberate parts of the rule: 1004 to 1006, 1015 and 1016 to 2999 are refused,
    // so a frame carrying 1005 is a violation although 1005 has a meaning inside an endpoint.
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

bool isControl(quint8 opcode)
{
    // Tests the top bit of the four-bit opcode, so unassigned values such as 0xB count as control
    // too; startFrame has turned those away before it asks.
    return (opcode & 0x8) != 0;
}

bool isKnownOpcode(quint8 opcode)
{
    switch (static_cast<WebSocketOpcode>(opcode)) {
    case WebSocketOpcode::continuation:
    case WebSocketOpcode::text:
    case WebSocketOpcode::binary:
    case WebSocketOpcode::close:
    case WebSocketOpcode::ping:
    case WebSocketOpcode::pong:
        return true;
    }
    return false;
}

// How long a header is, once its first two bytes are known.
qsizetype headerLength(const QByteArray& header)
{
    // The mask bit is dropped and no room is counted for a masking key, because startFrame refuses
    // a masked server frame anyway. A length field of 126 means two more bytes follow, 127 means
    // eight.
    switch (static_cast<quint8>(header[1]) & 0x7F) {
    case 126:
        return 4;
    case 127:
        return 10;
    default:
        return 2;
    }
}

// The pieces of `text` between separators, empty ones included.
QList<QByteArrayView> split(QByteArrayView text, QByteArrayView separator)
{
    // The pieces are views into the text and live no longer than it does. There is at least one
    // piece, even for empty text, which lets the caller skip the first line without a size check.
    QList<QByteArrayView> pieces;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, from)) {
        pieces.append(text.sliced(from, at - from));
        from = at + separator.size();
    }
    pieces.append(text.sliced(from));
    return pieces;
}

// An HTTP field name is a token: a blank before the colon, or a line that
// starts with one (a folded continuation), names no field.
bool isFieldName(QByteArrayView name)
{
    constexpr std::string_view kSeparators = "()<>@,;:\\\"/[]?={}";
    // An empty name would pass this test, so the caller rules it out by requiring the colon past
    // position 0.
    return std::all_of(name.begin(), name.end(), [kSeparators](char c) {
        const auto byte = static_cast<quint8>(c);
        return byte > 0x20 && byte < 0x7F && kSeparators.find(c) == std::string_view::npos;
    });
}

bool hasToken(QByteArrayView list, QByteArrayView token)
{
    const QList<QByteArrayView> items = split(list, ",");
    // Compares whole items, so "keep-alive, Upgrade" holds the token "upgrade" but "upgrade-x"
    // does not.
    return std::any_of(items.begin(), items.end(), [token](QByteArrayView item) {
        return item.trimmed().compare(token, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

WebSocketHandshake webSocketHandshake(const QUrl& url, QByteArrayView key)
{
    // The fully encoded form is plain ASCII, so the Latin-1 conversion loses nothing and no blank
    // or line break from the URL can split the request line.
    QByteArray resource = url.path(QUrl::FullyEncoded).toLatin1();
    if (resource.isEmpty())
        resource = "/";
    if (url.hasQuery())
        resource += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // Only an IPv6 host contains a colon; QUrl returns it without brackets, and without them its
    // last group would read as a port.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    const QByteArray encodedKey = key.toByteArray().toBase64();

    WebSocketHandshake handshake;
    handshake.request = "GET " + resource + " HTTP/1.1\r\nHost: " + host
                        + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + encodedKey
                        + "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    // The hash runs over the Base64 text of the key, not its raw bytes, since that text is what
    // the server receives. The 20-byte SHA-1 digest becomes 28 Base64 characters.
    const QByteArray acceptSource = encodedKey + kAcceptSuffix.toByteArray();
    handshake.expectedAccept = QCryptographicHash::hash(acceptSource, QCryptographicHash::Sha1).toBase64();
    return handshake;
}

std::optional<QString> webSocketHandshakeRefusal(QByteArrayView head, QByteArrayView expectedAccept)
{
    const QList<QByteArrayView> lines = split(head, "\r\n");
    // The status line: HTTP/1.1 101, whatever the reason phrase.
    if (lines.isEmpty() || !lines.first().startsWith("HTTP/1.1 101")
        || (lines.first().size() > 12 && lines.first()[12] != ' '))
        return u"the server did not switch to WebSocket"_s;

    // Fields the answer may hold once (RFC 6455, 11.3): a second one refuses
    // it, whatever its value, so that no field can overrule another.
    std::optional<QByteArrayView> upgrade;
    std::optional<QByteArrayView> accept;
    std::optional<QByteArrayView> extensions;
    std::optional<QByteArrayView> protocol;
    // A list: the token may stand in any of its fields.
    bool connectionUpgrades = false;
    // The head ends in a blank line, so splitting leaves empty pieces at the end, which are
    // skipped.
    for (const QByteArrayView line : lines.sliced(1)) {
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon (-1) as well as one with an empty name (0).
        if (colon <= 0 || !isFieldName(line.first(colon)))
            return u"the server's answer has a malformed header"_s;
        const QByteArrayView name = line.first(colon);
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        const auto is = [&name](QByteArrayView wanted) { return name.compare(wanted, Qt::CaseInsensitive) == 0; };
        // Stores the new value and tells whether the field was unset before. An empty value still
        // counts as set, so a repeat after it is caught.
        const auto once = [&value](std::optional<QByteArrayView>& field) {
            return !std::exchange(field, value).has_value();
        };
        bool first = true;
        if (is("Upgrade"))
            first = once(upgrade);
        else if (is("Sec-WebSocket-Accept"))
            first = once(accept);
        else if (is("Sec-WebSocket-Extensions"))
            first = once(extensions);
        else if (is("Sec-WebSocket-Protocol"))
            first = once(protocol);
        else if (is("Connection"))
            connectionUpgrades = connectionUpgrades || hasToken(value, "upgrade");
        if (!first)
            return u"the server's answer repeats a field it may send once"_s;
    }
    if (!upgrade || upgrade->compare("websocket", Qt::CaseInsensitive) != 0 || !connectionUpgrades)
        return u"the server's answer does not upgrade the connection"_s;
    // Compared byte for byte, unlike the tokens above, because case carries meaning in Base64.
    if (!accept || *accept != expectedAccept)
        return u"the server's answer does not accept this connection's key"_s;
    // The request offers neither, so a non-empty value names something this client cannot speak;
    // an empty field chooses nothing and passes.
    if ((extensions && !extensions->isEmpty()) || (protocol && !protocol->isEmpty()))
        return u"the server chose an extension or subprotocol that was not offered"_s;
    return std::nullopt;
}

QByteArray webSocketClientFrame(WebSocketOpcode opcode, QByteArrayView payload, quint32 mask)
{
    const auto length = static_cast<quint64>(payload.size());
    QByteArray frame;
    // 14 bytes is the longest client header: 2 fixed, 8 of extended length and 4 of mask.
    frame.reserve(payload.size() + 14);
    frame.append(static_cast<char>(0x80 | static_cast<quint8>(opcode)));
    // Takes the shortest length form that fits. A payload of 300 bytes writes 126 and then 0x01
    // 0x2C, which makes a frame of 2 + 2 + 4 + 300 = 308 bytes.
    if (length < 126) {
        frame.append(static_cast<char>(0x80 | length));
    } else if (length <= 0xFFFF) {
        frame.append(static_cast<char>(0x80 | 126));
        char extended[2];
        qToBigEndian(static_cast<quint16>(length), extended);
        frame.append(extended, 2);
    } else {
        frame.append(static_cast<char>(0x80 | 127));
        char extended[8];
        qToBigEndian(length, extended);
        frame.append(extended, 8);
    }
    char key[4];
    qToBigEndian(mask, key);
    frame.append(key, 4);
    const qsizetype start = frame.size();
    frame.append(payload);
    char* masked = frame.data() + start;
    // The key index starts at 0 with the payload, not the frame, as the server counts it when it
    // unmasks.
    for (qsizetype i = 0; i < payload.size(); ++i)
        masked[i] = static_cast<char>(masked[i] ^ key[i % 4]);
    return frame;
}

QByteArray webSocketClosePayload(quint16 code, const QString& reason)
{
    char encoded[2];
    qToBigEndian(code, encoded);
    QByteArray payload(encoded, 2);
    QByteArray text = reason.toUtf8();
    // Cut on a character boundary: the reason must stay UTF-8.
    qsizetype keep = std::min<qsizetype>(text.size(), kMaxControlPayload - 2);
    // Steps back while the first byte left out is a continuation byte. If a two-byte character
    // sits at 122 and 123, keep goes from 123 to 122 and the whole character is dropped.
    while (keep > 0 && keep < text.size() && (static_cast<quint8>(text[keep]) & 0xC0) == 0x80)
        --keep;
    payload.append(text.first(keep));
    return payload;
}

QList<WebSocketReading> WebSocketReader::read(QByteArrayView bytes)
{
    QList<WebSocketReading> readings;
    qsizetype at = 0;
    while (at < bytes.size() && m_stage != Stage::stopped) {
        if (m_stage == Stage::header) {
            at += readHeader(bytes.sliced(at), readings);
            continue;
        }
        // At least one byte is taken here, because a frame without payload is ended in startFrame
        // and never enters this stage. The limit by the bytes at hand also makes the cast fit.
        const qsizetype take = static_cast<qsizetype>(
            std::min<quint64>(m_remaining, static_cast<quint64>(bytes.size() - at)));
        const QByteArrayView payload = bytes.sliced(at, take);
        at += take;
        m_remaining -= static_cast<quint64>(take);
        // The control test comes first: a ping may arrive between the frames of a message, and its
        // payload must not mix with the open message's. A continuation frame is told apart by the
        // type its first frame set.
        if (isControl(m_opcode))
            m_control.append(payload);
        else if (m_messageType == WebSocketOpcode::binary)
            m_message.append(payload);
        else if (!m_textDecoder.decode(payload, m_text)) {
            fail(web_socket_close::kInvalidText, kNotUtf8, readings);
            break;
        }
        if (m_remaining == 0)
            endFrame(readings);
    }
    return readings;
}

qsizetype WebSocketReader::readHeader(QByteArrayView bytes, QList<WebSocketReading>& readings)
{
    const qsizetype wanted = m_header.size() < 2 ? 2 : headerLength(m_header);
    const qsizetype take = std::min(wanted - m_header.size(), bytes.size());
    m_header.append(bytes.first(take));
    // Two bytes may only reveal that more are needed. With a length field of 126 the first call
    // stops at 2 bytes, and the next one wants 4 and starts the frame when it has them.
    if (m_header.size() == wanted && (wanted > 2 || headerLength(m_header) == 2))
        startFrame(readings);
    return take;
}

void WebSocketReader::startFrame(QList<WebSocketReading>& readings)
{
    const auto first = static_cast<quint8>(m_header[0]);
    const auto second = static_cast<quint8>(m_header[1]);
    m_final = (first & 0x80) != 0;
    m_opcode = first & 0x0F;
    quint64 length = second & 0x7F;
    if (length == 126) {
        length = qFromBigEndian<quint16>(m_header.constData() + 2);
        if (length < 126)
            return fail(web_socket_close::kProtocolError, kLongerThanNeeded, readings);
    } else if (length == 127) {
        length = qFromBigEndian<quint64>(m_header.constData() + 2);
        if (length >> 63)
            return fail(web_socket_close::kProtocolError, "a frame length had its highest bit set", readings);
        if (length <= 0xFFFF)
            return fail(web_socket_close::kProtocolError, kLongerThanNeeded, readings);
    }
    // Cleared once the length is read, so that the next header starts empty; the checks below use
    // the copies of the first two bytes.
    m_header.clear();

    if ((first & 0x70) != 0)
        return fail(web_socket_close::kProtocolError, "a frame set a reserved bit", readings);
    if ((second & 0x80) != 0)
        return fail(web_socket_close::kProtocolError, "the server masked a frame", readings);
    if (!isKnownOpcode(m_opcode))
        return fail(web_socket_close::kProtocolError, "a frame had an unknown opcode", readings);
    if (isControl(m_opcode)) {
        if (!m_final || length > kMaxControlPayload)
            return fail(web_socket_close::kProtocolError, "a control frame was fragmented or too long", readings);
        m_control.clear();
    } else {
        const bool continuation = static_cast<WebSocketOpcode>(m_opcode) == WebSocketOpcode::continuation;
        // A continuation needs an open message, and a text or binary frame needs none open; both
        // mismatches are refused here.
        if (continuation != m_messageType.has_value())
            return fail(web_socket_close::kProtocolError, "a data frame came out of its message's order", readings);
        if (!continuation) {
            m_messageType = static_cast<WebSocketOpcode>(m_opcode);
            m_messageBytes = 0;
        }
        // Checked before a byte of the payload is held.
        if (length > static_cast<quint64>(m_maxMessageBytes - m_messageBytes))
            return fail(web_socket_close::kTooBig, "an incoming message was too large", readings);
        m_messageBytes += static_cast<qint64>(length);
        if (!continuation && m_messageType == WebSocketOpcode::binary)
            m_message.reserve(static_cast<qsizetype>(length));
    }
    m_remaining = length;
    m_stage = Stage::payload;
    if (m_remaining == 0)
        endFrame(readings);
}

void WebSocketReader::endFrame(QList<WebSocketReading>& readings)
{
    // Set before the frame is handled, because a close request or a failure below must be able to
    // replace it with stopped.
    m_stage = Stage::header;
    if (isControl(m_opcode))
        return endControlFrame(readings);
    if (!m_final)
        return;
    // Taking the type out closes the message, so the next data frame has to start a new one.
    if (std::exchange(m_messageType, std::nullopt) == WebSocketOpcode::binary) {
        readings.append(WebSocketFrame(std::exchange(m_message, QByteArray())));
        return;
    }
    // The bytes so far were valid, but the message may still end in the middle of a character,
    // which only shows here.
    if (!m_textDecoder.atCharacterBoundary())
        return fail(web_socket_close::kInvalidText, kNotUtf8, readings);
    readings.append(WebSocketFrame(std::exchange(m_text, QString())));
}

void WebSocketReader::endControlFrame(QList<WebSocketReading>& readings)
{
    switch (static_cast<WebSocketOpcode>(m_opcode)) {
    case WebSocketOpcode::ping:
        readings.append(WebSocketPing{std::exchange(m_control, QByteArray())});
        return;
    case WebSocketOpcode::close: {
        WebSocketCloseRequest request;
        // An empty payload is a valid close without a code, and two bytes or more hold one; a
        // single byte is neither.
        if (m_control.size() == 1)
            return fail(web_socket_close::kProtocolError, "a close frame's code was cut short", readings);
        if (m_control.size() >= 2) {
            request.code = qFromBigEndian<quint16>(m_control.constData());
            if (!closeCodeIsValid(*request.code))
                return fail(web_socket_close::kProtocolError, "a close frame had an invalid code", readings);
            if (!decodeStrictUtf8(QByteArrayView(m_control).sliced(2)))
                return fail(web_socket_close::kInvalidText, "a close frame's reason was not UTF-8", readings);
        }
        readings.append(request);
        m_stage = Stage::stopped;
        return;
    }
    default: // a pong answers nothing we sent
        return;
    }
}

void WebSocketReader::fail(quint16 closeCode, const char* reason, QList<WebSocketReading>& readings)
{
    // Readings completed earlier in the same call stay in front of the violation, so the caller
    // still gets those messages first.
    readings.append(WebSocketViolation{closeCode, QString::fromLatin1(reason)});
    m_stage = Stage::stopped;
    m_message.clear();
    m_text.clear();
    m_textDecoder.reset();
    m_control.clear();
}

} // namespace ov
