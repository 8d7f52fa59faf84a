#pragma once

#include "core/presentation/canvas_popup_list.h"

namespace ov {

// The edit menu of a text field, drawn in the canvas in place of the
// toolkit's own window: 元に戻す, 切り取り, コピー, 貼り付け, すべて選択, each
// enabled as the field allows (a password field offers no cut or copy).
// Works for line edits, plain and rich text edits and spin boxes.
class CanvasContextMenu final : public CanvasPopupList {
    Q_OBJECT

public:
    enum class Action { undo, cut, copy, paste, selectAll };

    // Opens the menu of `field` with its top-left corner at `canvasPoint`,
    // moved to stay inside the canvas. None when `field` is no text field.
    static CanvasContextMenu* openFor(QWidget* field, QPoint canvasPoint);
    // The text field that `widget` belongs to (a viewport or the line edit of
    // a spin box counts as its field), none when it is none.
    static QWidget* textFieldOf(QWidget* widget);

    QWidget* field() const { return owner(); }
    bool isActionEnabled(Action action) const;
    void trigger(Action action);

private:
    CanvasContextMenu(QWidget* field, QList<PopupRow> rows);
};

// Gives every text field under `canvas` the canvas menu: a right click or
// the menu key (also Shift+F10) opens it, and the toolkit's own menu window
// never appears.
void installCanvasTextFieldMenus(QWidget* canvas);

} // namespace ov
