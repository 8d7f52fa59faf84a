/*
 * Replaces the toolkit's context menu on text fields with a popup drawn in the window itself. An
 * application-wide event filter catches context menu events and menu keys, finds the field they
 * belong to and calls openFor, which takes a snapshot of the field's state, builds a row for each
 * action and opens the popup. A chosen row comes back as an index into kActions, and runOn carries
 * that action out on the field.
 */
#include "core/presentation/canvas_context_menu.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <QPointer>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

using Action = CanvasContextMenu::Action;

constexpr int kRowHeight = 44;
constexpr int kMinimumWidth = 200;

// Row i of the menu stands for kActions[i]: row 2 is copy, row 3 is paste. openFor appends the
// rows in this order, and the constructor, isActionEnabled and trigger translate through it, so
// the rows must never be built in another order.
constexpr std::array kActions = {Action::undo, Action::cut, Action::copy, Action::paste, Action::selectAll};

QString actionText(Action action)
{
    switch (action) {
    case Action::undo:
        return u"元に戻す"_s;
    case Action::cut:
        return u"切り取り"_s;
    case Action::copy:
        return u"コピー"_s;
    case Action::paste:
        return u"貼り付け"_s;
    case Action::selectAll:
        return u"すべて選択"_s;
    }
    return {};
}

// Read while the rows are built, so a clipboard that changes under an open menu does not alter the
// paste row. mimeData() may be null, and an empty string counts as no text.
bool clipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

// What the menu needs of a field, whatever its kind.
struct FieldState {
    bool undoable = false;
    bool hasSelection = false;
    bool readOnly = false;
    // Stays false for text edits, which have no echo mode.
    bool hidesText = false;
    bool hasText = false;
};

// A template because QTextEdit and QPlainTextEdit offer the same calls but share no base class
// that declares them.
template <typename Edit>
FieldState textEditState(const Edit* edit)
{
    FieldState state;
    state.undoable = edit->document()->isUndoAvailable();
    state.hasSelection = edit->textCursor().hasSelection();
    state.readOnly = edit->isReadOnly();
    state.hasText = !edit->document()->isEmpty();
    return state;
}

// A spin box holds its line edit as a child, and that child has the text, selection and undo
// history. Null for text edits, which tells the callers to try those next.
QLineEdit* lineEditOf(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        return spin->findChild<QLineEdit*>();
    return nullptr;
}

FieldState stateOf(QWidget* field)
{
    if (QLineEdit* line = lineEditOf(field)) {
        FieldState state;
        state.undoable = line->isUndoAvailable();
        state.hasSelection = line->hasSelectedText();
        state.readOnly = line->isReadOnly();
        // Anything but Normal counts as hidden, so NoEcho and PasswordEchoOnEdit block cut and
        // copy just as Password does.
        state.hidesText = line->echoMode() != QLineEdit::Normal;
        state.hasText = !line->text().isEmpty();
        return state;
    }
    if (auto* text = qobject_cast<QTextEdit*>(field))
        return textEditState(text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        return textEditState(plain);
    return {};
}

template <typename Edit>
void runOnTextEdit(Edit* edit, Action action)
{
    switch (action) {
    case Action::undo:
        edit->undo();
        break;
    case Action::cut:
        edit->cut();
        break;
    case Action::copy:
        edit->copy();
        break;
    case Action::paste:
        edit->paste();
        break;
    case Action::selectAll:
        edit->selectAll();
        break;
    }
}

// Tries the kinds in the same order as stateOf, so the action lands on the same inner widget whose
// state enabled the row.
void runOn(QWidget* field, Action action)
{
    if (QLineEdit* line = lineEditOf(field)) {
        switch (action) {
        case Action::undo:
            line->undo();
            break;
        case Action::cut:
            line->cut();
            break;
        case Action::copy:
            line->copy();
            break;
        case Action::paste:
            line->paste();
            break;
        case Action::selectAll:
            line->selectAll();
            break;
        }
    } else if (auto* text = qobject_cast<QTextEdit*>(field)) {
        runOnTextEdit(text, action);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        runOnTextEdit(plain, action);
    }
}

// Undo, cut and paste change the text and need a writable field; copy and select all also work in
// a read-only one. A password field with a selection fails cut and copy through hidesText but can
// still be pasted into.
bool enabledFor(const FieldState& state, Action action)
{
    switch (action) {
    case Action::undo:
        return state.undoable && !state.readOnly;
    case Action::cut:
        return state.hasSelection && !state.readOnly && !state.hidesText;
    case Action::copy:
        return state.hasSelection && !state.hidesText;
    case Action::paste:
        return !state.readOnly && clipboardHasText();
    case Action::selectAll:
        return state.hasText;
    }
    return false;
}

// Opens the canvas menu wherever the toolkit would open its own.
class TextFieldMenuFilter final : public QObject {
public:
    explicit TextFieldMenuFilter(QWidget* canvas) : QObject(canvas), m_canvas(canvas)
    {
        // Installed on the application, the filter sees an event before its widget does, and
        // fields created later need no setup of their own.
        qApp->installEventFilter(this);
    }
    ~TextFieldMenuFilter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ContextMenu && type != QEvent::KeyPress) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        // The canvas must be a top-level widget, since only widgets whose window() is the canvas
        // are served. This also meets the need of mapTo below for an ancestor.
        if (widget->window() != m_canvas)
            return false;
        QWidget* field = CanvasContextMenu::textFieldOf(widget);
        if (!field)
            return false;
        if (type == QEvent::ContextMenu) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            const QPoint at = menuEvent->reason() == QContextMenuEvent::Mouse
                                  ? widget->mapTo(m_canvas, menuEvent->pos())
                                  : keyboardMenuPoint(field);
            CanvasContextMenu::openFor(field, at);
            // Eaten even when openFor returns null, as for a disabled field, so the toolkit's menu
            // stays away then too.
            return true;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool menuKey = key->key() == Qt::Key_Menu
                             || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (!menuKey)
            return false;
        CanvasContextMenu::openFor(field, keyboardMenuPoint(field));
        return true;
    }

