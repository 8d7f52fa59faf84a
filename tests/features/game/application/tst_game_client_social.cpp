/*
 * Runs a connected GameClient through social snapshots, single events and player commands, then
 * checks its lists, chat histories, stone selection, last message and outgoing frames. The helpers
 * at the top build JSON payloads and scopes, and the tests feed them in through deliver(),
 * snapshot() and chat(). A test usually sends one snapshot to set a known state, acts once, and
 * compares what the client exposes. State that the client keeps private is read or set through
 * Probe. The client and its fixture are rebuilt for each data row, so no row sees what another
 * left behind.
 */
#include "support/game_session_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

using Fixture = test::GameSessionFixture;
using Probe = test::GameClientProbe;
using Command = std::function<void(GameClient&)>;

// Builds player entries that carry nothing but player_id, which is enough for the client to read a
// friend or a blocked player.
Json players(const QStringList& ids)
{
    Json list = Json::array();
    for (const QString& id : ids) {
        Json player = Json::object();
        player["player_id"] = json::toJsonText(id);
        list.push_back(player);
    }
    return list;
}

// Defaults describe a stone the player holds without the right to manage it. So {u"s1"_s} is a
// held stone, {u"s2"_s, false} is listed but not held, and {u"s1"_s, true, true} is held and
// managed.
struct Stone {
    QString id;
    bool isMember = true;
    bool canManage = false;
};

// The name is derived from the id, so s1 is called "石 s1"; linkStoneCreated_data() spells these
// names out and must change along with this. A stone without a name is refused by the client's
// reader, so the key cannot be dropped.
Json stones(const QList<Stone>& entries)
{
    Json list = Json::array();
    for (const Stone& entry : entries) {
        Json stone = Json::object();
        stone["id"] = json::toJsonText(entry.id);
        stone["name"] = json::toJsonText(u"石 "_s + entry.id);
        stone["is_member"] = entry.isMember;
        stone["can_manage"] = entry.canManage;
        list.push_back(stone);
    }
    return list;
}

// All requests in one call share the requester and the target. With player-1, the client's own
// player, as the target they are incoming requests, which is how the tests seed the client.
Json requests(const QStringList& ids, const QString& requester, const QString& target)
{
    Json list = Json::array();
    for (const QString& id : ids) {
        Json request = Json::object();
        request["id"] = json::toJsonText(id);
        request["requester_player_id"] = json::toJsonText(requester);
        request["target_player_id"] = json::toJsonText(target);
        list.push_back(request);
    }
    return list;
}

// Makes the copy of a stone that a caller would hold. It is independent of the client's own list,
// so a test can make the two disagree about membership or the manage right.
LinkStoneModel stoneRecord(const QString& id, bool isMember, bool canManage)
{
    return LinkStoneModel{.id = id, .isMember = isMember, .canManage = canManage};
}

// Lets one QCOMPARE check the order and content of any of the client's record lists, since
// friends, requests, stones, chat lines and direct chats keep their ids under different names.
template <typename Records>
QStringList idsOf(const Records& records)
{
    using Record = std::decay_t<decltype(*records.begin())>;
    QStringList ids;
    for (const Record& record : records) {
        // The first match wins, so the order matters for a record with more than one of these
        // members: anything with a messageId is listed by it even if it also has a playerId. The
        // tests depend on Record, so a missing member selects the next branch instead of failing
        // to compile. Direct chats compute their id, hence the call.
        if constexpr (requires { record.messageId; })
            ids.append(record.messageId);
        else if constexpr (requires { record.participants; })
            ids.append(record.id());
        else if constexpr (requires { record.playerId; })
            ids.append(record.playerId);
        else
            ids.append(record.id);
    }
    return ids;
}

// The payload does not say which chat the line belongs to; that comes from the scope passed to
// deliver(). Without the right scope the same line would land in another history.
Json chatLine(const QString& messageId, const QString& sender)
{
    Json payload = Json::object();
    payload["message_id"] = json::toJsonText(messageId);
    payload["player_id"] = json::toJsonText(sender);
    return payload;
}

// The entries are written after the type, so an entry whose key is "type" would replace it.
Json scopeOf(const char* type, std::initializer_list<std::pair<const char*, Json>> entries)
{
    Json scope = Json::object();
    scope["type"] = type;
    for (const auto& [key, value] : entries)
        scope[key] = value;
    return scope;
}

// The message the client shows for a payload it cannot read. Both the malformed snapshot test and
// an events row expect this exact text.
const QString kReadFailure = u"イベントを読み込めませんでした"_s;

} // namespace

// Lets a Command travel as a column of the commands_data() table, from addColumn through to
// QFETCH. The macro specialises a Qt template, so it has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Command)

// The social snapshot and its reach into the chat, the request and link
// stone events, and the friend, block and link stone commands.
class TestGameClientSocial : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aSnapshotReplacesEveryList_data();
    void aSnapshotReplacesEveryList();
    void blockingDropsTheirLines_data();
    void blockingDropsTheirLines();
    void joiningOrLeavingClearsAStonesChat();
    void theSelectedStoneMustStillBeHeld_data();
    void theSelectedStoneMustStillBeHeld();
    void aDeselectedStoneStaysDeselected();
    void noStonesLeaveTheirChannel();
    void aMalformedSnapshotChangesNothing_data();
    void aMalformedSnapshotChangesNothing();
    void commands_data();
    void commands();
    void createLinkStoneFromItem_data();
    void createLinkStoneFromItem();
    void events_data();
    void events();
    void linkStoneCreated_data();
    void linkStoneCreated();

