#pragma once

#include <QWidget>

namespace ov {

// A widget that places its children itself, by its own rules: again
// whenever it is resized or a child asks for another size (which also tells
// its own parent that its size hint may have changed).
class SelfPlacingWidget : public QWidget {
protected:
    using QWidget::QWidget;

    virtual void placeChildren() = 0;

    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
};

} // namespace ov
