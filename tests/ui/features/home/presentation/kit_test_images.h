#pragma once

#include "core/assets/shipped_assets.h"
#include "features/game/presentation/game_image_source.h"

#include <QImage>

namespace ov::test {

// The pictures shipped beside the test executables, so that kit pictures
// show the real stand-in icons.
class ShippedGameImages final : public GameImageSource {
public:
    QString assetPathFor(const QString&, const QString&) const override { return {}; }
    QImage image(const QString& assetPath) const override { return QImage(shippedAssetFile(assetPath)); }
};

} // namespace ov::test