private:
    // Events are stamped with the fixture clock's current time, and the scope is an empty object
    // unless given. A true result does not mean the payload was accepted:
    // aMalformedSnapshotChangesNothing() gets true for a snapshot the client refuses, so tests
    // must look at lastError() too.
    bool deliver(const QString& type, const Json& payload, const Json& scope = Json::object())
    {
        return m_fixture->deliverEvent(*m_client, type, payload, scope, m_fixture->clock().now());
    }
    bool snapshot(const Json& payload) { return deliver(u"social.state"_s, payload); }
    bool chat(const QString& messageId, const QString& sender, const Json& scope)
    {
        return deliver(u"chat.message"_s, chatLine(messageId, sender), scope);
    }
    // Keys are the channel name, a colon and the chat's own id, such as location:loc-1 or
    // friend:player-1|player-2. An empty result does not tell whether the history still exists;
    // use contains() on the store for that.
    QStringList historyIds(const QString& key) { return idsOf(Probe::chatHistories(*m_client).value(key)); }

    // Declared before the client so that it is destroyed after it, the same order cleanup()
    // follows.
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<GameClient> m_client;
};

// Runs before each test function and each data row. It leaves a connected client whose own id is
// player-1, an id the rows about oneself and about sent requests rely on.
void TestGameClientSocial::init()
{
    m_fixture = std::make_unique<Fixture>();
    m_client = m_fixture->makeClient();
    QVERIFY(m_fixture->connect(*m_client));
    // Set to the epoch so that location lines stamped by the fixture clock do not fall before the
    // start of the chat.
    Probe::locationChatStartedAt(*m_client) = Instant::epoch();
    // Written straight into the client, as no room state is delivered in these tests. These two
    // players are the senders of the chat lines below.
    Probe::locationMembers(*m_client) = {MemberModel{.playerId = u"player-2"_s},
                                         MemberModel{.playerId = u"player-3"_s}};
}

// The client goes first because it was made by the fixture and must not outlive it.
void TestGameClientSocial::cleanup()
{
    m_client.reset();
    m_fixture.reset();
}

// Pairs a second snapshot with the capacity expected after it. A capacity that is missing or is
// not a number gives 30, and 42.7 gives 42 rather than 43.
void TestGameClientSocial::aSnapshotReplacesEveryList_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<qint64>("capacity");

    QTest::newRow("no keys") << QByteArray("{}") << qint64(30);
    QTest::newRow("a real capacity is cut") << QByteArray(R"({"inventory_capacity":42.7})") << qint64(42);
    QTest::newRow("a text is no capacity") << QByteArray(R"({"inventory_capacity":"42"})") << qint64(30);
}

// A key left out of a snapshot means an empty list, not an unchanged one. The first snapshot fills
// the lists so that finding them empty after the second proves they were replaced. The text
// capacity row also shows that a bad capacity raises no message, unlike a bad list.
void TestGameClientSocial::aSnapshotReplacesEveryList()
{
    QFETCH(QByteArray, payload);
    QFETCH(qint64, capacity);

    Json full = Json::object();
    full["friends"] = players({u"player-2"_s});
    full["blocked_players"] = players({u"player-9"_s});
    full["friend_requests"] = requests({u"fr-1"_s}, u"player-3"_s, u"player-1"_s);
    full["link_stone_requests"] = requests({u"lr-1"_s}, u"player-3"_s, u"player-1"_s);
    full["link_stones"] = stones({{u"s1"_s}});
    QVERIFY(snapshot(full));
    QCOMPARE(m_client->friends().size(), 1);
    QCOMPARE(m_client->blockedPlayers().size(), 1);
    QCOMPARE(m_client->friendRequests().size(), 1);
    QCOMPARE(m_client->linkStoneRequests().size(), 1);
    // Nothing selected this stone: the client picks a held one by itself when a snapshot brings
    // it. After the next snapshot there is none left to pick.
    QCOMPARE(m_client->selectedLinkStoneId(), std::optional(u"s1"_s));

    QVERIFY(snapshot(json::parse(payload)));
    QVERIFY(m_client->friends().isEmpty());
    QVERIFY(m_client->blockedPlayers().isEmpty());
    QVERIFY(m_client->friendRequests().isEmpty());
    QVERIFY(m_client->linkStoneRequests().isEmpty());
    QVERIFY(m_client->linkStones().isEmpty());
    QCOMPARE(m_client->selectedLinkStoneId(), std::nullopt);
    QCOMPARE(m_client->inventoryCapacity(), capacity);
    QCOMPARE(m_client->lastError(), std::nullopt);
}

// The two rows differ in which chat is open when the block arrives, since a chat that vanishes
// while open needs a fallback and the location chat does not.
void TestGameClientSocial::blockingDropsTheirLines_data()
{
    QTest::addColumn<bool>("directShown");
    QTest::newRow("location shown") << false;
    QTest::newRow("their direct chat shown") << true;
}

