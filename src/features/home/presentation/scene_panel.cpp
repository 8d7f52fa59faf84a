/*
 * Wraps a child widget in a framed surface with fixed margins and default opacity.
 */
#include "features/home/presentation/scene_panel.h"

namespace ov {

FramedSurface* makeScenePanel(const KitServices& kit, QWidget* child, const QString& key, QWidget* parent)
{
    return new FramedSurface(kit, child, QMargins(20, 14, 20, 14), FramedSurface::kDefaultFillOpacity, key, parent);
}

} // namespace ov
