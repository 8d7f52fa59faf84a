#include "features/game/presentation/game_asset_images.h"

#include "core/assets/asset_mapping_catalog.h"

namespace ov {

namespace {

// The painters blend premultiplied pixels; converting once here spares the
// conversion every time the picture is scaled or drawn.
QImage readyToDraw(QImage image)
{
    if (image.format() == QImage::Format_ARGB32)
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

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

QImage GameAssetImages::image(const QString& assetPath) const
{
    if (assetPath.isEmpty())
        return {};
    const QString file = gameAssetImageProvider(m_assets, assetPath);
    const auto preloaded = m_preloaded.constFind(assetPath);
    if (preloaded != m_preloaded.constEnd()) {
        const Preloaded taken = *preloaded;
        m_preloaded.erase(preloaded);
        if (taken.file == file)
            return taken.image;
    }
    return QImage(file);
}

void GameAssetImages::preload(const QString& assetPath)
{
    if (assetPath.isEmpty())
        return;
    const QString file = gameAssetImageProvider(m_assets, assetPath);
    m_preloaded.insert(assetPath, Preloaded{file, readyToDraw(QImage(file))});
}

} // namespace ov