// Fills a location, a friend and two direct histories, blocks player-2, and checks what is left.
// In the location chat lines go by sender, while a direct chat goes by who takes part in it.
void TestGameClientSocial::blockingDropsTheirLines()
{
    QFETCH(bool, directShown);

    QVERIFY(snapshot(Json::parse(R"({"friends":[{"player_id":"player-2"}]})")));
    const Json location = scopeOf("location", {{"location_id", "loc-1"}});
    QVERIFY(chat(u"a"_s, u"player-2"_s, location));
    QVERIFY(chat(u"b"_s, u"player-3"_s, location));
    QVERIFY(chat(u"f"_s, u"player-2"_s,
                 scopeOf("friend", {{"player_id", "player-2"}, {"target_player_id", "player-1"}})));
    // Sent by player-3, who is not blocked, but in a chat that player-2 belongs to. It has to go
    // with the whole chat, which a filter on the sender alone would miss.
    QVERIFY(chat(u"d"_s, u"player-3"_s,
                 scopeOf("direct", {{"location_id", "loc-1"}, {"player_ids", Json::parse(R"(["player-2","player-3"])")}})));
    // The same sender in a chat without player-2. It must survive the block and stay unread, as
    // neither row opens it.
    QVERIFY(chat(u"e"_s, u"player-3"_s,
                 scopeOf("direct", {{"location_id", "loc-1"}, {"player_ids", Json::parse(R"(["player-3"])")}})));
    // A direct chat is addressed by its player_ids joined with a bar, here player-2|player-3. In
    // the other row the location chat is already showing, with both lines in order of arrival.
    if (directShown)
        m_client->selectChatChannel(ChatChannel::direct, u"player-2|player-3"_s);
    else
        QCOMPARE(idsOf(m_client->chatMessages()), (QStringList{u"a"_s, u"b"_s}));
    QVERIFY(m_client->hasUnreadChat(ChatChannel::friend_));

    // The friend list is sent again because leaving it out would empty it. That way the vanished
    // friend line is the work of the block and not of a lost friendship.
    QVERIFY(snapshot(Json::parse(R"({"friends":[{"player_id":"player-2"}],
                                     "blocked_players":[{"player_id":"player-2"}]})")));
    QCOMPARE(historyIds(u"location:loc-1"_s), QStringList{u"b"_s});
    // A friend history is emptied but its key stays, and its unread mark goes with the lines. This
    // differs from a stone's chat, which is removed from the store altogether when membership
    // changes.
    QVERIFY(historyIds(u"friend:player-1|player-2"_s).isEmpty());
    QVERIFY(Probe::chatHistories(*m_client).contains(u"friend:player-1|player-2"_s));
    QCOMPARE(m_client->hasUnreadChat(ChatChannel::friend_), false);
    QCOMPARE(idsOf(m_client->directChats()), QStringList{u"player-3"_s});
    QCOMPARE(m_client->hasUnreadChat(ChatChannel::direct), true);
    // What is shown loses their lines at once; a closed chat falls back.
    QCOMPARE(m_client->selectedChatChannel(), ChatChannel::location);
    QCOMPARE(m_client->selectedDirectChatId(), std::nullopt);
    QCOMPARE(idsOf(m_client->chatMessages()), QStringList{u"b"_s});
}

// Compares membership between two snapshots: a stone whose is_member flips in either direction
// loses its history and unread mark, and one that stays the same keeps both. s3 is the control
// that shows the clearing is not general.
void TestGameClientSocial::joiningOrLeavingClearsAStonesChat()
{
    QVERIFY(snapshot({{"link_stones", stones({{u"s1"_s}, {u"s2"_s, false}, {u"s3"_s}})}}));
    for (const QString& id : {u"s1"_s, u"s2"_s, u"s3"_s})
        QVERIFY(chat(u"m-"_s + id, u"player-2"_s, scopeOf("link_stone", {{"link_stone_id", json::toJsonText(id)}})));
    // Opens s1 so that the test also covers a history being removed while it is on screen.
    m_client->selectChatChannel(ChatChannel::linkStone, {}, {}, u"s1"_s);
    QCOMPARE(idsOf(m_client->chatMessages()), QStringList{u"m-s1"_s});

    // s1 left, s2 joined, s3 unchanged.
    QVERIFY(snapshot({{"link_stones", stones({{u"s1"_s, false}, {u"s2"_s}, {u"s3"_s}})}}));
    const ChatHistoryStore& histories = Probe::chatHistories(*m_client);
    QVERIFY(!histories.contains(u"link_stone:s1"_s));
    QVERIFY(!histories.contains(u"link_stone:s2"_s));
    QCOMPARE(historyIds(u"link_stone:s3"_s), QStringList{u"m-s3"_s});
    QCOMPARE(histories.unreadKeys(), QSet<QString>{u"link_stone:s3"_s});
    QVERIFY(m_client->chatMessages().isEmpty());
    // s1 is no longer held but is still listed, and without a my_link_stone_ids key being listed
    // is enough to remain selected. The chat shown is empty, yet the selection does not jump to s2
    // or s3.
    QCOMPARE(m_client->selectedLinkStoneId(), std::optional(u"s1"_s));
}

// Gives the second snapshot and the selection expected after it, when s2 was chosen before. If s2
// cannot stay, the choice falls to s1, the remaining stone; with no stones it becomes empty.
void TestGameClientSocial::theSelectedStoneMustStillBeHeld_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<std::optional<QString>>("selected");

    const QByteArray both = R"("link_stones":[{"id":"s1","name":"a","is_member":true},{"id":"s2","name":"b","is_member":true}])";
    QTest::newRow("no list of own ids: listed is enough") << QByteArray("{" + both + "}") << std::optional(u"s2"_s);
    // The number 3 is not an id and is passed over without a message. What remains names s1 alone,
    // so s2 loses the selection although it is listed as a member.
    QTest::newRow("own ids name others only") << QByteArray("{" + both + R"(,"my_link_stone_ids":["s1",3]})")
                                              << std::optional(u"s1"_s);
    QTest::newRow("own ids name it") << QByteArray("{" + both + R"(,"my_link_stone_ids":["s2"]})") << std::optional(u"s2"_s);
    QTest::newRow("no longer listed") << QByteArray(R"({"link_stones":[{"id":"s1","name":"a"}]})")
                                      << std::optional(u"s1"_s);
    QTest::newRow("none left") << QByteArray("{}") << std::optional<QString>();
}

// s2 is chosen on purpose because the client would pick s1 by itself. Keeping the selection and
// falling back therefore give different ids.
void TestGameClientSocial::theSelectedStoneMustStillBeHeld()
{
    QFETCH(QByteArray, payload);
    QFETCH(std::optional<QString>, selected);

    QVERIFY(snapshot({{"link_stones", stones({{u"s1"_s}, {u"s2"_s}})}}));
    m_client->selectLinkStone(stoneRecord(u"s2"_s, true, false));
    QCOMPARE(m_client->selectedLinkStoneId(), std::optional(u"s2"_s));

    QVERIFY(snapshot(json::parse(payload)));
    QCOMPARE(m_client->selectedLinkStoneId(), selected);
    QCOMPARE(m_client->lastError(), std::nullopt);
}

