/*
 * Checks the string key a conversation is stored under and how the list on screen is copied to and
 * from the histories held by key. For each test function and each data row, init() builds a new
 * fixture and client, so no state carries over. The tests write client state directly through the
 * references the probe returns, call one or two operations, and compare keys or message ids. No
 * test starts the client, so the results depend only on the state set here.
 */
#include "support/game_session_fixture.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

using Probe = test::GameClientProbe;

ChatMessageModel chatLine(const QString& id)
{
    ChatMessageModel message;
    message.messageId = id;
    return message;
}

// Reduces a history to its ids in stored order. That is enough to compare lists, because
// chatLine() fills in nothing but the id.
QStringList idsOf(const ChatHistory& messages)
{
    QStringList ids;
    for (const ChatMessageModel& message : messages)
        ids.append(message.messageId);
    return ids;
}

// Sorted so that a comparison does not depend on the order in which the store hands out its keys.
// An expected list must therefore be written in sorted order too.
QStringList sortedKeys(GameClient& client)
{
    QStringList keys = Probe::chatHistories(client).keys();
    keys.sort();
    return keys;
}

LocationModel location(const QString& id)
{
    LocationModel model;
    model.id = id;
    return model;
}

SubLocationModel room(const QString& id)
{
    SubLocationModel model;
    model.id = id;
    return model;
}

} // namespace

// The keys under which conversations are filed, and the small operations
// that move the shown messages in and out of the histories.
class TestGameClientChatHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void friendKeysSortByUtf16Units_data();
    void friendKeysSortByUtf16Units();
    void selectedKeyFollowsTheChannel_data();
    void selectedKeyFollowsTheChannel();
    void rememberAndRestoreTheShownMessages();
    void leavingTheLocationClearsOnlyItsChat();

private:
    // Declared before the client so that it is destroyed after it; members go in reverse order.
    std::unique_ptr<test::GameSessionFixture> m_fixture;
    std::unique_ptr<GameClient> m_client;
};

void TestGameClientChatHistory::init()
{
    // The old client has to go before its fixture is replaced, otherwise it would briefly outlive
    // the fixture that made it.
    m_client.reset();
    m_fixture = std::make_unique<test::GameSessionFixture>();
    m_client = m_fixture->makeClient();
}

void TestGameClientChatHistory::friendKeysSortByUtf16Units_data()
{
    QTest::addColumn<std::optional<QString>>("ownId");
    QTest::addColumn<QString>("friendId");
    QTest::addColumn<QString>("key");
    QTest::newRow("own id first") << std::optional(u"alice"_s) << u"bob"_s << u"friend:alice|bob"_s;
    // 'Z' is 0x5A and 'p' is 0x70, so Zed comes first. A comparison that ignored case would put
    // player-1 first and fail this row.
    QTest::newRow("friend id first") << std::optional(u"player-1"_s) << u"Zed"_s << u"friend:Zed|player-1"_s;
    // A character beyond the BMP starts with a surrogate, which sorts
    // before a fullwidth letter although its code point is larger.
    QTest::newRow("code units, not code points")
        << std::optional(u"Ａ"_s) << u"😀"_s << u"friend:😀|Ａ"_s;
    // Without a character there is no own id to pair with the friend, and the literal word preview
    // takes its place.
    QTest::newRow("no character yet") << std::optional<QString>() << u"alice"_s << u"friend:alice|preview"_s;
}

void TestGameClientChatHistory::friendKeysSortByUtf16Units()
{
    QFETCH(std::optional<QString>, ownId);
    QFETCH(QString, friendId);
    QFETCH(QString, key);

    // The row without an own id leaves the character unset, as init() left it.
    if (ownId)
        Probe::character(*m_client) = test::GameSessionFixture::character(u"char-1"_s, *ownId);
    QCOMPARE(Probe::friendChatHistoryKey(*m_client, friendId), key);
}

// An empty id in a row means that the place is not set at all. The room row sets both ids and
// expects the room to win over the location. In the friend row 'f' sorts before 'p', so friend-1
// precedes the player's own id.
void TestGameClientChatHistory::selectedKeyFollowsTheChannel_data()
{
    QTest::addColumn<ChatChannel>("channel");
    QTest::addColumn<QString>("locationId");
    QTest::addColumn<QString>("subLocationId");
    QTest::addColumn<QString>("key");
    QTest::newRow("no location") << ChatChannel::location << QString() << QString() << u"location:"_s;
    QTest::newRow("location") << ChatChannel::location << u"loc-1"_s << QString() << u"location:loc-1"_s;
    QTest::newRow("inside a room") << ChatChannel::location << u"loc-1"_s << u"room-9"_s << u"sublocation:room-9"_s;
    QTest::newRow("friend") << ChatChannel::friend_ << u"loc-1"_s << QString() << u"friend:friend-1|player-1"_s;
    QTest::newRow("link stone") << ChatChannel::linkStone << QString() << QString() << u"link_stone:stone-1"_s;
    QTest::newRow("direct") << ChatChannel::direct << QString() << QString() << u"direct:a|b"_s;
}

