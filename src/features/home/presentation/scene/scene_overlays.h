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
class BattleFlashOverlay final : public QWidget {
public:
    explicit BattleFlashOverlay(const BattlePresentation& presentation, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const BattlePresentation& m_presentation;
};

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
