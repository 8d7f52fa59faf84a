#pragma once

#include "core/presentation/app_theme.h"

#include <QColor>

#include <cstdint>

namespace ov {

// The style of a character's title: the theme's small body style in the
// primary colour, bold. Callers set the size they need.
TextStyle characterTitleTextStyle(const AppTheme& theme = AppTheme::standard());

// The colour of a CP meter, by the CP itself rather than its share of the
// maximum: salmon at 0, lilac about 667, blue about 1333, green from 2000 on.
QColor cpGaugeColorForValue(std::int64_t cp);

} // namespace ov
