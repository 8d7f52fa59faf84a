#include "support/game_session_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

using Fixture = test::GameSessionFixture;
using Probe = test::GameClientProbe;

// The player arrived in loc-1 at this time.
const Instant kArrival = Instant::fromMilliseconds(1'767'225'600'000);

Instant at(std::int64_t seconds) { return kArrival.plusMilliseconds(seconds * 1000); }

Json jsonIds(const QStringList& ids)
{
    Json list = Json::array();
    for (const QString& id : ids)
        list.push_back(json::toJsonText(id));
    return list;
}

Json scope(const QString& type, std::initializer_list<std::pair<const char*, QString>> texts = {},
           const QStringList& playerIds = {})
{
    Json object = Json::object();
    object["type"] = json::toJsonText(type);
    for (const auto& [key, value] : texts)
        object[key] = json::toJsonText(value);
    if (!playerIds.isEmpty())
        object["player_ids"] = jsonIds(playerIds);
    return object;
}

Json locationScope(const QString& locationId = u"loc-1"_s) { return scope(u"location"_s, {{"location_id", locationId}}); }
Json roomScope(const QString& roomId)
{
    return scope(u"sublocation"_s, {{"location_id", u"loc-1"_s}, {"sub_location_id", roomId}});
}
Json friendScope(const QString& from, const QString& to)
{
    return scope(u"friend"_s, {{"player_id", from}, {"target_player_id", to}});
}
Json directScope(const QStringList& ids, const QString& locationId = u"loc-1"_s)
{
    return scope(u"direct"_s, {{"location_id", locationId}}, ids);
}

Json line(const QString& sender, const std::optional<QString>& messageId = {}, const QString& text = u"やあ"_s)
{
    Json payload = Json::object();
    if (messageId)
        payload["message_id"] = json::toJsonText(*messageId);
    payload["player_id"] = json::toJsonText(sender);
    payload["text"] = json::toJsonText(text);
    return payload;
}

ChatMessageModel stored(const QString& id, Instant occurredAt, const QString& sender = u"player-2"_s)
{
    return ChatMessageModel{.messageId = id, .playerId = sender, .occurredAt = occurredAt};
}

QStringList idsOf(const ChatHistory& messages)
{
    QStringList ids;
    for (const ChatMessageModel& message : messages)
        ids.append(message.messageId);
    return ids;
}

MemberModel member(const QString& id, const QString& name = {})
{
    return MemberModel{.playerId = id, .displayName = name.isEmpty() ? id : name};
}

Json socialState(const QStringList& friendIds, const QStringList& blockedIds = {})
{
    Json payload = Json::object();
    for (const auto& [key, ids] : {std::pair{"friends", friendIds}, std::pair{"blocked_players", blockedIds}}) {
        Json list = Json::array();
        for (const QString& id : ids) {
            Json player = Json::object();
            player["player_id"] = json::toJsonText(id);
            list.push_back(player);
        }
        payload[key] = list;
    }
    return payload;
}

Json withStones(Json payload, const QStringList& stoneIds)
{
    Json stones = Json::array();
    for (const QString& id : stoneIds) {
        Json stone = Json::object();
        stone["id"] = json::toJsonText(id);
        stone["name"] = "石";
        stone["is_member"] = true;
        stones.push_back(stone);
    }
    payload["link_stones"] = stones;
    return payload;
}

SubLocationModel room(const QString& id)
{
    SubLocationModel model;
    model.id = id;
    return model;
}

const QString kFriendKey = u"friend:player-1|player-2"_s;

} // namespace

// Filing incoming chat messages, the channels and their selection, unread
// marks, direct conversations and chat lines sent.
class TestGameClientChat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void repeatedIdsFileOnceInTimeOrder();
    void aFullHistoryKeepsItsNewest();
    void tooManyConversations_data();
    void tooManyConversations();
    void messageFields();
    void drops_data();
    void drops();
    void aBadKeyFilesNothing_data();
    void aBadKeyFilesNothing();
    void locationWideLinesInARoom();
    void directMessagesOpenAConversation();
    void unreadUntilChosen();
    void channelFallbacks();
    void startDirectChatRefusals_data();
    void startDirectChatRefusals();
    void startDirectChatOpensOneConversation();
    void blockedByClosesDirectChats();
    void sendChat_data();
    void sendChat();
    void sendChatRefusesSilently_data();
    void sendChatRefusesSilently();

private:
    void connectWithCp(std::int64_t cp);
    bool deliver(const QString& type, const Json& payload, const Json& scope, Instant occurredAt = at(1))
    {
        return m_fixture->deliverEvent(*m_client, type, payload, scope, occurredAt);
    }
    bool chat(const Json& payload, const Json& scope, Instant occurredAt = at(1))
    {
        return deliver(u"chat.message"_s, payload, scope, occurredAt);
    }
    QStringList historyIds(const QString& key) { return idsOf(Probe::chatHistories(*m_client).value(key)); }

    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<GameClient> m_client;
};

void TestGameClientChat::init()
{
    connectWithCp(10);
}

