#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

#include <optional>

class QAbstractScrollArea;
class QWidget;

namespace ov {

// Lets the pointer drag a scroll view's content up and down, as a finger
// would on a list: a press anywhere on the content that then moves more than
// the start-drag distance scrolls with the pointer. The control that took
// the press is handed a release away from itself first, so a drag never taps
// it; the moves of the drag go to nothing, and its release finds the control
// no longer pressed.
class DragScroll final : public QObject {
public:
    // Lives as long as `area`.
    explicit DragScroll(QAbstractScrollArea* area);

    bool isDragging() const { return m_dragging; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOnContent(const QObject* watched) const;

    QAbstractScrollArea* m_area;
    std::optional<QPointF> m_pressAt; // global
    quint64 m_pressTime = 0;
    bool m_cancelling = false;
    int m_startValue = 0;
    bool m_dragging = false;
    QPointer<QWidget> m_pressed;
};

} // namespace ov
