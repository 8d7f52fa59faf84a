#pragma once

#include "features/game/presentation/game_image_source.h"

#include <QHash>

namespace ov {

// The pictures of another source, each decoded once and then handed out
// again (a long bag shows a handful of icons on every card). Cleared when a
// screen opens afresh, so that files an asset sync replaced show then.
class CachedGameImages final : public GameImageSource {
public:
    explicit CachedGameImages(const GameImageSource& source) : m_source(source) {}

    QString assetPathFor(const QString& category, const QString& id) const override
    {
        return m_source.assetPathFor(category, id);
    }
    QImage image(const QString& assetPath) const override;
    void clear() { m_images.clear(); }

private:
    const GameImageSource& m_source;
    mutable QHash<QString, QImage> m_images;
};

} // namespace ov
