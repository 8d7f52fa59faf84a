#pragma once

#include "features/game/data/battle/battle_model.h"
#include "features/home/presentation/battle_action_visual.h"

#include <QColor>
#include <QList>
#include <QPointF>

#include <optional>

// The numbers behind the battle's drawing, without any painter: where and
// how the monster stands, its aura, and the shapes of each action effect.

namespace ov {

// What the battle asks of the monster's look, kept within range; the
// defaults without a battle.
struct BattleDisplayParameters {
    double depth = 0;        // 0..1
    double scale = 1;        // 0.25..3
    double offsetX = 0;      // -1..1
    double offsetY = 0;      // -1..1
    double aura = 0;         // 0..5

    static BattleDisplayParameters of(const std::optional<BattleModel>& battle);
    bool operator==(const BattleDisplayParameters&) const = default;
};

// How far away the monster stands: smaller, higher, hazier and softer.
struct BattleDepthEffects {
    double scale = 1;
    double verticalLift = 0;
    double hazeOpacity = 0;
    double blurSigma = 0;

    static BattleDepthEffects fromDepth(double depth);
};

inline constexpr QRgb kBattleAuraAccentColor = 0xFF7B3F8C;
inline constexpr QRgb kBattleHazeColor = 0xFFE0E0E0;

// The aura's measures for a strength of 0..5 (none at 0).
struct BattleAuraMeasures {
    double strength = 0;      // s
    double spread = 1;        // k
    double outlineOffset = 0; // o
    double coreBlur = 0;      // c
    double accentBlur = 0;
    double opacity = 0;

    static std::optional<BattleAuraMeasures> forAura(double aura);
};

// One shape of an action effect, in the effect's own units around its
// centre (scaled by `battleEffectScale`); angles in radians, clockwise on
// screen.
struct BattleEffectPrimitive {
    enum class Kind { line, glowLine, ring, arc, dot, glowDot };
    Kind kind = Kind::line;
    QPointF from;   // line start; the centre of a dot
    QPointF to;     // line end
    double radius = 0;     // ring, arc, dot
    double startAngle = 0; // arc
    double sweep = 0;      // arc
    QColor color;          // without its alpha
    double alpha = 1;
    double width = 0;
    double blurSigma = 0;  // glows
};

// How much of a disc of `radius`, blurred by a normal blur of `sigma`,
// covers a point `distance` from its centre (0..1): its centre takes
// 1 - exp(-radius² / 2sigma²), and it fades to nothing a few sigmas past the
// edge. A glow's alpha is its shape's alpha times this.
double blurredDiscCoverage(double distance, double radius, double sigma);
// Past this distance a blurred disc covers next to nothing (under 1/1000).
double blurredDiscReach(double radius, double sigma);

double battleEffectScale(BattleActionVisualType type);
// The shapes of the effect at progress `t` (0..1), in drawing order. The
// colour C is the visual's.
QList<BattleEffectPrimitive> battleEffectPrimitives(BattleActionVisualType type, double t, const QColor& color);

// The parts: light or heavy strike, cast, impact, sparks.
QList<BattleEffectPrimitive> battleStrikeBurst(bool heavy, double t, const QColor& color);
QList<BattleEffectPrimitive> battleMagicCast(double t, const QColor& color);
QList<BattleEffectPrimitive> battleMagicImpact(double t, const QColor& color);
QList<BattleEffectPrimitive> battleSparks(int count, double radius, double t, const QColor& color);

} // namespace ov
