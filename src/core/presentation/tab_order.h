#pragma once

#include <QList>

class QWidget;

namespace ov {

// Whether Tab stops at `widget` when its parents are shown: it takes the
// focus by Tab, is enabled, and hands the focus to no proxy.
bool isTabStop(const QWidget* widget);

// The controls inside `root` (not `root` itself) that Tab stops at, in
// reading order: the children of each widget line by line from the top,
// left to right along a line, and each child's own controls together
// before the next child's. A list goes whole, in the order its rows stand
// (whatever its scroll, whichever row was made last), and a control made
// again by a refresh keeps its place, where Qt's own chain would put it last.
//
// The columns of a grid (markTabColumn) are read across, line by line.
//
// Controls marked with markTabLast (a dialog's corner buttons, which stand
// on its frame rather than in what it says) come after all the others.
QList<QWidget*> tabStops(const QWidget* root);

void markTabLast(QWidget* control, bool last = true);

// `column` is one column of a grid: it only stands its controls one under
// another beside the columns next to it. Tab reads its controls with theirs,
// line by line across the grid, as if they all stood in its parent; the
// column itself is no stop.
void markTabColumn(QWidget* column);

} // namespace ov
