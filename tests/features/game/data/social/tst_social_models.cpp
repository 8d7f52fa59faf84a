/*
 * Checks how members, friends, link stones, profiles and fame rankings are read from JSON. The
 * first tests compare the fields of models built from literal texts; the last one is table driven
 * and only asks whether a reader throws JsonTypeError, picking the reader through an enum value
 * and readWith(). Together they fix which fields are required, which fall back to a default and
 * which wrong kinds refuse the object. No state is shared between the tests.
 */
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/profile_models.h"
#include "features/game/data/social/social_player_models.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

Json parsed(const char* text) { return json::parse(std::string_view(text)); }

// Lets a data row name the model to read, since the fromJson() functions belong to unrelated
// types. A new value also needs its case in readWith().
enum class Reader { Member, SocialPlayer, FriendRequest, LinkStone, Holder, LinkStoneRequest, Profile, Fame, Ranking };

// Throws away the model it reads: callers only want to know whether reading throws.
void readWith(Reader reader, const Json& object)
{
    // There is no default branch, so a compiler can warn when a value has no case. Without a
    // matching case the function would return quietly and a failure row would report a missing
    // exception.
    switch (reader) {
    case Reader::Member: MemberModel::fromJson(object); return;
    case Reader::SocialPlayer: SocialPlayerModel::fromJson(object); return;
    case Reader::FriendRequest: FriendRequestModel::fromJson(object); return;
    case Reader::LinkStone: LinkStoneModel::fromJson(object); return;
    case Reader::Holder: LinkStoneHolderModel::fromJson(object); return;
    case Reader::LinkStoneRequest: LinkStoneRequestModel::fromJson(object); return;
    case Reader::Profile: ChatCharacterProfileModel::fromJson(object); return;
    case Reader::Fame: RegionalFameModel::fromJson(object); return;
    case Reader::Ranking: FameRankingModel::fromJson(object); return;
    }
}

} // namespace

// Needed for the Reader column and its QFETCH. It must stand at global scope, after the enum and
// before the first use as a column.
Q_DECLARE_METATYPE(Reader)

class TestSocialModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void memberNumbersAndRequiredTexts();
    void emptyObjectDefaults();
    void profiles();
    void linkStoneHolders();
    void readFailures_data();
    void readFailures();
};

void TestSocialModels::memberNumbersAndRequiredTexts()
{
    // Only player_id and display_name are required; everything else may be missing and reads as
    // empty or 0.
    const MemberModel minimal = MemberModel::fromJson(parsed(R"({"player_id": "p1", "display_name": "アリス"})"));
    QCOMPARE(minimal.playerId, u"p1"_s);
    QCOMPARE(minimal.displayName, u"アリス"_s);
    QVERIFY(minimal.iconImageId.isEmpty());
    QVERIFY(minimal.iconBackgroundColor.isEmpty());
    QVERIFY(minimal.title.isEmpty());
    QVERIFY(minimal.currentLocationName.isEmpty());
    QCOMPARE(minimal.currentCp, 0);
    QCOMPARE(minimal.maxCp, 0);

    // CP is cut toward zero, whatever its notation.
    const MemberModel cut = MemberModel::fromJson(
        parsed(R"({"player_id": "p", "display_name": "n", "current_cp": 12.9, "max_cp": -0.5})"));
    QCOMPARE(cut.currentCp, 12);
    // -0.5 becomes 0. Rounding down would give -1.
    QCOMPARE(cut.maxCp, 0);
}

void TestSocialModels::emptyObjectDefaults()
{
    // One empty object goes through the readers to separate those with defaults from those with
    // required fields.
    const Json empty = Json::object();
    const SocialPlayerModel player = SocialPlayerModel::fromJson(empty);
    QVERIFY(player.playerId.isEmpty());
    QVERIFY(!player.isOnline);
    QVERIFY(!player.characterProfile);
    QVERIFY(!FriendRequestModel::fromJson(empty).requesterProfile);
    QVERIFY(!LinkStoneRequestModel::fromJson(empty).canManage);
    const ChatCharacterProfileModel profile = ChatCharacterProfileModel::fromJson(empty);
    // Levels start at 1 when absent, while fame and rank start at 0.
    QCOMPARE(profile.battleLevel, 1);
    QCOMPARE(profile.craftLevel, 1);
    QVERIFY(profile.fame.isEmpty());
    QCOMPARE(RegionalFameModel::fromJson(empty).fame, 0);
    const FameRankingModel row = FameRankingModel::fromJson(empty);
    QCOMPARE(row.rank, 0);
    QVERIFY(row.displayName.isEmpty());

    // These three have required texts, so an empty object is refused rather than read as a blank
    // entry.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, MemberModel::fromJson(empty));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, LinkStoneModel::fromJson(empty));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, LinkStoneHolderModel::fromJson(empty));
}

