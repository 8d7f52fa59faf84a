#include "features/home/presentation/kit/game_dialog.h"

#include "core/presentation/modal_layer.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ov {

namespace {

bool isTextField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
           || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

bool canTakeFocus(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible();
}

// The first text field of `content` in tab order, none when it has none.
QWidget* firstTextField(QWidget* content)
{
    QWidget* start = content;
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (content->isAncestorOf(w) && canTakeFocus(w) && isTextField(w))
            return w;
    }
    return nullptr;
}

} // namespace

namespace detail {

bool openGameDialog(QWidget* context, QWidget* content, std::function<void(const QVariant&)> onClosed)
{
    ModalLayer* layer = ModalLayer::of(context);
    if (!layer) {
        delete content;
        return false;
    }
    layer->open(content, std::move(onClosed), context);
    // Into its first text field, when the dialog took the keyboard at all
    // (one the game offers while the player types elsewhere does not).
    const QWidget* focused = content->window()->focusWidget();
    const QWidget* barrier = content->parentWidget();
    const bool tookFocus = focused && barrier && (focused == barrier || barrier->isAncestorOf(focused));
    if (QWidget* field = tookFocus ? firstTextField(content) : nullptr)
        field->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace detail

bool closeGameDialog(const QWidget* inside, const QVariant& result)
{
    return inside && ModalLayer::close(inside, result);
}

bool popGameDialog(const QWidget* inside)
{
    return closeGameDialog(inside, QVariant());
}

void removeGameDialogRoute(const QWidget* context)
{
    closeGameDialog(context, QVariant());
}

} // namespace ov
