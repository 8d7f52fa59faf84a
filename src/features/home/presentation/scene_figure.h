#pragma once

#include <QImage>
#include <QWidget>

namespace ov {

// A figure standing in the scene: a picture contained in its box and set on
// the box's bottom centre. It takes no clicks. Keyed by its owner.
class SceneFigure final : public QWidget {
public:
    SceneFigure(const QImage& image, const QString& imageKey, QWidget* parent = nullptr);

    bool hasImage() const { return !m_image.isNull(); }
    const QString& imageKey() const { return m_imageKey; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QString m_imageKey;
};

// `box` grown by `scale` about its bottom centre.
QRect scaledAboutBottomCentre(const QRect& box, double scale);

} // namespace ov
