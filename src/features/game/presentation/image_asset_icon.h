#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace ov {

class GameImageSource;

// "image-icon-" followed by the asset path.
QString imageAssetIconKey(const QString& assetPath);

// A square icon drawn from a game picture, optionally tinted in one colour.
// A picture that cannot be read leaves an empty square of the same size.
class ImageAssetIcon final : public QWidget {
    Q_OBJECT

public:
    ImageAssetIcon(const QString& assetPath, double size, const GameImageSource& images,
                   std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

    const QString& assetPath() const { return m_assetPath; }
    bool hasImage() const { return !m_image.isNull(); }

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_assetPath;
    QImage m_image;
    std::optional<QColor> m_color;
};

} // namespace ov
