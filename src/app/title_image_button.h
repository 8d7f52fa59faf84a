#pragma once

#include "core/platform/clock.h"
#include "app/scaled_picture.h"
#include "core/presentation/clock_animation.h"

#include <QAbstractButton>
#include <QImage>

#include <functional>

namespace ov {

// The title screen's large picture button. Without an action it is drawn
// faded and does nothing, yet still sinks while pressed, so the player feels
// the press; enabled, it grows a little under the pointer. The scale eases
// over 140 ms and is applied while painting. Its focus ring goes round the
// picture's plate, inside the button's box.
class TitleImageButton final : public QAbstractButton {
    Q_OBJECT

public:
    static inline const QString kImage = QStringLiteral("assets/images/ui/titleButton.png");
    static constexpr int kHeight = 100;
    static constexpr double kPressedScale = 0.94;
    static constexpr double kHoveredScale = 1.04;

    TitleImageButton(Clock& clock, QImage image, const QString& label, int width,
                     std::function<void()> onPressed, QWidget* parent = nullptr);

    // None disables the button.
    void setOnPressed(std::function<void()> onPressed);
    bool isPressedDown() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    double scale() const { return m_scale.value(); }
    double targetScale() const { return m_scale.target(); }

    QSize sizeHint() const override { return QSize(m_width, kHeight); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setPressed(bool pressed);
    void setHovered(bool hovered);
    void updateScale();

    ScaledPicture m_image;
    int m_width;
    std::function<void()> m_onPressed;
    bool m_pressed = false;
    bool m_hovered = false;
    ClockAnimation m_scale;
};

} // namespace ov
