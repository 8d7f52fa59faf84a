#pragma once

#include "core/platform/clock.h"

#include <functional>

class QWidget;

namespace ov {

// Asks whether to delete the downloaded game data and fetch it again, in a
// dialog over the canvas that holds `context`. Only its two buttons close it;
// `answered` then gets true for "clear" and false for anything else.
void showDataClearDialog(QWidget* context, Clock& clock, std::function<void(bool clear)> answered);

} // namespace ov
