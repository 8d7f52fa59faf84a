/*
 * Looks its picture up once, at construction, and paints from that copy, so a file changed later
 * shows only in a newly built icon.
 */
#include "features/game/presentation/image_asset_icon.h"

#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/game_image_source.h"

#include <QPainter>


using namespace Qt::StringLiterals;

namespace ov {

QString imageAssetIconKey(const QString& assetPath)
{
    return u"image-icon-"_s + assetPath;
}

ImageAssetIcon::ImageAssetIcon(const QString& assetPath, double size, const GameImageSource& images,
                               std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), m_assetPath(assetPath), m_image(assetPath.isEmpty() ? QImage() : images.image(assetPath)),
      m_color(color)
{
    setObjectName(imageAssetIconKey(assetPath));
    // Rounded up, so a size of 23.5 makes a 24x24 widget.
    setFixedSize(wholePixels(size), wholePixels(size));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageAssetIcon::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    // A 48x24 picture in a 24x24 icon is drawn 24x12, with 6 pixels free above and below.
    paintFittedImage(painter, QRectF(rect()), m_image, BoxFit::contain, Qt::AlignCenter, m_color);
}

} // namespace ov
