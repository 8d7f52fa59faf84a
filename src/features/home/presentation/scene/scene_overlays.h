#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace ov {

class BattlePresentation;
class InputBlock;

// The alpha of the colour flash at progress t: 0.24 falling to 0.
double battleFlashAlpha(double t);
// The alpha of the death flash's red at its controller's value t: up to 0.82.
double deathFlashAlpha(double t);
// The death flash's red (Material red 500).
inline const QColor kDeathFlashColor = QColor::fromRgb(0xF44336);

// The colour flash over the whole screen ("battle-flash-overlay"): the
// flash's colour at its alpha, sampled from the presentation as it paints.
// Every click and key passes through it.
//
// Each tick of the flash (and of the screen shake that comes with it) changes
// every pixel of the window, and a translucent fill made the toolkit paint
// every layer beneath again: the backdrop, the figures, the windows and the
// chat pane, about three quarters of each frame of a battle. So the overlay
// is opaque: it keeps what lies beneath it (its lower siblings) as one
// picture on the device's pixels, copies that and fills the flash over it.
// The picture is drawn again only where something beneath changed: all of it
// at a change of the client or at the hand's or the keyboard's input, and
// where a moving layer says it moved (updateUnderFlash).
//
// One picture, not one below the monster and the effect and one above them
// to lay the moving layers between: that was tried, and the copies between
// three pictures cost more than the drawing they saved (a whole drawing, at
// each action, took twice as long; the monster's frames a sixth less), and
// the windows laid over as one picture came out a level off their drawing.
class BattleFlashOverlay final : public QWidget {
public:
    explicit BattleFlashOverlay(const BattlePresentation& presentation, QWidget* parent = nullptr);
    ~BattleFlashOverlay() override;

    // Something beneath may have changed anywhere.
    void dropPicture();
    // `area` (in `widget`'s coordinates) of a layer beneath changed.
    void pictureChanged(const QWidget& widget, const QRect& area);
    // Without the picture the overlay is a plain translucent fill, and the
    // toolkit paints what lies beneath; for setting the two side by side.
    void setKeepsPicture(bool keeps);
    // How often some of the picture was drawn again (tests and benchmarks).
    int pictureDraws() const { return m_pictureDraws; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawPicture(const QSize& deviceSize);

    const BattlePresentation& m_presentation;
    bool m_keepsPicture = true;
    QImage m_picture;
    // What of the picture no longer shows what lies beneath.
    QRegion m_stale;
    int m_pictureDraws = 0;
};

// Repaints `area` of `widget`, a layer under the colour flash, and tells
// every flash overlay that keeps a picture of it.
void updateUnderFlash(QWidget& widget, const QRect& area);

// The red death flash over the whole screen ("death-flash-overlay"). While
// it stands, nothing under `blocked` (the page's layers) takes a click, a
// key, a shortcut or the focus.
class DeathFlashOverlay final : public QWidget {
public:
    DeathFlashOverlay(const BattlePresentation& presentation, QWidget* blocked, QWidget* parent = nullptr);
    ~DeathFlashOverlay() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const BattlePresentation& m_presentation;
    QPointer<InputBlock> m_block;
};

} // namespace ov
