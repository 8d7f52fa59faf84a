#pragma once

#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QLabel>
#include <QString>

class QHBoxLayout;

namespace ov {

struct TextStyle;

// The heading row of a settings block: the settings icon (24), an 8 gap and
// `label`; what follows it goes at the right end.
QHBoxLayout* settingsBlockHeading(const KitServices& kit, const QString& label, const TextStyle& style);

} // namespace ov
