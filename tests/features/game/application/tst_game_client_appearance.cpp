/*
 * Checks how GameClient asks the server for a new look of the own character, and how looks (image,
 * icon and icon colour) reach chat lines, member lists and link stone holders. A request is
 * compared as the exact frame that arrives, or shown absent by a marker frame coming next. Looks
 * from the server arrive as character.appearance.updated events, while the own look is spread by
 * calling the sync through Probe. These tests fill the lists through Probe first and read them
 * back afterwards, with looks() turning chat lines into strings so that one comparison covers a
 * whole list.
 */
#include "game_client_test_items.h"

#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

using Fixture = GameSessionFixture;
using Probe = GameClientProbe;

// Each field has a recognisable value, so a test can tell a replaced look from a card that was
// rebuilt and lost its level, title or fame. The name is a parameter because a card with an empty
// name is a case of its own.
ChatCharacterProfileModel profileCard(const QString& name)
{
    return ChatCharacterProfileModel{.name = name,
                                     .characterImageId = u"old-image"_s,
                                     .iconImageId = u"old-icon"_s,
                                     .iconBackgroundColor = u"#000000"_s,
                                     .battleLevel = 7,
                                     .craftLevel = 4,
                                     .title = u"勇者"_s,
                                     .comment = u"よろしく"_s,
                                     .currentLocationName = u"始まりの村"_s,
                                     .fame = {RegionalFameModel{u"north"_s, 12}}};
}

// The line and its card start with the same old look, so an update that reaches one and misses the
// other shows up in looks(). The player id doubles as the display name; the card has a different,
// fixed name.
ChatMessageModel line(const QString& id, const QString& playerId, bool withProfile)
{
    return ChatMessageModel{.messageId = id,
                            .playerId = playerId,
                            .displayName = playerId,
                            .text = u"やあ"_s,
                            .characterImageId = u"old-image"_s,
                            .iconImageId = u"old-icon"_s,
                            .iconBackgroundColor = u"#000000"_s,
                            .characterProfile = withProfile ? std::optional(profileCard(u"カード名"_s)) : std::nullopt};
}

// Each line as "id:image/icon/colour", with "|card:image/icon/colour" when
// it carries a profile card.
QStringList looks(const ChatHistory& messages)
{
    // For example, line("m1", "player-2", true) gives
    // "m1:old-image/old-icon/#000000|card:old-image/old-icon/#000000"; without the card the text
    // ends after the first colour.
    QStringList result;
    for (const ChatMessageModel& message : messages) {
        QString text = message.messageId + u":"_s + message.characterImageId + u"/"_s + message.iconImageId + u"/"_s
                       + message.iconBackgroundColor;
        // The card part is left out when there is no card, so a card that was wrongly added makes
        // the comparison fail too.
        if (const auto& card = message.characterProfile)
            text += u"|card:"_s + card->characterImageId + u"/"_s + card->iconImageId + u"/"_s
                    + card->iconBackgroundColor;
        result.append(text);
    }
    return result;
}

// The appearances are spliced in as raw JSON text, so the caller must pass a complete, valid
// array. A quantity of 0 describes an item that is still listed but no longer held.
Json fashionItem(const QString& instanceId, std::int64_t quantity, const QByteArray& appearances)
{
    return itemJson(instanceId, u"fashion"_s, quantity, R"({"fashion":{"appearances":)" + appearances + "}}");
}

} // namespace

// Changing the own look, and carrying looks into chat, members and stones.
class TestGameClientAppearance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the slot of the same name plus "_data": the data slot fills the
    // table, then the test slot runs once for each row.
    void changeAppearance_data();
    void changeAppearance();
    void appearanceUpdatedNeedsAllFourValues();
    void appearanceUpdatedChangesEveryLineOfThatPlayer();
    void theOwnLookGoesIntoEveryList();
    void profileCardsMadeFromTheCharacter();
};