void TestGameClientChat::cleanup()
{
    m_client.reset();
    m_fixture.reset();
}

void TestGameClientChat::connectWithCp(std::int64_t cp)
{
    m_client.reset();
    m_fixture = std::make_unique<Fixture>();
    m_client = m_fixture->makeClient();
    QVERIFY(m_fixture->connect(
        *m_client, Fixture::connectedPayload(u"loc-1"_s, {}, Fixture::characterJson(u"char-1"_s, u"player-1"_s,
                                                                                      u"loc-1"_s, cp))));
    QCOMPARE(m_client->location()->id, u"loc-1"_s);
    Probe::locationChatStartedAt(*m_client) = kArrival;
    Probe::locationMembers(*m_client) = {member(u"player-1"_s), member(u"player-2"_s, u"ボブ"_s),
                                         member(u"player-3"_s, u"キャロル"_s)};
}

void TestGameClientChat::repeatedIdsFileOnceInTimeOrder()
{
    const Json scope = friendScope(u"player-2"_s, u"player-1"_s);
    QVERIFY(chat(line(u"player-2"_s, u"m1"_s), scope, at(10)));
    QVERIFY(chat(line(u"player-2"_s, u"m2"_s), scope, at(30)));
    QVERIFY(chat(line(u"player-2"_s, u"m3"_s), scope, at(20))); // older: goes between
    QVERIFY(chat(line(u"player-2"_s, u"m4"_s), scope, at(20))); // same time: after m3
    QVERIFY(chat(line(u"player-2"_s, u"m1"_s, u"もう一度"_s), scope, at(40)));
    QVERIFY(chat(line(u"player-2"_s), scope, at(50))); // the event id stands in

    const ChatHistory& history = Probe::chatHistories(*m_client).value(kFriendKey);
    QCOMPARE(idsOf(history).mid(0, 4), (QStringList{u"m1"_s, u"m3"_s, u"m4"_s, u"m2"_s}));
    QCOMPARE(history.size(), 5);
    QVERIFY(history.last().messageId.startsWith(u"ev-"_s));
    QCOMPARE(history.first().text, u"やあ"_s);
    QCOMPARE(m_client->lastError(), std::nullopt);
}

void TestGameClientChat::aFullHistoryKeepsItsNewest()
{
    QList<ChatMessageModel> full;
    for (int i = 0; i < 500; ++i)
        full.append(stored(u"h"_s + QString::number(i), at(100 + i)));
    Probe::chatHistories(*m_client).insert(kFriendKey, full);
    const Json scope = friendScope(u"player-1"_s, u"player-2"_s);

    QVERIFY(chat(line(u"player-2"_s, u"new"_s), scope, at(1000)));
    QStringList ids = historyIds(kFriendKey);
    QCOMPARE(ids.size(), 500);
    QCOMPARE(ids.first(), u"h1"_s);
    QCOMPARE(ids.last(), u"new"_s);

    // One older than all of them is the one that goes.
    QVERIFY(chat(line(u"player-2"_s, u"ancient"_s), scope, at(0)));
    QCOMPARE(historyIds(kFriendKey), ids);

    // One in the middle pushes out the oldest.
    QVERIFY(chat(line(u"player-2"_s, u"middle"_s), scope, at(300)));
    ids = historyIds(kFriendKey);
    QCOMPARE(ids.size(), 500);
    QCOMPARE(ids.first(), u"h2"_s);
    QCOMPARE(ids.at(ids.indexOf(u"h200"_s) + 1), u"middle"_s);
}

void TestGameClientChat::tooManyConversations_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("gone");

    // 500 conversations "friend:player-1|q000" … "q499", the last message of
    // q<i> at second 100 + i, unless the shape says otherwise.
    QTest::newRow("the oldest last message goes") << u"plain"_s << QStringList{u"friend:player-1|q000"_s};
    QTest::newRow("a conversation without messages first")
        << u"q250 empty"_s << QStringList{u"friend:player-1|q250"_s};
    QTest::newRow("equal times: the greater key first") << u"all at once"_s << QStringList{u"friend:player-1|q499"_s};
    QTest::newRow("never the one shown") << u"q000 shown"_s << QStringList{u"friend:player-1|q001"_s};
    QTest::newRow("a direct conversation closes with its history")
        << u"q000 direct"_s << QStringList{u"direct:q000"_s};
}

