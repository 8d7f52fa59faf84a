/*
 * Drives a GameClient against the WebSocket server of a GameSessionFixture and checks how it takes
 * frames it cannot read, a connection that drops, an upgrade that is refused, and what it writes
 * to the Qt log. Each test builds its own fixture and client, so no connection state passes from
 * one to the next. Reconnects wait on the fixture's clock, which a test has to advance before it
 * looks for a new frame. Where a test ends on the marker frame, it shows that the client sent
 * nothing else before it.
 */
#include "support/await_result.h"
#include "support/game_session_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Global because qInstallMessageHandler takes a plain function pointer, which cannot carry a
// captured list.
QStringList g_loggedMessages;

// Keeps the text alone, without type or context. While installed it stands in for the usual
// handler, so recorded messages are not printed.
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_loggedMessages.append(message);
}

} // namespace

// Frames over a real TLS connection: unreadable ones, the two ways a
// connection fails, and what the client leaves in the log.
class TestGameClientFrames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unreadableFramesKeepTheConnection_data();
    void unreadableFramesKeepTheConnection();
    void aLongJapaneseEventKeepsTheConnection();
    void aDropAfterTheHandshakeReadsAsLost();
    void aRefusedUpgradeReadsAsCannotConnect();
    void nothingIsLogged();
};

// asBytes picks a binary or a text frame. The first row has to be binary: QString::fromUtf8 would
// turn the stray 0xff byte into a replacement character and so make the frame readable.
void TestGameClientFrames::unreadableFramesKeepTheConnection_data()
{
    QTest::addColumn<bool>("asBytes");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("byte frame that is not UTF-8") << true << QByteArray("{\"type\":\"x\xff\"}");
    QTest::newRow("a JSON array") << false << QByteArray("[1]");
    // The other envelope fields are present, so the missing type alone makes it unreadable.
    QTest::newRow("an envelope without type")
        << false << QByteArray(R"({"event_id":"e1","occurred_at":"2026-01-01T00:00:00Z","payload":{}})");
    QTest::newRow("not JSON") << false << QByteArray("{\"type\":");
}

