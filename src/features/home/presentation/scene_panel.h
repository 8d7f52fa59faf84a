#pragma once

#include "features/home/presentation/kit/framed_surface.h"

namespace ov {

// The scene's framed window (the status window is one): the framed panel
// with 20 at the sides and 14 above and below around its child.
FramedSurface* makeScenePanel(const KitServices& kit, QWidget* child, const QString& key,
                              QWidget* parent = nullptr);

} // namespace ov
