#pragma once

#include "core/presentation/app_theme.h"

#include <QLabel>

namespace ov {

// A label that shows `text` as plain text in `style`, named `key`; wrapped
// (with balanced breaks) or on one line, aligned as asked.
QLabel* plainLabel(const QString& text, const TextStyle& style, const QString& key, QWidget* parent,
                   bool wordWrap = false, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// The text style of a start screen text: "Klee One" at `pixels` in `color`.
TextStyle kleeOneStyle(double pixels, const QColor& color, QFont::Weight weight = QFont::Normal);

} // namespace ov