// Follows a deselection through later snapshots. A snapshot normally selects a stone when none is
// selected, so the client has to remember that the player turned it off; the memory lasts until a
// stone or the tab is chosen again.
void TestGameClientSocial::aDeselectedStoneStaysDeselected()
{
    const Json held = {{"link_stones", stones({{u"s1"_s}, {u"s2"_s}, {u"s3"_s, false}})}};
    QVERIFY(snapshot(held));
    m_client->selectChatChannel(ChatChannel::linkStone);
    QCOMPARE(m_client->selectedLinkStoneId(), std::optional(u"s1"_s));

    // The record in hand is stale; the latest list says the player holds it.
    m_client->toggleLinkStoneSelection(stoneRecord(u"s1"_s, false, false));
    QCOMPARE(m_client->selectedLinkStoneId(), std::nullopt);
    // Deselecting the open stone also leaves the link stone channel, as there is no chat left to
    // show in it.
    QCOMPARE(m_client->selectedChatChannel(), ChatChannel::location);
    // The same snapshot selected s1 earlier in this test's setup. Here it must not, or the
    // player's choice would be undone by the next update.
    QVERIFY(snapshot(held));
    QCOMPARE(m_client->selectedLinkStoneId(), std::nullopt);

    // Only a stone the player holds can be chosen this way.
    m_client->toggleLinkStoneSelection(stoneRecord(u"s3"_s, true, false));
    // The record claims membership but the list says s3 is not held, and the list decides. This is
    // the reverse of the stale s1 record above.
    QCOMPARE(m_client->selectedLinkStoneId(), std::nullopt);
    m_client->toggleLinkStoneSelection(stoneRecord(u"s2"_s, true, false));
    QCOMPARE(m_client->selectedLinkStoneId(), std::optional(u"s2"_s));
    // Toggles s2 off again, so that choosing the tab next shows which stone it takes: s1, the
    // first held, and not s2, the last one used.
    m_client->toggleLinkStoneSelection(stoneRecord(u"s2"_s, true, false));
    QCOMPARE(m_client->selectedLinkStoneId(), std::nullopt);

    // Choosing the tab again picks the first one.
    m_client->selectChatChannel(ChatChannel::linkStone);
    QCOMPARE(m_client->selectedLinkStoneId(), std::optional(u"s1"_s));
    // Once the tab has been chosen again, the earlier deselection no longer counts and the
    // selection survives a snapshot as usual.
    QVERIFY(snapshot(held));
    QCOMPARE(m_client->selectedLinkStoneId(), std::optional(u"s1"_s));
}

// With the link stone channel open, losing the last stone must move the player back to the
// location chat, since the channel has nothing to show.
void TestGameClientSocial::noStonesLeaveTheirChannel()
{
    QVERIFY(snapshot({{"link_stones", stones({{u"s1"_s}})}}));
    m_client->selectChatChannel(ChatChannel::linkStone);
    // Delivered just to put a message into lastError(). The check at the end then proves that the
    // message was cleared, not that there never was one.
    QVERIFY(deliver(u"player.blocked"_s, Json::object()));
    QCOMPARE(m_client->lastError(), std::optional(u"ブロックしました"_s));

    QVERIFY(snapshot(Json::object()));
    QCOMPARE(m_client->selectedChatChannel(), ChatChannel::location);
    QCOMPARE(m_client->lastError(), std::nullopt);
}

// Each row is a key and value without braces, to be appended to an otherwise good payload. The
// rows cover a list that is no array, a bad field inside an element, and own ids given as an
// object.
void TestGameClientSocial::aMalformedSnapshotChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bad");

    QTest::newRow("a list of the wrong kind") << QByteArray(R"("friend_requests":"none")");
    QTest::newRow("an element its reader refuses") << QByteArray(R"("link_stones":[{"id":"s2","name":5}])");
    QTest::newRow("own ids of the wrong kind") << QByteArray(R"("my_link_stone_ids":{"s1":true})");
}

// A snapshot applies as a whole or not at all. The bad key is placed last in the text, after a
// friend list, a block list and a capacity that are all valid on their own.
void TestGameClientSocial::aMalformedSnapshotChangesNothing()
{
    QFETCH(QByteArray, bad);

    // Sets up things that a half-applied payload would disturb: player-2 would give way to
    // player-4 as friend, line a would vanish with the block on player-3, and s1 would go where
    // the payload lists no stones.
    QVERIFY(snapshot({{"friends", players({u"player-2"_s})}, {"link_stones", stones({{u"s1"_s}})}}));
    QVERIFY(chat(u"a"_s, u"player-3"_s, scopeOf("location", {{"location_id", "loc-1"}})));

    // Every other key would apply: a new friend list and a block.
    const QByteArray payload = QByteArray(R"({"friends":[{"player_id":"player-4"}],)"
                                          R"("blocked_players":[{"player_id":"player-3"}],"inventory_capacity":99,)")
                               + bad + '}';
    QVERIFY(snapshot(json::parse(payload)));
    QCOMPARE(m_client->lastError(), std::optional(kReadFailure));
    QCOMPARE(idsOf(m_client->friends()), QStringList{u"player-2"_s});
    QVERIFY(m_client->blockedPlayers().isEmpty());
    QCOMPARE(idsOf(m_client->linkStones()), QStringList{u"s1"_s});
    QCOMPARE(idsOf(m_client->chatMessages()), QStringList{u"a"_s});
    // Still the default of 30; reading 99 here would mean the capacity was stored before the whole
    // payload had been checked.
    QCOMPARE(m_client->inventoryCapacity(), 30);
}