private:
    // Under the text cursor, as a menu opened from the keyboard would be.
    QPoint keyboardMenuPoint(QWidget* field) const
    {
        // The cursor rectangle is relative to the widget that shows the text, which is the inner
        // line edit of a spin box or the viewport of a text edit, so it must be mapped from there.
        QWidget* cursorOwner = lineEditOf(field) ? lineEditOf(field) : field;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(field))
            cursorOwner = area->viewport();
        const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return cursorOwner->mapTo(m_canvas, cursor.isValid() ? cursor.bottomLeft() : QPoint(0, field->height()));
    }

    QWidget* m_canvas;
};

} // namespace

CanvasContextMenu::CanvasContextMenu(QWidget* field, QList<PopupRow> rows)
    : CanvasPopupList(field, std::move(rows), AppTheme::standard().textStyle(TextRole::bodySmall), kRowHeight, false)
{
    setObjectName(u"canvas-context-menu"_s);
    // The field may be destroyed before a row is chosen; the QPointer is then null and nothing
    // runs.
    setOnChosen([field = QPointer<QWidget>(field)](int row) {
        if (field)
            runOn(field, kActions.at(row));
    });
}

QWidget* CanvasContextMenu::textFieldOf(QWidget* widget)
{
    // Looks at the widget and its parent only: the viewport of a text edit matches on the second
    // step.
    for (int depth = 0; widget && depth < 2; ++depth, widget = widget->parentWidget()) {
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget)
            || qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)) {
            // A line edit inside a spin box belongs to the spin box.
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
                return spin;
            return widget;
        }
    }
    return nullptr;
}

// Returns null for a disabled field or no text field. The menu deletes itself once dismissed, so a
// caller that keeps the pointer must guard it.
CanvasContextMenu* CanvasContextMenu::openFor(QWidget* field, QPoint canvasPoint)
{
    field = textFieldOf(field);
    if (!field || !field->isEnabled() || !popupHostOf(field))
        return nullptr;
    const FieldState state = stateOf(field);
    QList<PopupRow> rows;
    for (Action action : kActions)
        rows.append({actionText(action), enabledFor(state, action), std::nullopt});
    auto* menu = new CanvasContextMenu(field, rows);
    // The popup reads its keys from the owner and closes when the owner loses focus, so the field
    // must have focus before the menu opens.
    if (!field->hasFocus())
        field->setFocus(Qt::PopupFocusReason);
    const QSize size(std::max(kMinimumWidth, menu->naturalWidth()), menu->heightFor(int(rows.size())));
    menu->open(QRect(canvasPoint, size));
    return menu;
}

bool CanvasContextMenu::isActionEnabled(Action action) const
{
    const auto index = std::find(kActions.begin(), kActions.end(), action) - kActions.begin();
    return rows().at(index).enabled;
}

void CanvasContextMenu::trigger(Action action)
{
    // The position in kActions is the row: paste becomes 3.
    choose(int(std::find(kActions.begin(), kActions.end(), action) - kActions.begin()));
}

void installCanvasTextFieldMenus(QWidget* canvas)
{
    // The canvas owns the filter, so it needs no delete.
    new TextFieldMenuFilter(canvas);
}

} // namespace ov