void TestGameClientChatHistory::selectedKeyFollowsTheChannel()
{
    QFETCH(ChatChannel, channel);
    QFETCH(QString, locationId);
    QFETCH(QString, subLocationId);
    QFETCH(QString, key);

    Probe::character(*m_client) = test::GameSessionFixture::character();
    if (!locationId.isEmpty())
        Probe::location(*m_client) = location(locationId);
    if (!subLocationId.isEmpty())
        Probe::subLocation(*m_client) = room(subLocationId);
    // All three selections are filled for every row, so only the channel can decide which of them
    // ends up in the key.
    Probe::selectedFriendPlayerId(*m_client) = u"friend-1"_s;
    Probe::selectedLinkStoneId(*m_client) = u"stone-1"_s;
    Probe::selectedDirectChatId(*m_client) = u"a|b"_s;
    Probe::selectedChatChannel(*m_client) = channel;
    QCOMPARE(Probe::selectedChatHistoryKey(*m_client), key);
}

void TestGameClientChatHistory::rememberAndRestoreTheShownMessages()
{
    // The channel is not set here: the test relies on a new client having the location channel
    // selected.
    Probe::location(*m_client) = location(u"loc-1"_s);
    Probe::chatMessages(*m_client) = {chatLine(u"m1"_s), chatLine(u"m2"_s)};
    Probe::rememberSelectedChatMessages(*m_client);
    QCOMPARE(idsOf(Probe::chatHistories(*m_client).value(u"location:loc-1"_s)), (QStringList{u"m1"_s, u"m2"_s}));

    // An empty shown list never overwrites a history.
    Probe::chatMessages(*m_client) = {};
    Probe::rememberSelectedChatMessages(*m_client);
    QCOMPARE(Probe::chatHistories(*m_client).value(u"location:loc-1"_s).size(), 2);

    // The shown list is empty at this point, so both ids can only come from the history.
    Probe::restoreSelectedChatMessages(*m_client);
    QCOMPARE(idsOf(m_client->chatMessages()), (QStringList{u"m1"_s, u"m2"_s}));

    // Inside a room the location channel shows the room's own chat.
    Probe::subLocation(*m_client) = room(u"room-9"_s);
    // Nothing is stored under sublocation:room-9, so restoring has to empty the list instead of
    // leaving m1 and m2 of the location on screen.
    Probe::restoreSelectedChatMessages(*m_client);
    QVERIFY(m_client->chatMessages().isEmpty());
}

void TestGameClientChatHistory::leavingTheLocationClearsOnlyItsChat()
{
    const QStringList others{u"direct:a|b"_s, u"friend:a|b"_s, u"link_stone:s"_s};
    // Puts back the histories, the shown line and the start time before each part. The shown line
    // is in none of the histories, so it cannot be mistaken for a restored one. The selected
    // channel is not reset.
    const auto fill = [this, &others] {
        ChatHistoryStore& histories = Probe::chatHistories(*m_client);
        histories.clear();
        histories.insert(u"location:loc-1"_s, {chatLine(u"m1"_s)});
        histories.insert(u"sublocation:room-9"_s, {chatLine(u"m2"_s)});
        for (const QString& key : others)
            histories.insert(key, {chatLine(key)});
        Probe::chatMessages(*m_client) = {chatLine(u"shown"_s)};
        Probe::locationChatStartedAt(*m_client) = Instant::fromMilliseconds(5);
    };

    // Setting out to travel forgets the arrival time and the shown lines,
    // but keeps every history.
    fill();
    Probe::resetLocationChatSession(*m_client);
    // Two histories of the location and its room plus the three others.
    QCOMPARE(Probe::chatHistories(*m_client).size(), 5);
    QCOMPARE(Probe::locationChatStartedAt(*m_client), std::nullopt);
    QVERIFY(m_client->chatMessages().isEmpty());

    // Leaving the location drops its histories.
    fill();
    Probe::clearLocationChatHistory(*m_client);
    // Both the location's and the room's history are gone; the other three stay.
    QCOMPARE(sortedKeys(*m_client), others);
    QCOMPARE(Probe::locationChatStartedAt(*m_client), std::nullopt);
    QVERIFY(m_client->chatMessages().isEmpty());

    // Another channel on screen keeps its lines either way.
    fill();
    // fill() does not put the channel back, so this part has to come last or set the channel
    // again.
    Probe::selectedChatChannel(*m_client) = ChatChannel::friend_;
    Probe::clearLocationChatHistory(*m_client);
    Probe::resetLocationChatSession(*m_client);
    QCOMPARE(idsOf(m_client->chatMessages()), QStringList{u"shown"_s});
}

QTEST_GUILESS_MAIN(TestGameClientChatHistory)
#include "tst_game_client_chat_history.moc"