// Each row holds a command, the exact frame it should send and the message it should leave. If
// both texts are empty the command is dropped in silence. Frames are compared as text, so the
// order of keys and the lack of spaces count as well.
void TestGameClientSocial::commands_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("frame"); // empty: nothing sent
    QTest::addColumn<QString>("message");

    const QString badId = u"プレイヤーIDは1〜64文字で入力してください"_s;
    const QString badGrant = u"リンクストーンを渡す相手のIDが不正です"_s;
    const QString noRight = u"リンクストーンの管理権限がありません"_s;
    // Four UTF-8 bytes, two UTF-16 units, one code point each.
    const QString emoji64 = QString(u"😀"_s).repeated(64);
    // commands() lists s1 with the manage right and s2 without it. Measured against that list this
    // record is correct, and the two after it are wrong in opposite directions.
    const LinkStoneModel managed = stoneRecord(u"s1"_s, true, true);
    const LinkStoneModel staleManaged = stoneRecord(u"s2"_s, true, true); // the list says no right
    const LinkStoneModel staleUnmanaged = stoneRecord(u"s1"_s, true, false); // the list says right
    const LinkStoneHolderModel holder{.playerId = u"player-3"_s};
    const FriendRequestModel friendRequest{.id = u"fr-1"_s};
    const LinkStoneRequestModel stoneRequest{.id = u"lr-1"_s};

    QTest::newRow("sync") << Command([](GameClient& c) { c.syncSocial(); })
                          << u"{\"type\":\"social.sync\",\"payload\":{}}"_s << QString();
    // 64 of these are 128 UTF-16 units and 256 bytes, and they still pass. The limit therefore
    // counts code points; checking QString::size() against 64 would refuse this id.
    QTest::newRow("add friend, 64 four-byte characters")
        << Command([emoji64](GameClient& c) { c.addFriend(emoji64); })
        << u"{\"type\":\"friend.add\",\"payload\":{\"player_id\":\""_s + emoji64 + u"\"}}"_s << QString();
    QTest::newRow("add friend, 65") << Command([emoji64](GameClient& c) { c.addFriend(emoji64 + u"😀"_s); })
                                    << QString() << badId;
    // The ideographic space U+3000 is trimmed like an ordinary one, since Japanese input methods
    // produce it easily.
    QTest::newRow("add friend, trimmed") << Command([](GameClient& c) { c.addFriend(u"\u3000player-9 "_s); })
                                         << u"{\"type\":\"friend.add\",\"payload\":{\"player_id\":\"player-9\"}}"_s
                                         << QString();
    // Nothing is left after trimming, so a blank id is refused with the same message as one that
    // is too long.
    QTest::newRow("add friend, blank") << Command([](GameClient& c) { c.addFriend(u"  "_s); }) << QString() << badId;
    QTest::newRow("accept friend request")
        << Command([friendRequest](GameClient& c) { c.acceptFriendRequest(friendRequest); })
        << u"{\"type\":\"friend.request.accept\",\"payload\":{\"request_id\":\"fr-1\"}}"_s << QString();
    QTest::newRow("ignore friend request")
        << Command([friendRequest](GameClient& c) { c.ignoreFriendRequest(friendRequest); })
        << u"{\"type\":\"friend.request.ignore\",\"payload\":{\"request_id\":\"fr-1\"}}"_s << QString();
    QTest::newRow("block, trimmed") << Command([](GameClient& c) { c.blockPlayer(u" player-9 "_s); })
                                    << u"{\"type\":\"player.block\",\"payload\":{\"player_id\":\"player-9\"}}"_s
                                    << QString();
    // The trailing space shows that the id is trimmed before it is compared with the player's own.
    // Blocking oneself or nobody is dropped without a message, whereas a bad id in addFriend() is
    // reported.
    QTest::newRow("block oneself") << Command([](GameClient& c) { c.blockPlayer(u"player-1 "_s); }) << QString()
                                   << QString();
    QTest::newRow("block nobody") << Command([](GameClient& c) { c.blockPlayer(u" "_s); }) << QString() << QString();
    QTest::newRow("unblock") << Command([](GameClient& c) { c.unblockPlayer(u" player-9"_s); })
                             << u"{\"type\":\"player.unblock\",\"payload\":{\"player_id\":\"player-9\"}}"_s
                             << QString();
    QTest::newRow("unblock nobody") << Command([](GameClient& c) { c.unblockPlayer({}); }) << QString() << QString();
    // The frame says can_manage false: a grant hands over the stone without the right to manage
    // it. That right has its own command, tested further down.
    QTest::newRow("grant") << Command([managed](GameClient& c) { c.grantLinkStone(managed, u" player-9 "_s); })
                           << u"{\"type\":\"link_stone.grant\",\"payload\":{\"link_stone_id\":\"s1\","
                              "\"player_id\":\"player-9\",\"can_manage\":false}}"_s
                           << QString();
    QTest::newRow("grant to oneself") << Command([managed](GameClient& c) { c.grantLinkStone(managed, u"player-1"_s); })
                                      << QString() << badGrant;
    QTest::newRow("grant to an id too long")
        << Command([managed](GameClient& c) { c.grantLinkStone(managed, QString(65, u'x')); }) << QString() << badGrant;
    // The record claims the right, but the client looks the stone up in its latest list and finds
    // none for s2. Nothing is sent.
    QTest::newRow("grant with a stale right")
        << Command([staleManaged](GameClient& c) { c.grantLinkStone(staleManaged, u"player-9"_s); }) << QString()
        << noRight;
    QTest::newRow("kick with a stale right")
        << Command([staleManaged, holder](GameClient& c) { c.kickLinkStone(staleManaged, holder); }) << QString()
        << noRight;
    // The opposite case: the record says no right and the list says yes for s1, so the frame goes
    // out. Checking the record in hand would wrongly stop it.
    QTest::newRow("kick, the right as it is now")
        << Command([staleUnmanaged, holder](GameClient& c) { c.kickLinkStone(staleUnmanaged, holder); })
        << u"{\"type\":\"link_stone.kick\",\"payload\":{\"link_stone_id\":\"s1\",\"player_id\":\"player-3\"}}"_s
        << QString();
    // The flag selects one of two frame types and is not itself part of the payload; true gives
    // permission.grant and false permission.revoke.
    QTest::newRow("grant the manage right")
        << Command([managed, holder](GameClient& c) { c.updateLinkStonePermission(managed, holder, true); })
        << u"{\"type\":\"link_stone.permission.grant\",\"payload\":{\"link_stone_id\":\"s1\","
           "\"player_id\":\"player-3\"}}"_s
        << QString();
    QTest::newRow("revoke the manage right")
        << Command([managed, holder](GameClient& c) { c.updateLinkStonePermission(managed, holder, false); })
        << u"{\"type\":\"link_stone.permission.revoke\",\"payload\":{\"link_stone_id\":\"s1\","
           "\"player_id\":\"player-3\"}}"_s
        << QString();
    QTest::newRow("permission with a stale right")
        << Command([staleManaged, holder](GameClient& c) { c.updateLinkStonePermission(staleManaged, holder, false); })
        << QString() << noRight;
    QTest::newRow("description, trimmed")
        << Command([managed](GameClient& c) { c.updateLinkStoneDescription(managed, u" 集まれ\u3000"_s); })
        << u"{\"type\":\"link_stone.description.update\",\"payload\":{\"link_stone_id\":\"s1\","
           "\"description\":\"集まれ\"}}"_s
        << QString();
    QTest::newRow("description, 201")
        << Command([managed](GameClient& c) { c.updateLinkStoneDescription(managed, QString(201, u'あ')); })
        << QString() << u"リンクストーンの説明を入力してください"_s;
    QTest::newRow("description with a stale right")
        << Command([staleManaged](GameClient& c) { c.updateLinkStoneDescription(staleManaged, u"説明"_s); })
        << QString() << noRight;
    // Leaving trusts the record in hand, as the discard dialog shows it.
    QTest::newRow("leave") << Command([](GameClient& c) { c.leaveLinkStone(stoneRecord(u"s3"_s, true, false)); })
                           << u"{\"type\":\"link_stone.leave\",\"payload\":{\"link_stone_id\":\"s3\"}}"_s
                           << QString();
    // The list says s1 is held, but the record says it is not, and for leaving the record decides.
    // The row above is the mirror case: s3 is in no list at all and its frame is still sent.
    QTest::newRow("leave a stone not held")
        << Command([](GameClient& c) { c.leaveLinkStone(stoneRecord(u"s1"_s, false, true)); }) << QString()
        << QString();
    QTest::newRow("accept stone request")
        << Command([stoneRequest](GameClient& c) { c.acceptLinkStoneRequest(stoneRequest); })
        << u"{\"type\":\"link_stone.request.accept\",\"payload\":{\"request_id\":\"lr-1\"}}"_s << QString();
    QTest::newRow("ignore stone request")
        << Command([stoneRequest](GameClient& c) { c.ignoreLinkStoneRequest(stoneRequest); })
        << u"{\"type\":\"link_stone.request.ignore\",\"payload\":{\"request_id\":\"lr-1\"}}"_s << QString();
}

