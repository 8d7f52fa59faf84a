/*
 * Maps places and kinds of battle to track keys, and tracks to the music files they play. kTracks
 * is the fixed part, tying a BgmTrack to its key and default file; a catalog holds the replaceable
 * tables. One shared catalog starts as builtIn(), and the first load() overwrites it with what
 * readFile() makes of the shipped JSON. The tables store keys as plain text, which trackForKey()
 * turns into a BgmTrack and bgmTrackAssetPath() takes on to a path.
 */
#include "core/audio/background_music_catalog.h"

#include "core/assets/shipped_assets.h"

#include <array>
#include <exception>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

struct TrackInfo {
    BgmTrack track;
    // The text the catalog tables use for the track. It can differ from the file name: "town_shop"
    // goes with "town-shop.mp3".
    QStringView key;
    QStringView defaultFile;
    // Used only by toString(), which gives "BgmTrack.townShop" for the key "town_shop".
    QStringView name;
};

// In declaration order: trackForKey() takes the first match.
constexpr std::array kTracks{
    TrackInfo{BgmTrack::opening, u"opening", u"opening.mp3", u"opening"},
    TrackInfo{BgmTrack::start, u"start", u"start.mp3", u"start"},
    TrackInfo{BgmTrack::village, u"village", u"village.mp3", u"village"},
    TrackInfo{BgmTrack::town, u"town", u"town.mp3", u"town"},
    TrackInfo{BgmTrack::city, u"city", u"city.mp3", u"city"},
    TrackInfo{BgmTrack::forest, u"forest", u"forest.mp3", u"forest"},
    TrackInfo{BgmTrack::highland, u"highland", u"highland.mp3", u"highland"},
    TrackInfo{BgmTrack::ruins, u"ruins", u"ruins.mp3", u"ruins"},
    TrackInfo{BgmTrack::dungeon, u"dungeon", u"dungeon.mp3", u"dungeon"},
    TrackInfo{BgmTrack::wasteland, u"wasteland", u"wasteland.mp3", u"wasteland"},
    TrackInfo{BgmTrack::plains, u"plains", u"plains.mp3", u"plains"},
    TrackInfo{BgmTrack::coast, u"coast", u"coast.mp3", u"coast"},
    TrackInfo{BgmTrack::reef, u"reef", u"reef.mp3", u"reef"},
    TrackInfo{BgmTrack::townShop, u"town_shop", u"town-shop.mp3", u"townShop"},
    TrackInfo{BgmTrack::cityShop, u"city_shop", u"city-shop.mp3", u"cityShop"},
    TrackInfo{BgmTrack::villageShop, u"village_shop", u"village-shop.mp3", u"villageShop"},
    TrackInfo{BgmTrack::battleBoss01, u"battle_boss_01", u"battle_boss_01.mp3", u"battleBoss01"},
    TrackInfo{BgmTrack::battleStandard01, u"battle_standard_01", u"battle_standard_01.mp3", u"battleStandard01"},
    TrackInfo{BgmTrack::battleStandard02, u"battle_standard_02", u"battle_standard_02.mp3", u"battleStandard02"},
    TrackInfo{BgmTrack::battleStandard03, u"battle_standard_03", u"battle_standard_03.mp3", u"battleStandard03"},
    TrackInfo{BgmTrack::battleRare01, u"battle_rare_01", u"battle_rare_01.mp3", u"battleRare01"},
    TrackInfo{BgmTrack::battleHuge01, u"battle_huge_01", u"battle_huge_01.mp3", u"battleHuge01"},
};

const TrackInfo& infoOf(BgmTrack track)
{
    // The enum value is the index, so the rows of kTracks must follow the order of BgmTrack
    // without gaps. A row out of place would give a track another one's key and file, and a value
    // without a row would read past the array.
    return kTracks[static_cast<std::size_t>(track)];
}

BackgroundMusicCatalog& currentCatalog()
{
    // Filled on first use, so current() has working tables even before load() has run.
    static BackgroundMusicCatalog catalog = BackgroundMusicCatalog::builtIn();
    return catalog;
}

} // namespace

QString bgmTrackKey(BgmTrack track)
{
    return infoOf(track).key.toString();
}

QString bgmTrackDefaultFile(BgmTrack track)
{
    return infoOf(track).defaultFile.toString();
}

QString toString(BgmTrack track)
{
    return u"BgmTrack."_s + infoOf(track).name;
}

