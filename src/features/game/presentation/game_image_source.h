#pragma once

#include <QImage>
#include <QString>

namespace ov {

// Where the pictures of game ids come from: a game id maps to an asset path
// within a category ("characters", "character_icons"), and an asset path to
// the picture drawn for it.
class GameImageSource {
public:
    virtual ~GameImageSource() = default;

    // The asset path of `id`, "" when the category has no entry for it.
    virtual QString assetPathFor(const QString& category, const QString& id) const = 0;
    // The picture of an asset path; a null image when there is none or it
    // cannot be read.
    virtual QImage image(const QString& assetPath) const = 0;

    // image(assetPathFor(category, id)), null for an unmapped id.
    QImage imageFor(const QString& category, const QString& id) const
    {
        const QString path = assetPathFor(category, id);
        return path.isEmpty() ? QImage() : image(path);
    }
};

} // namespace ov
