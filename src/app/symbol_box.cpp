/*
 * Hands the widget's whole square to paintSymbol at each repaint; the fixed size keeps a layout
 * from stretching the symbol.
 */
#include "app/symbol_box.h"

#include <QPainter>

namespace ov {

SymbolBox::SymbolBox(Symbol symbol, QColor color, int size, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_color(std::move(color))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSymbol(painter, m_symbol, rect(), m_color);
}

} // namespace ov