void TestGameClientChat::tooManyConversations()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, gone);

    ChatHistoryStore& histories = Probe::chatHistories(*m_client);
    QStringList keys;
    for (int i = 0; i < 500; ++i) {
        const QString id = u"q%1"_s.arg(i, 3, 10, QChar(u'0'));
        const bool direct = shape == u"q000 direct"_s && i == 0;
        const QString key = direct ? u"direct:"_s + id : u"friend:player-1|"_s + id;
        const Instant last = shape == u"all at once"_s ? at(100) : at(100 + i);
        histories.insert(key, shape == u"q250 empty"_s && i == 250 ? QList<ChatMessageModel>{}
                                                                    : QList{stored(id, last)});
        histories.markUnread(key);
        keys.append(key);
    }
    if (shape == u"q000 shown"_s) {
        Probe::selectedChatChannel(*m_client) = ChatChannel::friend_;
        Probe::selectedFriendPlayerId(*m_client) = u"q000"_s;
    }
    // A conversation opened but never written to goes at the same time.
    Probe::directChats(*m_client) = {DirectChatConversationModel{{member(u"q000"_s)}},
                                     DirectChatConversationModel{{member(u"player-3"_s)}}};

    QVERIFY(chat(line(u"player-9"_s, u"new"_s), friendScope(u"player-9"_s, u"player-1"_s), at(900)));

    QCOMPARE(histories.size(), 500);
    QVERIFY(histories.contains(u"friend:player-1|player-9"_s));
    for (const QString& key : std::as_const(keys)) {
        QCOMPARE(histories.contains(key), !gone.contains(key));
        QCOMPARE(histories.isUnread(key), !gone.contains(key));
    }
    QCOMPARE(m_client->directChats().isEmpty(), true);
}

void TestGameClientChat::messageFields()
{
    Json payload = line(u"player-2"_s, u"m1"_s, u"こんにちは"_s);
    payload["display_name"] = "ボブ";
    payload["character_image_id"] = "img-1";
    payload["icon_image_id"] = "icon-1";
    payload["icon_background_color"] = "#112233";
    payload["character_profile"] = Json::parse(R"({"name":"ボブ","battle_level":7})");
    QVERIFY(chat(payload, friendScope(u"player-2"_s, u"player-1"_s), at(5)));

    const ChatMessageModel full = Probe::chatHistories(*m_client).value(kFriendKey).first();
    QCOMPARE(full.messageId, u"m1"_s);
    QCOMPARE(full.playerId, u"player-2"_s);
    QCOMPARE(full.displayName, u"ボブ"_s);
    QCOMPARE(full.text, u"こんにちは"_s);
    QCOMPARE(full.occurredAt, at(5));
    QCOMPARE(full.isSubLocation, false);
    QCOMPARE(full.characterImageId, u"img-1"_s);
    QCOMPARE(full.iconImageId, u"icon-1"_s);
    QCOMPARE(full.iconBackgroundColor, u"#112233"_s);
    QVERIFY(full.characterProfile);
    QCOMPARE(full.characterProfile->battleLevel, 7);
    QCOMPARE(full.channel, u"friend"_s);

    // A bare line in the room: defaults, and the room's chat is location chat.
    Probe::subLocation(*m_client) = room(u"room-1"_s);
    Json bare = Json::object();
    bare["character_profile"] = "not a card";
    QVERIFY(chat(bare, roomScope(u"room-1"_s), at(6)));
    const ChatMessageModel plain = Probe::chatHistories(*m_client).value(u"sublocation:room-1"_s).first();
    QVERIFY(plain.messageId.startsWith(u"ev-"_s));
    QCOMPARE(plain.playerId, QString());
    QCOMPARE(plain.displayName, u"不明なプレイヤー"_s);
    QCOMPARE(plain.text, QString());
    QCOMPARE(plain.isSubLocation, true);
    QCOMPARE(plain.characterProfile.has_value(), false);
    QCOMPARE(plain.channel, u"location"_s);
    QCOMPARE(idsOf(m_client->chatMessages()), QStringList{plain.messageId});
}

