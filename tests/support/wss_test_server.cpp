/*
 * Serves WebSocket clients that reach its own port or arrive as sockets through adopt(), and
 * records what they send. adopt() refuses, stalls or passes on each socket; those passed on come
 * back through accept() once the handshake is done, as do direct clients. There each client gets
 * an index that stays its own for the server's lifetime and ties together its log, its WebSocket
 * and its TLS socket. m_clients, by contrast, holds just the connected ones and shrinks as they
 * leave.
 */
#include "support/wss_test_server.h"

#include "support/test_certificates.h"

#include <QTcpSocket>
#include <QWebSocket>
#include <QtEndian>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ov::test {

// The length takes one byte up to 125. A payload of 126 bytes gives the marker 126 and then 00 7E;
// one of 65,536 bytes gives the marker 127 and then eight bytes, in network order.
QByteArray serverFrame(quint8 first, QByteArrayView payload)
{
    QByteArray frame(1, static_cast<char>(first));
    if (payload.size() < 126) {
        frame.append(static_cast<char>(payload.size()));
    } else if (payload.size() <= 0xFFFF) {
        frame.append(static_cast<char>(126));
        char length[2];
        qToBigEndian(static_cast<quint16>(payload.size()), length);
        frame.append(length, 2);
    } else {
        frame.append(static_cast<char>(127));
        char length[8];
        qToBigEndian(static_cast<quint64>(payload.size()), length);
        frame.append(length, 8);
    }
    frame.append(payload);
    return frame;
}

// Port 0 lets the system choose a free port, which url() reads back, so servers in parallel tests
// do not collide.
WssTestServer::WssTestServer(QObject* parent)
    : QObject(parent), m_server(u"test wss server"_s, QWebSocketServer::SecureMode)
{
    m_server.setSslConfiguration(serverSslConfiguration());
    connect(&m_server, &QWebSocketServer::newConnection, this, &WssTestServer::accept);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("test wss server cannot listen: " + m_server.errorString().toStdString());
}

// The signals are cut first: abort() can emit disconnected, whose handler would change m_clients
// under this loop and schedule a second deletion of the client.
WssTestServer::~WssTestServer()
{
    for (QWebSocket* client : std::as_const(m_clients)) {
        client->disconnect(this);
        client->abort();
        delete client;
    }
}

QUrl WssTestServer::url(const QString& path) const
{
    return QUrl(u"wss://127.0.0.1:"_s + QString::number(m_server.serverPort()) + path);
}

// Refusals are used up before stalls. After refuseUpgrades(1) and stallUpgrades(1), the first
// socket gets the 403, the second is stalled and the third is served.
void WssTestServer::adopt(QTcpSocket* socket)
{
    if (m_refuseUpgrades > 0) {
        --m_refuseUpgrades;
        ++m_refusedUpgrades;
        refuse(socket);
        return;
    }
    if (m_stallUpgrades > 0) {
        --m_stallUpgrades;
        socket->readAll();
        // Later bytes are read and dropped too, so nothing piles up in the socket's buffer. The
        // socket deletes itself when the client leaves, which turns its QPointer in m_stalled
        // null.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        m_stalled.append(socket);
        return;
    }
    // Listed before the handshake starts, so that accept() can find the socket under the new
    // client.
    m_adopted.append(socket);
    m_server.handleConnection(socket);
}

void WssTestServer::refuse(QTcpSocket* socket)
{
    // The upgrade request is complete in the buffer: the HTTPS server hands
    // a connection over only once it has the whole head.
    socket->readAll();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // Closes once the pending answer has been written, whereas abort() would discard it.
    socket->disconnectFromHost();
}

int WssTestServer::openStalledUpgrades() const
{
    return static_cast<int>(std::count_if(m_stalled.begin(), m_stalled.end(), [](const QPointer<QTcpSocket>& socket) {
        return socket && socket->state() == QAbstractSocket::ConnectedState;
    }));
}

// One signal may stand for several waiting clients, so the loop empties the queue. The index is
// taken before the lists grow; m_logs, m_clientByIndex and m_socketByIndex each gain one entry per
// client and lose none, so it stays valid in all three.
void WssTestServer::accept()
{
    while (QWebSocket* client = m_server.nextPendingConnection()) {
        const int index = static_cast<int>(m_logs.size());
        m_clients.append(client);
        m_clientByIndex.append(client);
        // QWebSocket does not expose its TCP socket, so the match is made by the peer's port. The
        // loop runs to the end, so the latest match wins if a port was used again; without a match
        // the entry stays null.
        QPointer<QTcpSocket> socket;
        for (const QPointer<QTcpSocket>& adopted : std::as_const(m_adopted))
            if (adopted && adopted->peerPort() == client->peerPort())
                socket = adopted;
        m_socketByIndex.append(socket);
        m_logs.append(ClientLog{client->requestUrl(), {}, true});
        m_requestUrls.append(client->requestUrl());
        // The text is logged before the signal and the hook, so both can already read it in the
        // log.
        connect(client, &QWebSocket::textMessageReceived, this, [this, index](const QString& text) {
            m_received.append(text);
            m_logs[index].texts.append(text);
            Q_EMIT textReceived(text);
            if (replyHook)
                replyHook(index, text);
        });
        // The client is the sender of this signal, so it is deleted later, from the event loop,
        // and not in its own handler.
        connect(client, &QWebSocket::disconnected, this, [this, client, index] {
            m_clients.removeOne(client);
            m_clientByIndex[index] = nullptr;
            m_logs[index].connected = false;
            m_logs[index].closeCode = client->closeCode();
            client->deleteLater();
            Q_EMIT clientDisconnected();
        });
        Q_EMIT clientConnected();
    }
}

void WssTestServer::sendText(const QString& text)
{
    for (QWebSocket* client : std::as_const(m_clients))
        client->sendTextMessage(text);
}

void WssTestServer::sendBytes(const QByteArray& bytes)
{
    for (QWebSocket* client : std::as_const(m_clients))
        client->sendBinaryMessage(bytes);
}

void WssTestServer::sendTextTo(int client, const QString& text)
{
    if (client >= 0 && client < m_clientByIndex.size() && m_clientByIndex[client])
        m_clientByIndex[client]->sendTextMessage(text);
}

void WssTestServer::sendRawTo(int client, const QByteArray& bytes)
{
    QTcpSocket* socket = client >= 0 && client < m_socketByIndex.size() ? m_socketByIndex[client].data() : nullptr;
    if (!socket)
        throw std::logic_error("raw bytes go only to a connected client that an HttpsTestServer handed over");
    socket->write(bytes);
}

void WssTestServer::sendTextFramesTo(int client, const QList<QByteArray>& payloads)
{
    QByteArray frames;
    // Three payloads get the first bytes 0x01, 0x00 and 0x80: text, continuation, and continuation
    // with the final bit. A single payload gets 0x81.
    for (qsizetype i = 0; i < payloads.size(); ++i)
        frames += serverFrame((i + 1 == payloads.size() ? 0x80 : 0x00) | (i == 0 ? 0x1 : 0x0), payloads[i]);
    sendRawTo(client, frames);
}

void WssTestServer::abortClients()
{
    // A copy, because abort() can emit disconnected at once and the handler then removes the
    // client from m_clients.
    const QList<QWebSocket*> clients = m_clients;
    for (QWebSocket* client : clients)
        client->abort();
}

void WssTestServer::closeClients(QWebSocketProtocol::CloseCode code, const QString& reason)
{
    for (QWebSocket* client : std::as_const(m_clients))
        client->close(code, reason);
}

} // namespace ov::test
