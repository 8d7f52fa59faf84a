#pragma once

#include <QObject>

class QWidget;

namespace ov {

// Draws every text under a widget at a fraction of its size: the framed
// dialogs draw theirs at 0.88. Works on fonts, so it reaches the kit's
// painted texts, PlainTextBlock and the toolkit's own fields alike: a widget
// with a font of its own gets that font scaled, one that inherits its font
// inherits the scaled one. Scopes nest and multiply. Widgets added later
// and fonts changed later are scaled too.
class TextScaleScope final : public QObject {
public:
    TextScaleScope(QWidget* root, double factor);
    ~TextScaleScope() override;

    double factor() const { return m_factor; }
    // Scales whatever under the root is not scaled yet.
    void apply();
    // Scales `widget` and everything under it at once, by the scopes that
    // hold it, instead of on the next pass of the event loop: for a widget
    // that is measured as soon as it is made.
    static void applyTo(QWidget* widget);

    // The product of the scopes that hold `widget`; 1 outside any.
    static double scaleOf(const QWidget* widget);
    // The size in pixels `widget`'s text is meant to have, before whole-pixel
    // rounding of its font.
    static double intendedPixelSize(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scale(QWidget* widget);
    void scheduleApply();

    QWidget* m_root;
    double m_factor;
    bool m_applyQueued = false;
};

} // namespace ov
