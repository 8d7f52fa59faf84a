#include "features/home/presentation/items/item_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/items/cached_game_images.h"
#include "features/home/presentation/items/craft_dialog.h"
#include "features/home/presentation/items/equipment_selection_dialog.h"
#include "features/home/presentation/items/inventory_dialog.h"
#include "features/home/presentation/items/inventory_item_action_dialog.h"
#include "features/home/presentation/items/item_display.h"
#include "features/home/presentation/items/trade_dialog.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"

#include "core/presentation/modal_layer.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

struct ItemScreens::CraftOpening {
    std::optional<CraftableSelection> selection;
    // The session's craft result when an execution dialog opened.
    std::int64_t resultVersionAtOpening = 0;
    std::optional<QString> resultMessageAtOpening;
    // How many choices the player made (each builds the dialog again).
    int choices = 0;
    std::shared_ptr<CraftDialogState> state;
    QPointer<FramedDialog> frame;
};

struct ItemScreens::TradeOpening {
    MemberModel partner;
    std::shared_ptr<TradeDialogState> state;
    QPointer<FramedDialog> frame;
};

ItemScreens::ItemScreens(HomeFeatureHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_bagImages(std::make_unique<CachedGameImages>(host.kit().images))
{
}

ItemScreens::~ItemScreens() = default;

void ItemScreens::dispose()
{
    m_disposed = true;
}

bool ItemScreens::isShown() const
{
    return !m_disposed && m_host.isMounted();
}

QList<InventoryItemModel> ItemScreens::inventoryItemsForDisplay() const
{
    const GameClient& client = m_host.client();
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
    const GameClient& client = m_host.client();
    const std::optional<ExchangeOfferModel>& offer = client.exchangeOffer();
    const QString ownId = client.ownPlayerId();
    return offer && offer->targetPlayerId == ownId && offer->senderPlayerId != ownId;
}

void ItemScreens::showInventoryDialog()
{
    if (!isShown())
        return;
    m_host.client().syncInventory();
    // Pictures a sync replaced show from this opening on.
    m_bagImages->clear();
    const auto opening = std::make_shared<BagOpening>();
    const QPointer<ItemScreens> self(this);
    m_host.showLiveGameDialog<bool>([self, opening] { return self->bagModel(*opening); },
                                     [self, opening](const BagModel& model) -> QWidget* {
                                         FramedDialog* frame = self->inventoryDialog(opening, model).build();
                                         // The first build is the dialog shown; later ones lend it their parts.
                                         if (!opening->frame)
                                             opening->frame = frame;
                                         return frame;
                                     });
}

ItemScreens::BagModel ItemScreens::bagModel(const BagOpening& opening) const
{
    const GameClient& client = m_host.client();
    BagModel model;
    model.items = inventoryItemsForDisplay();
    model.capacity = client.inventoryCapacity();
    model.itemCount = client.inventoryItemCount();
    // Of the character the bag shows the worn pieces only: its CP, which a
    // battle moves at every action, is not in it.
    if (const std::optional<CharacterModel>& character = client.character()) {
        CharacterModel worn;
        worn.equipment = character->equipment;
        worn.artisanEquipment = character->artisanEquipment;
        model.character = std::move(worn);
    }
    model.playerId = client.ownPlayerId();
    model.exchangeOffer = client.exchangeOffer();
    model.selectedTab = opening.selectedTab;
    return model;
}

// GCC 12 reports a use after free inside QPointer's destructor when the
// moved-from callbacks below go out of scope; the moved-from pointer holds
// nothing, so the report is false, and it would fail the build.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
InventoryDialog ItemScreens::inventoryDialog(const std::shared_ptr<BagOpening>& opening, const BagModel& model)
{
    InventoryDialog bag(KitServices{*m_bagImages, m_host.kit().clock}, m_host.pressGuard());
    bag.items = model.items;
    bag.capacity = model.capacity;
    bag.itemCount = model.itemCount;
    bag.character = model.character;
    bag.playerId = model.playerId;
    bag.exchangeOffer = model.exchangeOffer;
    bag.selectedTab = model.selectedTab;
    // What the bag keeps reaches this feature only through the guard.
    const QPointer<ItemScreens> self(this);
    const std::weak_ptr<BagOpening> weak = opening;
    bag.onTabChanged = [self, weak](int index) {
        const std::shared_ptr<BagOpening> open = weak.lock();
        if (!open)
            return;
        open->selectedTab = index;
        if (self && open->frame)
            self->m_host.liveDialogs().refresh(open->frame);
    };
    bag.onAcceptExchange = [self] {
        if (self && self->isShown())
            self->m_host.client().acceptExchange();
    };
    bag.onIgnoreExchange = [self] {
        if (self && self->isShown())
            self->m_host.client().ignoreExchange();
    };
    bag.onItemTap = [self](const InventoryItemModel& item) {
        if (self && self->isShown())
            self->showInventoryItemMenu(item);
    };
    bag.onEquipmentSlotTap = [self](const QString& slot) {
        if (self && self->isShown())
            self->showEquipmentSelectionDialog(slot);
    };
    return bag;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void ItemScreens::showInventoryItemMenu(const InventoryItemModel& item)
{
    if (!isShown())
        return;
    const QPointer<ItemScreens> self(this);
    // The stack as it is now; once it is gone, as it was opened.
    m_host.showLiveGameDialog<bool>(
        [self, opening = item] {
            return self->itemMenuModel(self->inventoryItemByInstanceId(opening.instanceId).value_or(opening));
        },
        [self](const ItemMenuModel& model) -> QWidget* { return self->inventoryItemActionDialog(model).build(); });
}

ItemScreens::ItemMenuModel ItemScreens::itemMenuModel(const InventoryItemModel& item) const
{
    const GameClient& client = m_host.client();
    ItemMenuModel model;
    model.item = item;
    if (item.isEquipment()) {
        model.repairSummary = client.repairMaterialSummary(item);
        model.canRepair = client.canRepairEquipmentWithMaterials(item);
    }
    return model;
}

InventoryItemActionDialog ItemScreens::inventoryItemActionDialog(const ItemMenuModel& model)
{
    const InventoryItemModel& item = model.item;
    InventoryItemActionDialog dialog(m_host.kit(), item);
    const QPointer<ItemScreens> self(this);
    // Each action acts on the stack of this build, after the dialog closed.
    const auto act = [self](std::function<void(GameClient&)> command) {
        return [self, command = std::move(command)] {
            if (self && self->isShown())
                command(self->m_host.client());
        };
    };
    if (item.isEquipment()) {
        dialog.onEquip = act([item](GameClient& session) {
            if (!item.equippedSlot.isEmpty())
                session.unequipItem(item);
            else
                session.equipItem(item);
        });
        dialog.repairSummary = model.repairSummary;
        if (model.canRepair) {
            const QString id = !item.instanceId.isEmpty()             ? item.instanceId
                               : !item.equipment->instanceId.isEmpty() ? item.equipment->instanceId
                                                                       : item.itemId;
            dialog.onRepair = act([id](GameClient& session) { session.repairEquipmentWithMaterials(id); });
        }
    }
    if (item.canUse()) {
        if (item.isLinkStoneRaw()) {
            dialog.onUse = [self] {
                if (self && self->isShown())
                    self->m_host.showLinkStoneRawCreationDialog();
            };
        } else {
            dialog.onUse = act([item](GameClient& session) { session.useItem(item); });
        }
    }
    if (item.isFashion()) {
        dialog.onWearFashion = act([item](GameClient& session) {
            const std::optional<CharacterModel>& character = session.character();
            const std::optional<FashionAppearanceModel> look =
                item.fashion->appearanceForGender(character ? character->gender : u"male"_s);
            // A look made for another gender does nothing.
            if (!look)
                return;
            session.changeCharacterAppearance(look->characterImageId, look->iconImageId,
                                             character ? character->iconBackgroundColor : u"#263238"_s);
        });
    }
    if (item.deletable && item.kind != u"link_stone" && item.equippedSlot.isEmpty())
        dialog.onDelete = act([item](GameClient& session) { session.deleteItem(item); });
    return dialog;
}

void ItemScreens::showEquipmentSelectionDialog(const QString& slot)
{
    if (!isShown())
        return;
    // What the dialog keeps reaches this feature through the guard; the
    // page closes the dialog when it goes.
    const QPointer<ItemScreens> self(this);
    m_host.showLiveGameDialog<bool>(
        [self, slot] {
            const std::optional<CharacterModel>& character = self->m_host.client().character();
            return equipmentSlotChoice(self->inventoryItemsForDisplay(), character ? &*character : nullptr, slot);
        },
        [self, slot](const EquipmentSlotChoice& choice) -> QWidget* {
            return EquipmentSelectionDialog(
                       self->m_host.kit(), slot, choice,
                       [self](const InventoryItemModel& worn) {
                           if (self && self->isShown())
                               self->m_host.client().unequipItem(worn);
                       },
                       [self, slot](const InventoryItemModel& item) {
                           if (self && self->isShown())
                               self->m_host.client().equipItem(item, slot);
                       })
                .build();
        });
}

void ItemScreens::showCraftDialog()
{
    if (!isShown() || !m_host.client().character())
        return;
    m_host.client().clearCraftResult();
    m_host.client().syncCraftRecipes();
    openCraftDialog(std::make_shared<CraftOpening>());
}

void ItemScreens::showCraftExecutionDialog(const CraftableSelection& selection)
{
    if (!isShown())
        return;
    const auto opening = std::make_shared<CraftOpening>();
    opening->selection = selection;
    // A result from before an execution dialog opened is not its own.
    opening->resultVersionAtOpening = m_host.client().craftResultVersion();
    opening->resultMessageAtOpening = m_host.client().craftResultMessage();
    openCraftDialog(opening);
}

void ItemScreens::openCraftDialog(const std::shared_ptr<CraftOpening>& opening)
{
    const QPointer<ItemScreens> self(this);
    m_host.showLiveGameDialog<bool>(
        [self, opening] { return CraftModel{self->craftDialogInputs(*opening), opening->choices}; },
        [self, opening](const CraftModel& model) -> QWidget* {
            const CraftDialog dialog = self->craftDialog(opening, model.inputs);
            opening->state = std::make_shared<CraftDialogState>(dialog.inputs());
            FramedDialog* frame = dialog.build(opening->state);
            opening->frame = frame;
            return frame;
        },
        [self, opening](QWidget*, const CraftModel& model) {
            if (!self || !self->isShown() || !opening->frame || !opening->state)
                return;
            const CraftDialog dialog = self->craftDialog(opening, model.inputs);
            opening->state->update(dialog.inputs());
            opening->frame->refreshContent(dialog.buildContent(opening->state));
        });
}

CraftDialogInputs ItemScreens::craftDialogInputs(const CraftOpening& opening) const
{
    const GameClient& client = m_host.client();
    CraftDialogInputs inputs;
    inputs.recipes = availableCraftRecipes(client.craftRecipes(), client.inventoryItems(), client.character());
    inputs.inventoryItems = client.inventoryItems();
    inputs.character = client.character();
    inputs.isCrafting = client.isCrafting();
    inputs.craftResultVersion = client.craftResultVersion();
    if (!opening.selection || client.craftResultVersion() != opening.resultVersionAtOpening
        || client.craftResultMessage() != opening.resultMessageAtOpening) {
        inputs.craftResultMessage = client.craftResultMessage();
        inputs.craftResultIsError = client.craftResultIsError();
    }
    inputs.initialSelection = opening.selection;
    inputs.executionMode = opening.selection.has_value();
    inputs.inventoryGeneration = client.inventoryGeneration();
    return inputs;
}

CraftDialog ItemScreens::craftDialog(const std::shared_ptr<CraftOpening>& opening, CraftDialogInputs inputs)
{
    CraftDialog dialog(m_host.kit(), std::move(inputs));
    // What the dialog keeps reaches this feature only through the guard.
    const QPointer<ItemScreens> self(this);
    if (!opening->selection) {
        dialog.onClearCraftResult = [self] {
            if (self && self->isShown())
                self->m_host.client().clearCraftResult();
        };
    }
    dialog.onSubmit = [self](const CraftRecipeModel& recipe, const QList<ItemQuantityModel>& materialItems,
                             const std::optional<QString>& optionId,
                             const std::optional<QString>& targetEquipmentInstanceId) {
        if (!self || !self->isShown())
            return false;
        GameClient& session = self->m_host.client();
        session.startCraft(craftRecipeItem(recipe), materialItems, optionId, targetEquipmentInstanceId);
        return session.isCrafting();
    };
    dialog.onShowExecution = [self](const CraftableSelection& selection) {
        if (self)
            self->showCraftExecutionDialog(selection);
    };
    // The player's choices live in the dialog's state; each counts as a
    // change of its model.
    const std::weak_ptr<CraftOpening> weak = opening;
    dialog.onRebuild = [self, weak] {
        const std::shared_ptr<CraftOpening> open = weak.lock();
        if (!self || !open || !open->frame)
            return;
        ++open->choices;
        self->m_host.liveDialogs().refresh(open->frame);
    };
    return dialog;
}

void ItemScreens::showTradeDialog(const MemberModel& partner, bool startTrade)
{
    // The session holds one trade: a second press opens nothing more.
    if (!isShown() || (m_tradeFrame && ModalLayer::isOpen(m_tradeFrame)))
        return;
    GameClient& client = m_host.client();
    if (client.character() && client.character()->cp <= 0)
        return;
    const QList<MemberModel>& members = client.locationMembers();
    const bool present = std::any_of(members.cbegin(), members.cend(), [&partner](const MemberModel& member) {
        return member.playerId == partner.playerId;
    });
    if (!present) {
        client.showError(u"取り引き相手が同じLocationにいません"_s);
        return;
    }
    const QPointer<ItemScreens> self(this);
    if (startTrade)
        client.openTrade(partner);
    if (!self || !isShown())
        return;
    const auto opening = std::make_shared<TradeOpening>();
    opening->partner = partner;
    m_host.showLiveGameDialog<bool>(
        [self, opening] { return self->tradeDialogModel(opening); },
        [self, opening](const TradeDialogModel& model) -> QWidget* {
            const TradeDialog dialog = self->tradeDialog(opening, model.inputs);
            opening->state = std::make_shared<TradeDialogState>(dialog.inputs());
            FramedDialog* frame = dialog.build(opening->state);
            opening->frame = frame;
            self->m_tradeFrame = frame;
            return frame;
        },
        [self, opening](QWidget*, const TradeDialogModel& model) {
            if (self)
                self->refreshTradeDialog(opening, model.inputs);
        });
}

ItemScreens::TradeDialogModel ItemScreens::tradeDialogModel(const std::shared_ptr<TradeOpening>& opening) const
{
    const GameClient& client = m_host.client();
    TradeDialogModel model;
    model.inputs.partner = opening->partner;
    model.inputs.session = client.tradeSession();
    model.inputs.currentPlayerId = client.ownPlayerId();
    model.inputs.tradableItems = tradableItems(client.inventoryItems());
    model.inputs.availableSilver = client.character() ? client.character()->silver : 0;
    // The player's choice of stack shows at once; before the form exists it
    // starts from the player's offer.
    if (opening->state) {
        model.selectedItemInstanceId = opening->state->selectedItemInstanceId();
    } else if (const std::optional<TradeParticipantModel> own = ownTradeParticipant(model.inputs); own && own->item) {
        model.selectedItemInstanceId = own->item->instanceId;
    }
    return model;
}

TradeDialog ItemScreens::tradeDialog(const std::shared_ptr<TradeOpening>& opening, TradeDialogInputs inputs)
{
    TradeDialog dialog(m_host.kit(), m_host.pressGuard(), std::move(inputs));

    // What the window keeps reaches this feature only through the guard.
    const QPointer<ItemScreens> self(this);
    dialog.onUpdateOffer = [self](std::int64_t gold, const std::optional<InventoryItemModel>& item,
                                  std::int64_t quantity) {
        if (self && self->isShown())
            self->m_host.client().updateTradeOffer(gold, item, quantity);
    };
    dialog.onSetReady = [self](bool ready) {
        if (self && self->isShown())
            self->m_host.client().setTradeReady(ready);
    };
    dialog.onCancel = [self] {
        if (self && self->isShown())
            self->m_host.client().cancelTrade();
    };
    const std::weak_ptr<TradeOpening> weak = opening;
    // At once, without waiting for the server's answer to the cancel.
    dialog.onClose = [weak] {
        if (const std::shared_ptr<TradeOpening> open = weak.lock(); open && open->frame)
            closeGameDialog(open->frame, {});
    };
    dialog.onRebuild = [self, weak] {
        if (const std::shared_ptr<TradeOpening> open = weak.lock(); self && open && open->frame)
            self->m_host.liveDialogs().refresh(open->frame);
    };
    return dialog;
}

void ItemScreens::refreshTradeDialog(const std::shared_ptr<TradeOpening>& opening, const TradeDialogInputs& inputs)
{
    if (!isShown() || !opening->frame || !opening->state)
        return;
    opening->state->update(inputs);
    const TradeDialog dialog = tradeDialog(opening, inputs);
    QWidget* content = dialog.buildContent(opening->state);
    opening->frame->refreshContent(content);
    // The player's place is kept, but the form follows the server.
    TradeDialog::showFormTexts(content, *opening->state);
    opening->frame->setActions(dialog.buildActions());
}

} // namespace ov
