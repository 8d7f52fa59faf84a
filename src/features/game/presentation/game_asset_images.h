#pragma once

#include "features/game/presentation/game_image_source.h"

#include <QHash>

namespace ov {

class AssetDistributionManager;

// The picture of an asset path: the copy the last asset sync downloaded
// when there is one, else the one shipped with the client; a null image when
// neither can be read.
QImage gameAssetImage(const AssetDistributionManager& assets, const QString& assetPath);

// The client's pictures: ids through the shipped asset mapping catalog,
// files through gameAssetImage. Each lookup asks afresh, so a widget built
// after a sync shows the new file.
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
    struct Preloaded {
        QString file;
        QImage image;
    };

    const AssetDistributionManager& m_assets;
    // Handed out once: a later lookup reads the file again, as it would
    // without the preload.
    mutable QHash<QString, Preloaded> m_preloaded;
};

} // namespace ov
