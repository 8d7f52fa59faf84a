#pragma once

#include "core/presentation/symbol_painter.h"

#include <QColor>
#include <QWidget>

namespace ov {

// One of our pictograms in a square of `size`, in one colour; it takes no
// clicks.
class SymbolBox final : public QWidget {
public:
    SymbolBox(Symbol symbol, QColor color, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    QColor m_color;
};

} // namespace ov
