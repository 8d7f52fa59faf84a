#include "features/home/presentation/items/item_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/items/equipment_selection_dialog.h"
#include "features/home/presentation/items/item_display.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

ItemScreens::ItemScreens(HomePageState& state) : QObject(&state), m_state(state) {}

ItemScreens::~ItemScreens() = default;

void ItemScreens::dispose()
{
    m_disposed = true;
}

bool ItemScreens::isShown() const
{
    return !m_disposed && m_state.isMounted();
}

QList<InventoryItemModel> ItemScreens::inventoryItemsForDisplay() const
{
    const GameClient& client = m_state.client();
    const std::optional<CharacterModel>& character = client.character();
    return ov::inventoryItemsForDisplay(client.inventoryItems(), character ? &*character : nullptr);
}

std::optional<InventoryItemModel> ItemScreens::inventoryItemByInstanceId(const QString& instanceId) const
{
    const QList<InventoryItemModel> items = inventoryItemsForDisplay();
    const auto found = std::find_if(items.cbegin(), items.cend(),
                                    [&instanceId](const InventoryItemModel& item) { return item.instanceId == instanceId; });
    if (found == items.cend())
        return std::nullopt;
    return *found;
}

bool ItemScreens::hasIncomingExchangeOffer() const
{
    const GameClient& client = m_state.client();
    const std::optional<ExchangeOfferModel>& offer = client.exchangeOffer();
    const QString ownId = client.ownPlayerId();
    return offer && offer->targetPlayerId == ownId && offer->senderPlayerId != ownId;
}

void ItemScreens::showEquipmentSelectionDialog(const QString& slot)
{
    if (!isShown())
        return;
    // What the dialog keeps reaches this feature through the guard; the
    // page closes the dialog when it goes.
    const QPointer<ItemScreens> self(this);
    auto dialog = [self, slot] {
        const GameClient& client = self->m_state.client();
        const std::optional<CharacterModel>& character = client.character();
        return EquipmentSelectionDialog(
            self->m_state.kit(), slot, self->inventoryItemsForDisplay(), character ? &*character : nullptr,
            [self](const InventoryItemModel& worn) {
                if (self && self->isShown())
                    self->m_state.client().unequipItem(worn);
            },
            [self, slot](const InventoryItemModel& item) {
                if (self && self->isShown())
                    self->m_state.client().equipItem(item, slot);
            });
    };
    m_state.showLiveGameDialog<bool>([dialog]() -> QWidget* { return dialog().build(); },
                                     [self, dialog](QWidget* content) {
                                         auto* frame = qobject_cast<FramedDialog*>(content);
                                         if (!self || !self->isShown() || !frame)
                                             return;
                                         const EquipmentSelectionDialog fresh = dialog();
                                         if (!frame->heading()
                                             || frame->heading()->iconAssetPath() != fresh.headingIconAsset())
                                             frame->setHeading(fresh.buildHeading());
                                         frame->refreshContent(fresh.buildContent());
                                     });
}

} // namespace ov