void TestGameClientAppearance::changeAppearance_data()
{
    QTest::addColumn<QByteArray>("character");
    // The items the character holds when the session connects; a fashion among them can allow
    // looks beyond the starters.
    QTest::addColumn<QList<Json>>("bag");
    QTest::addColumn<std::optional<QByteArray>>("options"); // cached creation options
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("colour");
    // Whether a request goes out. A refused look and an unchanged one are both expected to send
    // nothing.
    QTest::addColumn<bool>("sends");

    // This record names no image, so the male rows start from the look the fixture gives; the row
    // "nothing changed" pins it down as male-starter-warrior in #263238.
    const QByteArray male = R"({"gender":"male"})";
    const QByteArray female = R"({"gender":"female","character_image_id":"female-starter-warrior"})";
    const QString mage = u"male-starter-mage"_s;
    const QString colour = u"#263238"_s;
    const std::optional<QByteArray> none;
    const QList<Json> noBag;
    // One held fashion whose entry matches in three ways: her gender, the wanted image and the
    // wanted icon. The three rows after the next one each break one condition.
    const QList<Json> femaleMage{fashionItem(
        u"f1"_s, 1, R"([{"gender":"female","character_image_id":"male-starter-mage","icon_image_id":"male-starter-mage"}])")};

    QTest::newRow("a male starter for a male") << male << noBag << none << mage << mage << colour << true;
    // The same request as the row above, refused because the starter belongs to the other gender
    // and no fashion in the bag offers it.
    QTest::newRow("a male starter for a female") << female << noBag << none << mage << mage << colour << false;
    // A held fashion opens a look that the gender rule for starters would refuse.
    QTest::newRow("a female who owns that look") << female << femaleMage << none << mage << mage << colour << true;
    // The entry itself matches in full; the quantity of 0 alone makes it count for nothing.
    QTest::newRow("a fashion she no longer holds")
        << female
        << QList<Json>{fashionItem(
               u"f1"_s, 0,
               R"([{"gender":"female","character_image_id":"male-starter-mage","icon_image_id":"male-starter-mage"}])")}
        << none << mage << mage << colour << false;
    // The image matches but the entry pairs it with another icon, so image and icon must both come
    // from the same entry.
    QTest::newRow("a fashion whose image and icon differ")
        << female
        << QList<Json>{fashionItem(
               u"f1"_s, 1, R"([{"gender":"female","character_image_id":"male-starter-mage","icon_image_id":"other"}])")}
        << none << mage << mage << colour << false;
    // Holding the item is not enough: the gender of the entry is compared with that of the
    // character, here male against female.
    QTest::newRow("a fashion for the other gender")
        << female
        << QList<Json>{fashionItem(
               u"f1"_s, 1,
               R"([{"gender":"male","character_image_id":"male-starter-mage","icon_image_id":"male-starter-mage"}])")}
        << none << mage << mage << colour << false;
    // The other rows send each of these ids with success, but a starter's image cannot be combined
    // with another starter's icon.
    QTest::newRow("image and icon differ") << male << noBag << none << mage << u"male-starter-warrior"_s << colour
                                           << false;
    // Image, icon and colour equal the current ones, so there is nothing to ask for.
    QTest::newRow("nothing changed") << male << noBag << none << u"male-starter-warrior"_s
                                     << u"male-starter-warrior"_s << colour << false;
    // The colour alone counts as a change; #ff0000 goes out with the unchanged image and icon.
    QTest::newRow("the same look in another colour") << male << noBag << none << u"male-starter-warrior"_s
                                                     << u"male-starter-warrior"_s << u"#ff0000"_s << true;
    // Once the cached lists have entries, the built-in starters are no longer offered, so the mage
    // is refused even to a male.
    QTest::newRow("the server's choices replace the built-in ones")
        << male << noBag
        << std::optional(QByteArray(
               R"({"character_images":[{"id":"m-knight","name":"騎士","gender":"male","role":"戦士"}],)"
               R"("icon_images":[{"id":"m-knight","name":"騎士","gender":"male"}]})"))
        << mage << mage << colour << false;
    // The same lists as above, now asked for the id they contain.
    QTest::newRow("a look the server offers")
        << male << noBag
        << std::optional(QByteArray(
               R"({"character_images":[{"id":"m-knight","name":"騎士","gender":"male","role":"戦士"}],)"
               R"("icon_images":[{"id":"m-knight","name":"騎士","gender":"male"}]})"))
        << u"m-knight"_s << u"m-knight"_s << colour << true;
    // An empty list means that the server offers no choice of its own, not that everything is
    // forbidden.
    QTest::newRow("empty server lists fall back to the built-in ones")
        << male << noBag << std::optional(QByteArray(R"({"character_images":[],"icon_images":[]})")) << mage << mage
        << colour << true;
    // The two lists fall back separately. The mage image passes against the built-in images, but
    // the icon is looked up in the server's list, which has m-knight alone, so nothing is sent.
    QTest::newRow("an empty image list alone falls back for images only")
        << male << noBag
        << std::optional(QByteArray(R"({"character_images":[],"icon_images":[{"id":"m-knight","name":"騎士","gender":"male"}]})"))
        << mage << mage << colour << false;
}

