/*
 * Checks version comparison and the version request, the latter against a local HTTPS server with
 * scripted answers. A check asks a callback for the program's own version, opens one HTTP client,
 * sends the version in a header and turns the answer into a minimum version, an update page and a
 * manifest address. Failures after that point arrive as ClientVersionCheckException with a fixed
 * text or a prefixed cause, and the client is closed either way. Time-outs run on the fake clock,
 * so a test has to advance it by hand.
 */
#include "core/config/client_version_checker.h"
#include "core/errors/user_facing_error.h"
#include "support/await_result.h"
#include "support/close_counting_http_client.h"
#include "support/fake_clock.h"
#include "support/https_test_server.h"
#include "support/test_certificates.h"

#include <QTcpServer>
#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QString kFormatMessage = u"アプリバージョンはmajor.minor.patch形式で指定してください"_s;
// Followed by the text of the cause, which varies; tests therefore check only that the message
// starts with this and goes on.
const QString kCheckFailedPrefix = u"バージョン情報を確認できませんでした: "_s;

// The failure's message, or an empty text when the check succeeded.
QString failureMessage(const Result<ClientVersionCheckResult>& result)
{
    // get() throws the stored failure, which the handlers turn into text.
    try {
        result.get();
        return {};
    } catch (const ClientVersionCheckException& error) {
        return error.message();
    } catch (const std::exception& error) {
        // The added words make a failure of another type differ from every expected message, so it
        // shows up in the comparison rather than escaping from the test.
        return u"unexpected failure: "_s + QString::fromUtf8(error.what());
    }
}

// The default text form keeps characters such as Japanese readable, so expected texts can be
// written plainly.
QString optionalUrl(const std::optional<QUrl>& url) { return url ? url->toString() : u"none"_s; }

} // namespace

class TestClientVersionChecker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void compareVersions_data();
    void compareVersions();
    void malformedVersionsAreRefused_data();
    void malformedVersionsAreRefused();
    void updateRequired_data();
    void updateRequired();
    void answers_data();
    void answers();
    void ownVersionIsValidatedAndSentTrimmed_data();
    void ownVersionIsValidatedAndSentTrimmed();
    void ownVersionFailurePassesUnchangedWithoutARequest();
    void timeOutAndTransportFailuresCarryTheirText();

private:
    // Holds what is left of one check once its server and clients are gone: the outcome, the
    // requests the server saw, and how many clients were made and closed.
    struct Run {
        Result<ClientVersionCheckResult> result;
        QList<test::RecordedRequest> requests;
        int clientsCreated = 0;
        int clientsClosed = 0;
    };
    Run check(const test::ScriptedAnswer& answer, const QString& ownVersion = u"1.0.0"_s);

    test::FakeClock m_clock;
};

void TestClientVersionChecker::compareVersions_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("equal") << u"1.0.0"_s << u"1.0.0"_s << 0;
    // The part from the plus on does not take part in the order.
    QTest::newRow("build information ignored") << u"1.0.0+27"_s << u"1.0.0"_s << 0;
    // Trimming covers tabs and the ideographic space U+3000, not just the plain blank.
    QTest::newRow("blanks around") << u" \t1.0.0 \u3000"_s << u"1.0.0"_s << 0;
    QTest::newRow("leading zeros") << u"1.02.3"_s << u"1.2.3"_s << 0;
    // Read as octal, 010 would be 8. The pair of rows settles it: 1.010.0 equals 1.10.0 and is
    // greater than 1.8.0.
    QTest::newRow("leading zero is not octal") << u"1.010.0"_s << u"1.10.0"_s << 0;
    QTest::newRow("leading zero is not octal 2") << u"1.010.0"_s << u"1.8.0"_s << 1;
    // Parts may be hexadecimal with either case of x: 0x1 is 1 and 0X0a is 10.
    QTest::newRow("hexadecimal part") << u"0x1.0X0a.0"_s << u"1.10.0"_s << 0;
    QTest::newRow("blanks inside a part") << u"1. 2 .3"_s << u"1.2.3"_s << 0;
    // A minus sign alone is no reason for refusal; the value counts, and -0 is 0. A part of -2 is
    // refused further down.
    QTest::newRow("negative zero") << u"1.-0.3"_s << u"1.0.3"_s << 0;
    QTest::newRow("patch lower") << u"1.0.0"_s << u"1.0.1"_s << -1;
    QTest::newRow("minor decides before patch") << u"1.1.0"_s << u"1.0.9"_s << 1;
    QTest::newRow("major decides") << u"0.9.9"_s << u"1.0.0"_s << -1;
    // As text, "10" would sort before "9"; as numbers, 10 is the greater.
    QTest::newRow("numeric, not textual") << u"1.10.0"_s << u"1.9.0"_s << 1;
    // The two values differ by 1 at the top of the signed 64-bit range. Computed as doubles they
    // would both round to the same number and compare as equal.
    QTest::newRow("largest 64-bit part") << u"9223372036854775807.0.0"_s << u"9223372036854775806.0.0"_s << 1;
}

