#pragma once

#include "core/net/http_client.h"
#include "core/platform/clock.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

class QTcpSocket;

namespace ov::test {

class WssTestServer;

using HeaderList = HttpHeaders;

// One scripted answer of the test server.
struct ScriptedAnswer {
    int status = 200;
    HeaderList headers;
    QByteArray body;
    // Nothing is sent before this much time has passed on the server's clock.
    std::chrono::milliseconds delay{0};
    // Never answer; the connection stays open until the client gives up.
    bool stall = false;
    // When not empty, the body goes out with chunked transfer coding in these
    // pieces instead of `body`: the head first, then each piece
    // `chunkInterval` after the one before.
    QList<QByteArray> chunks;
    std::chrono::milliseconds chunkInterval{0};
    // Send the head and the body (or the chunks) but never end the answer:
    // the connection stays open until the client leaves.
    bool holdOpen = false;

    static ScriptedAnswer json(int status, QByteArray body);
    static ScriptedAnswer withContentType(int status, QByteArray contentType, QByteArray body);
};

// A request as it reached the server.
struct RecordedRequest {
    QByteArray method;
    QByteArray target; // as sent, query included
    HeaderList headers; // in the order sent, names as sent
    QByteArray body;

    QByteArray path() const;
    // The fields without those the HTTP transport adds by itself (host,
    // length, connection, encodings, language, user agent): what the code
    // under test asked to send.
    HeaderList callerHeaders() const;
    std::optional<QByteArray> header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const { return header(name).has_value(); }
};

// An HTTPS server on 127.0.0.1 (random port) with a minimal HTTP/1.1
// responder. Each method and path answers from its script; an unscripted
// route answers 404 with an empty body. WebSocket upgrades are handed to the
// attached WssTestServer, so one base URL serves both like the game server.
class HttpsTestServer : public QObject {
    Q_OBJECT

public:
    // Delays and chunk intervals run on `clock`, so tests can use virtual time.
    explicit HttpsTestServer(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~HttpsTestServer() override;

    QUrl baseUrl() const;
    quint16 port() const;

    // Answers every later `method` request for `path` (the target without its
    // query) with `answer`, replacing an earlier script for the route.
    void answer(const QByteArray& method, const QByteArray& path, ScriptedAnswer answer);

    void attachWebSockets(WssTestServer& server) { m_webSockets = &server; }

    const QList<RecordedRequest>& requests() const { return m_requests; }
    // Connections accepted after a completed TLS handshake.
    int connectionCount() const { return m_connectionCount; }
    // Connections the client closed while an answer was still being sent.
    int droppedAnswerCount() const { return m_droppedAnswerCount; }

Q_SIGNALS:
    void requestReceived();

private:
    struct Connection;

    Connection* connectionOf(QTcpSocket* socket) const;
    void accept();
    void readFrom(QTcpSocket* socket);
    bool handOverUpgrade(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const ScriptedAnswer& answer);
    void sendHead(QTcpSocket* socket, const ScriptedAnswer& answer);
    void sendNextChunk(QTcpSocket* socket, ScriptedAnswer answer, qsizetype index);
    void finishAnswer(QTcpSocket* socket);

    Clock& m_clock;
    QSslServer m_server;
    QHash<QByteArray, ScriptedAnswer> m_script;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, std::shared_ptr<Connection>> m_connections;
    WssTestServer* m_webSockets = nullptr;
    int m_connectionCount = 0;
    int m_droppedAnswerCount = 0;
};

} // namespace ov::test
