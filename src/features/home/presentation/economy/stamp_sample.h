#pragma once

#include "features/game/data/chat/chat_stamps.h"
#include "features/home/presentation/kit/kit_services.h"

class QWidget;

namespace ov {

// One stamp's picture as the shop's stamp-set detail shows it: contained in
// `height`, as wide as the picture needs; a crossed-out picture of the same
// height when it cannot be read.
QWidget* buildStampSample(const KitServices& kit, const ChatStampDefinition& stamp, double height);

} // namespace ov
