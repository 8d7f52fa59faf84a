#pragma once

#include <QImage>
#include <QWidget>

namespace ov {

class GameImageSource;

// The town picture behind the account and character screens, covering the
// area under a darkening gradient, with the child on top filling it.
class TownBackground final : public QWidget {
public:
    static inline const QString kImage = QStringLiteral("assets/images/ui/townBackground.png");

    TownBackground(const GameImageSource& images, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_picture;
    QWidget* m_child;
};

// Draws `image` covering `box` (cut at the edges, centred) under a vertical
// gradient from `top` to `bottom`.
void paintCoveringPicture(QPainter& painter, const QRectF& box, const QImage& image, const QColor& top,
                          const QColor& bottom);

// A background picture covering its area under a darkening gradient; it takes
// no clicks.
class CoveringPicture final : public QWidget {
public:
    CoveringPicture(QImage image, QColor top, QColor bottom, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QColor m_top;
    QColor m_bottom;
    QPixmap m_composed; // picture and gradient at the current size
};

} // namespace ov
