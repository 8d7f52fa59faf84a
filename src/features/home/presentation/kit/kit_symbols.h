#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace ov {

// The few standard symbols the kit draws itself.
enum class KitSymbol {
    chevronRight,  // the trailing mark of a list card
    arrowDropDown, // "more follows" under a message
    check,         // the chosen entry of a list
    add,           // raise a count
    remove,        // lower a count
};

// Draws `symbol` in a square `box` (the symbol's own 24-unit grid scaled to
// it) in `color`.
void paintKitSymbol(QPainter& painter, KitSymbol symbol, const QRectF& box, const QColor& color);

// A symbol as a widget of `size` x `size`, which never takes the mouse. With
// no colour it draws in the palette's text colour.
class SymbolIcon final : public QWidget {
    Q_OBJECT

public:
    SymbolIcon(KitSymbol symbol, int size, QColor color = {}, QWidget* parent = nullptr);

    KitSymbol symbol() const { return m_symbol; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitSymbol m_symbol;
    QColor m_color;
};

} // namespace ov
