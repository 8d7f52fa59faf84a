/*
 * Checks how a game situation becomes a music track and then a sound file. A catalog maps tracks
 * to files, and places, shops, battle kinds and regions to track keys; the resolver walks its
 * rules in order and drops to the next when a key is absent or names no track. The tests run this
 * with the built-in catalog, with one parsed from JSON, and with malformed ones. Strict parsing
 * throws, while reading from a file falls back to the built-in catalog. The tests share no state,
 * since each obtains the catalogs it needs.
 */
#include "core/audio/background_music_catalog.h"
#include "core/audio/game_bgm_resolver.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

// Lets the track types serve as test data columns. The macro has to stand outside any namespace,
// hence the full names.
Q_DECLARE_METATYPE(ov::BgmTrack)
Q_DECLARE_METATYPE(std::optional<ov::BgmTrack>)

namespace {

// A null QString stands for "none" in the tables below.
std::optional<QString> given(const QString& text)
{
    // Tests for null, not for empty: an empty but non-null text would be passed on as a given
    // value.
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

// Tracks compared by their text form, so that a failure names them.
QString describe(std::optional<BgmTrack> track)
{
    // A plain BgmTrack converts to the optional, so expected tracks and lookup results go through
    // the same function.
    return track ? toString(*track) : u"none"_s;
}

BackgroundMusicCatalog catalogFrom(const char* text)
{
    // Either step may throw, on broken JSON or on a wrong shape, so a test that uses this needs
    // text that is accepted.
    return BackgroundMusicCatalog::fromJson(json::parse(std::string_view(text)));
}

} // namespace

class TestBackgroundMusicCatalog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tracks_data();
    void tracks();
    void trackForKey_data();
    void trackForKey();
    void forGameWithTheBuiltInCatalog_data();
    void forGameWithTheBuiltInCatalog();
    void loadedCatalogReplacesTheBuiltInOne();
    void refusedCatalogs_data();
    void refusedCatalogs();
};

void TestBackgroundMusicCatalog::tracks_data()
{
    QTest::addColumn<BgmTrack>("track");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");

    QTest::newRow("opening") << BgmTrack::opening << u"opening"_s << u"opening.mp3"_s << u"BgmTrack.opening"_s;
    // Shop keys use underscores, their files hyphens.
    QTest::newRow("village shop") << BgmTrack::villageShop << u"village_shop"_s << u"village-shop.mp3"_s
                                  << u"BgmTrack.villageShop"_s;
    // Battle tracks keep their underscores in the file name, unlike the shop tracks, so a file
    // name cannot be had by swapping characters in the key.
    QTest::newRow("battle") << BgmTrack::battleStandard02 << u"battle_standard_02"_s << u"battle_standard_02.mp3"_s
                            << u"BgmTrack.battleStandard02"_s;
    QTest::newRow("last") << BgmTrack::battleHuge01 << u"battle_huge_01"_s << u"battle_huge_01.mp3"_s
                          << u"BgmTrack.battleHuge01"_s;
}

void TestBackgroundMusicCatalog::tracks()
{
    QFETCH(BgmTrack, track);
    QFETCH(QString, key);
    QFETCH(QString, file);
    QFETCH(QString, name);

    QCOMPARE(bgmTrackKey(track), key);
    QCOMPARE(bgmTrackDefaultFile(track), file);
    QCOMPARE(toString(track), name);
    // The built-in catalog names no files, so every track plays its default.
    QCOMPARE(bgmTrackAssetPath(track, BackgroundMusicCatalog::builtIn()), u"sound/"_s + file);
    // The way back: the key of a track must lead to that same track.
    QCOMPARE(describe(BackgroundMusicCatalog::trackForKey(key)), describe(track));
}

void TestBackgroundMusicCatalog::trackForKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<std::optional<BgmTrack>>("track");

    QTest::newRow("empty") << QString() << std::optional<BgmTrack>();
    QTest::newRow("exact") << u"town_shop"_s << std::optional<BgmTrack>(BgmTrack::townShop);
    QTest::newRow("case differs") << u"Village"_s << std::optional<BgmTrack>();
    // This is the file name without its ending; only the underscore form is a key.
    QTest::newRow("file form of a key") << u"town-shop"_s << std::optional<BgmTrack>();
    // Shaped like the real battle keys, but no track has this number, so the lookup must compare
    // whole keys and not a prefix.
    QTest::newRow("unknown") << u"battle_standard_04"_s << std::optional<BgmTrack>();
}

void TestBackgroundMusicCatalog::trackForKey()
{
    QFETCH(QString, key);
    QFETCH(std::optional<BgmTrack>, track);
    QCOMPARE(describe(BackgroundMusicCatalog::trackForKey(key)), describe(track));
}