// Runs a row's command once under normal conditions, and a second time with a room join pending if
// the first run was expected to send a frame.
void TestGameClientSocial::commands()
{
    QFETCH(Command, command);
    QFETCH(QString, frame);
    QFETCH(QString, message);

    QVERIFY(snapshot({{"link_stones", stones({{u"s1"_s, true, true}, {u"s2"_s, true, false}})}}));
    // Attached after the snapshot so that the signals it causes are not counted with those of the
    // command.
    QSignalSpy changed(m_client.get(), &GameClient::changed);

    command(*m_client);
    // To show that nothing was sent, the next frame has to be the fixture's marker; a frame from
    // the command would turn up in its place.
    if (frame.isEmpty())
        QVERIFY(m_fixture->nextFrameIsMarker(*m_client));
    else
        QCOMPARE(m_fixture->nextFrame(), frame);
    QCOMPARE(m_client->lastError(), message.isEmpty() ? std::nullopt : std::optional(message));
    // changed() fires once for a new message and not at all for a command that was just sent.
    QCOMPARE(changed.size(), message.isEmpty() ? 0 : 1);
    // Sending a command does not alter the client's own list, not even for a kick or a permission
    // change.
    QCOMPARE(idsOf(m_client->linkStones()), (QStringList{u"s1"_s, u"s2"_s}));

    // A command that would go out waits, silently, while a room join is pending.
    if (frame.isEmpty())
        return;
    Probe::isJoiningRoom(*m_client) = true;
    command(*m_client);
    // Lowered before the marker is requested, so that the pending join affects the command alone.
    Probe::isJoiningRoom(*m_client) = false;
    QVERIFY(m_fixture->nextFrameIsMarker(*m_client));
    QCOMPARE(m_client->lastError(), std::nullopt);
    // The spy has counted since before the first run, so zero covers both runs: neither sending
    // nor holding back emits a signal.
    QCOMPARE(changed.size(), 0);
}

