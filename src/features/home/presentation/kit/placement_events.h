#pragma once

#include <QEvent>

namespace ov {

// The events after which a layer that follows another widget (its shadow,
// its glow) must take the widget's place, visibility and stacking again.
inline bool isPlacementChange(QEvent::Type type)
{
    switch (type) {
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ZOrderChange:
        return true;
    default:
        return false;
    }
}

} // namespace ov