void TestGameClientChat::drops_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QByteArray>("scope");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("second");

    const QByteArray fromBob = R"({"player_id":"player-2","text":"やあ"})";
    QTest::newRow("blocked sender, before any other check")
        << u"player-2 blocked"_s << QByteArray(R"({"type":"nowhere"})")
        << QByteArray(R"({"player_id":"player-2","text":5})") << 1;
    QTest::newRow("blocked sender on a friend line")
        << u"player-2 blocked"_s << QByteArray(R"({"type":"friend","player_id":"player-2","target_player_id":"player-1"})")
        << fromBob << 1;
    QTest::newRow("unknown scope") << QString() << QByteArray(R"({"type":"world","location_id":"loc-1"})") << fromBob
                                   << 1;
    QTest::newRow("location, before arrival") << QString() << QByteArray(R"({"type":"location","location_id":"loc-1"})")
                                              << fromBob << -1;
    QTest::newRow("location, another one") << QString() << QByteArray(R"({"type":"location","location_id":"loc-2"})")
                                           << fromBob << 1;
    QTest::newRow("location, no arrival time") << u"no arrival"_s
                                               << QByteArray(R"({"type":"location","location_id":"loc-1"})")
                                               << fromBob << 1;
    QTest::newRow("room, another one")
        << u"in room-1"_s << QByteArray(R"({"type":"sublocation","location_id":"loc-1","sub_location_id":"room-2"})")
        << fromBob << 1;
    QTest::newRow("room, not in one")
        << QString() << QByteArray(R"({"type":"sublocation","location_id":"loc-1","sub_location_id":"room-1"})")
        << fromBob << 1;
    QTest::newRow("room, before arrival")
        << u"in room-1"_s << QByteArray(R"({"type":"sublocation","location_id":"loc-1","sub_location_id":"room-1"})")
        << fromBob << -1;
    QTest::newRow("direct, no location")
        << u"no location"_s << QByteArray(R"({"type":"direct","location_id":"loc-1","player_ids":["player-1","player-2"]})")
        << fromBob << 1;
    QTest::newRow("direct, another location")
        << QString() << QByteArray(R"({"type":"direct","location_id":"loc-2","player_ids":["player-1","player-2"]})")
        << fromBob << 1;
    QTest::newRow("direct, nobody else")
        << QString() << QByteArray(R"({"type":"direct","location_id":"loc-1","player_ids":["player-1"]})") << fromBob
        << 1;
    QStringList seventeen{u"\"player-1\""_s};
    for (int i = 0; i < 17; ++i)
        seventeen.append(u"\"p%1\""_s.arg(i));
    QTest::newRow("direct, 17 others")
        << QString()
        << (u"{\"type\":\"direct\",\"location_id\":\"loc-1\",\"player_ids\":["_s + seventeen.join(u',') + u"]}"_s)
               .toUtf8()
        << fromBob << 1;
    // The count stops at the 17th: a line naming a crowd costs no more than
    // one naming 17.
    QByteArray crowd = R"({"type":"direct","location_id":"loc-1","player_ids":["player-1")";
    for (int i = 0; i < 100'000; ++i)
        crowd += ",\"p" + QByteArray::number(i) + '"';
    QTest::newRow("direct, 100,000 others") << QString() << crowd + "]}" << fromBob << 1;
    QTest::newRow("friend, no target") << QString() << QByteArray(R"({"type":"friend","player_id":"player-2"})")
                                       << fromBob << 1;
    QTest::newRow("link stone, no id") << QString() << QByteArray(R"({"type":"link_stone"})") << fromBob << 1;
}

void TestGameClientChat::drops()
{
    QFETCH(QString, setup);
    QFETCH(QByteArray, scope);
    QFETCH(QByteArray, payload);
    QFETCH(int, second);

    if (setup == u"player-2 blocked"_s)
        QVERIFY(deliver(u"social.state"_s, socialState({}, {u"player-2"_s}), Json::object()));
    if (setup == u"no arrival"_s)
        Probe::locationChatStartedAt(*m_client).reset();
    if (setup == u"in room-1"_s)
        Probe::subLocation(*m_client) = room(u"room-1"_s);
    if (setup == u"no location"_s)
        Probe::location(*m_client).reset();

    QVERIFY(chat(json::parse(payload), json::parse(scope), at(second)));
    QVERIFY(Probe::chatHistories(*m_client).isEmpty());
    QVERIFY(m_client->directChats().isEmpty());
    QVERIFY(m_client->chatMessages().isEmpty());
    QCOMPARE(m_client->lastError(), std::nullopt);
}

void TestGameClientChat::aBadKeyFilesNothing_data()
{
    QTest::addColumn<QByteArray>("scope");
    QTest::addColumn<QByteArray>("payload");

    const QByteArray direct = R"({"type":"direct","location_id":"loc-1","player_ids":["player-1","player-9"]})";
    QTest::newRow("text") << QByteArray(R"({"type":"location","location_id":"loc-1"})")
                          << QByteArray(R"({"player_id":"player-2","text":["や","あ"]})");
    QTest::newRow("sender") << QByteArray(R"({"type":"location","location_id":"loc-1"})")
                            << QByteArray(R"({"player_id":7})");
    // Nor does it open the conversation it would have gone to.
    QTest::newRow("direct, display name") << direct << QByteArray(R"({"player_id":"player-9","display_name":1})");
    QTest::newRow("direct, profile card") << direct
                                          << QByteArray(R"({"player_id":"player-9","character_profile":{"name":3}})");
}

void TestGameClientChat::aBadKeyFilesNothing()
{
    QFETCH(QByteArray, scope);
    QFETCH(QByteArray, payload);

    QVERIFY(chat(json::parse(payload), json::parse(scope)));
    QCOMPARE(m_client->lastError(), std::optional(u"イベントを読み込めませんでした"_s));
    QVERIFY(Probe::chatHistories(*m_client).isEmpty());
    QVERIFY(m_client->directChats().isEmpty());
}

void TestGameClientChat::locationWideLinesInARoom()
{
    Probe::subLocation(*m_client) = room(u"room-1"_s);
    QVERIFY(chat(line(u"player-2"_s, u"hall"_s), locationScope(), at(1)));
    QVERIFY(chat(line(u"player-3"_s, u"room"_s), roomScope(u"room-1"_s), at(2)));

    // The room's own chat is shown; the location's waits, never unread.
    QCOMPARE(historyIds(u"location:loc-1"_s), QStringList{u"hall"_s});
    QCOMPARE(idsOf(m_client->chatMessages()), QStringList{u"room"_s});
    QVERIFY(Probe::unreadChatKeys(*m_client).isEmpty());
    QCOMPARE(m_client->hasUnreadChat(ChatChannel::location), false);

    Probe::subLocation(*m_client).reset();
    Probe::restoreSelectedChatMessages(*m_client);
    QCOMPARE(idsOf(m_client->chatMessages()), QStringList{u"hall"_s});
    QCOMPARE(m_client->chatMessages().first().isSubLocation, false);
}