BackgroundMusicCatalog BackgroundMusicCatalog::builtIn()
{
    // `tracks` stays empty here, so pathFor() falls back to the default file for every track. The
    // values below are track keys, not file names, and must match a key in kTracks for
    // trackForKey() to find them.
    BackgroundMusicCatalog catalog;
    catalog.locationTracks = Map{
        {u"nor-village"_s, u"village"_s},
        {u"halni-village"_s, u"village"_s},
        {u"sande-town"_s, u"town"_s},
        {u"ender-royal-capital"_s, u"city"_s},
        {u"anmai-forest"_s, u"forest"_s},
        {u"belga-forest"_s, u"forest"_s},
        {u"melun-forest"_s, u"forest"_s},
        {u"north-masia-forest"_s, u"forest"_s},
        {u"south-masia-forest"_s, u"forest"_s},
        {u"elte-ruins"_s, u"ruins"_s},
        {u"elte-ruins-b1"_s, u"dungeon"_s},
        {u"elte-ruins-b2"_s, u"dungeon"_s},
        {u"elte-ruins-b3"_s, u"dungeon"_s},
        {u"elte-ruins-b4"_s, u"dungeon"_s},
        {u"elter-highland"_s, u"highland"_s},
        {u"emis-mountain-range"_s, u"highland"_s},
        {u"molni-highlands"_s, u"highland"_s},
        {u"hilla-wasteland"_s, u"wasteland"_s},
        {u"excet-wasteland"_s, u"wasteland"_s},
        {u"south-mai-plains"_s, u"plains"_s},
        {u"north-mai-plains"_s, u"plains"_s},
        {u"west-aasia-plains"_s, u"plains"_s},
        {u"east-aasia-plains"_s, u"plains"_s},
        {u"salude-coast"_s, u"coast"_s},
        {u"walter-coast"_s, u"coast"_s},
        {u"kinina-reef"_s, u"reef"_s},
        {u"magia-ruins-b1"_s, u"dungeon"_s},
        {u"magia-ruins-b2"_s, u"dungeon"_s},
        {u"magia-ruins-b3"_s, u"dungeon"_s},
        {u"magia-ruins-b4"_s, u"dungeon"_s},
    };
    catalog.shopTracks = Map{
        {u"nor-village"_s, u"village_shop"_s},
        {u"sande-town"_s, u"town_shop"_s},
        {u"ender-royal-capital"_s, u"city_shop"_s},
    };
    catalog.battleTracks = Map{
        {u"boss"_s, u"battle_boss_01"_s},
        {u"giant"_s, u"battle_huge_01"_s},
        {u"rare"_s, u"battle_rare_01"_s},
        {u"normal"_s, u"battle_standard_01"_s},
    };
    catalog.battleTracksByRegion = Map{
        {u"elte-region"_s, u"battle_standard_01"_s},
        {u"ender-region"_s, u"battle_standard_02"_s},
        {u"magia-region"_s, u"battle_standard_03"_s},
    };
    return catalog;
}

BackgroundMusicCatalog BackgroundMusicCatalog::fromJson(const Json& json)
{
    if (!json.is_object())
        throw JsonFormatError("background music JSON must be an object");
    const auto map = [&json](const char* key) {
        // A missing key is passed on as a null value, which textMap() refuses with "background
        // music tracks must be an object" or the like. That makes the four tables read without a
        // presence check mandatory.
        const Json* value = json::find(json, key);
        return catalog_json::textMap(value ? *value : Json(), u"background music "_s + QLatin1StringView(key));
    };
    BackgroundMusicCatalog catalog;
    // Values are checked only for being strings. A track key that kTracks does not know gets
    // through here and shows up later as no result from trackForKey().
    catalog.tracks = map("tracks");
    catalog.locationTracks = map("location_tracks");
    catalog.shopTracks = map("shop_tracks");
    catalog.battleTracks = map("battle_tracks");
    // Optional, and when absent it is empty rather than the built-in table.
    if (json::isPresent(json, "battle_tracks_by_region"))
        catalog.battleTracksByRegion = map("battle_tracks_by_region");
    return catalog;
}

BackgroundMusicCatalog BackgroundMusicCatalog::readFile(const QString& filePath)
{
    try {
        return fromJson(catalog_json::readFile(filePath));
    } catch (const std::exception&) {
        // A file that is missing, is not JSON or breaks the format gives the built-in tables as a
        // whole; nothing read from it is mixed in.
        return builtIn();
    }
}

QString BackgroundMusicCatalog::pathFor(const QString& key, const QString& file) const
{
    const auto found = tracks.constFind(key);
    // An entry in `tracks` is returned as it stands, without the "sound/" prefix. Without an
    // entry, "town_shop" with "town-shop.mp3" gives "sound/town-shop.mp3".
    return found != tracks.cend() ? *found : u"sound/"_s + file;
}

std::optional<BgmTrack> BackgroundMusicCatalog::trackForKey(const QString& key)
{
    if (key.isEmpty())
        return std::nullopt;
    // The match is exact and case-sensitive, so "Town" finds nothing.
    for (const TrackInfo& info : kTracks) {
        if (info.key == key)
            return info.track;
    }
    return std::nullopt;
}

const BackgroundMusicCatalog& BackgroundMusicCatalog::current()
{
    return currentCatalog();
}

Pending<void> BackgroundMusicCatalog::load()
{
    static bool loaded = false;
    // The flag is set before the read, so the file is tried once per run. The shared object is
    // assigned in place: references from current() stay valid and show the new tables, but
    // iterators into the old ones do not survive.
    if (!std::exchange(loaded, true))
        currentCatalog() = readFile(shippedAssetFile(u"assets/data/backgroundMusic.json"_s));
    // Success is reported even after a fallback, since readFile() has already replaced a bad file
    // with the built-in tables.
    return Pending<void>::settled(Result<void>::success());
}

QString bgmTrackAssetPath(BgmTrack track, const BackgroundMusicCatalog& catalog)
{
    const TrackInfo& info = infoOf(track);
    // The lookup goes by key and the file name is only the fallback, so an entry for "opening" in
    // `tracks` wins over "sound/opening.mp3".
    return catalog.pathFor(info.key.toString(), info.defaultFile.toString());
}

} // namespace ov