void TestBackgroundMusicCatalog::forGameWithTheBuiltInCatalog_data()
{
    QTest::addColumn<QString>("activity");
    QTest::addColumn<bool>("boss");
    QTest::addColumn<bool>("huge");
    QTest::addColumn<QString>("rarity");
    QTest::addColumn<bool>("presented");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("region");
    QTest::addColumn<BgmTrack>("track");

    const QString none;
    // Everything is set at once to fix the order: boss comes before huge, huge before rarity, and
    // any battle before the shop and the location.
    QTest::newRow("boss battle beats the shop track")
        << u"battle"_s << true << true << u"rare"_s << false << u"nor-village"_s << u"elte-region"_s
        << BgmTrack::battleBoss01;
    // The enemy is rare as well, yet its size decides.
    QTest::newRow("huge enemy") << u"battle"_s << false << true << u"rare"_s << false << none << none
                                << BgmTrack::battleHuge01;
    // The activity is still "shop", but a presented battle counts as a battle all the same. The
    // rarity is matched without regard to case, unlike the activity.
    QTest::newRow("presented battle, rarity in capitals")
        << u"shop"_s << false << false << u"RARE"_s << true << u"nor-village"_s << none << BgmTrack::battleRare01;
    QTest::newRow("normal battle in a named region")
        << u"battle"_s << false << false << u"common"_s << false << none << u"ender-region"_s
        << BgmTrack::battleStandard02;
    // A region without an entry of its own gets the normal battle track, battleStandard01, where
    // ender-region above gets battleStandard02.
    QTest::newRow("normal battle in an unnamed region")
        << u"battle"_s << false << false << none << false << none << u"far-region"_s << BgmTrack::battleStandard01;
    QTest::newRow("shop with a shop track") << u"shop"_s << false << false << none << false << u"sande-town"_s
                                            << none << BgmTrack::townShop;
    // With no shop track for this village the shop rule yields nothing, and the village's own
    // location track plays.
    QTest::newRow("shop without a shop track")
        << u"shop"_s << false << false << none << false << u"halni-village"_s << none << BgmTrack::village;
    // "Battle" is not "battle", so the boss flag is ignored and the location decides.
    QTest::newRow("activity compared exactly")
        << u"Battle"_s << true << false << none << false << u"kinina-reef"_s << none << BgmTrack::reef;
    // Boss and region count only in a battle. Here no activity is given, so the ruins play their
    // dungeon track.
    QTest::newRow("enemy flags outside a battle") << none << true << false << none << false << u"elte-ruins-b2"_s
                                                  << u"elte-region"_s << BgmTrack::dungeon;
    QTest::newRow("unnamed location") << none << false << false << none << false << u"nowhere"_s << none
                                      << BgmTrack::start;
    // The shop rule needs a location to look up. Without one nothing matches, and the start track
    // is the last resort.
    QTest::newRow("no location") << u"shop"_s << false << false << none << false << none << none
                                 << BgmTrack::start;
}

void TestBackgroundMusicCatalog::forGameWithTheBuiltInCatalog()
{
    QFETCH(QString, activity);
    QFETCH(bool, boss);
    QFETCH(bool, huge);
    QFETCH(QString, rarity);
    QFETCH(bool, presented);
    QFETCH(QString, location);
    QFETCH(QString, region);
    QFETCH(BgmTrack, track);

    // given() turns the null cells of the table into absent values, so "not known" and "known but
    // unlisted" reach the resolver as different inputs.
    const GameBgmSituation situation{
        .activityType = given(activity),
        .enemyIsBoss = boss,
        .enemyIsHuge = huge,
        .enemyRarity = given(rarity),
        .isBattlePresented = presented,
        .locationId = given(location),
        .regionId = given(region),
    };
    QCOMPARE(describe(GameBgmResolver::forGame(situation, BackgroundMusicCatalog::builtIn())), describe(track));
}

