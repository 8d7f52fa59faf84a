#include "features/home/presentation/scene/scene_overlays.h"

#include "core/presentation/device_scaled_image.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/input_block.h"

#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kBattleFlashPeak = 0.24;
constexpr double kDeathFlashPeak = 0.82;

void paintFill(QWidget& widget, QColor color, double alpha)
{
    if (alpha <= 0)
        return;
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0) * color.alphaF()));
    QPainter painter(&widget);
    fillRectInBands(painter, widget.rect(), color);
}

} // namespace

double battleFlashAlpha(double t)
{
    return (1 - std::clamp(t, 0.0, 1.0)) * kBattleFlashPeak;
}

double deathFlashAlpha(double t)
{
    return std::clamp(t, 0.0, 1.0) * kDeathFlashPeak;
}

BattleFlashOverlay::BattleFlashOverlay(const BattlePresentation& presentation, QWidget* parent)
    : QWidget(parent), m_presentation(presentation)
{
    setObjectName(u"battle-flash-overlay"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void BattleFlashOverlay::paintEvent(QPaintEvent*)
{
    if (const std::optional<QColor>& color = m_presentation.battleFlashColor())
        paintFill(*this, *color, battleFlashAlpha(m_presentation.battleFlashProgress()));
}

DeathFlashOverlay::DeathFlashOverlay(const BattlePresentation& presentation, QWidget* blocked, QWidget* parent)
    : QWidget(parent), m_presentation(presentation), m_block(InputBlock::of(blocked))
{
    setObjectName(u"death-flash-overlay"_s);
    setFocusPolicy(Qt::NoFocus);
    // A widget that eats the mouse still lets keys and shortcuts through:
    // the page's layers are taken out of reach altogether.
    if (m_block)
        m_block->setBlocked(true);
}

DeathFlashOverlay::~DeathFlashOverlay()
{
    if (m_block)
        m_block->setBlocked(false);
}

void DeathFlashOverlay::paintEvent(QPaintEvent*)
{
    paintFill(*this, kDeathFlashColor, deathFlashAlpha(m_presentation.deathFlashValue()));
}

} // namespace ov