void TestGameClientAppearance::changeAppearance()
{
    QFETCH(QByteArray, character);
    QFETCH(QList<Json>, bag);
    QFETCH(std::optional<QByteArray>, options);
    QFETCH(QString, image);
    QFETCH(QString, icon);
    QFETCH(QString, colour);
    QFETCH(bool, sends);

    Fixture fixture;
    const auto client = connectedClient(fixture, character, bag);
    QVERIFY(client);
    // Written straight into the cache, so no HTTP request is needed. It has to happen before the
    // change is requested, since the choices are checked then.
    if (options)
        Probe::characterOptions(*client) = CharacterCreationOptionsModel::fromJson(parsedJson(*options));
    // Created after the connection is up, so notices from connecting are not counted.
    QSignalSpy changed(client.get(), &GameClient::changed);
    // A copy, not a reference: the comparison at the end would otherwise hold the character
    // against itself.
    const CharacterModel before = *client->character();

    client->changeCharacterAppearance(image, icon, colour);
    if (sends) {
        // The frame is compared as text, so the order of the keys counts as well as their values.
        QCOMPARE(fixture.nextFrame(),
                 u"{\"type\":\"character.appearance.update\",\"payload\":{\"character_image_id\":\""_s + image
                     + u"\",\"icon_image_id\":\""_s + icon + u"\",\"icon_background_color\":\""_s + colour + u"\"}}"_s);
    } else {
        // An absent frame cannot be waited for. The marker being the next frame shows that the
        // request put nothing in front of it.
        QVERIFY(fixture.nextFrameIsMarker(*client));
    }
    // Silent either way; the new look comes back from the server.
    QVERIFY(changed.isEmpty());
    // The character keeps its old look even after a request was sent; nothing is applied ahead of
    // the server's answer.
    QCOMPARE(client->character()->characterImageId, before.characterImageId);
    QCOMPARE(client->character()->iconBackgroundColor, before.iconBackgroundColor);
}

// An empty value makes the event a no-op, whereas a value of the wrong kind makes it an error.
// Lines and cards must stay as they were in both cases.
void TestGameClientAppearance::appearanceUpdatedNeedsAllFourValues()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    // The shown chat and the stored histories are separate lists in the client, so the same line
    // is placed in both and both are checked.
    Probe::chatMessages(*client) = {line(u"m1"_s, u"player-2"_s, true)};
    Probe::setChatHistories(*client, {{u"location:loc-1"_s, {line(u"m1"_s, u"player-2"_s, true)}}});
    QSignalSpy changed(client.get(), &GameClient::changed);

    // Three usable values and an empty colour: the new image and icon must not be applied on their
    // own.
    QVERIFY(pushEvent(fixture, *client, u"character.appearance.updated"_s,
                      parsedJson(R"({"player_id":"player-2","character_image_id":"new-image",)"
                                 R"("icon_image_id":"new-icon","icon_background_color":""})")));
    QCOMPARE(changed.size(), 1); // the router's own notice only
    const QStringList unchanged{u"m1:old-image/old-icon/#000000|card:old-image/old-icon/#000000"_s};
    QCOMPARE(looks(client->chatMessages()), unchanged);
    QCOMPARE(looks(Probe::chatHistories(*client).value(u"location:loc-1"_s)), unchanged);

    // A value that is not text fails the event and changes nothing.
    QVERIFY(pushEvent(fixture, *client, u"character.appearance.updated"_s,
                      parsedJson(R"({"player_id":"player-2","character_image_id":"new-image",)"
                                 R"("icon_image_id":"new-icon","icon_background_color":7})")));
    // The number 7 stands where text is expected, so reading the payload fails and the user gets
    // the general message for unreadable events.
    QCOMPARE(client->lastError(), std::optional(u"イベントを読み込めませんでした"_s));
    // The image and icon of this payload were readable, yet they are not taken over: the event
    // applies as a whole or not at all.
    QCOMPARE(looks(client->chatMessages()), unchanged);
}

