#pragma once

#include <QPointF>

namespace ov {

class AnimationController;

// The shake curve at progress t (0..1) for amplitude a, y downwards: seven
// straight segments weighted 1, 2, 1, 2, 1, 2, 1 through (0, 0), (-a, 0),
// (a, 0), (0, -a), (0, a), (-a, -a), (a, a) and back to (0, 0).
QPointF battleShakeOffset(double amplitude, double t);

// A shake driven by a controller: the offset at the controller's value.
class BattleShakeAnimation {
public:
    BattleShakeAnimation(const AnimationController& controller, double amplitude)
        : m_controller(controller), m_amplitude(amplitude)
    {
    }

    QPointF value() const;
    double amplitude() const { return m_amplitude; }

private:
    const AnimationController& m_controller;
    double m_amplitude;
};

} // namespace ov
