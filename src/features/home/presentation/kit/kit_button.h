#pragma once

#include "features/home/presentation/kit/kept_control.h"
#include "features/home/presentation/kit/kit_animation.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

namespace ov {

class OverflowLayer;

// How a kit button looks at one moment (animations sampled now).
struct ImageButtonLook {
    double scale = 1;
    double imageOpacity = 1;
    double glow = 0;        // 0 none .. 1 full
    double borderWidth = 0; // of the framed button; 0 for the others
};

// What the three image buttons share: the picture of an asset path, a label
// that is also the tooltip and the accessible name, hover and press state
// with animated looks, and the keyboard (Tab focus with a ring in primary,
// Space and Enter). A button is enabled exactly when it has an action; a
// press released outside it runs nothing. Its look may reach past its own
// box (glow, growth), so it is painted on a layer just under it in its
// parent, a little larger than the button.
class KitButton : public QWidget, public KeptControl {
    Q_OBJECT

public:
    ~KitButton() override;

    const QString& assetPath() const { return m_assetPath; }
    const QString& label() const { return m_label; }
    bool isButtonEnabled() const { return bool(m_onPressed) && isEnabled(); }
    // A new action (none disables the button); the look follows, animated.
    void setOnPressed(std::function<void()> onPressed);
    const std::function<void()>& onPressed() const { return m_onPressed; }
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }

    virtual ImageButtonLook look() const = 0;
    void jumpAnimationsToEnd();
    // Whether `other` would look the same: the same kind, picture, label and
    // sizes (its action and key aside).
    virtual bool looksLike(const KitButton& other) const;
    // Takes over `other`'s action, key and whether it is enabled, so that a
    // rebuilt description changes nothing else of this button.
    void adoptActionOf(const KitButton& other);
    // A button the player presses again and again (a count's plus) stays
    // on screen when its content is built again (KeptControl).
    void setKeptAcrossRefresh(bool kept) { m_keptAcrossRefresh = kept; }
    bool adoptTwin(QWidget& twin) override;
    // The button whose action runs now, if any. An action built for one
    // button may run in another that adopted it (a live refresh keeps the
    // button on screen and drops the rebuilt one), so what the action does to
    // "its" button it does to this one.
    static KitButton* running();

    // Paints the button at `origin` (its top-left corner) on `painter`.
    void paintAt(QPainter& painter, QPointF origin);

protected:
    // `spill`: how far the look may reach past the button's box.
    KitButton(const KitServices& kit, QString assetPath, QString label, std::function<void()> onPressed, int spill,
              QWidget* parent);

    // Sets the animation targets from the current state.
    virtual void updateTargets() = 0;
    // Paints in the button's own coordinates.
    virtual void paintButton(QPainter& painter) = 0;
    // The line the focus ring runs along (the middle of its width), and its
    // corners' radius there.
    virtual QRectF focusRingRect() const { return QRectF(rect()).adjusted(1, 1, -1, -1); }
    virtual double focusRingRadius() const { return 8; }

    // The raw pointer sets the pressed flag, even on a disabled button.
    void setPressFollowsRawPointer(bool raw) { m_pressFollowsRawPointer = raw; }
    // Hover is reported by a part of the button (see setHovered) rather
    // than by the whole button.
    void setHoverFromWholeButton(bool whole) { m_hoverFromWholeButton = whole; }
    void setHovered(bool hovered);
    void setPressed(bool pressed);

    void registerAnimation(AnimatedValue& value);
    Instant now() const { return m_kit.clock.now(); }
    const QImage& image() const { return m_image; }
    const KitServices& kit() const { return m_kit; }
    void requestPaint();

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void activate();
    bool anyAnimationRunning() const;
    // Where a ring around the button can be seen, in its own coordinates.
    QRectF focusRingRoom() const;

    KitServices m_kit;
    QString m_assetPath;
    QString m_label;
    std::function<void()> m_onPressed;
    QImage m_image;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_pressFollowsRawPointer = false;
    bool m_keptAcrossRefresh = false;
    bool m_hoverFromWholeButton = true;
    int m_spill = 0;
    std::vector<AnimatedValue*> m_animations;
    FrameRequester m_frames;
    QPointer<OverflowLayer> m_layer;
};

} // namespace ov
