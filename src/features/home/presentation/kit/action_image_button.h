#pragma once

#include "features/home/presentation/kit/kit_button.h"

namespace ov {

// The large picture-over-label button of the home screen's action bar: the
// picture at 60 over a blurred copy of itself and a primary glow that
// brighten while the pointer is over the picture (not the label) of an
// enabled button; the label 2 below. It grows to 1.05 on hover and shrinks
// to 0.92 while held, even when disabled (which then runs nothing).
// Keyed "action-button-" + label; the picture area "action-visual-" + label.
class ActionImageButton final : public KitButton {
    Q_OBJECT

public:
    static constexpr int kIconSize = 60;

    ActionImageButton(const KitServices& kit, QString assetPath, QString label, std::function<void()> onPressed = {},
                      QWidget* parent = nullptr);

    QWidget* iconArea() const { return m_iconArea; }
    ImageButtonLook look() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void updateTargets() override;
    void paintButton(QPainter& painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double labelTop() const;

    QWidget* m_iconArea;
    AnimatedValue m_scale{1};
    AnimatedValue m_areaOpacity{1};
    AnimatedValue m_glow{0};
};

} // namespace ov