void TestGameClientChat::directMessagesOpenAConversation()
{
    Json fromKai = line(u"player-7"_s, u"d1"_s);
    fromKai["display_name"] = "カイ";
    // Our own id and a repeated one count once; player-8 is known by id alone.
    QVERIFY(chat(fromKai,
                 directScope({u"player-8"_s, u"player-1"_s, u"player-7"_s, u"player-2"_s, u"player-7"_s}), at(1)));

    QCOMPARE(m_client->directChats().size(), 1);
    const DirectChatConversationModel chat = m_client->directChats().first();
    QCOMPARE(chat.id(), u"player-2|player-7|player-8"_s);
    QCOMPARE(chat.title(), u"ボブ、カイ、player-8"_s);
    QCOMPARE(historyIds(u"direct:player-2|player-7|player-8"_s), QStringList{u"d1"_s});
    QCOMPARE(m_client->hasChatHistoryForDirectChat(chat), true);
    QCOMPARE(m_client->hasUnreadChat(ChatChannel::direct), true);

    // The open conversation keeps the names it was opened with.
    Json again = line(u"player-7"_s, u"d2"_s);
    again["display_name"] = "カイ二世";
    QVERIFY(this->chat(again, directScope({u"player-1"_s, u"player-2"_s, u"player-7"_s, u"player-8"_s}), at(2)));
    QCOMPARE(m_client->directChats().size(), 1);
    QCOMPARE(m_client->directChats().first().title(), u"ボブ、カイ、player-8"_s);
    QCOMPARE(historyIds(u"direct:player-2|player-7|player-8"_s), (QStringList{u"d1"_s, u"d2"_s}));

    // A sender nobody named, alone with the player.
    QVERIFY(this->chat(line(u"player-6"_s, u"d3"_s), directScope({u"player-1"_s, u"player-6"_s}), at(3)));
    QCOMPARE(m_client->directChats().last().title(), u"不明なプレイヤー"_s);
}

void TestGameClientChat::unreadUntilChosen()
{
    QVERIFY(deliver(u"social.state"_s, socialState({u"player-2"_s, u"player-3"_s, u"player-4"_s}), Json::object()));
    QVERIFY(chat(line(u"player-3"_s, u"newer"_s), friendScope(u"player-3"_s, u"player-1"_s), at(20)));
    QVERIFY(chat(line(u"player-2"_s, u"older"_s), friendScope(u"player-2"_s, u"player-1"_s), at(10)));
    QCOMPARE(m_client->hasUnreadChat(ChatChannel::friend_), true);
    QCOMPARE(m_client->hasUnreadChat(ChatChannel::location), false);
    QVERIFY(m_client->chatMessages().isEmpty());

    // Without an id the channel opens the friend with the newest line.
    m_client->showError(u"古いメッセージ"_s);
    m_client->selectChatChannel(ChatChannel::friend_);
    QCOMPARE(m_client->selectedFriendPlayerId(), std::optional(u"player-3"_s));
    QCOMPARE(idsOf(m_client->chatMessages()), QStringList{u"newer"_s});
    QCOMPARE(m_client->lastError(), std::nullopt);
    QCOMPARE(m_client->hasUnreadChat(ChatChannel::friend_), true); // player-2's line is still unseen

    m_client->selectChatChannel(ChatChannel::friend_, {}, u"player-2"_s);
    QCOMPARE(m_client->hasUnreadChat(ChatChannel::friend_), false);

    // A line for the shown conversation shows at once and stays read.
    QVERIFY(chat(line(u"player-2"_s, u"live"_s), friendScope(u"player-2"_s, u"player-1"_s), at(30)));
    QCOMPARE(idsOf(m_client->chatMessages()), (QStringList{u"older"_s, u"live"_s}));
    QCOMPARE(m_client->hasUnreadChat(ChatChannel::friend_), false);
    // Lines of someone no longer a friend do not count on the tab.
    QVERIFY(chat(line(u"player-5"_s, u"stranger"_s), friendScope(u"player-5"_s, u"player-1"_s), at(40)));
    QCOMPARE(m_client->hasUnreadChat(ChatChannel::friend_), false);
}