void TestClientVersionChecker::compareVersions()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    const int result = compareClientVersions(a, b);
    // Only the sign of the result is compared, not its size: a result of 5 gives 1 - 0 = 1, and -3
    // gives 0 - 1 = -1.
    QCOMPARE((result > 0) - (result < 0), expected);
    const int reverse = compareClientVersions(b, a);
    // Swapping the arguments must flip the sign, so each row tests both directions and equal
    // versions stay at 0.
    QCOMPARE((reverse > 0) - (reverse < 0), -expected);
}

void TestClientVersionChecker::malformedVersionsAreRefused_data()
{
    QTest::addColumn<QString>("version");

    QTest::newRow("two parts") << u"1.2"_s;
    QTest::newRow("four parts") << u"1.2.3.4"_s;
    QTest::newRow("empty part") << u"1..3"_s;
    QTest::newRow("trailing dot") << u"1.2."_s;
    QTest::newRow("negative part") << u"1.-2.3"_s;
    QTest::newRow("pre-release suffix") << u"1.2.3-beta"_s;
    // With the text from the plus on taken as build information, nothing is left to compare.
    QTest::newRow("starts with plus") << u"+1.2.3"_s;
    // Taken the same way, "1.2." remains, whose third part is empty.
    QTest::newRow("plus inside a part") << u"1.2.+3"_s;
    QTest::newRow("empty") << u""_s;
    QTest::newRow("blank") << u"   "_s;
    QTest::newRow("letters") << u"a.b.c"_s;
    QTest::newRow("bare hex prefix") << u"0x.1.2"_s;
    // "3e0" is a number only in floating-point notation, which parts may not use.
    QTest::newRow("fraction") << u"1.2.3e0"_s;
    // One more than the largest signed 64-bit value, which the comparison rows still accept.
    QTest::newRow("beyond 64 bits") << u"9223372036854775808.0.0"_s;
    // Fits an unsigned 64-bit number, but would turn into -1 if forced into a signed one.
    QTest::newRow("hex beyond signed 64 bits") << u"0xFFFFFFFFFFFFFFFF.0.0"_s;
    // Only ASCII digits count, even though the equally wide blank U+3000 is trimmed.
    QTest::newRow("full-width digits") << u"１.２.３"_s;
}

void TestClientVersionChecker::malformedVersionsAreRefused()
{
    QFETCH(QString, version);
    // The bad version is tried on both sides, since a comparison that checked only its first
    // argument would pass half of this.
    for (const bool asFirst : {true, false}) {
        try {
            asFirst ? compareClientVersions(version, u"1.0.0"_s) : compareClientVersions(u"1.0.0"_s, version);
            QFAIL("accepted a malformed version");
        } catch (const ClientVersionCheckException& error) {
            QCOMPARE(error.message(), kFormatMessage);
        }
    }
}

void TestClientVersionChecker::updateRequired_data()
{
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<bool>("required");

    // An update is required only when the minimum is greater than the own version, so an equal one
    // is still accepted.
    QTest::newRow("same") << u"1.0.0"_s << false;
    QTest::newRow("newer patch") << u"1.0.1"_s << true;
    QTest::newRow("newer minor") << u"1.1.0"_s << true;
    QTest::newRow("older") << u"0.9.9"_s << false;
}

void TestClientVersionChecker::updateRequired()
{
    QFETCH(QString, minimum);
    QFETCH(bool, required);
    ClientVersionCheckResult result;
    // The result is filled by hand: the answer depends on these two fields and needs no server.
    result.currentVersion = u"1.0.0"_s;
    result.minimumVersion = minimum;
    QCOMPARE(result.isUpdateRequired(), required);
}

