/*
 * Computes the battle's look as plain numbers and shape lists; the functions share no state, so
 * equal inputs give equal results. battleEffectPrimitives brings the progress into range and hands
 * it to the strike, cast or impact builder, or to both magic builders while they overlap. The
 * builders append through addLine, addRing and addDot, and the order of appending is the order of
 * drawing, so later shapes cover earlier ones. Lengths are mostly fractions of one radius r that
 * grows with t, so changing r rescales nearly the whole effect.
 */
#include "features/home/presentation/battle/battle_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ov {

namespace {

// A value from the server kept in range; anything that is no number takes
// the default.
double kept(double value, double low, double high, double fallback)
{
    // clamp alone would let NaN through. Infinity also takes the fallback, not the nearest bound.
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

constexpr double kPi = std::numbers::pi;

QPointF polar(double angle, double distance)
{
    return {std::cos(angle) * distance, std::sin(angle) * distance};
}

// A line with its glow under it (alpha × 0.34, 2.8 × as wide, blurred).
void addLine(QList<BattleEffectPrimitive>& out, QPointF from, QPointF to, const QColor& color, double alpha,
             double width)
{
    // A line with no alpha adds neither of its two shapes.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha <= 0)
        return;
    BattleEffectPrimitive glow;
    glow.kind = BattleEffectPrimitive::Kind::glowLine;
    glow.from = from;
    glow.to = to;
    glow.color = color;
    glow.alpha = alpha * 0.34;
    glow.width = 2.8 * width;
    glow.blurSigma = 5;
    out.append(glow);
    // The core copies the glow's ends and colour, and comes second so that it lies on top.
    BattleEffectPrimitive core = glow;
    core.kind = BattleEffectPrimitive::Kind::line;
    core.alpha = alpha;
    core.width = width;
    core.blurSigma = 0;
    out.append(core);
}

void addRing(QList<BattleEffectPrimitive>& out, const QColor& color, double radius, double alpha, double width)
{
    BattleEffectPrimitive ring;
    ring.kind = BattleEffectPrimitive::Kind::ring;
    ring.color = color;
    ring.radius = radius;
    ring.alpha = std::clamp(alpha, 0.0, 1.0);
    ring.width = width;
    out.append(ring);
}

void addDot(QList<BattleEffectPrimitive>& out, QPointF centre, double radius, const QColor& color, double alpha)
{
    BattleEffectPrimitive dot;
    dot.kind = BattleEffectPrimitive::Kind::dot;
    dot.from = centre;
    dot.radius = radius;
    dot.color = color;
    dot.alpha = alpha;
    out.append(dot);
}

// exp(-x) I0(x), the scaled modified Bessel function of order 0, which stays
// finite where I0 itself overflows.
double scaledBesselI0(double x)
{
    if (x < 50)
        return std::exp(-x) * std::cyl_bessel_i(0.0, x);
    // The start of the series for large x. At x = 50 the first term left out is below one part in
    // a million, so the two branches meet without a visible step.
    return (1 + 1 / (8 * x) + 9 / (128 * x * x)) / std::sqrt(2 * kPi * x);
}

} // namespace

double blurredDiscCoverage(double distance, double radius, double sigma)
{
    // Written as a negation so that NaN counts as no disc; the test on sigma does the same and
    // falls back to a hard edge.
    if (!(radius > 0))
        return 0;
    const double d = std::abs(distance);
    if (!(sigma > 0))
        return d <= radius ? 1 : 0;
    // The disc in rings: a ring of radius s spreads by the blur into
    // s/sigma² exp(-(s² + d²)/2sigma²) I0(s d/sigma²) at distance d,
    // integrated over s by Simpson's rule.
    const double variance = sigma * sigma;
    const auto ring = [&](double s) {
        const double x = s * d / variance;
        // The same integrand in a form that can't overflow: (s - d)² is s² + d² - 2sd, and the
        // missing exp(s d/sigma²) is cancelled by the exp(-x) inside scaledBesselI0.
        return s / variance * std::exp(-(s - d) * (s - d) / (2 * variance)) * scaledBesselI0(x);
    };
    // Simpson's rule needs an even number of steps; the weights run 1, 4, 2, ..., 4, 1. The final
    // clamp takes up small numerical overshoot.
    constexpr int kSteps = 64;
    const double h = radius / kSteps;
    double sum = ring(0) + ring(radius);
    for (int i = 1; i < kSteps; ++i)
        sum += (i % 2 ? 4 : 2) * ring(i * h);
    return std::clamp(sum * h / 3, 0.0, 1.0);
}

double blurredDiscReach(double radius, double sigma)
{
    // Radius 20 with sigma 5 reaches 40; negative inputs count as 0.
    return std::max(0.0, radius) + 4 * std::max(0.0, sigma);
}

BattleDisplayParameters BattleDisplayParameters::of(const std::optional<BattleModel>& battle)
{
    BattleDisplayParameters parameters;
    if (!battle)
        return parameters;
    // Each fallback equals the field's default, so a value that isn't finite looks the same as no
    // battle: a scale of 10 becomes 3, a scale of NaN becomes 1.
    parameters.depth = kept(battle->enemyDisplayDepth, 0, 1, 0);
    parameters.scale = kept(battle->enemyDisplayScale, 0.25, 3, 1);
    parameters.offsetX = kept(battle->enemyDisplayOffsetX, -1, 1, 0);
    parameters.offsetY = kept(battle->enemyDisplayOffsetY, -1, 1, 0);
    parameters.aura = kept(battle->enemyDisplayAura, 0, 5, 0);
    return parameters;
}

BattleDepthEffects BattleDepthEffects::fromDepth(double depth)
{
    const double d = kept(depth, 0, 1, 0);
    // Filled by position, so the values must follow the struct's field order: scale, lift, haze,
    // blur. Depth 1 gives 0.75, 0.2, 0.06 and 0.75.
    return {1 - 0.25 * d, 0.2 * d, 0.06 * d, 0.75 * d};
}

std::optional<BattleAuraMeasures> BattleAuraMeasures::forAura(double aura)
{
    aura = kept(aura, 0, 5, 0);
    if (aura <= 0)
        return std::nullopt;
    BattleAuraMeasures measures;
    // An aura of 1.1 is strength 1: spread 1.11, outline offset about 3.89, core blur 2.22 and
    // opacity 0.962. Just above that the opacity reaches its cap of 0.98, while offset and blurs
    // go on growing up to aura 5.
    measures.strength = std::clamp(aura / 1.1, 0.0, 5 / 1.1);
    measures.spread = 1 + 0.5 * std::clamp(aura / 5, 0.0, 1.0);
    measures.outlineOffset = 3.5 * measures.strength * measures.spread;
    measures.coreBlur = 2 * measures.strength * measures.spread;
    measures.accentBlur = 1.35 * measures.coreBlur;
    measures.opacity = std::clamp((0.22 * aura + 0.72) * measures.strength, 0.0, 0.98);
    return measures;
}

double battleEffectScale(BattleActionVisualType type)
{
    return type == BattleActionVisualType::skillHit ? 3 : 2.5;
}

QList<BattleEffectPrimitive> battleSparks(int count, double radius, double t, const QColor& color)
{
    QList<BattleEffectPrimitive> out;
    // A count of 0 never enters the loop, so the division by count is not reached.
    for (int i = 0; i < count; ++i) {
        const double angle = i * 2 * kPi / count + 0.24;
        // The sparks fly out from 0.28 to 1 times the radius; their sizes cycle through 2, 2.65
        // and 3.3, and even ones are white.
        addDot(out, polar(angle, radius * (0.72 * t + 0.28)), 2 + 0.65 * (i % 3), i % 2 == 0 ? QColor(Qt::white) : color,
               0.92);
    }
    return out;
}

QList<BattleEffectPrimitive> battleStrikeBurst(bool heavy, double t, const QColor& color)
{
    QList<BattleEffectPrimitive> out;
    // Grows from about 63 at t = 0 to about 123 at t = 1.
    const double r = (0.45 * t + 0.48) * 132;
    const int rays = heavy ? 12 : 8;
    const double rayStart = (heavy ? 0.24 : 0.33) * r;
    const double rayEnd = (0.15 * t + 0.6) * r;
    for (int i = 0; i < rays; ++i) {
        const double angle = i * 2 * kPi / rays + 0.32 * t;
        addLine(out, polar(angle, rayStart), polar(angle, rayEnd), color, heavy ? 0.9 : 0.72, heavy ? 3 : 2.2);
    }
    const int slashes = heavy ? 3 : 2;
    const double step = heavy ? 0.66 : 1.64;
    const double half = (heavy ? 0.72 : 0.56) * r;
    for (int i = 0; i < slashes; ++i) {
        // Light slashes start at -0.82 and 0.82, a mirrored cross; heavy ones at -0.82, -0.16 and
        // 0.5.
        const double angle = i * step - 0.82 + 0.16 * t;
        // A negative distance in polar lands on the opposite side, so each slash runs through the
        // centre. The shorter white line follows so that it lies over the coloured one.
        addLine(out, polar(angle, -half), polar(angle, half), color, 1, heavy ? 5 : 3.8);
        addLine(out, polar(angle, -0.78 * half), polar(angle, 0.78 * half), Qt::white, 0.9, heavy ? 2 : 1.6);
    }
    out.append(battleSparks(heavy ? 10 : 6, 0.75 * r, t, color));
    return out;
}

QList<BattleEffectPrimitive> battleMagicCast(double t, const QColor& color)
{
    QList<BattleEffectPrimitive> out;
    const double r = (0.46 * t + 0.62) * 70;
    // Four fifths of a full turn over the cast, shared by arcs and spokes so that they rotate
    // together.
    const double turn = 1.6 * kPi * t;
    addRing(out, color, r, 0.9, 3);
    addRing(out, Qt::white, 0.62 * r, 0.62, 1.8);
    for (int i = 0; i < 4; ++i) {
        BattleEffectPrimitive arc;
        arc.kind = BattleEffectPrimitive::Kind::arc;
        arc.radius = 0.84 * r;
        arc.startAngle = i * kPi / 2 + turn;
        // Arcs start 90 degrees apart and sweep 56.25, leaving gaps of 33.75.
        arc.sweep = 5 * kPi / 16;
        arc.color = color;
        arc.alpha = 0.82;
        arc.width = 2.5;
        out.append(arc);
    }
    for (int i = 0; i < 8; ++i) {
        const double angle = i * kPi / 4 + turn;
        // Each spoke crosses the outer ring, with a dot where they meet.
        addLine(out, polar(angle, 0.78 * r), polar(angle, 1.06 * r), color, 0.78, 1.8);
        addDot(out, polar(angle, r), 2.6, Qt::white, 0.92);
    }
    // With from left at its default, the glow sits in the centre; its radius grows from 12 to 20.
    BattleEffectPrimitive glow;
    glow.kind = BattleEffectPrimitive::Kind::glowDot;
    glow.radius = 8 * t + 12;
    glow.color = color;
    glow.alpha = 0.34;
    glow.blurSigma = 14;
    out.append(glow);
    return out;
}

QList<BattleEffectPrimitive> battleMagicImpact(double t, const QColor& color)
{
    QList<BattleEffectPrimitive> out;
    // Expands from about 24 to 132. Unlike the strike's, these rays don't turn with t.
    const double r = (0.82 * t + 0.18) * 132;
    addRing(out, color, r, 0.9, 4);
    addRing(out, Qt::white, 0.58 * r, 0.68, 2);
    for (int i = 0; i < 10; ++i) {
        const double angle = i * 2 * kPi / 10;
        addLine(out, polar(angle, 0.24 * r), polar(angle, (0.18 * t + 0.68) * r), color, 0.96, i % 2 == 0 ? 3.4 : 2);
    }
    out.append(battleSparks(12, 0.9 * r, t, color));
    return out;
}

QList<BattleEffectPrimitive> battleEffectPrimitives(BattleActionVisualType type, double t, const QColor& color)
{
    t = kept(t, 0, 1, 0);
    switch (type) {
    case BattleActionVisualType::attackHit:
        return battleStrikeBurst(false, t, color);
    case BattleActionVisualType::skillHit:
        return battleStrikeBurst(true, t, color);
    case BattleActionVisualType::magicCast:
        return battleMagicCast(t, color);
    case BattleActionVisualType::magicHit: {
        QList<BattleEffectPrimitive> out;
        // The two parts overlap between 0.16 and 0.48, each on its own 0..1 scale: at t = 0.3 the
        // cast is at 0.625 and the impact, drawn over it, at about 0.17.
        if (t < 0.48)
            out.append(battleMagicCast(std::clamp(t / 0.48, 0.0, 1.0), color));
        if (t > 0.16)
            out.append(battleMagicImpact(std::clamp((t - 0.16) / 0.84, 0.0, 1.0), color));
        return out;
    }
    }
    // Reached only by a value outside the listed types, which draws nothing.
    return {};
}

} // namespace ov