void TestGameClientFrames::unreadableFramesKeepTheConnection()
{
    QFETCH(bool, asBytes);
    QFETCH(QByteArray, frame);

    test::GameSessionFixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(!fixture.startAndAwaitFirstFrame(*client).isEmpty());
    // Created after the first frame, so signals from connecting are not counted.
    QSignalSpy changed(client.get(), &GameClient::changed);

    if (asBytes)
        fixture.webSockets().sendBytes(frame);
    else
        fixture.webSockets().sendText(QString::fromUtf8(frame));
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(client->lastError(), std::optional(u"イベントを読み込めませんでした"_s));
    // The version tells a repeated error from an old one, which the text alone could not.
    const std::int64_t version = client->lastErrorVersion();

    // The next frame, a good one sent as bytes, is read as usual.
    const QString good = test::GameSessionFixture::eventText(u"foo.bar"_s, Json::object(), Json::object(), u"e2"_s,
                                                             fixture.clock().now());
    fixture.webSockets().sendBytes(good.toUtf8());
    QTRY_COMPARE(changed.size(), 2);
    QCOMPARE(client->lastErrorVersion(), version);
    QCOMPARE(fixture.webSockets().clientCount(), 1);
    // Neither frame moves the status: the client does not fall back to reconnecting over a bad
    // one.
    QCOMPARE(client->connectionStatus(), ConnectionStatus::connecting);
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

// Some 600 KB of recipes with Japanese names, which the Qt test server cuts
// into frames of 512 KiB, inside a character: read whole, the session goes on.
void TestGameClientFrames::aLongJapaneseEventKeepsTheConnection()
{
    test::GameSessionFixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(!fixture.startAndAwaitFirstFrame(*client).isEmpty());
    QSignalSpy changed(client.get(), &GameClient::changed);

    // Nearly every character here takes three bytes in UTF-8, so a cut at a byte count can fall
    // within one.
    const auto name = [](int i) -> std::string {
        return "伝説の鍛冶師が炎の山で鍛えた大剣と氷の湖で磨いた小盾と風の谷の長弓と大地の鎚、"
               "そして星の海から引き上げた銀の鎖帷子と月の森の古木から削り出した杖 第"
               + std::to_string(i) + "番";
    };
    Json recipes = Json::array();
    for (int i = 0; i < 2000; ++i) {
        Json recipe = Json::object();
        recipe["id"] = "r" + std::to_string(i);
        recipe["name"] = name(i);
        recipe["description"] = "炎と氷と風と大地の力を宿す品々。";
        recipes.push_back(std::move(recipe));
    }
    Json payload = Json::object();
    payload["recipes"] = std::move(recipes);
    // Guards the premise: at 524288 bytes or less the event could fit in one frame and the test
    // would pass without a cut.
    QVERIFY(json::serialize(payload).size() > 512 * 1024);
    fixture.sendEvent(u"craft.state"_s, payload);

    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(client->craftRecipes().size(), 2000);
    // The last recipe lies behind the first cut, so its name shows that the text after it arrived
    // undamaged.
    QCOMPARE(client->craftRecipes().last().name, QString::fromStdString(name(1999)));
    QCOMPARE(client->lastError(), std::nullopt);
    // One log means one connection; a reconnect would have added a second.
    QCOMPARE(fixture.webSockets().clientLogs().size(), 1);
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

void TestGameClientFrames::aDropAfterTheHandshakeReadsAsLost()
{
    test::GameSessionFixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(!fixture.startAndAwaitFirstFrame(*client).isEmpty());

    fixture.webSockets().abortClients();
    QTRY_COMPARE(client->connectionStatus(), ConnectionStatus::reconnecting);
    QCOMPARE(client->lastError(), std::optional(u"サーバーとの通信が切断されました"_s));
    QCOMPARE(client->lastErrorSeverity(), GameMessageSeverity::error);

    // The retry is timed by the fixture's clock and goes out once a second has passed. It
    // authenticates anew, and its connection is the second client log.
    fixture.clock().advance(1s);
    QVERIFY(fixture.nextFrame().contains(u"session.authenticate"_s));
    QCOMPARE(fixture.webSockets().clientLogs().size(), 2);
}

void TestGameClientFrames::aRefusedUpgradeReadsAsCannotConnect()
{
    test::GameSessionFixture fixture;
    // Set before start(), so the first attempt is the one refused; the count of 1 lets the retry
    // through.
    fixture.webSockets().refuseUpgrades(1);
    const auto client = fixture.makeClient();
    client->start();
    QTRY_COMPARE(client->connectionStatus(), ConnectionStatus::reconnecting);
    QCOMPARE(client->lastError(), std::optional(u"サーバーへ接続できませんでした"_s));
    QCOMPARE(fixture.webSockets().refusedUpgrades(), 1);

    fixture.clock().advance(1s);
    QVERIFY(fixture.nextFrame().contains(u"session.authenticate"_s));
}

// Despite the name, messages may appear; what must not appear in them is the token, the
// authentication frame's type or an event's type. The session runs through a bad frame, an event,
// a drop, a reconnect and a close to give each a chance to log.
void TestGameClientFrames::nothingIsLogged()
{
    g_loggedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    {
        test::GameSessionFixture fixture;
        const auto client = fixture.makeClient();
        QVERIFY(!fixture.startAndAwaitFirstFrame(*client).isEmpty());
        fixture.webSockets().sendText(u"[1]"_s);
        fixture.sendEvent(u"foo.bar"_s);
        QVERIFY(fixture.nextFrameIsMarker(*client));
        fixture.webSockets().abortClients();
        QTRY_COMPARE(client->connectionStatus(), ConnectionStatus::reconnecting);
        fixture.clock().advance(1s);
        QVERIFY(fixture.nextFrame().contains(u"session.authenticate"_s));
        // Waiting for the server to see the close keeps the shutdown inside the recorded span. The
        // block then destroys client and fixture before the old handler returns, so their teardown
        // is recorded too.
        client->dispose();
        QTRY_COMPARE(fixture.webSockets().clientCount(), 0);
    }
    qInstallMessageHandler(previous);
    for (const QString& message : std::as_const(g_loggedMessages)) {
        QVERIFY2(!message.contains(QString::fromLatin1(test::GameSessionFixture::kToken)), qPrintable(message));
        QVERIFY2(!message.contains(u"session.authenticate"_s), qPrintable(message));
        QVERIFY2(!message.contains(u"foo.bar"_s), qPrintable(message));
    }
}

// Runs on QCoreApplication, so the tests have an event loop but need no display. The moc include
// below is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestGameClientFrames)
#include "tst_game_client_frames.moc"
