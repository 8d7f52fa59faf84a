#pragma once

#include "features/home/presentation/character/status_rules.h"

class QWidget;

namespace ov {

// The 名声 tab: one row per region with its fame, thin rules between them,
// or a centred note when the player knows of no region.
QWidget* buildFameStatusTab(const QList<FameRow>& rows);

} // namespace ov
