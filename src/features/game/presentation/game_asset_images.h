#pragma once

#include "features/game/presentation/game_image_source.h"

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
    QImage image(const QString& assetPath) const override { return gameAssetImage(m_assets, assetPath); }

private:
    const AssetDistributionManager& m_assets;
};

} // namespace ov
