/*
 * Paints small one-colour symbols as vector strokes and fills, so they can be drawn at different
 * sizes without image files. The one entry point fits a square into the caller's box, moves and
 * scales the painter to it, and hands over to a helper that draws in grid units with y growing
 * downwards. The helpers set their own pen and brush and leave them changed; the entry point's
 * save and restore keep that from the caller.
 */
#include "core/presentation/symbol_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ov {

namespace {

// Every symbol is drawn on a 24 x 24 grid, then scaled to its box.
constexpr double kGrid = 24;

// The width is in grid units and scales with the symbol: 1.8 becomes 3.6 in a box of side 48.
// Round caps reach half the width past each end, so lines drawn separately to a shared point meet
// without a notch.
QPen stroke(const QColor& color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawOpenBook(QPainter& p, const QColor& c)
{
    // The pages mirror each other about x = 12 (an x on one side is 24 minus its partner), so a
    // change to one needs the same in the other. Closing each path draws the spine, from 6.5 down
    // to 19.8.
    QPainterPath left;
    left.moveTo(12, 6.5);
    left.cubicTo(9.5, 4.8, 5.5, 4.4, 2.5, 5.2);
    left.lineTo(2.5, 18.6);
    left.cubicTo(5.5, 17.8, 9.5, 18.2, 12, 19.8);
    left.closeSubpath();
    QPainterPath right;
    right.moveTo(12, 6.5);
    right.cubicTo(14.5, 4.8, 18.5, 4.4, 21.5, 5.2);
    right.lineTo(21.5, 18.6);
    right.cubicTo(18.5, 17.8, 14.5, 18.2, 12, 19.8);
    right.closeSubpath();
    p.setPen(stroke(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(left);
    p.drawPath(right);
    // Lines of writing on both pages.
    p.setPen(stroke(c, 1.1));
    for (double y : {9.0, 11.8, 14.6}) {
        p.drawLine(QPointF(5, y), QPointF(9.6, y + 0.6));
        p.drawLine(QPointF(19, y), QPointF(14.4, y + 0.6));
    }
}

void drawLockReset(QPainter& p, const QColor& c)
{
    // A circular arrow around a padlock.
    p.setPen(stroke(c, 1.8));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(3, 3, 18, 18);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // runs from 110 to 400 degrees, which is 40, and so leaves a gap of 70 degrees at the upper
    // right.
    p.drawArc(ring, 110 * 16, 290 * 16);
    const double angle = 110 * std::numbers::pi / 180;
    // The arrowhead sits where the arc starts, at about (8.9, 3.5). The sine is subtracted because
    // y grows downwards while the arc's angles turn counterclockwise.
    const QPointF tip(12 + 9 * std::cos(angle), 12 - 9 * std::sin(angle));
    p.drawLine(tip, tip + QPointF(-3.4, -0.6));
    p.drawLine(tip, tip + QPointF(0.2, 3.4));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(8.5, 11, 7, 5.5), 1, 1);
    p.setPen(stroke(c, 1.5));
    p.setBrush(Qt::NoBrush);
    // The upper half of an ellipse, whose ends at y = 10.8 run into the top of the filled body at
    // 11.
    p.drawArc(QRectF(9.7, 7.8, 4.6, 6), 0, 180 * 16);
}

void drawBin(QPainter& p, const QColor& c, bool cross)
{
    p.setPen(stroke(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(4, 6), QPointF(20, 6));
    p.drawLine(QPointF(9.5, 6), QPointF(10, 3.5));
    p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
    p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6));
    // Left open at the top, where the lid line at y = 6 already covers the edge.
    QPainterPath body;
    body.moveTo(6, 6);
    body.lineTo(7, 20.5);
    body.lineTo(17, 20.5);
    body.lineTo(18, 6);
    p.drawPath(body);
    if (cross) {
        p.drawLine(QPointF(9.5, 10.5), QPointF(14.5, 16.5));
        p.drawLine(QPointF(14.5, 10.5), QPointF(9.5, 16.5));
    } else {
        p.drawLine(QPointF(10, 9.5), QPointF(10, 17.5));
        p.drawLine(QPointF(14, 9.5), QPointF(14, 17.5));
    }
}

void drawPersonAdd(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(15, 8), 3.8, 3.8);
    QPainterPath shoulders;
    shoulders.moveTo(7, 20);
    shoulders.cubicTo(7, 14.5, 23, 14.5, 23, 20);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.setPen(stroke(c, 2));
    p.drawLine(QPointF(1.5, 10), QPointF(8.5, 10));
    p.drawLine(QPointF(5, 6.5), QPointF(5, 13.5));
}

void drawPlay(QPainter& p, const QColor& c)
{
    QPainterPath triangle;
    triangle.moveTo(8, 5);
    triangle.lineTo(19.5, 12);
    triangle.lineTo(8, 19);
    triangle.closeSubpath();
    p.setPen(stroke(c, 1.2));
    p.setBrush(c);
    p.drawPath(triangle);
}

void drawArrow(QPainter& p, const QColor& c, bool forward)
{
    p.setPen(stroke(c, 2));
    p.setBrush(Qt::NoBrush);
    // The sign mirrors the arrow about x = 12: forward puts the tip at (20, 12) and the barbs'
    // ends at x = 13, back puts them at 4 and 11.
    const double sign = forward ? 1 : -1;
    const QPointF tip(12 + sign * 8, 12);
    p.drawLine(QPointF(12 - sign * 8, 12), tip);
    p.drawLine(tip, tip + QPointF(-sign * 7, -7));
    p.drawLine(tip, tip + QPointF(-sign * 7, 7));
}

void drawStar(QPainter& p, const QColor& c)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 10 : 4.2;
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        // Ten points 36 degrees apart alternate between the outer and inner radius, starting
        // straight up at (12, 2.6). The centre is at 12.6 because the lower tips reach down only
        // about 8.1, against 10 for the top one.
        const QPointF point(12 + radius * std::cos(angle), 12.6 + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(stroke(c, 1));
    p.setBrush(c);
    p.drawPath(star);
}

void drawSignInCircle(QPainter& p, const QColor& c, bool plus)
{
    p.setPen(stroke(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
    if (plus)
        p.drawLine(QPointF(12, 7.5), QPointF(12, 16.5));
}

} // namespace

void paintSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color)
{
    const double side = std::min(box.width(), box.height());
    if (side <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving before scaling keeps the offset in the box's own units. A 40 x 20 box at the origin
    // gives side 20, an offset of (10, 0) and a scale of 20/24.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / kGrid, side / kGrid);
    switch (symbol) {
    case Symbol::openBook:
        drawOpenBook(painter, color);
        break;
    case Symbol::lockReset:
        drawLockReset(painter, color);
        break;
    case Symbol::deleteBin:
        drawBin(painter, color, false);
        break;
    case Symbol::deleteForever:
        drawBin(painter, color, true);
        break;
    case Symbol::personAdd:
        drawPersonAdd(painter, color);
        break;
    case Symbol::play:
        drawPlay(painter, color);
        break;
    case Symbol::arrowBack:
        drawArrow(painter, color, false);
        break;
    case Symbol::arrowForward:
        drawArrow(painter, color, true);
        break;
    case Symbol::star:
        drawStar(painter, color);
        break;
    case Symbol::minusInCircle:
        drawSignInCircle(painter, color, false);
        break;
    case Symbol::plusInCircle:
        drawSignInCircle(painter, color, true);
        break;
    }
    painter.restore();
}

} // namespace ov
