#pragma once

#include "core/errors/user_facing_error.h"
#include "core/json/json_errors.h"
#include "features/game/data/api/game_api_client.h"
#include "support/await_result.h"
#include "support/fake_clock.h"
#include "support/https_test_server.h"
#include "support/test_certificates.h"

#include <QTest>

#include <functional>
#include <memory>

namespace ov::test {

// Makes one call, waits for it and describes what it returned; a failed call
// throws its error.
using GameApiCall = std::function<QString(GameApiClient&)>;

} // namespace ov::test

Q_DECLARE_METATYPE(ov::test::GameApiCall)
Q_DECLARE_METATYPE(ov::HttpHeaders)

namespace ov::test {

template <typename T>
T outcome(const Pending<T>& pending)
{
    return awaitResult(pending).get();
}

// A TLS test server on virtual time, and clients that trust it.
class GameApiCallFixture {
public:
    GameApiCallFixture() : m_server(std::make_unique<HttpsTestServer>(m_clock)) {}

    HttpsTestServer& server() { return *m_server; }

    GameApiClientOptions options()
    {
        return {QStringLiteral("1.0.0"), m_server->baseUrl(),
                platformHttpClientFactory(m_clock, trustingSslConfiguration())};
    }

    // Answers `method` `path` with `answer` (200, JSON), makes `call` on a new
    // client and returns its description, a GameApiException's message, or
    // the name of the reader's error.
    QString describeCall(const QByteArray& method, const QByteArray& path, const QByteArray& answer,
                         const GameApiCall& call)
    {
        m_server->answer(method, path, ScriptedAnswer::json(200, answer));
        GameApiClient client(options());
        try {
            return call(client);
        } catch (const GameApiException& error) {
            return error.message();
        } catch (const JsonTypeError&) {
            return QStringLiteral("JsonTypeError");
        } catch (const JsonFormatError&) {
            return QStringLiteral("JsonFormatError");
        }
    }

    // A table of calls, one row each: the call, the route its answer comes
    // from, what it must send and what it then returns.
    static void addRequestColumns()
    {
        QTest::addColumn<GameApiCall>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<HttpHeaders>("headers");
        QTest::addColumn<QByteArray>("body"); // exact bytes: key order and number kinds count
        QTest::addColumn<QString>("result");
    }

    // Makes the call of the current row and compares the one request the
    // server received, field by field.
    void checkRequestRow()
    {
        QFETCH(GameApiCall, call);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, answer);
        QFETCH(HttpHeaders, headers);
        QFETCH(QByteArray, body);
        QFETCH(QString, result);

        QCOMPARE(describeCall(method, path, answer, call), result);
        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest& received = m_server->requests().first();
        QCOMPARE(received.method, method);
        QCOMPARE(received.target, path);
        QCOMPARE(received.callerHeaders(), headers);
        QCOMPARE(received.body, body);
    }

private:
    FakeClock m_clock;
    std::unique_ptr<HttpsTestServer> m_server;
};

// The header sets of the request table.
struct GameApiHeaderSets {
    std::pair<QByteArray, QByteArray> contentType{"Content-Type", "application/json"};
    std::pair<QByteArray, QByteArray> accept{"Accept", "application/json"};
    std::pair<QByteArray, QByteArray> bearer{"Authorization", "Bearer tok-1"};
    std::pair<QByteArray, QByteArray> version{"X-Client-Version", "1.0.0"};

    HttpHeaders versionOnly() const { return {version}; }
    HttpHeaders json() const { return {contentType, accept, version}; }
    HttpHeaders bearerOnly() const { return {bearer, version}; }
    HttpHeaders jsonBearer() const { return {contentType, accept, bearer, version}; }
};

} // namespace ov::test
