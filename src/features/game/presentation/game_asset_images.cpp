#include "features/game/presentation/game_asset_images.h"

#include "core/assets/asset_mapping_catalog.h"

namespace ov {

QImage gameAssetImage(const AssetDistributionManager& assets, const QString& assetPath)
{
    if (assetPath.isEmpty())
        return {};
    return QImage(gameAssetImageProvider(assets, assetPath));
}

QString GameAssetImages::assetPathFor(const QString& category, const QString& id) const
{
    return ov::assetPathFor(category, id);
}

} // namespace ov
