#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QWebSocketProtocol>
#include <QWebSocketServer>

class QTcpSocket;
class QWebSocket;

namespace ov::test {

// A WebSocket server in secure mode on the test certificate. It listens on a
// port of its own on 127.0.0.1, and also takes the upgrades that an
// HttpsTestServer hands over, so that one base URL serves REST and wss.
// It records every text frame the clients send; the test speaks through
// sendText() and closeClients().
class WssTestServer : public QObject {
    Q_OBJECT

public:
    explicit WssTestServer(QObject* parent = nullptr);
    ~WssTestServer() override;

    // wss://127.0.0.1:<own port><path>
    QUrl url(const QString& path) const;

    // Takes a connected TLS socket whose upgrade request is still unread.
    void adopt(QTcpSocket* socket);

    const QStringList& receivedTexts() const { return m_received; }
    // The request URL of every client that connected, in order.
    const QList<QUrl>& requestUrls() const { return m_requestUrls; }
    int clientCount() const { return static_cast<int>(m_clients.size()); }

    // To every connected client.
    void sendText(const QString& text);
    void closeClients(QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal,
                      const QString& reason = {});

Q_SIGNALS:
    void clientConnected();
    void textReceived(const QString& text);
    void clientDisconnected();

private:
    void accept();

    QWebSocketServer m_server;
    QList<QWebSocket*> m_clients;
    QStringList m_received;
    QList<QUrl> m_requestUrls;
};

} // namespace ov::test
