/*
 * Computes a shake as a piecewise linear path, which the animation reads at its controller's
 * current value on every call.
 */
#include "features/home/presentation/battle_shake.h"

#include "features/home/presentation/animation_controller.h"

#include <algorithm>
#include <array>

namespace ov {

QPointF battleShakeOffset(double amplitude, double t)
{
    const double a = amplitude;
    const std::array<QPointF, 8> points{QPointF(0, 0), QPointF(-a, 0), QPointF(a, 0),  QPointF(0, -a),
                                        QPointF(0, a), QPointF(-a, -a), QPointF(a, a), QPointF(0, 0)};
    constexpr std::array<double, 7> kWeights{1, 2, 1, 2, 1, 2, 1};
    constexpr double kTotal = 10;
    // Progress 0.25 gives position 2.5. The first weight leaves 1.5, which is 0.75 of the second
    // segment, so the offset is (0.5a, 0).
    double position = std::clamp(t, 0.0, 1.0) * kTotal;
    for (std::size_t i = 0; i < kWeights.size(); ++i) {
        // The last segment takes whatever rounding leaves over.
        if (position <= kWeights[i] || i + 1 == kWeights.size()) {
            const double local = std::clamp(position / kWeights[i], 0.0, 1.0);
            return points[i] + (points[i + 1] - points[i]) * local;
        }
        position -= kWeights[i];
    }
    return {};
}

QPointF BattleShakeAnimation::value() const
{
    return battleShakeOffset(m_amplitude, m_controller.value());
}

} // namespace ov