void TestGameClientChat::channelFallbacks()
{
    // No friends, no id: nothing to show.
    m_client->selectChatChannel(ChatChannel::friend_);
    QCOMPARE(m_client->selectedFriendPlayerId(), std::nullopt);
    QVERIFY(m_client->chatMessages().isEmpty());

    QVERIFY(deliver(u"social.state"_s, withStones(socialState({u"player-2"_s, u"player-3"_s}), {u"s1"_s, u"s2"_s}),
                    Json::object()));
    // Without lines: the current friend while still one, else the first.
    Probe::selectedFriendPlayerId(*m_client) = u"player-3"_s;
    m_client->selectChatChannel(ChatChannel::friend_);
    QCOMPARE(m_client->selectedFriendPlayerId(), std::optional(u"player-3"_s));
    Probe::selectedFriendPlayerId(*m_client) = u"player-9"_s;
    m_client->selectChatChannel(ChatChannel::friend_);
    QCOMPARE(m_client->selectedFriendPlayerId(), std::optional(u"player-2"_s));
    // A given id is taken even for someone who is not a friend.
    m_client->selectChatChannel(ChatChannel::friend_, {}, u"player-9"_s);
    QCOMPARE(m_client->selectedFriendPlayerId(), std::optional(u"player-9"_s));

    // Link stones: the given or current one while held, else the first.
    m_client->selectChatChannel(ChatChannel::linkStone, {}, {}, u"s2"_s);
    QCOMPARE(m_client->selectedLinkStoneId(), std::optional(u"s2"_s));
    m_client->selectChatChannel(ChatChannel::linkStone);
    QCOMPARE(m_client->selectedLinkStoneId(), std::optional(u"s2"_s));
    m_client->selectChatChannel(ChatChannel::linkStone, {}, {}, u"gone"_s);
    QCOMPARE(m_client->selectedLinkStoneId(), std::optional(u"s1"_s));

    // Direct: the newest conversation, then the current one, then the first;
    // an unknown id keeps a valid selection.
    m_client->selectChatChannel(ChatChannel::direct);
    QCOMPARE(m_client->selectedDirectChatId(), std::nullopt);
    Probe::directChats(*m_client) = {DirectChatConversationModel{{member(u"player-2"_s)}},
                                     DirectChatConversationModel{{member(u"player-3"_s)}}};
    m_client->selectChatChannel(ChatChannel::direct);
    QCOMPARE(m_client->selectedDirectChatId(), std::optional(u"player-2"_s));
    m_client->selectChatChannel(ChatChannel::direct, u"nobody"_s);
    QCOMPARE(m_client->selectedDirectChatId(), std::optional(u"player-2"_s));
    QVERIFY(chat(line(u"player-3"_s, u"d"_s), directScope({u"player-1"_s, u"player-3"_s}), at(5)));
    m_client->selectChatChannel(ChatChannel::location);
    m_client->selectChatChannel(ChatChannel::direct);
    QCOMPARE(m_client->selectedDirectChatId(), std::optional(u"player-3"_s));
    QCOMPARE(idsOf(m_client->chatMessages()), QStringList{u"d"_s});
    QCOMPARE(m_client->hasUnreadChat(ChatChannel::direct), false);
}

void TestGameClientChat::startDirectChatRefusals_data()
{
    QTest::addColumn<QStringList>("memberIds");
    QTest::addColumn<QString>("message");

    QTest::newRow("nobody but the player") << QStringList{u"player-1"_s, u"player-1"_s}
                                           << u"個別チャットの相手を1人以上選択してください"_s;
    QStringList many{u"player-1"_s};
    for (int i = 0; i < 17; ++i)
        many.append(u"p%1"_s.arg(i));
    QTest::newRow("17 others") << many << u"個別チャットの参加者が多すぎます"_s;
    QTest::newRow("someone elsewhere") << QStringList{u"player-2"_s, u"player-9"_s}
                                       << u"個別チャットの相手が同じLocationにいません"_s;
}

void TestGameClientChat::startDirectChatRefusals()
{
    QFETCH(QStringList, memberIds);
    QFETCH(QString, message);

    QList<MemberModel> present = Probe::locationMembers(*m_client);
    QList<MemberModel> members;
    for (const QString& id : std::as_const(memberIds)) {
        members.append(member(id));
        if (id.startsWith(u"p"_s) && !id.startsWith(u"player"_s))
            present.append(member(id));
    }
    Probe::locationMembers(*m_client) = present;
    QSignalSpy changed(m_client.get(), &GameClient::changed);

    m_client->startDirectChat(members);
    QCOMPARE(m_client->lastError(), std::optional(message));
    QCOMPARE(changed.size(), 1);
    QVERIFY(m_client->directChats().isEmpty());
    QCOMPARE(m_client->selectedChatChannel(), ChatChannel::location);
}

