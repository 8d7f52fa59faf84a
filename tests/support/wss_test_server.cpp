#include "support/wss_test_server.h"

#include "support/test_certificates.h"

#include <QTcpSocket>
#include <QWebSocket>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ov::test {

WssTestServer::WssTestServer(QObject* parent)
    : QObject(parent), m_server(u"test wss server"_s, QWebSocketServer::SecureMode)
{
    m_server.setSslConfiguration(serverSslConfiguration());
    connect(&m_server, &QWebSocketServer::newConnection, this, &WssTestServer::accept);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("test wss server cannot listen: " + m_server.errorString().toStdString());
}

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

void WssTestServer::adopt(QTcpSocket* socket)
{
    m_server.handleConnection(socket);
}

void WssTestServer::accept()
{
    while (QWebSocket* client = m_server.nextPendingConnection()) {
        m_clients.append(client);
        m_requestUrls.append(client->requestUrl());
        connect(client, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
            m_received.append(text);
            Q_EMIT textReceived(text);
        });
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            m_clients.removeOne(client);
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

void WssTestServer::closeClients(QWebSocketProtocol::CloseCode code, const QString& reason)
{
    for (QWebSocket* client : std::as_const(m_clients))
        client->close(code, reason);
}

} // namespace ov::test
