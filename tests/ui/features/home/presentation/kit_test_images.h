#pragma once

#include "core/assets/shipped_assets.h"
#include "features/game/presentation/game_asset_images.h"

#include <QImage>

namespace ov::test {

// The pictures shipped beside the test executables, so that kit pictures
// show the real stand-in icons; each file decoded once, as the client does.
class ShippedGameImages final : public GameImageSource {
public:
    QString assetPathFor(const QString&, const QString&) const override { return {}; }
    QImage image(const QString& assetPath) const override { return m_files.image(shippedAssetFile(assetPath)); }

private:
    mutable DecodedPictureFiles m_files;
};

} // namespace ov::test
