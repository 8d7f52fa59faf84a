#pragma once

#include "features/home/presentation/kit/kit_button.h"

#include <QWidget>

#include <functional>

namespace ov {

// The small painted controls of the battle-logic screens: a round icon
// button, an on/off switch and a radio button.

// A round button holding one icon: a picture, or a symbol drawn here. The
// kit's button rules hold (enabled exactly with an action, the label as
// tooltip and accessible name); a hovered or pressed one shows a soft disc
// behind its icon, a disabled one a faded icon.
class LogicIconButton final : public KitButton {
    Q_OBJECT

public:
    enum class Glyph { picture, minus, plus, arrowUp, arrowDown };

    // `box`: the button's side; `iconSize`: the icon's.
    LogicIconButton(const KitServices& kit, Glyph glyph, QString assetPath, QString label, int box, int iconSize,
                    std::function<void()> onPressed = {}, QWidget* parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    int iconSize() const { return m_iconSize; }
    ImageButtonLook look() const override;
    QSize sizeHint() const override { return {m_box, m_box}; }

protected:
    void updateTargets() override;
    void paintButton(QPainter& painter) override;
    QRectF focusRingRect() const override;
    double focusRingRadius() const override { return m_box / 2.0; }

private:
    Glyph m_glyph;
    int m_box;
    int m_iconSize;
    AnimatedValue m_scale{1};
    AnimatedValue m_opacity{1};
    AnimatedValue m_disc{0};
};

// The rounded panel of a rule and of the fallback action.
class LogicCard : public QWidget {
public:
    static constexpr double kRadius = 12;

    explicit LogicCard(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A painted control that a click (pressed and released on it), Space or
// Enter activates.
class LogicTapTarget : public QWidget {
protected:
    explicit LogicTapTarget(QWidget* parent = nullptr);

    virtual void activate() = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_pressed = false;
};

// An on/off switch: a track with a round thumb, primary while on. A click,
// Space or Enter reports the other state; the switch shows what it is told
// (setOn), not what was clicked. Its box holds the track and, a pixel
// apart, the focus ring around it.
class LogicSwitch final : public LogicTapTarget {
public:
    static constexpr QSize kSize{56, 36};

    LogicSwitch(bool on, std::function<void(bool)> onToggled, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void activate() override;

private:
    bool m_on;
    std::function<void(bool)> m_onToggled;
};

// One radio button of a group: a ring, filled in its middle while selected.
// A click, Space or Enter on an unselected, enabled button reports the
// choice; the group shows the selection it is told, so a choice that is not
// taken leaves the old one shown.
class LogicRadio final : public LogicTapTarget {
    Q_OBJECT

public:
    static constexpr int kSize = 40;

    LogicRadio(bool selected, std::function<void()> onChosen, QWidget* parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setOnChosen(std::function<void()> onChosen) { m_onChosen = std::move(onChosen); }
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void activate() override;

private:
    bool m_selected;
    std::function<void()> m_onChosen;
};

} // namespace ov
