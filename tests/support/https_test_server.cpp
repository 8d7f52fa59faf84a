#include "support/https_test_server.h"

#include "support/test_certificates.h"
#include "support/wss_test_server.h"

#include <QCoreApplication>
#include <QSslSocket>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

using namespace Qt::StringLiterals;

namespace ov::test {

namespace {

constexpr QByteArrayView kHeadEnd = "\r\n\r\n";
constexpr std::array<const char*, 6> kTransportFields{"Host",           "Connection",      "Content-Length",
                                                      "Accept-Encoding", "Accept-Language", "User-Agent"};

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The thread Qt starts for each QNetworkAccessManager, as the kernel names
// it: the first 15 bytes of the name Qt gives it.
constexpr std::string_view kNetworkThreadName = std::string_view("QNetworkAccessManager thread").substr(0, 15);

bool networkThreadRuns()
{
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == kNetworkThreadName)
            return true;
    }
    return false;
}

// A network access manager ends its thread with QThread::wait, which returns
// once the thread's event loop is done but before the thread has run its
// exit handlers. One of them is OpenSSL's, which frees the thread's random
// generators and error queue. When a test's last client goes just before
// the process ends, OpenSSL's own clean-up at exit can run first, strand
// that state, and fail the run with a leak report. Run as the application
// ends (after every client, before OpenSSL's clean-up), this lets those
// threads finish leaving. Nothing signals the end of a detached thread, so
// it watches the process's threads; after the five seconds Qt itself waits
// for such a thread it gives up and leaves a stuck one to the leak check.
void awaitNetworkThreadsGone()
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (networkThreadRuns() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
}

bool sameName(QByteArrayView a, QByteArrayView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Splits a request head into its request line and header fields.
bool parseHead(QByteArrayView head, RecordedRequest& request)
{
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    if (lines.isEmpty())
        return false;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3)
        return false;
    request.method = requestLine[0];
    request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    return true;
}

} // namespace

ScriptedAnswer ScriptedAnswer::json(int status, QByteArray body)
{
    return withContentType(status, "application/json", std::move(body));
}

ScriptedAnswer ScriptedAnswer::withContentType(int status, QByteArray contentType, QByteArray body)
{
    ScriptedAnswer answer;
    answer.status = status;
    answer.headers = {{"Content-Type", std::move(contentType)}};
    answer.body = std::move(body);
    return answer;
}

QByteArray RecordedRequest::path() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

HeaderList RecordedRequest::callerHeaders() const
{
    HeaderList result;
    for (const auto& field : headers) {
        const bool transport = std::any_of(kTransportFields.begin(), kTransportFields.end(),
                                           [&](const char* name) { return sameName(field.first, name); });
        if (!transport)
            result.append(field);
    }
    return result;
}

std::optional<QByteArray> RecordedRequest::header(QByteArrayView name) const
{
    return findHttpHeader(headers, name);
}

struct HttpsTestServer::Connection {
    QByteArray buffer;
    bool upgradeChecked = false;
    bool answering = false;
    std::unique_ptr<ScheduledCall> pending;
};

HttpsTestServer::HttpsTestServer(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    // Every client of this server is gone by the time the application ends.
    static const bool awaitsNetworkThreads = (qAddPostRoutine(awaitNetworkThreadsGone), true);
    Q_UNUSED(awaitsNetworkThreads);
    m_server.setSslConfiguration(serverSslConfiguration());
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpsTestServer::accept);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("test HTTPS server cannot listen: " + m_server.errorString().toStdString());
}

HttpsTestServer::~HttpsTestServer()
{
    // Closing a socket emits signals whose handlers use members that are
    // about to go: detach every socket before it is deleted.
    const auto connections = std::exchange(m_connections, {});
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        it.value()->pending.reset();
        it.key()->disconnect(this);
        delete it.key();
    }
}

QUrl HttpsTestServer::baseUrl() const
{
    return QUrl(u"https://127.0.0.1:"_s + QString::number(port()));
}

quint16 HttpsTestServer::port() const { return m_server.serverPort(); }

void HttpsTestServer::answer(const QByteArray& method, const QByteArray& path, ScriptedAnswer answer)
{
    m_script.insert(method + ' ' + path, std::move(answer));
}

HttpsTestServer::Connection* HttpsTestServer::connectionOf(QTcpSocket* socket) const
{
    const auto found = m_connections.constFind(socket);
    return found == m_connections.constEnd() ? nullptr : found->get();
}

void HttpsTestServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // Answers go out in several small writes; with Nagle's rule each one
        // after the first waits for the client's delayed acknowledgement,
        // 40 ms a time on loopback, which was most of every test's wall time.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        ++m_connectionCount;
        m_connections.insert(socket, std::make_shared<Connection>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (const Connection* connection = connectionOf(socket); connection && connection->answering)
                ++m_droppedAnswerCount;
            m_connections.remove(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

bool HttpsTestServer::handOverUpgrade(QTcpSocket* socket)
{
    // Peek, so that a WebSocket handshake stays unread for the WebSocket server.
    const QByteArray head = socket->peek(socket->bytesAvailable());
    const qsizetype end = head.indexOf(kHeadEnd);
    if (end < 0)
        return true; // wait for the rest of the head
    connectionOf(socket)->upgradeChecked = true;
    RecordedRequest request;
    if (!m_webSockets || !parseHead(QByteArrayView(head).first(end), request))
        return false;
    const std::optional<QByteArray> upgrade = request.header("Upgrade");
    if (!upgrade || !sameName(upgrade->trimmed(), "websocket"))
        return false;
    socket->disconnect(this);
    m_connections.remove(socket);
    m_webSockets->adopt(socket);
    return true;
}

void HttpsTestServer::readFrom(QTcpSocket* socket)
{
    const auto found = m_connections.constFind(socket);
    if (found == m_connections.constEnd())
        return;
    const std::shared_ptr<Connection> connection = *found;
    if (!connection->upgradeChecked && handOverUpgrade(socket))
        return;
    connection->buffer += socket->readAll();
    while (!connection->answering) {
        const qsizetype headEnd = connection->buffer.indexOf(kHeadEnd);
        if (headEnd < 0)
            return;
        RecordedRequest request;
        if (!parseHead(QByteArrayView(connection->buffer).first(headEnd), request)) {
            socket->disconnectFromHost();
            return;
        }
        const qsizetype bodyStart = headEnd + kHeadEnd.size();
        const qsizetype length = request.header("Content-Length").value_or("0").toLongLong();
        if (connection->buffer.size() - bodyStart < length)
            return;
        request.body = connection->buffer.mid(bodyStart, length);
        connection->buffer.remove(0, bodyStart + length);

        ScriptedAnswer notFound;
        notFound.status = 404;
        const ScriptedAnswer answer = m_script.value(request.method + ' ' + request.path(), notFound);
        m_requests.append(std::move(request));
        connection->answering = true;
        Q_EMIT requestReceived();
        respond(socket, answer);
    }
}

void HttpsTestServer::respond(QTcpSocket* socket, const ScriptedAnswer& answer)
{
    if (answer.stall)
        return;
    if (answer.delay.count() > 0) {
        connectionOf(socket)->pending = m_clock.callOnce(answer.delay, [this, socket, answer] {
            sendHead(socket, answer);
        });
        return;
    }
    sendHead(socket, answer);
}

void HttpsTestServer::sendHead(QTcpSocket* socket, const ScriptedAnswer& answer)
{
    const bool chunked = !answer.chunks.isEmpty();
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    for (const auto& [name, value] : answer.headers)
        head += name + ": " + value + "\r\n";
    if (chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (answer.status != 204 && !findHttpHeader(answer.headers, "Content-Length"))
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += "\r\n";
    socket->write(head);
    if (!chunked) {
        socket->write(answer.body);
        if (!answer.holdOpen)
            finishAnswer(socket);
        return;
    }
    sendNextChunk(socket, answer, 0);
}

void HttpsTestServer::sendNextChunk(QTcpSocket* socket, ScriptedAnswer answer, qsizetype index)
{
    for (; index < answer.chunks.size(); ++index) {
        if (answer.chunkInterval.count() > 0) {
            connectionOf(socket)->pending = m_clock.callOnce(answer.chunkInterval, [this, socket, answer, index] {
                const QByteArray& chunk = answer.chunks[index];
                socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
                sendNextChunk(socket, answer, index + 1);
            });
            return;
        }
        const QByteArray& chunk = answer.chunks[index];
        socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
    }
    if (answer.holdOpen)
        return;
    socket->write("0\r\n\r\n");
    finishAnswer(socket);
}

void HttpsTestServer::finishAnswer(QTcpSocket* socket)
{
    if (Connection* connection = connectionOf(socket))
        connection->answering = false;
    // A request that arrived while this one was answered is waiting.
    QMetaObject::invokeMethod(this, [this, socket] { readFrom(socket); }, Qt::QueuedConnection);
}

} // namespace ov::test
