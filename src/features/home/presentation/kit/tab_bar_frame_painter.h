#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;

namespace ov {

// The frame behind a dialog's tab bar: a tinted band in which every tab has
// a rounded top edge and side lines; the selected tab is filled, outlined
// more strongly and open at the bottom, joined to the content under it.
struct TabBarFramePainter {
    int tabCount = 0;
    int selectedIndex = -1;
    QColor backgroundColor;
    QColor selectedFillColor;
    QColor outlineColor;
    QColor selectedOutlineColor;

    // The painter of a dialog tab bar with `tabCount` tabs: surface at 38 %,
    // primary at 24 %, and the two brown outlines.
    static TabBarFramePainter forDialogTabBar(int tabCount, int selectedIndex);

    void paint(QPainter& painter, QSizeF size) const;
    // Whether a frame painted by `old` must be painted again.
    bool shouldRepaint(const TabBarFramePainter& old) const;
};

} // namespace ov
