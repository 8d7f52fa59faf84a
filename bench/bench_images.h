#pragma once

// The pictures of a UI benchmark: shipped files read the way the client
// reads them (GameAssetImages, with nothing downloaded), behind the
// benchmark's own mapping of game ids to asset paths.

#include "features/game/presentation/game_asset_images.h"
#include "support/fake_audio.h"

#include <functional>
#include <utility>

namespace ov::bench {

class ShippedImages final : public GameImageSource {
public:
    using Mapping = std::function<QString(const QString& category, const QString& id)>;

    explicit ShippedImages(Mapping mapping = {}) : m_mapping(std::move(mapping)) {}

    QString assetPathFor(const QString& category, const QString& id) const override
    {
        return m_mapping ? m_mapping(category, id) : QString();
    }
    QImage image(const QString& assetPath) const override { return m_images.image(assetPath); }

private:
    Mapping m_mapping;
    test::NothingDownloaded m_nothing;
    GameAssetImages m_images{m_nothing.assets()};
};

} // namespace ov::bench