void TestGameClientChat::startDirectChatOpensOneConversation()
{
    m_client->showError(u"古いメッセージ"_s);
    m_client->startDirectChat({member(u"player-3"_s, u"キャロル"_s), member(u"player-1"_s),
                               member(u"player-2"_s, u"古い名前"_s), member(u"player-2"_s, u"ボブ"_s)});
    QCOMPARE(m_client->directChats().size(), 1);
    DirectChatConversationModel chat = m_client->directChats().first();
    QCOMPARE(chat.id(), u"player-2|player-3"_s);
    QCOMPARE(chat.title(), u"ボブ、キャロル"_s);
    QCOMPARE(m_client->selectedChatChannel(), ChatChannel::direct);
    QCOMPARE(m_client->selectedDirectChatId(), std::optional(chat.id()));
    QCOMPARE(m_client->lastError(), std::nullopt);
    QVERIFY(m_client->isSelectedDirectChatAvailable());
    QCOMPARE(m_client->hasChatHistoryForDirectChat(chat), false);

    // The chat pane's stand-in line is not a message.
    Probe::chatHistories(*m_client).insert(u"direct:player-2|player-3"_s,
                                           {stored(u"preview-direct-message"_s, at(0))});
    QCOMPARE(m_client->hasChatHistoryForDirectChat(chat), false);
    QVERIFY(this->chat(line(u"player-2"_s, u"first"_s), directScope({u"player-1"_s, u"player-2"_s, u"player-3"_s}),
                       at(1)));
    QCOMPARE(m_client->hasChatHistoryForDirectChat(chat), true);
    QCOMPARE(m_client->hasUnreadChat(ChatChannel::direct), false);

    // The same players again: one conversation, with their names of now.
    m_client->selectChatChannel(ChatChannel::location);
    m_client->startDirectChat({member(u"player-2"_s, u"ボビー"_s), member(u"player-3"_s, u"キャロル"_s)});
    QCOMPARE(m_client->directChats().size(), 1);
    QCOMPARE(m_client->directChats().first().title(), u"ボビー、キャロル"_s);
    QCOMPARE(idsOf(m_client->chatMessages()), (QStringList{u"preview-direct-message"_s, u"first"_s}));

    // Someone walked away: the conversation stays, but no line goes to it.
    Probe::locationMembers(*m_client).removeLast();
    QCOMPARE(m_client->isSelectedDirectChatAvailable(), false);
}

void TestGameClientChat::blockedByClosesDirectChats()
{
    // Nothing open with them: no message.
    QVERIFY(deliver(u"player.blocked_by"_s, Json::parse(R"({"player_id":" player-2 "})"), Json::object()));
    QCOMPARE(m_client->lastError(), std::nullopt);

    Probe::locationMembers(*m_client).append(member(u"player-4"_s));
    QVERIFY(chat(line(u"player-2"_s, u"a"_s), directScope({u"player-1"_s, u"player-2"_s}), at(1)));
    QVERIFY(chat(line(u"player-2"_s, u"b"_s), directScope({u"player-1"_s, u"player-2"_s, u"player-3"_s}), at(2)));
    QVERIFY(chat(line(u"player-4"_s, u"c"_s), directScope({u"player-1"_s, u"player-4"_s}), at(3)));
    QVERIFY(chat(line(u"player-3"_s, u"d"_s), directScope({u"player-1"_s, u"player-3"_s}), at(2)));
    m_client->selectChatChannel(ChatChannel::direct, u"player-2|player-3"_s);

    // The shown conversation goes: the newest of the rest is shown.
    QVERIFY(deliver(u"player.blocked_by"_s, Json::parse(R"({"player_id":" player-2 "})"), Json::object()));
    QCOMPARE(m_client->lastError(), std::optional(u"ブロックされたため、個別チャットを終了しました"_s));
    QCOMPARE(m_client->directChats().size(), 2);
    QVERIFY(!Probe::chatHistories(*m_client).contains(u"direct:player-2"_s));
    QVERIFY(!Probe::chatHistories(*m_client).contains(u"direct:player-2|player-3"_s));
    QCOMPARE(m_client->selectedDirectChatId(), std::optional(u"player-4"_s));
    QCOMPARE(idsOf(m_client->chatMessages()), QStringList{u"c"_s});

    // The last ones go: back to the location chat.
    Probe::chatHistories(*m_client).insert(u"location:loc-1"_s, {stored(u"hall"_s, at(1))});
    QVERIFY(deliver(u"player.blocked_by"_s, Json::parse(R"({"player_id":"player-4"})"), Json::object()));
    QVERIFY(deliver(u"player.blocked_by"_s, Json::parse(R"({"player_id":"player-3"})"), Json::object()));
    QVERIFY(m_client->directChats().isEmpty());
    QCOMPARE(m_client->selectedDirectChatId(), std::nullopt);
    QCOMPARE(m_client->selectedChatChannel(), ChatChannel::location);
    QCOMPARE(idsOf(m_client->chatMessages()), QStringList{u"hall"_s});
}

