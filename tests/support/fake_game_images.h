#pragma once

#include "features/game/presentation/game_image_source.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

namespace ov::test {

// Game pictures held in memory: ids mapped per category, pictures per
// asset path. A mapped path without a picture stands for a file that is
// missing or cannot be read.
class FakeGameImages final : public GameImageSource {
public:
    void map(const QString& category, const QString& id, const QString& assetPath)
    {
        m_paths[category][id] = assetPath;
    }
    void addImage(const QString& assetPath, const QImage& image) { m_images[assetPath] = image; }

    QString assetPathFor(const QString& category, const QString& id) const override
    {
        return m_paths.value(category).value(id);
    }
    QImage image(const QString& assetPath) const override { return m_images.value(assetPath); }

private:
    QHash<QString, QHash<QString, QString>> m_paths;
    QHash<QString, QImage> m_images;
};

// A picture of one colour, transparent-free.
inline QImage solidImage(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

} // namespace ov::test
