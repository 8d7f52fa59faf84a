#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebSocketProtocol>
#include <QWebSocketServer>

#include <functional>

class QTcpSocket;
class QWebSocket;

namespace ov::test {

// One frame as a server writes it, unmasked: `first` is its first byte (the
// final bit and the opcode), then the length in its shortest form.
QByteArray serverFrame(quint8 first, QByteArrayView payload);

// A WebSocket server in secure mode on the test certificate. It listens on a
// port of its own on 127.0.0.1, and also takes the upgrades that an
// HttpsTestServer hands over, so that one base URL serves REST and wss.
// It records every text frame the clients send, also per client; the test
// speaks through sendText(), sendBytes(), closeClients() and abortClients(),
// or answers frames as they come through replyHook.
class WssTestServer : public QObject {
    Q_OBJECT

public:
    // One client that connected, with what it sent, in order, and the code
    // its connection closed with once it is gone.
    struct ClientLog {
        QUrl requestUrl;
        QStringList texts;
        bool connected = true;
        QWebSocketProtocol::CloseCode closeCode = QWebSocketProtocol::CloseCodeNormal;
    };

    explicit WssTestServer(QObject* parent = nullptr);
    ~WssTestServer() override;

    // wss://127.0.0.1:<own port><path>
    QUrl url(const QString& path) const;

    // Takes a connected TLS socket whose upgrade request is still unread.
    void adopt(QTcpSocket* socket);

    const QStringList& receivedTexts() const { return m_received; }
    // Every client that ever connected, in the order they connected.
    const QList<ClientLog>& clientLogs() const { return m_logs; }
    // The request URL of every client that connected, in order.
    const QList<QUrl>& requestUrls() const { return m_requestUrls; }
    int clientCount() const { return static_cast<int>(m_clients.size()); }

    // To every connected client.
    void sendText(const QString& text);
    void sendBytes(const QByteArray& bytes);
    void closeClients(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal,
                      const QString& reason = {});
    // Drops every connection without a closing handshake.
    void abortClients();
    // To one client, by its index in clientLogs(); nothing once it is gone.
    void sendTextTo(int client, const QString& text);
    // Bytes written to one client's TLS socket as they are, between the
    // server's own frames, so a test can send frames that Qt's server never
    // would. Only for clients an HttpsTestServer handed over.
    void sendRawTo(int client, const QByteArray& bytes);
    // One text message to one client as the given frame payloads: a frame
    // may end inside a character, and the bytes need not be UTF-8.
    // (sendText cuts a message into frames of 512 KiB.)
    void sendTextFramesTo(int client, const QList<QByteArray>& payloads);

    // The next `count` upgrades handed over by an HttpsTestServer are
    // answered "403 Forbidden" and closed.
    void refuseUpgrades(int count) { m_refuseUpgrades += count; }
    int refusedUpgrades() const { return m_refusedUpgrades; }
    // The next `count` upgrades handed over by an HttpsTestServer are read
    // and never answered; their connections stay open until the client
    // leaves.
    void stallUpgrades(int count) { m_stallUpgrades += count; }
    // Stalled upgrades whose client is still connected.
    int openStalledUpgrades() const;

    // Called with each text frame as it arrives (after it is logged), with
    // the index of the client that sent it.
    std::function<void(int client, const QString& text)> replyHook;

Q_SIGNALS:
    void clientConnected();
    void textReceived(const QString& text);
    void clientDisconnected();

private:
    void accept();
    void refuse(QTcpSocket* socket);

    QWebSocketServer m_server;
    QList<QWebSocket*> m_clients;
    QList<QWebSocket*> m_clientByIndex; // null once gone
    QList<QPointer<QTcpSocket>> m_adopted; // the TLS sockets under clients handed over
    QList<QPointer<QTcpSocket>> m_socketByIndex;
    QList<ClientLog> m_logs;
    QStringList m_received;
    QList<QUrl> m_requestUrls;
    int m_refuseUpgrades = 0;
    int m_refusedUpgrades = 0;
    int m_stallUpgrades = 0;
    QList<QPointer<QTcpSocket>> m_stalled;
};

} // namespace ov::test
