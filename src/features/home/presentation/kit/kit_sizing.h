#pragma once

#include <QSize>

class QWidget;

namespace ov {

// The size `widget` asks for: its size hint within its minimum and maximum
// sizes (a widget without a hint asks for its minimum).
QSize preferredSize(const QWidget* widget);

// The height `widget` needs at `width`: its height for that width when it has
// one, else its preferred height.
int heightAtWidth(const QWidget* widget, int width);

} // namespace ov
