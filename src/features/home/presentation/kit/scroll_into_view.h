#pragma once

#include "core/platform/clock.h"
#include "core/presentation/clock_animation.h"

#include <QObject>

#include <chrono>
#include <memory>

class QScrollArea;
class QWidget;

namespace ov {

// Brings a control inside a scroll view into sight: the view moves until the
// control's lower edge sits at the bottom of the visible area, over 180 ms
// with an ease-out curve on the given clock. Nothing moves when that edge is
// already visible. Lives as long as its scroll view.
class ScrollIntoView final : public QObject {
public:
    static constexpr std::chrono::milliseconds kDuration{180};

    ScrollIntoView(Clock& clock, QScrollArea* area);

    void reveal(const QWidget* target);
    bool isMoving() const { return m_ticker != nullptr; }

private:
    void step();

    Clock& m_clock;
    QScrollArea* m_area;
    ClockAnimation m_value;
    std::unique_ptr<ScheduledCall> m_ticker;
};

} // namespace ov
