/*
 * Builds each symbol as one filled path, so a single fill in one colour draws it at any size. The
 * painting function works on any painter, and the icon widget calls it with its own rectangle on
 * each paint event.
 */
#include "features/home/presentation/kit/kit_symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace ov {

void paintKitSymbol(QPainter& painter, KitSymbol symbol, const QRectF& box, const QColor& color)
{
    // The shorter side sets the scale and the symbol is centred: a 48 x 24 box gives a unit of 1
    // and an origin 12 to the right of its left edge.
    const double unit = std::min(box.width(), box.height()) / 24.0;
    const QPointF origin = box.center() - QPointF(12 * unit, 12 * unit);
    auto at = [&](double x, double y) { return origin + QPointF(x * unit, y * unit); };
    QPainterPath path;
    switch (symbol) {
    case KitSymbol::chevronRight:
        // A right-pointing chevron two units thick.
        path.moveTo(at(8.6, 6.0));
        path.lineTo(at(10.0, 4.6));
        path.lineTo(at(17.4, 12.0));
        path.lineTo(at(10.0, 19.4));
        path.lineTo(at(8.6, 18.0));
        path.lineTo(at(14.6, 12.0));
        path.closeSubpath();
        break;
    case KitSymbol::arrowDropDown:
        path.moveTo(at(7, 10));
        path.lineTo(at(17, 10));
        path.lineTo(at(12, 15));
        path.closeSubpath();
        break;
    case KitSymbol::check:
        // A tick two units thick.
        path.moveTo(at(9, 16.17));
        path.lineTo(at(4.83, 12));
        path.lineTo(at(3.41, 13.41));
        path.lineTo(at(9, 19));
        path.lineTo(at(21, 7));
        path.lineTo(at(19.59, 5.59));
        path.closeSubpath();
        break;
    case KitSymbol::add:
        // A plus two units thick.
        path.addRect(QRectF(at(5, 11), at(19, 13)));
        // The upright is split around the crossbar, since a path's default odd-even fill would
        // leave a hole where they overlap.
        path.addRect(QRectF(at(11, 5), at(13, 11)));
        path.addRect(QRectF(at(11, 13), at(13, 19)));
        break;
    case KitSymbol::remove:
        path.addRect(QRectF(at(5, 11), at(19, 13)));
        break;
    }
    // Keeps the antialiasing hint from leaking into the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, color);
    painter.restore();
}

SymbolIcon::SymbolIcon(KitSymbol symbol, int size, QColor color, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_color(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolIcon::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void SymbolIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The fallback is looked up at each paint, so an icon without a colour follows palette
    // changes.
    paintKitSymbol(painter, m_symbol, QRectF(rect()),
                   m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
}

} // namespace ov
