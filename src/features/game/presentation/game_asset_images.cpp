#include "features/game/presentation/game_asset_images.h"

#include "core/assets/asset_mapping_catalog.h"

#include <QFileInfo>

#include <algorithm>

namespace ov {

namespace {

// Every picture of a screen or two at once: the backgrounds are the large
// ones (a 1920x1080 picture decodes to 8 MB).
constexpr qsizetype kDecodedKilobytes = 96 * 1024;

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

DecodedPictureFiles::DecodedPictureFiles() : m_decoded(kDecodedKilobytes) {}

QImage DecodedPictureFiles::image(const QString& file)
{
    const QFileInfo info(file);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    if (const Decoded* kept = m_decoded.object(file); kept && kept->size == size && kept->modified == modified)
        return kept->image;
    QImage image = readyToDraw(QImage(file));
    if (image.isNull()) {
        m_decoded.remove(file);
        return image;
    }
    m_decoded.insert(file, new Decoded{size, modified, image}, std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

QImage GameAssetImages::image(const QString& assetPath) const
{
    if (assetPath.isEmpty())
        return {};
    return m_decoded.image(gameAssetImageProvider(m_assets, assetPath));
}

void GameAssetImages::preload(const QString& assetPath)
{
    if (!assetPath.isEmpty())
        m_decoded.image(gameAssetImageProvider(m_assets, assetPath));
}

} // namespace ov