// Gives the item, the texts, the join state, and the frame or message expected. Rows that are
// refused change one condition at a time, so the message can be traced to that condition.
void TestGameClientSocial::createLinkStoneFromItem_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("joining");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("message");

    const QString raw = u"link_stone_raw"_s;
    const QString name32 = QString(32, u'名');
    const QString description200 = QString(200, u'説');
    // The largest accepted lengths, 32 and 200, are met only after trimming; with the spaces
    // counted the name would be 34 long and be refused. The item id keeps its spaces in the frame,
    // because it is an identifier and not typed text.
    QTest::newRow("32 and 200, trimmed")
        << raw << qint64(1) << u" "_s + name32 + u"\u3000"_s << u"\n"_s + description200 << false
        << u"{\"type\":\"link_stone.create\",\"payload\":{\"item_instance_id\":\" raw-1 \",\"name\":\""_s + name32
               + u"\",\"description\":\""_s + description200 + u"\"}}"_s
        << QString();
    const QString pickStone = u"リンクストーン原石を選択してください"_s;
    QTest::newRow("another kind") << u"material"_s << qint64(1) << u"名"_s << u"説"_s << false << QString()
                                  << pickStone;
    // A raw stone with a quantity of zero is treated like an item of the wrong kind, with the same
    // message.
    QTest::newRow("none left") << raw << qint64(0) << u"名"_s << u"説"_s << false << QString() << pickStone;
    const QString fillIn = u"リンクストーン名と説明を入力してください"_s;
    QTest::newRow("name of 33") << raw << qint64(1) << name32 + u"名"_s << u"説"_s << false << QString() << fillIn;
    QTest::newRow("blank description") << raw << qint64(1) << u"名"_s << u"\u3000"_s << false << QString() << fillIn;
    // Unlike the commands in commands_data(), which wait in silence during a join, this one tells
    // the player why nothing happened.
    QTest::newRow("while a room join is pending") << raw << qint64(1) << u"名"_s << u"説"_s << true << QString()
                                                  << u"移動中はリンクストーンを作成できません"_s;
}

// The return value has to agree with what was sent: true exactly when a frame is expected. No
// snapshot is needed, since the item comes from the caller.
void TestGameClientSocial::createLinkStoneFromItem()
{
    QFETCH(QString, kind);
    QFETCH(qint64, quantity);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(bool, joining);
    QFETCH(QString, frame);
    QFETCH(QString, message);

    InventoryItemModel item;
    // The surrounding spaces are deliberate; they would reveal any trimming of the id on its way
    // into the frame.
    item.instanceId = u" raw-1 "_s;
    item.kind = kind;
    item.quantity = quantity;
    Probe::isJoiningRoom(*m_client) = joining;
    QSignalSpy changed(m_client.get(), &GameClient::changed);

    QCOMPARE(m_client->createLinkStoneFromItem(item, name, description), !frame.isEmpty());
    Probe::isJoiningRoom(*m_client) = false;
    if (frame.isEmpty())
        QVERIFY(m_fixture->nextFrameIsMarker(*m_client));
    else
        QCOMPARE(m_fixture->nextFrame(), frame);
    QCOMPARE(m_client->lastError(), message.isEmpty() ? std::nullopt : std::optional(message));
    QCOMPARE(changed.size(), message.isEmpty() ? 0 : 1);
}

// Gives an event, the ids in both request lists after it, and the message. The lists start out
// with fr-1 and lr-1, so fr and lr stand for "unchanged".
void TestGameClientSocial::events_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QStringList>("friendRequests");
    QTest::addColumn<QStringList>("stoneRequests");
    QTest::addColumn<QString>("message");

    const QStringList fr{u"fr-1"_s};
    const QStringList lr{u"lr-1"_s};
    // Pastes the texts in without escaping, so it suits plain ids like these. The outer QByteArray
    // makes the result a finished byte array even where + on byte arrays yields a lazy builder
    // that refers to temporaries.
    const auto request = [](const char* id, const char* requester, const char* target) {
        return QByteArray(QByteArray(R"({"id":")") + id + R"(","requester_player_id":")" + requester
                          + R"(","target_player_id":")" + target + R"("})");
    };
    // An incoming request is added at the end without a message. One sent by the player, as in the
    // fr-3 row, gives a message and is not listed. A request whose id is already listed does not
    // appear twice.
    QTest::newRow("friend request to the player")
        << u"friend.requested"_s << request("fr-2", "player-3", "player-1") << QStringList{u"fr-1"_s, u"fr-2"_s} << lr
        << QString();
    QTest::newRow("the same friend request again")
        << u"friend.requested"_s << request("fr-1", "player-3", "player-1") << fr << lr << QString();
    QTest::newRow("friend request by the player")
        << u"friend.requested"_s << request("fr-3", "player-1", "player-3") << fr << lr
        << u"フレンド登録申請を送信しました"_s;
    // The listed fr-1 came from player-3, while this event names player-1 as requester, and it is
    // removed all the same: the id alone decides. The requester decides just the wording, by
    // whether it is the player.
    QTest::newRow("friend request ignored, seen by its sender")
        << u"friend.request.ignored"_s << request("fr-1", "player-1", "player-3") << QStringList() << lr
        << u"フレンド登録申請が無視されました"_s;
    QTest::newRow("friend request ignored, by the player")
        << u"friend.request.ignored"_s << request("fr-1", "player-3", "player-1") << QStringList() << lr
        << u"フレンド登録申請を無視しました"_s;
    // Without an id there is nothing to remove, and the event passes without a message, not as a
    // read failure.
    QTest::newRow("friend request ignored, no id") << u"friend.request.ignored"_s << QByteArray("{}") << fr << lr
                                                   << QString();
    QTest::newRow("stone request to the player")
        << u"link_stone.requested"_s << request("lr-2", "player-3", "player-1") << fr
        << QStringList{u"lr-1"_s, u"lr-2"_s} << QString();
    QTest::newRow("the same stone request again")
        << u"link_stone.requested"_s << request("lr-1", "player-3", "player-1") << fr << lr << QString();
    QTest::newRow("stone request by the player")
        << u"link_stone.requested"_s << request("lr-3", "player-1", "player-3") << fr << lr
        << u"リンクストーン譲渡申請を送信しました"_s;
    QTest::newRow("stone request accepted, seen by its sender")
        << u"link_stone.request.accepted"_s << request("lr-1", "player-1", "player-3") << fr << QStringList()
        << u"リンクストーン譲渡申請が承認されました"_s;
    // The player who accepted gets no message, while the sender does. With an ignored request both
    // sides get one.
    QTest::newRow("stone request accepted, by the player")
        << u"link_stone.request.accepted"_s << request("lr-1", "player-3", "player-1") << fr << QStringList()
        << QString();
    QTest::newRow("stone request ignored, seen by its sender")
        << u"link_stone.request.ignored"_s << request("lr-1", "player-1", "player-3") << fr << QStringList()
        << u"リンクストーン譲渡申請が無視されました"_s;
    QTest::newRow("stone request ignored, by the player")
        << u"link_stone.request.ignored"_s << request("lr-1", "player-3", "player-1") << fr << QStringList()
        << u"リンクストーン譲渡申請を無視しました"_s;
    QTest::newRow("a request that does not read")
        << u"friend.requested"_s << QByteArray(R"({"id":1})") << fr << lr << kReadFailure;
    QTest::newRow("blocked") << u"player.blocked"_s << QByteArray("{}") << fr << lr << u"ブロックしました"_s;
    QTest::newRow("unblocked") << u"player.unblocked"_s << QByteArray("{}") << fr << lr << u"ブロックを解除しました"_s;
    QTest::newRow("friend added") << u"friend.added"_s << QByteArray("{}") << fr << lr
                                  << u"フレンドに追加されました"_s;
    QTest::newRow("description saved") << u"link_stone.description.updated"_s << QByteArray("{}") << fr << lr
                                       << u"リンクストーンの説明を保存しました"_s;
    // These events leave both request lists alone and say nothing to the player. The type also
    // serves as the row's name.
    for (const char* quiet :
         {"link_stone.granted", "link_stone.kicked", "link_stone.permission.updated", "link_stone.left"}) {
        QTest::newRow(quiet) << QString::fromLatin1(quiet) << QByteArray("{}") << fr << lr << QString();
    }
}

