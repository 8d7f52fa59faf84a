/*
 * Connects the dialog helpers to the ModalLayer found from a context widget. Closing with or
 * without a value ends in closeGameDialog, which accepts null.
 */
#include "features/home/presentation/kit/game_dialog.h"

#include "core/presentation/modal_layer.h"

namespace ov {

namespace detail {

bool openGameDialog(QWidget* context, QWidget* content, std::function<void(const QVariant&)> onClosed)
{
    ModalLayer* layer = ModalLayer::of(context);
    if (!layer) {
        // onClosed is dropped uncalled on this path, so the caller has to settle its own promise.
        delete content;
        return false;
    }
    layer->open(content, std::move(onClosed), context);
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
