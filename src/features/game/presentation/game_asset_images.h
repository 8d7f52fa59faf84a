#pragma once

#include "features/game/presentation/game_image_source.h"

#include <QCache>
#include <QDateTime>

namespace ov {

class AssetDistributionManager;

// The picture of an asset path: the copy the last asset sync downloaded
// when there is one, else the one shipped with the client; a null image when
// neither can be read.
QImage gameAssetImage(const AssetDistributionManager& assets, const QString& assetPath);

// Picture files decoded once and kept while they stay as they were (same
// size and modification time); the least recently used go first.
class DecodedPictureFiles {
public:
    DecodedPictureFiles();

    // The picture in `file`, premultiplied for drawing; null when it cannot
    // be read (not kept: it may be readable later).
    QImage image(const QString& file);

private:
    struct Decoded {
        qint64 size = -1;
        QDateTime modified;
        QImage image;
    };

    QCache<QString, Decoded> m_decoded;
};

// The client's pictures: ids through the shipped asset mapping catalog,
// files through gameAssetImage. Each lookup asks afresh which file serves,
// so a widget built after a sync shows the new file; a file read before and
// unchanged since (same path, size and modification time) is not decoded
// again. Screens rebuilt on every server event ask for the same frames and
// icons many times a second, and one decoded picture shared by all of them
// also lets the painters keep their scaled copies of it.
class GameAssetImages final : public GameImageSource {
public:
    explicit GameAssetImages(const AssetDistributionManager& assets) : m_assets(assets) {}

    QString assetPathFor(const QString& category, const QString& id) const override;
    QImage image(const QString& assetPath) const override;

    // Decodes a picture a screen is about to need while the loop is idle, so
    // that building the screen does not stall on it. The next lookup of the
    // path takes it, as long as the path still leads to the same file.
    void preload(const QString& assetPath);

private:
    const AssetDistributionManager& m_assets;
    mutable DecodedPictureFiles m_decoded;
};

} // namespace ov