// Seeds one incoming request of each kind, so that both removal and duplicate handling have
// something to act on, and a change to the wrong list would show.
void TestGameClientSocial::events()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, friendRequests);
    QFETCH(QStringList, stoneRequests);
    QFETCH(QString, message);

    QVERIFY(snapshot({{"friend_requests", requests({u"fr-1"_s}, u"player-3"_s, u"player-1"_s)},
                      {"link_stone_requests", requests({u"lr-1"_s}, u"player-3"_s, u"player-1"_s)}}));
    QVERIFY(deliver(type, json::parse(payload)));
    QCOMPARE(idsOf(m_client->friendRequests()), friendRequests);
    QCOMPARE(idsOf(m_client->linkStoneRequests()), stoneRequests);
    QCOMPARE(m_client->lastError(), message.isEmpty() ? std::nullopt : std::optional(message));
}

// Gives the event, the stone names in list order, the selected stone and the chat lines shown. An
// empty selection stands for s1, the stone that was open before.
void TestGameClientSocial::linkStoneCreated_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("shown");

    // s2 keeps its second place and takes the new name. It also becomes the selected stone, and
    // its line m-s2 is still there, as replacing a held stone does not clear its chat.
    QTest::newRow("a stone already held is replaced in place")
        << QByteArray(R"({"id":"s2","name":"新しい名前"})") << QStringList{u"石 s1"_s, u"新しい名前"_s, u"石 s3"_s}
        << u"s2"_s << QStringList{u"m-s2"_s};
    QTest::newRow("a new stone comes last") << QByteArray(R"({"id":"s4","name":"四"})")
                                            << QStringList{u"石 s1"_s, u"石 s2"_s, u"石 s3"_s, u"四"_s} << u"s4"_s
                                            << QStringList();
    // The player still hears that it was made.
    QTest::newRow("a stone that does not read") << QByteArray(R"({"id":"s4"})")
                                                << QStringList{u"石 s1"_s, u"石 s2"_s, u"石 s3"_s} << QString()
                                                << QStringList{u"m-s1"_s};
}

// Checks that a created stone is stored, selected and opened in one step, and that the message
// appears whether or not the stone could be read.
void TestGameClientSocial::linkStoneCreated()
{
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, names);
    QFETCH(QString, selected);
    QFETCH(QStringList, shown);

    QVERIFY(snapshot({{"link_stones", stones({{u"s1"_s}, {u"s2"_s}, {u"s3"_s}})}}));
    for (const QString& id : {u"s1"_s, u"s2"_s})
        QVERIFY(chat(u"m-"_s + id, u"player-2"_s, scopeOf("link_stone", {{"link_stone_id", json::toJsonText(id)}})));
    // Opens s1, the first held stone. A later selection of s2 or s4 can then come just from the
    // event.
    m_client->selectChatChannel(ChatChannel::linkStone);

    QVERIFY(deliver(u"link_stone.created"_s, json::parse(payload)));
    QStringList actualNames;
    for (const LinkStoneModel& stone : m_client->linkStones())
        actualNames.append(stone.name);
    QCOMPARE(actualNames, names);
    QCOMPARE(m_client->selectedLinkStoneId(), std::optional(selected.isEmpty() ? u"s1"_s : selected));
    QCOMPARE(idsOf(m_client->chatMessages()), shown);
    // The same in all rows, even for the stone without a name, where other unreadable payloads
    // give kReadFailure.
    QCOMPARE(m_client->lastError(), std::optional(u"リンクストーンを作成しました"_s));
}

// Runs the tests without a GUI application, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestGameClientSocial)
#include "tst_game_client_social.moc"
