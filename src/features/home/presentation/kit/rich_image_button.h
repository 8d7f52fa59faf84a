#pragma once

#include "core/presentation/device_scaled_image.h"
#include "features/home/presentation/kit/kit_button.h"

#include <array>
#include <optional>

namespace ov {

// The framed picture-and-label button of dialog action rows: a box of the
// given height, as wide as its content (the icon, a 6 gap and the label,
// centred with 8 on each side), on the surface colour with a primary border
// that thickens and glows while an enabled button is hovered or pressed.
// It shrinks to 0.95 while pressed; only an emphasized button grows (1.02)
// on hover. A label too long for the room it is given ends in an ellipsis.
class RichImageButton final : public KitButton {
    Q_OBJECT

public:
    struct Options {
        double height = 46;
        double iconSize = 28;
        std::optional<double> fontSize; // the label medium size when none
        bool emphasized = false;
    };

    RichImageButton(const KitServices& kit, QString assetPath, Options options, QString label,
                    std::function<void()> onPressed = {}, QString key = {}, QWidget* parent = nullptr);

    const Options& options() const { return m_options; }
    ImageButtonLook look() const override;
    bool looksLike(const KitButton& other) const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void updateTargets() override;
    void paintButton(QPainter& painter) override;
    QRectF focusRingRect() const override { return QRectF(rect()).adjusted(-3, -3, 3, 3); }
    double focusRingRadius() const override { return 10; }
    void changeEvent(QEvent* event) override;

private:
    Options m_options;
    AnimatedValue m_scale{1};
    AnimatedValue m_iconOpacity{1};
    AnimatedValue m_fillAlpha{0.78};
    AnimatedValue m_borderAlpha{0.55};
    AnimatedValue m_borderWidth{1};
    AnimatedValue m_shadow{0};
    // The box and its border by fill alpha, border alpha and border width.
    DevicePaintCache<std::array<double, 3>> m_box;
};

} // namespace ov