void TestGameClientChat::sendChat_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("frame"); // empty: nothing sent
    QTest::addColumn<QString>("message");

    const QString tooLong = u"チャットは1〜30文字、2行以内で入力してください"_s;
    const auto locationFrame = [](const QString& text) -> QString {
        return u"{\"type\":\"chat.send\",\"payload\":{\"text\":\""_s + text + u"\"}}"_s;
    };
    QTest::newRow("two lines count without the line feed")
        << u"location"_s << u"abc\ndef"_s << locationFrame(u"abc\\ndef"_s) << QString();
    QTest::newRow("three lines") << u"location"_s << u"a\nb\nc"_s << QString() << tooLong;
    QTest::newRow("60 ASCII") << u"location"_s << QString(60, u'a') << locationFrame(QString(60, u'a')) << QString();
    QTest::newRow("61 ASCII") << u"location"_s << QString(61, u'a') << QString() << tooLong;
    QTest::newRow("30 Japanese") << u"location"_s << QString(30, u'あ') << locationFrame(QString(30, u'あ'))
                                 << QString();
    QTest::newRow("31 Japanese") << u"location"_s << QString(31, u'あ') << QString() << tooLong;
    QTest::newRow("blanks trimmed before counting")
        << u"location"_s << u"\u3000 "_s + QString(30, u'あ') + u" \n"_s << locationFrame(QString(30, u'あ'))
        << QString();
    QTest::newRow("blank") << u"location"_s << u" \u3000\n "_s << QString() << tooLong;
    QTest::newRow("friend") << u"friend"_s << u"やあ"_s
                            << u"{\"type\":\"chat.send\",\"payload\":{\"text\":\"やあ\",\"channel\":\"friend\","
                               "\"target_player_id\":\"player-2\"}}"_s
                            << QString();
    QTest::newRow("friend, none chosen") << u"friend none"_s << u"やあ"_s << QString()
                                         << u"チャットするフレンドを選択してください"_s;
    QTest::newRow("link stone") << u"link stone"_s << u"やあ"_s
                                << u"{\"type\":\"chat.send\",\"payload\":{\"text\":\"やあ\",\"channel\":\"link_stone\","
                                   "\"link_stone_id\":\"s1\"}}"_s
                                << QString();
    QTest::newRow("link stone no longer held") << u"link stone gone"_s << u"やあ"_s << QString()
                                               << u"リンクストーンを所持するとチャットできます"_s;
    QTest::newRow("direct") << u"direct"_s << u"やあ"_s
                            << u"{\"type\":\"chat.send\",\"payload\":{\"text\":\"やあ\",\"channel\":\"direct\","
                               "\"target_player_ids\":[\"player-2\",\"player-3\"]}}"_s
                            << QString();
    QTest::newRow("direct, none chosen") << u"direct none"_s << u"やあ"_s << QString()
                                         << u"個別チャットの相手を選択してください"_s;
    QTest::newRow("direct, someone walked away") << u"direct away"_s << u"やあ"_s << QString()
                                                 << u"個別チャットの相手が同じロケーションにいません"_s;
}

void TestGameClientChat::sendChat()
{
    QFETCH(QString, channel);
    QFETCH(QString, text);
    QFETCH(QString, frame);
    QFETCH(QString, message);

    QVERIFY(deliver(u"social.state"_s, withStones(socialState({u"player-2"_s}), {u"s1"_s}), Json::object()));
    if (channel.startsWith(u"friend"_s)) {
        m_client->selectChatChannel(ChatChannel::friend_);
        if (channel == u"friend none"_s)
            Probe::selectedFriendPlayerId(*m_client).reset();
    }
    if (channel.startsWith(u"link stone"_s)) {
        m_client->selectChatChannel(ChatChannel::linkStone);
        if (channel == u"link stone gone"_s)
            Probe::selectedLinkStoneId(*m_client) = u"s9"_s;
    }
    if (channel.startsWith(u"direct"_s)) {
        m_client->startDirectChat({member(u"player-3"_s), member(u"player-2"_s)});
        if (channel == u"direct none"_s)
            Probe::selectedDirectChatId(*m_client).reset();
        if (channel == u"direct away"_s)
            Probe::locationMembers(*m_client).removeLast();
    }
    m_client->setLastError(std::nullopt);
    QSignalSpy changed(m_client.get(), &GameClient::changed);

    QCOMPARE(m_client->sendChat(text), !frame.isEmpty());
    if (!frame.isEmpty()) {
        QCOMPARE(m_fixture->nextFrame(), frame);
        QCOMPARE(changed.size(), 0); // sending changes nothing here
    } else {
        QVERIFY(m_fixture->nextFrameIsMarker(*m_client));
        QCOMPARE(changed.size(), 1);
    }
    QCOMPARE(m_client->lastError(), message.isEmpty() ? std::nullopt : std::optional(message));
}

void TestGameClientChat::sendChatRefusesSilently_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("no CP") << u"cp 0"_s;
    QTest::newRow("a room join pending") << u"joining"_s;
    QTest::newRow("location channel without a location") << u"no location"_s;
}

void TestGameClientChat::sendChatRefusesSilently()
{
    QFETCH(QString, why);
    if (why == u"cp 0"_s)
        connectWithCp(0);
    if (why == u"joining"_s)
        Probe::isJoiningRoom(*m_client) = true;
    if (why == u"no location"_s)
        Probe::location(*m_client).reset();
    QSignalSpy changed(m_client.get(), &GameClient::changed);

    QCOMPARE(m_client->sendChat(u"やあ"_s), false);
    Probe::isJoiningRoom(*m_client) = false;
    QVERIFY(m_fixture->nextFrameIsMarker(*m_client));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(m_client->lastError(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestGameClientChat)
#include "tst_game_client_chat.moc"