// Runs one complete check against a server of its own, so request and client counts start at zero
// for each call.
TestClientVersionChecker::Run TestClientVersionChecker::check(const test::ScriptedAnswer& answer,
                                                              const QString& ownVersion)
{
    test::HttpsTestServer server(m_clock);
    server.answer("GET", "/api/v1/client-version", answer);
    // Wraps the real platform client, so the requests go through actual TLS to the local server,
    // and counts how many clients are made and closed.
    test::CloseCountingHttpClients clients(platformHttpClientFactory(m_clock, test::trustingSslConfiguration()));
    ClientVersionChecker checker(clients.factory(), server.baseUrl(), [ownVersion] { return ownVersion; });
    // The check has to be finished before the counters are read below; otherwise the client might
    // still be open.
    Result<ClientVersionCheckResult> result = test::awaitResult(checker.check());
    return {std::move(result), server.requests(), clients.created(), clients.closed()};
}

void TestClientVersionChecker::answers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    // A failure's message, or "minimum | update page | manifest" on success.
    QTest::addColumn<QString>("expected");

    const QByteArray json = "application/json";
    const QString updateMessage = u"アップデートURLの形式が不正です"_s;
    const QString answerFormat = u"バージョン情報の形式が不正です"_s;
    const QString noMinimum = u"最低バージョンが設定されていません"_s;

    // Values are trimmed, the windows entry wins over the default one, and unknown fields such as
    // "other" are ignored.
    QTest::newRow("full answer, windows preferred")
        << 200 << json
        << QByteArray(R"({"minimum_version": " 1.0.1 ", "update_urls": {"default": "https://d.test/",
                      "windows": " https://w.test/get "}, "asset_manifest_url": " https://cdn.test/m.json ",
                      "other": 1})")
        << u"1.0.1 | https://w.test/get | https://cdn.test/m.json"_s;
    QTest::newRow("default only") << 200 << json
                                  << QByteArray(R"({"minimum_version": "1.0.0", "update_urls": {"default": "https://d.test/"}})")
                                  << u"1.0.0 | https://d.test/ | none"_s;
    // A blank entry counts as absent, and keys are trimmed as well, so " default " is found.
    QTest::newRow("blank windows falls back to default")
        << 200 << json
        << QByteArray(R"({"minimum_version": "1.0.0", "update_urls": {"windows": "  ", " default ": "https://d.test/"}})")
        << u"1.0.0 | https://d.test/ | none"_s;
    // Both keys are "windows" after trimming; the one that stands later in the answer replaces the
    // earlier one.
    QTest::newRow("later repeated key wins")
        << 200 << json
        << QByteArray(R"({"minimum_version": "1.0.0", "update_urls": {"windows": "https://a.test/", " windows": "https://b.test/"}})")
        << u"1.0.0 | https://b.test/ | none"_s;
    // Plain http is accepted as a web address here, and the result carries it on unchanged.
    QTest::newRow("http pages are the caller's business")
        << 200 << json
        << QByteArray(R"({"minimum_version": "1.0.0", "update_urls": {"windows": "http://w.test/"}, "asset_manifest_url": "http://cdn.test/m"})")
        << u"1.0.0 | http://w.test/ | http://cdn.test/m"_s;
    QTest::newRow("nothing optional") << 200 << json << QByteArray(R"({"minimum_version": "2.0.0", "update_urls": null, "asset_manifest_url": null})")
                                      << u"2.0.0 | none | none"_s;
    QTest::newRow("blank manifest is none") << 200 << json << QByteArray(R"({"minimum_version": "1.0.0", "asset_manifest_url": " "})")
                                            << u"1.0.0 | none | none"_s;
    QTest::newRow("json without charset is utf-8")
        << 200 << json << QByteArray(R"({"minimum_version": "1.0.0", "update_urls": {"windows": "https://w.test/更新"}})")
        << u"1.0.0 | https://w.test/更新 | none"_s;

    // The status is looked at first: the body is valid, but a 503 still fails and its number goes
    // into the message.
    QTest::newRow("503") << 503 << json << QByteArray(R"({"minimum_version": "1.0.0"})")
                         << u"バージョン情報を取得できませんでした（503）"_s;
    QTest::newRow("404 empty") << 404 << QByteArray() << QByteArray() << u"バージョン情報を取得できませんでした（404）"_s;
    QTest::newRow("not json") << 200 << QByteArray("text/html") << QByteArray("<html></html>") << answerFormat;
    QTest::newRow("json array") << 200 << json << QByteArray("[]") << answerFormat;
    // The byte 0xFF cannot occur in UTF-8, so the body is refused instead of being read with a
    // replacement character.
    QTest::newRow("invalid utf-8") << 200 << json << QByteArray("{\"minimum_version\": \"1.0.0\xff\"}") << answerFormat;
    QTest::newRow("unparsable content type") << 200 << QByteArray("application json") << QByteArray("{}") << answerFormat;
    QTest::newRow("minimum absent") << 200 << json << QByteArray("{}") << noMinimum;
    QTest::newRow("minimum null") << 200 << json << QByteArray(R"({"minimum_version": null})") << noMinimum;
    QTest::newRow("minimum blank") << 200 << json << QByteArray(R"({"minimum_version": " \u3000"})") << noMinimum;
    // A value of the wrong type is not treated as missing: it gives the general message with a
    // cause, unlike null or blank.
    QTest::newRow("minimum number") << 200 << json << QByteArray(R"({"minimum_version": 2})") << kCheckFailedPrefix;
    QTest::newRow("minimum malformed") << 200 << json << QByteArray(R"({"minimum_version": "1.2.3-beta"})") << kFormatMessage;
    QTest::newRow("update urls list") << 200 << json << QByteArray(R"({"minimum_version": "1.0.0", "update_urls": []})")
                                      << updateMessage;
    QTest::newRow("update url number") << 200 << json
                                       << QByteArray(R"({"minimum_version": "1.0.0", "update_urls": {"windows": 5}})")
                                       << updateMessage;
    // The usable default does not help: each entry has to be a text, even one for another
    // platform.
    QTest::newRow("unused entry still checked")
        << 200 << json << QByteArray(R"({"minimum_version": "1.0.0", "update_urls": {"mac": null, "default": "https://d/"}})")
        << updateMessage;
    QTest::newRow("update url not web") << 200 << json
                                        << QByteArray(R"({"minimum_version": "1.0.0", "update_urls": {"windows": "ftp://w.test/"}})")
                                        << updateMessage;
    // "port" is not a number, so the address cannot be parsed.
    QTest::newRow("update url unparsable")
        << 200 << json << QByteArray(R"({"minimum_version": "1.0.0", "update_urls": {"default": "https://w.test:port/"}})")
        << updateMessage;
    QTest::newRow("manifest not web") << 200 << json
                                      << QByteArray(R"({"minimum_version": "1.0.0", "asset_manifest_url": "file:///etc/m.json"})")
                                      << u"アセットmanifestの設定が不正です"_s;
    // Differs from the row above: a text with an unsuitable scheme has its own message, while a
    // wrong type falls under the general one.
    QTest::newRow("manifest number") << 200 << json << QByteArray(R"({"minimum_version": "1.0.0", "asset_manifest_url": 1})")
                                     << kCheckFailedPrefix;
}

void TestClientVersionChecker::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    test::ScriptedAnswer answer;
    answer.status = status;
    // An empty column means that no Content-Type header is sent at all.
    if (!contentType.isEmpty())
        answer.headers.append({"Content-Type", contentType});
    answer.body = body;
    const Run run = check(answer);

    // Checked for failing rows too: one request without a retry, and one client that is closed
    // whatever the answer was.
    QCOMPARE(run.requests.size(), 1);
    QCOMPARE(run.clientsCreated, 1);
    QCOMPARE(run.clientsClosed, 1);
    const QString failure = failureMessage(run.result);
    // Has to come before the exact comparison, since the expected text here is only the beginning
    // of the message.
    if (expected == kCheckFailedPrefix) {
        QVERIFY2(failure.startsWith(kCheckFailedPrefix) && failure.size() > kCheckFailedPrefix.size(),
                 qPrintable(failure));
        return;
    }
    // The separator tells the two kinds of row apart: success rows contain " | ", failure messages
    // do not.
    if (!expected.contains(u" | "_s)) {
        QCOMPARE(failure, expected);
        return;
    }
    QCOMPARE(failure, QString());
    const ClientVersionCheckResult& result = run.result.get();
    QCOMPARE(result.currentVersion, u"1.0.0"_s);
    QCOMPARE(result.minimumVersion + u" | "_s + optionalUrl(result.updateUri) + u" | "_s
                 + optionalUrl(result.assetManifestUri),
             expected);
}

void TestClientVersionChecker::ownVersionIsValidatedAndSentTrimmed_data()
{
    QTest::addColumn<QString>("ownVersion");
    QTest::addColumn<QString>("failure");

    QTest::newRow("plain") << u"1.0.0"_s << QString();
    // The header and the result keep the build part: "  1.0.0+27 " becomes "1.0.0+27", not
    // "1.0.0".
    QTest::newRow("blanks and build") << u"  1.0.0+27 "_s << QString();
    QTest::newRow("pre-release") << u"1.2.3-beta"_s << kFormatMessage;
    QTest::newRow("two parts") << u"1.2"_s << kFormatMessage;
}

void TestClientVersionChecker::ownVersionIsValidatedAndSentTrimmed()
{
    QFETCH(QString, ownVersion);
    QFETCH(QString, failure);

    const Run run = check(test::ScriptedAnswer::json(200, R"({"minimum_version": "1.0.0"})"), ownVersion);
    QCOMPARE(failureMessage(run.result), failure);
    QCOMPARE(run.clientsClosed, 1);
    // Holds for the malformed rows as well: the request goes out with the unusable version in its
    // header, and the failure is reported only afterwards.
    QCOMPARE(run.requests.size(), 1);
    const test::RecordedRequest& request = run.requests.first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, QByteArray("/api/v1/client-version"));
    QCOMPARE(request.header("X-Client-Version"), std::optional<QByteArray>(ownVersion.trimmed().toUtf8()));
    if (failure.isEmpty()) {
        QCOMPARE(run.result.get().currentVersion, ownVersion.trimmed());
        QVERIFY(!run.result.get().isUpdateRequired());
    }
}

void TestClientVersionChecker::ownVersionFailurePassesUnchangedWithoutARequest()
{
    test::HttpsTestServer server(m_clock);
    test::CloseCountingHttpClients clients(platformHttpClientFactory(m_clock, test::trustingSslConfiguration()));
    ClientVersionChecker checker(clients.factory(), server.baseUrl(),
                                 []() -> QString { throw std::logic_error("no package information"); });
    const Result<ClientVersionCheckResult> result = test::awaitResult(checker.check());
    // The callback's exception arrives with its own type, not wrapped in
    // ClientVersionCheckException, unlike failures of the request itself.
    QVERIFY(test::failedWith<std::logic_error>(result));
    // The version is asked for before a client is made, so there is nothing to close.
    QCOMPARE(clients.created(), 0);
    QVERIFY(server.requests().isEmpty());
}

void TestClientVersionChecker::timeOutAndTransportFailuresCarryTheirText()
{
    test::HttpsTestServer server(m_clock);
    test::ScriptedAnswer stalled;
    // The server takes the request but does not answer, so only the time limit can end the check.
    stalled.stall = true;
    server.answer("GET", "/api/v1/client-version", stalled);
    test::CloseCountingHttpClients clients(platformHttpClientFactory(m_clock, test::trustingSslConfiguration()));
    ClientVersionChecker checker(clients.factory(), server.baseUrl(), [] { return u"1.0.0"_s; });

    std::optional<Result<ClientVersionCheckResult>> result;
    // Awaiting here would block: the clock has to be advanced while the check is still pending.
    checker.check().then(this, [&result](Result<ClientVersionCheckResult> r) { result = std::move(r); });
    // Time moves only after the request has reached the server, so the check is known to be
    // waiting for the answer.
    QTRY_COMPARE(server.requests().size(), 1);
    m_clock.advance(4999ms);
    // Lets queued events run, so that a time-out that came too early would be noticed on the next
    // line.
    QTest::qWait(0);
    QVERIFY(!result.has_value());
    // Completes 5000 ms, the point at which the check gives up.
    m_clock.advance(1ms);
    QTRY_VERIFY(result.has_value());
    const QString timedOut = failureMessage(*result);
    QVERIFY2(timedOut.startsWith(kCheckFailedPrefix) && timedOut.size() > kCheckFailedPrefix.size(),
             qPrintable(timedOut));
    QCOMPARE(clients.closed(), 1);

    // Nobody listens on this port any more: the connection is refused.
    QTcpServer closed;
    // Without a port given, the system picks a free one.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    QUrl base(u"https://127.0.0.1"_s);
    // The port has to be read before close(), as a server that is not listening reports 0.
    base.setPort(closed.serverPort());
    closed.close();
    ClientVersionChecker unreachable(clients.factory(), base, [] { return u"1.0.0"_s; });
    const QString refused = failureMessage(test::awaitResult(unreachable.check()));
    QVERIFY2(refused.startsWith(kCheckFailedPrefix) && refused.size() > kCheckFailedPrefix.size(), qPrintable(refused));
    // The counter goes on from the first half, which used the same factory: one client closed
    // after the time-out and one after the refusal.
    QCOMPARE(clients.closed(), 2);
}

// Sockets and queued callbacks need a running core application, which this macro provides without
// a GUI.
QTEST_GUILESS_MAIN(TestClientVersionChecker)
#include "tst_client_version_checker.moc"