void TestGameClientAppearance::appearanceUpdatedChangesEveryLineOfThatPlayer()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    // The line of player-3 is the control; it shows that lines are picked by player id.
    Probe::chatMessages(*client) = {line(u"m1"_s, u"player-2"_s, true), line(u"m2"_s, u"player-3"_s, true)};
    // The update must reach stored histories of different kinds, here a location and a direct
    // chat, and not just the chat on show.
    Probe::setChatHistories(*client, {
        {u"location:loc-1"_s, {line(u"m1"_s, u"player-2"_s, true), line(u"m2"_s, u"player-3"_s, true)}},
        {u"direct:player-2"_s, {line(u"m3"_s, u"player-2"_s, false)}}});
    QSignalSpy changed(client.get(), &GameClient::changed);

    QVERIFY(pushEvent(fixture, *client, u"character.appearance.updated"_s,
                      parsedJson(R"({"player_id":"player-2","character_image_id":"new-image",)"
                                 R"("icon_image_id":"new-icon","icon_background_color":"#123456"})")));
    // Compare the single notice in the test above: the extra one is emitted when the event really
    // changes something.
    QCOMPARE(changed.size(), 2); // its own notice, then the router's

    const QString changedCard = u"m1:new-image/new-icon/#123456|card:new-image/new-icon/#123456"_s;
    const QString otherPlayer = u"m2:old-image/old-icon/#000000|card:old-image/old-icon/#000000"_s;
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(looks(client->chatMessages()), (QStringList{changedCard, otherPlayer}));
    QCOMPARE(looks(Probe::chatHistories(*client).value(u"location:loc-1"_s)), (QStringList{changedCard, otherPlayer}));
    // A line without a card gets none.
    QCOMPARE(looks(Probe::chatHistories(*client).value(u"direct:player-2"_s)),
             QStringList{u"m3:new-image/new-icon/#123456"_s});
    // The card keeps everything but the look.
    const ChatCharacterProfileModel card = *client->chatMessages().first().characterProfile;
    // The expected values are those of profileCard(). The event carries a look and a player id, so
    // anything else on the card has to come from the old one.
    QCOMPARE(card.name, u"カード名"_s);
    QCOMPARE(card.battleLevel, std::int64_t(7));
    QCOMPARE(card.title, u"勇者"_s);
    QCOMPARE(card.fame.size(), 1);
}

// Calls the sync directly and checks each kind of list it serves: both member lists, the holders
// of two stones, the shown chat and the stored histories.
void TestGameClientAppearance::theOwnLookGoesIntoEveryList()
{
    Fixture fixture;
    const auto client = connectedClient(
        fixture, R"({"character_image_id":"male-starter-mage","icon_image_id":"male-starter-mage",)"
                 R"("icon_background_color":"#abcdef","battle_level":5,"craft_level":3,"comment":"やあ"})");
    QVERIFY(client);
    // Title and CP are filled in to show that the sync edits the entry in place; an entry rebuilt
    // from the character would lose them or change them.
    const MemberModel self{.playerId = u"player-1"_s,
                           .displayName = u"アリス"_s,
                           .iconImageId = u"old-icon"_s,
                           .iconBackgroundColor = u"#000000"_s,
                           .title = u"勇者"_s,
                           .currentCp = 5,
                           .maxCp = 10};
    const MemberModel other{.playerId = u"player-2"_s, .displayName = u"ボブ"_s, .iconImageId = u"old-icon"_s};
    // The own entry stands second, so an update that stops at the first member, or takes the first
    // for the own one, fails.
    Probe::locationMembers(*client) = {other, self};
    Probe::subLocationMembers(*client) = {self};
    const LinkStoneHolderModel ownHolder{.playerId = u"player-1"_s, .displayName = u"アリス"_s, .canManage = true};
    const LinkStoneHolderModel otherHolder{.playerId = u"player-2"_s, .displayName = u"ボブ"_s};
    // The own holder is the last one in both stones, after another player in s1 and alone in s2.
    // The loop below relies on that when it takes holders.last().
    Probe::linkStones(*client) = {LinkStoneModel{.id = u"s1"_s, .name = u"石1"_s, .holders = {otherHolder, ownHolder}},
                                  LinkStoneModel{.id = u"s2"_s, .name = u"石2"_s, .holders = {ownHolder}}};
    // One line with a card and, in the stone's history, one without, so that both forms go through
    // the sync.
    Probe::chatMessages(*client) = {line(u"m1"_s, u"player-1"_s, true)};
    Probe::setChatHistories(*client, {{u"location:loc-1"_s, {line(u"m1"_s, u"player-1"_s, true)}},
                                     {u"link_stone:s1"_s, {line(u"m2"_s, u"player-1"_s, false)}}});

    // Runs without any event, so the look can only come from the character the client already
    // holds.
    Probe::syncCurrentCharacterAppearanceToLists(*client);

    // A failing QCOMPARE returns from the function it stands in. Here that is the lambda: the
    // failure is recorded, but the test goes on with the next check.
    const auto checkMember = [](const MemberModel& member) {
        QCOMPARE(member.iconImageId, u"male-starter-mage"_s);
        QCOMPARE(member.iconBackgroundColor, u"#abcdef"_s);
        QCOMPARE(member.title, u"勇者"_s);
        QCOMPARE(member.currentCp, std::int64_t(5));
        QCOMPARE(member.maxCp, std::int64_t(10));
    };
    checkMember(client->locationMembers().at(1));
    checkMember(client->subLocationMembers().at(0));
    // The other player in the same list keeps the old icon.
    QCOMPARE(client->locationMembers().at(0).iconImageId, u"old-icon"_s);

    for (const LinkStoneModel& stone : client->linkStones()) {
        const LinkStoneHolderModel& own = stone.holders.last();
        // canManage was set before the sync, so a holder replaced by a fresh one would fail here.
        QVERIFY(own.canManage);
        // The holders were created without a card, so one must have been added. The check also has
        // to come before the card is dereferenced.
        QVERIFY(own.characterProfile);
        QCOMPARE(own.characterProfile->iconImageId, u"male-starter-mage"_s);
        QCOMPARE(own.characterProfile->iconBackgroundColor, u"#abcdef"_s);
    }
    // A card is made for the own player alone; the client has no data to make one for player-2.
    QCOMPARE(client->linkStones().first().holders.first().characterProfile, std::nullopt);

    const QString own = u"male-starter-mage/male-starter-mage/#abcdef"_s;
    QCOMPARE(looks(client->chatMessages()), QStringList{u"m1:"_s + own + u"|card:"_s + own});
    QCOMPARE(looks(Probe::chatHistories(*client).value(u"location:loc-1"_s)),
             QStringList{u"m1:"_s + own + u"|card:"_s + own});
    // Unlike a stone holder, a chat line without a card is not given one; just its own three
    // values change.
    QCOMPARE(looks(Probe::chatHistories(*client).value(u"link_stone:s1"_s)), QStringList{u"m2:"_s + own});
}

// Follows the two ways in which a holder gets its card: made new from the character, or kept and
// completed.
void TestGameClientAppearance::profileCardsMadeFromTheCharacter()
{
    Fixture fixture;
    const auto client = connectedClient(
        fixture, R"({"name":"アリス","battle_level":5,"craft_level":3,"comment":"やあ","icon_background_color":"#abcdef"})");
    QVERIFY(client);
    // A holder without a card gets one made from the character; a card with
    // an empty name takes the character's name and keeps the rest.
    ChatCharacterProfileModel unnamed = profileCard(QString());
    // Both holders have the own player id, one without a card and one with an unnamed card, so a
    // single sync covers both ways.
    Probe::linkStones(*client) = {LinkStoneModel{
        .id = u"s1"_s,
        .name = u"石"_s,
        .holders = {LinkStoneHolderModel{.playerId = u"player-1"_s, .displayName = u"アリス"_s},
                    LinkStoneHolderModel{.playerId = u"player-1"_s, .characterProfile = unnamed}}}};
    Probe::syncCurrentCharacterAppearanceToLists(*client);

    // The card is dereferenced unchecked, so the sync must have created it by now.
    const ChatCharacterProfileModel made = *client->linkStones().first().holders.at(0).characterProfile;
    QCOMPARE(made.name, u"アリス"_s);
    QCOMPARE(made.battleLevel, std::int64_t(5));
    QCOMPARE(made.craftLevel, std::int64_t(3));
    QCOMPARE(made.comment, u"やあ"_s);
    // Title, place and fame stay empty on a made card, although a card in general can carry them.
    QCOMPARE(made.title, QString());
    QCOMPARE(made.currentLocationName, QString());
    QVERIFY(made.fame.isEmpty());
    QCOMPARE(made.iconBackgroundColor, u"#abcdef"_s);

    const ChatCharacterProfileModel kept = *client->linkStones().first().holders.at(1).characterProfile;
    QCOMPARE(kept.name, u"アリス"_s);
    // 7 is the level from the old card, not the character's 5: an existing card is not brought up
    // to date beyond name and look.
    QCOMPARE(kept.battleLevel, std::int64_t(7));
    QCOMPARE(kept.title, u"勇者"_s);
    QCOMPARE(kept.comment, u"よろしく"_s);
    QCOMPARE(kept.currentLocationName, u"始まりの村"_s);
    QCOMPARE(kept.fame.size(), 1);
    // The look is replaced even on a card that is otherwise kept; it was #000000 before.
    QCOMPARE(kept.iconBackgroundColor, u"#abcdef"_s);
}

// The guiless main runs the slots with a QCoreApplication, so no display is needed. The moc file
// is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestGameClientAppearance)
#include "tst_game_client_appearance.moc"
