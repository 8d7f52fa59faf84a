#pragma once

#include "core/presentation/device_scaled_image.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QImage>
#include <QMargins>
#include <QWidget>

class QPainter;

namespace ov {

// Draws `image` stretched over `target` as a nine-slice frame: the parts of
// the picture outside `centreSlice` keep their size (divided by
// `imageScale`), the edges stretch along their length and the centre both
// ways.
void paintNineSlice(QPainter& painter, const QRectF& target, const QImage& image, const QRect& centreSlice,
                    double imageScale);

// The framed panel of dialogs and scene windows: black at `fillOpacity`
// under the frame picture "assets/images/ui/panelFrame.png" stretched as a
// nine-slice, and the child inside `inset`. Without the picture only the fill
// is drawn.
class FramedSurface final : public QWidget {
public:
    static inline const QString kFrameImage = QStringLiteral("assets/images/ui/panelFrame.png");
    static constexpr double kDefaultFillOpacity = 0.72;

    FramedSurface(const KitServices& kit, QWidget* child, QMargins inset, double fillOpacity = kDefaultFillOpacity,
                  QString key = {}, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    bool hasFrameImage() const { return !m_frame.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPanel(QPainter& painter) const;

    QWidget* m_child;
    QImage m_frame;
    double m_fillOpacity;
    // The fill and the frame together: the scene under a panel changes many
    // times a second in a battle, and every change repainted both over the
    // panel's whole area.
    DevicePicture m_panel;
};

} // namespace ov
