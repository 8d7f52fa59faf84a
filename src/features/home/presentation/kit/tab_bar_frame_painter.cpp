/*
 * Paints a tab bar's frame from plain values: forDialogTabBar fills them from the theme, and paint
 * divides the given width evenly among the tabs. The layers go down in order: the band, the
 * selected tab's fill, then the outlines, so that no fill covers a line. An index outside the tabs
 * selects nothing, and without tabs nothing is painted.
 */
#include "features/home/presentation/kit/tab_bar_frame_painter.h"

#include "core/presentation/app_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace ov {

namespace {

constexpr double kCorner = 6;

// Replaces the colour's own alpha rather than multiplying it; `color` is a copy, so the theme
// keeps its value.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

TabBarFramePainter TabBarFramePainter::forDialogTabBar(int tabCount, int selectedIndex)
{
    const ColorScheme& colors = AppTheme::standard().colors;
    return {tabCount, selectedIndex, withAlpha(colors.surface, 0.38), withAlpha(colors.primary, 0.24),
            QColor::fromRgba(0xFF4A3322), QColor::fromRgba(0xFF5A3D25)};
}

void TabBarFramePainter::paint(QPainter& painter, QSizeF size) const
{
    const int n = tabCount;
    if (n <= 0)
        return;
    const double w = size.width();
    const double h = size.height();
    const double t = w / n;
    const int s = selectedIndex;
    const bool hasSelection = s >= 0 && s < n;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, w, h), backgroundColor);

    if (hasSelection) {
        const double left = s * t;
        const double right = (s + 1) * t;
        QPainterPath fill;
        fill.moveTo(left, h);
        fill.lineTo(left, kCorner);
        // Turns clockwise from (left, 6) to (left + 6, 0), so the path continues without a jump.
        fill.arcTo(QRectF(left, 0, 2 * kCorner, 2 * kCorner), 180, -90);
        fill.lineTo(right - kCorner, 0);
        fill.arcTo(QRectF(right - 2 * kCorner, 0, 2 * kCorner, 2 * kCorner), 90, -90);
        fill.lineTo(right, h);
        fill.closeSubpath();
        painter.fillPath(fill, selectedFillColor);
    }

    QPen normal(outlineColor, 1.0);
    normal.setCapStyle(Qt::SquareCap);
    QPen selected(selectedOutlineColor, 1.5);
    selected.setCapStyle(Qt::SquareCap);
    painter.setBrush(Qt::NoBrush);

    for (int i = 0; i < n; ++i) {
        QPainterPath top;
        // The half pixels centre a one-wide line on a pixel row; the side lines start at 6.5,
        // where these curves end.
        top.moveTo(i * t, 6.5);
        top.quadTo(QPointF(i * t, 0.5), QPointF(i * t + 6, 0.5));
        top.lineTo((i + 1) * t - 6, 0.5);
        top.quadTo(QPointF((i + 1) * t, 0.5), QPointF((i + 1) * t, 6.5));
        painter.setPen(i == s ? selected : normal);
        painter.drawPath(top);
    }
    for (int j = 0; j <= n; ++j) {
        // Only a tab that exists has strong sides: -1 must not mark the
        // first line.
        painter.setPen(hasSelection && (j == s || j == s + 1) ? selected : normal);
        painter.drawLine(QPointF(j * t, 6.5), QPointF(j * t, h));
    }
    painter.setPen(normal);
    for (int j = 0; j < n; ++j) {
        if (j != s)
            painter.drawLine(QPointF(j * t, h - 0.5), QPointF((j + 1) * t, h - 0.5));
    }
    painter.restore();
}

bool TabBarFramePainter::shouldRepaint(const TabBarFramePainter& old) const
{
    return tabCount != old.tabCount || selectedIndex != old.selectedIndex || backgroundColor != old.backgroundColor
           || selectedFillColor != old.selectedFillColor;
}

} // namespace ov
