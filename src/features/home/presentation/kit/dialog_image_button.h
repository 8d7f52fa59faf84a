#pragma once

#include "features/home/presentation/kit/kit_button.h"

namespace ov {

// The small square picture button of dialog corners and rows (close, cancel,
// edit, delete): 44x44, the picture 36x36 in a box with a 2 inset and a
// primary glow while an enabled button is hovered or pressed; it grows to
// 1.08 on hover and shrinks to 0.9 while pressed. A disabled button shows its
// picture at 35 % and never grows or glows.
class DialogImageButton final : public KitButton {
    Q_OBJECT

public:
    static constexpr int kSize = 44;

    DialogImageButton(const KitServices& kit, QString assetPath, QString label,
                      std::function<void()> onPressed = {}, QWidget* parent = nullptr);

    ImageButtonLook look() const override;
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void updateTargets() override;
    void paintButton(QPainter& painter) override;
    QRectF focusRingRect() const override;

private:
    AnimatedValue m_scale{1};
    AnimatedValue m_imageOpacity{1};
    AnimatedValue m_glow{0};
};

} // namespace ov
