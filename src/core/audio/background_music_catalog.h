#pragma once

// Which music fits where: locations, shops, battle kinds and regions to track
// keys, and track keys to sound files. Read from the shipped
// "assets/data/backgroundMusic.json"; a built-in copy of the mapping stands in
// when that file cannot be used.

#include "core/async/pending.h"
#include "core/json/json.h"

#include <QHash>
#include <QString>

#include <optional>

namespace ov {

enum class BgmTrack {
    opening,
    start,
    village,
    town,
    city,
    forest,
    highland,
    ruins,
    dungeon,
    wasteland,
    plains,
    coast,
    reef,
    townShop,
    cityShop,
    villageShop,
    battleBoss01,
    battleStandard01,
    battleStandard02,
    battleStandard03,
    battleRare01,
    battleHuge01,
};

// "village_shop" for villageShop: the track's key in the catalog.
QString bgmTrackKey(BgmTrack track);
// "village-shop.mp3": the file played when the catalog names none.
QString bgmTrackDefaultFile(BgmTrack track);
// "BgmTrack.villageShop".
QString toString(BgmTrack track);

// The maps are values: the current catalog is handed out by const reference
// and replaced whole.
struct BackgroundMusicCatalog {
    using Map = QHash<QString, QString>;

    Map tracks;               // track key -> asset path of its sound file
    Map locationTracks;       // location id -> track key
    Map shopTracks;           // location id -> track key of its shop
    Map battleTracks;         // "boss", "giant", "rare", "normal" -> track key
    Map battleTracksByRegion; // region id -> track key of its ordinary battles

    static BackgroundMusicCatalog builtIn();
    // Throws JsonFormatError naming the first map that breaks the format.
    static BackgroundMusicCatalog fromJson(const Json& json);
    // The catalog in the file, or the built-in one when the file is missing
    // or unusable (never fails).
    static BackgroundMusicCatalog readFile(const QString& filePath);

    // tracks[key] when present, else "sound/" + file.
    QString pathFor(const QString& key, const QString& file) const;
    // The first track, in declaration order, whose key is `key`; none for an
    // empty or unknown key.
    static std::optional<BgmTrack> trackForKey(const QString& key);

    // The built-in catalog until load() has read the shipped file.
    static const BackgroundMusicCatalog& current();
    // Reads the shipped file on the first call of the run only. Never fails:
    // an unusable file leaves the built-in catalog current.
    static Pending<void> load();
};

// The sound asset of `track` under `catalog`.
QString bgmTrackAssetPath(BgmTrack track, const BackgroundMusicCatalog& catalog = BackgroundMusicCatalog::current());

} // namespace ov