void TestBackgroundMusicCatalog::loadedCatalogReplacesTheBuiltInOne()
{
    // No "battle_tracks_by_region": every region gets the "normal" battle
    // track, not the built-in regional ones.
    const BackgroundMusicCatalog catalog = catalogFrom(R"({
        "tracks": {"village": "sound/custom/village-night.mp3"},
        "location_tracks": {"nor-village": "village", "odd-place": "no_such_track"},
        "shop_tracks": {"nor-village": "no_such_track"},
        "battle_tracks": {"normal": "battle_standard_03", "boss": "no_such_track"},
        "ignored": 1
    })");
    // The missing map is left empty and not filled from the built-in catalog. That is why
    // ender-region gets battleStandard03 from "normal" below, and not its built-in
    // battleStandard02.
    QVERIFY(catalog.battleTracksByRegion.isEmpty());
    QCOMPARE(describe(GameBgmResolver::forBattle(false, false, std::nullopt, u"ender-region"_s, catalog)),
             describe(BgmTrack::battleStandard03));
    // Keys that name no track fall through to the next rule.
    QCOMPARE(describe(GameBgmResolver::forBattle(true, false, std::nullopt, std::nullopt, catalog)),
             describe(BgmTrack::battleBoss01));
    // The shop entry for nor-village names no track, so the lookup goes on to the location entry
    // of the same place, which says "village".
    QCOMPARE(describe(GameBgmResolver::forGame({.activityType = u"shop"_s, .locationId = u"nor-village"_s}, catalog)),
             describe(BgmTrack::village));
    // Here the location entry itself is the bad one, and no rule is left but the start track.
    QCOMPARE(describe(GameBgmResolver::forGame({.locationId = u"odd-place"_s}, catalog)),
             describe(BgmTrack::start));

    // A file named in the catalog is used as the full path, with no "sound/" put in front. A track
    // it does not name, such as villageShop, still gets "sound/" and its default file.
    QCOMPARE(bgmTrackAssetPath(BgmTrack::village, catalog), u"sound/custom/village-night.mp3"_s);
    QCOMPARE(bgmTrackAssetPath(BgmTrack::villageShop, catalog), u"sound/village-shop.mp3"_s);

    // Null regions are accepted just like missing ones. As "normal" is missing too, the battle
    // ends at the fixed default, battleStandard01.
    const BackgroundMusicCatalog withNullRegions = catalogFrom(R"({"tracks": {}, "location_tracks": {},
        "shop_tracks": {}, "battle_tracks": {}, "battle_tracks_by_region": null})");
    QCOMPARE(describe(GameBgmResolver::forBattle(false, false, std::nullopt, u"ender-region"_s, withNullRegions)),
             describe(BgmTrack::battleStandard01));
}

void TestBackgroundMusicCatalog::refusedCatalogs_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("failure");

    // Three of the four required maps, without braces, so that each row can add its own
    // shop_tracks and close the object.
    const QByteArray maps = R"("tracks": {}, "location_tracks": {}, "battle_tracks": {})";
    QTest::newRow("not an object") << QByteArray("[]") << u"background music JSON must be an object"_s;
    // The first entry is fine and only the second is a number: one bad value is enough to refuse
    // the catalog.
    QTest::newRow("a number among the shop tracks")
        << QByteArray("{" + maps + R"(, "shop_tracks": {"nor-village": "village_shop", "sande-town": 2}})")
        << u"background music shop_tracks must contain only strings"_s;
    QTest::newRow("a required map missing")
        << QByteArray(R"({"tracks": {}, "location_tracks": {}, "shop_tracks": {}})")
        << u"background music battle_tracks must be an object"_s;
    QTest::newRow("a map that is a list") << QByteArray("{" + maps + R"(, "shop_tracks": []})")
                                          << u"background music shop_tracks must be an object"_s;
    QTest::newRow("regions with a non-text")
        << QByteArray("{" + maps + R"(, "shop_tracks": {}, "battle_tracks_by_region": {"elte-region": true}})")
        << u"background music battle_tracks_by_region must contain only strings"_s;
    // This fails in the JSON parser, before the catalog's own checks, so there is no catalog
    // message to compare. The empty text makes the test skip to the file check.
    QTest::newRow("broken JSON") << QByteArray(R"({"tracks": )") << QString();
}

void TestBackgroundMusicCatalog::refusedCatalogs()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, failure);

    if (!failure.isEmpty()) {
        try {
            BackgroundMusicCatalog::fromJson(json::parse(content));
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            QFAIL("the catalog was accepted");
        } catch (const JsonFormatError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), failure);
        }
    }

    // Reading the file never fails: the built-in catalog stands in, whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"backgroundMusic.json"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the buffered bytes; without it readFile() could find an empty file and fall
    // back for the wrong reason.
    file.close();
    const BackgroundMusicCatalog read = BackgroundMusicCatalog::readFile(path);
    const BackgroundMusicCatalog builtIn = BackgroundMusicCatalog::builtIn();
    // All five maps are compared because several rows hold valid maps next to the bad one, and
    // none of those may slip into the result.
    QCOMPARE(read.tracks, builtIn.tracks);
    QCOMPARE(read.locationTracks, builtIn.locationTracks);
    QCOMPARE(read.shopTracks, builtIn.shopTracks);
    QCOMPARE(read.battleTracks, builtIn.battleTracks);
    QCOMPARE(read.battleTracksByRegion, builtIn.battleTracksByRegion);

    // A file that does not exist ends in the same fallback as a malformed one, without an
    // exception.
    const BackgroundMusicCatalog missing = BackgroundMusicCatalog::readFile(dir.filePath(u"absent.json"_s));
    QCOMPARE(missing.locationTracks, builtIn.locationTracks);
}

QTEST_GUILESS_MAIN(TestBackgroundMusicCatalog)
#include "tst_background_music_catalog.moc"
