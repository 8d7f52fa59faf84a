/*
 * A layout request is handled and still passed on to QWidget::event, which also dispatches resizes
 * to resizeEvent.
 */
#include "features/home/presentation/kit/self_placing_widget.h"

#include <QEvent>

namespace ov {

void SelfPlacingWidget::resizeEvent(QResizeEvent*)
{
    placeChildren();
}

bool SelfPlacingWidget::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        placeChildren();
    }
    return QWidget::event(event);
}

} // namespace ov