void TestSocialModels::profiles()
{
    // A profile sent as anything but an object leaves the player without one.
    for (const char* text : {R"({"character_profile": "card"})", R"({"character_profile": []})",
                             R"({"character_profile": null})"})
        QVERIFY(!SocialPlayerModel::fromJson(parsed(text)).characterProfile);

    // The numbers are written as fractions on purpose: rank 2.0 is accepted as 2 and fame 30.7 is
    // cut to 30. The member count of a link stone is stricter, see the failure rows.
    const FameRankingModel row = FameRankingModel::fromJson(parsed(R"({
        "rank": 2.0, "player_id": "p9", "fame": 30.7, "is_online": true,
        "character_profile": {"name": "ボブ", "craft_level": 4.5,
                              "fame": [3, {"region_id": "elte-region", "fame": 12, "region_name": "エルテ"}]}})"));
    QCOMPARE(row.rank, 2);
    QCOMPARE(row.fame, 30);
    QVERIFY(row.isOnline);
    QVERIFY(row.characterProfile);
    QCOMPARE(row.characterProfile->name, u"ボブ"_s);
    // The profile has no battle_level, so the default 1 applies, while craft_level 4.5 is cut to
    // 4.
    QCOMPARE(row.characterProfile->battleLevel, 1);
    QCOMPARE(row.characterProfile->craftLevel, 4);
    // The bare 3 in the fame list is skipped; the region object after it is kept.
    QCOMPARE(row.characterProfile->fame.size(), 1);
    QCOMPARE(row.characterProfile->fame.first().regionId, u"elte-region"_s);
    QCOMPARE(row.characterProfile->fame.first().fame, 12);

    // The creation time "whenever" is no date, yet the request is still read: a text there is
    // enough.
    const LinkStoneRequestModel request = LinkStoneRequestModel::fromJson(parsed(R"({
        "id": "r1", "link_stone_id": "ls", "link_stone_name": "石", "can_manage": true, "created_at": "whenever",
        "requester_profile": {"title": "勇者"}})"));
    QCOMPARE(request.linkStoneName, u"石"_s);
    QVERIFY(request.canManage);
    QCOMPARE(request.requesterProfile->title, u"勇者"_s);
}

void TestSocialModels::linkStoneHolders()
{
    // Number, null and text among the holders are skipped, leaving one holder. An object in the
    // list is always read, so one with missing fields refuses the stone instead.
    const LinkStoneModel stone = LinkStoneModel::fromJson(parsed(R"({
        "id": "ls1", "name": "仲間", "member_count": 3, "can_manage": true,
        "holders": [7, null, "x", {"player_id": "p1", "display_name": "アリス", "is_online": true}]})"));
    QCOMPARE(stone.memberCount, 3);
    QVERIFY(stone.canManage);
    QCOMPARE(stone.holders.size(), 1);
    QCOMPARE(stone.holders.first().displayName, u"アリス"_s);
    QVERIFY(stone.holders.first().isOnline);
    // An absent member count is 0, and an absent holders list is no failure.
    QCOMPARE(LinkStoneModel::fromJson(parsed(R"({"id": "a", "name": "b"})")).memberCount, 0);
}

void TestSocialModels::readFailures_data()
{
    // The rows are valid JSON throughout, so JsonTypeError can only come from the reader named in
    // the first column.
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("document");

    QTest::newRow("member with only player_id") << Reader::Member << QByteArray(R"({"player_id": "p"})");
    QTest::newRow("member display_name null")
        << Reader::Member << QByteArray(R"({"player_id": "p", "display_name": null})");
    // The text "12" is not converted to a number, although fractions are accepted for the same
    // field.
    QTest::newRow("member cp as text")
        << Reader::Member << QByteArray(R"({"player_id": "p", "display_name": "n", "current_cp": "12"})");
    // The count must be written as an integer. 3.0 and 3e0 equal 3 but are floating-point notation
    // in JSON, and both are refused.
    QTest::newRow("link stone member_count 3.0")
        << Reader::LinkStone << QByteArray(R"({"id": "a", "name": "b", "member_count": 3.0})");
    QTest::newRow("link stone member_count 3e0")
        << Reader::LinkStone << QByteArray(R"({"id": "a", "name": "b", "member_count": 3e0})");
    // This entry is an object, so it is not skipped like a stray number, and its failure refuses
    // the whole stone.
    QTest::newRow("link stone holder without display_name")
        << Reader::LinkStone << QByteArray(R"({"id": "a", "name": "b", "holders": [{"player_id": "p"}]})");
    QTest::newRow("link stone holders not a list")
        << Reader::LinkStone << QByteArray(R"({"id": "a", "name": "b", "holders": {}})");
    QTest::newRow("holder flag as text")
        << Reader::Holder << QByteArray(R"({"player_id": "p", "display_name": "n", "can_manage": "yes"})");
    // The fields that the row names call dropped are still checked for their kind: a missing one
    // is fine, a wrong one fails the request.
    QTest::newRow("request dropped link_stone_id as number")
        << Reader::LinkStoneRequest << QByteArray(R"({"link_stone_id": 7})");
    QTest::newRow("request dropped description as list")
        << Reader::LinkStoneRequest << QByteArray(R"({"link_stone_description": []})");
    QTest::newRow("friend request dropped created_at as number")
        << Reader::FriendRequest << QByteArray(R"({"created_at": 5})");
    QTest::newRow("fame dropped region_name as number") << Reader::Fame << QByteArray(R"({"region_name": 5})");
    // A failing entry inside fame fails the profile, where a bare number in the same list would be
    // skipped.
    QTest::newRow("profile with a failing fame entry")
        << Reader::Profile << QByteArray(R"({"fame": [{"fame": "10"}]})");
    // A profile sent as a text is ignored, but one sent as an object must be readable, otherwise
    // the player is refused as well.
    QTest::newRow("nested profile that fails")
        << Reader::SocialPlayer << QByteArray(R"({"character_profile": {"battle_level": "9"}})");
    // 1 does not pass for true.
    QTest::newRow("ranking online as number") << Reader::Ranking << QByteArray(R"({"is_online": 1})");
}

void TestSocialModels::readFailures()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, document);
    // Parsing happens inside the macro too, but the rows parse cleanly, so the exception is the
    // reader's.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, readWith(reader, json::parse(QByteArrayView(document))));
}

// No application object is created; the tests only read values in memory.
QTEST_APPLESS_MAIN(TestSocialModels)
#include "tst_social_models.moc"
