/*
 * Opens and closes the page's dialogs, both through the owner widget that the page supplies.
 */
#include "features/home/presentation/home_feature_host.h"

#include "core/presentation/modal_layer.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"

namespace ov {

Pending<std::optional<bool>> HomeFeatureHost::confirm(const ConfirmationOptions& options)
{
    // The builder holds the options by reference, so it must run before this call returns.
    return showGameDialog<bool>([this, &options]() -> QWidget* { return buildConfirmationDialog(kit(), options); });
}

void HomeFeatureHost::closeGameDialogs()
{
    QWidget* owner = dialogOwner();
    // Without an owner or a layer there is nothing to close.
    if (ModalLayer* layer = owner ? ModalLayer::of(owner) : nullptr)
        layer->closeOwnedBy(owner);
}

} // namespace ov
