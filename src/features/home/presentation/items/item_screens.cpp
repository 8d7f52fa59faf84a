/*
 * Opens the bag, item menu, equipment choice, workbench and trade dialogs and carries their button
 * presses to the game client. Each opening gives showLiveGameDialog one function that makes a
 * model from the client and one that builds widgets from that model. What the player chooses
 * inside a dialog lives in a shared state object that the actions change and the model function
 * reads, so a refresh follows a change. Requests to the client are made only while isShown holds,
 * so a late press after dispose or unmounting sends nothing.
 */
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
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"

#include "core/presentation/modal_layer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

// The cached images wrap the kit's source and serve the bag dialog alone; the other dialogs draw
// from the kit directly.
ItemScreens::ItemScreens(HomeFeatureHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_bagImages(std::make_unique<CachedGameImages>(host.kit().images))
{
}

ItemScreens::~ItemScreens() = default;

// Closes nothing by itself: from here on isShown is false for good, which stops the methods that
// check it.
void ItemScreens::dispose()
{
    m_disposed = true;
}

bool ItemScreens::isShown() const
{
    return !m_disposed && m_host.isMounted();
}

RecordList<InventoryItemModel> ItemScreens::inventoryItemsForDisplay() const
{
    // The qualifier is needed, since this method's own name hides the free function.
    return ov::inventoryItemsForDisplay(m_host.client());
}

std::optional<InventoryItemModel> ItemScreens::inventoryItemByInstanceId(const QString& instanceId) const
{
    return itemWithInstanceId(inventoryItemsForDisplay(), instanceId);
}

bool ItemScreens::hasIncomingExchangeOffer() const
{
    const GameClient& client = m_host.client();
    const std::optional<ExchangeOfferModel>& offer = client.exchangeOffer();
    const QString ownId = client.ownPlayerId();
    // The own id has to be the target and not the sender, so an offer this player made is not
    // taken for an incoming one.
    return offer && offer->targetPlayerId == ownId && offer->senderPlayerId != ownId;
}

// ---- The bag and its dialogs

void ItemScreens::showInventoryDialog()
{
    if (!isShown())
        return;
    m_host.client().syncInventory();
    // Pictures a sync replaced show from this opening on.
    m_bagImages->clear();
    // Shared by the tab action and the model function, so the chosen tab survives each rebuild of
    // the dialog; a new opening starts from a fresh state.
    auto state = std::make_shared<BagDialogState>();
    BagDialogActions actions;
    actions.chooseTab = [self = QPointer<ItemScreens>(this), state](int tab) {
        // Stored before the refresh, which reads it. With this object gone there is no host to
        // ask, and the choice is merely kept.
        state->selectedTab = tab;
        if (self)
            self->m_host.liveDialogs().refresh();
    };
    actions.acceptExchange = guardedCall(this, &ItemScreens::acceptExchange);
    actions.ignoreExchange = guardedCall(this, &ItemScreens::ignoreExchange);
    actions.openItem = guardedCall(this, &ItemScreens::showInventoryItemMenu);
    actions.changeEquipment = guardedCall(this, &ItemScreens::showEquipmentSelectionDialog);
    // The page closes the dialog when it goes, and the client and the bag's
    // icons with it.
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state] { return bagDialogModel(*client, *state); },
        [kit = KitServices{*m_bagImages, m_host.kit().clock}, guard = &m_host.pressGuard(),
         actions](const BagDialogModel& model) -> QWidget* {
            // The BagDialog is a temporary that ends with this statement; only the widget it
            // builds lives on.
            return BagDialog(kit, *guard, model, actions).build();
        });
}

void ItemScreens::acceptExchange()
{
    if (isShown())
        m_host.client().acceptExchange();
}

void ItemScreens::ignoreExchange()
{
    if (isShown())
        m_host.client().ignoreExchange();
}

void ItemScreens::showInventoryItemMenu(const InventoryItemModel& item)
{
    if (!isShown())
        return;
    // Holds a copy of the item, since the caller's list may be replaced while the menu is open.
    const InventoryItemActionDialogState state{item};
    InventoryItemActionDialogActions actions;
    actions.toggleEquipment = guardedCall(this, &ItemScreens::toggleEquipment);
    actions.use = guardedCall(this, &ItemScreens::useItem);
    actions.wearFashion = guardedCall(this, &ItemScreens::wearFashion);
    actions.repair = guardedCall(this, &ItemScreens::repairWithMaterials);
    actions.remove = guardedCall(this, &ItemScreens::deleteItem);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state] { return inventoryItemActionDialogModel(*client, state); },
        [kit = m_host.kit(), actions](const InventoryItemActionDialogModel& model) -> QWidget* {
            return InventoryItemActionDialog(kit, model, actions).build();
        });
}

void ItemScreens::toggleEquipment(const InventoryItemModel& item)
{
    if (!isShown())
        return;
    // A filled equippedSlot means the item is worn, so the same button takes it off. Equipping
    // from here names no slot, unlike equipInSlot.
    if (!item.equippedSlot.isEmpty())
        m_host.client().unequipItem(item);
    else
        m_host.client().equipItem(item);
}

void ItemScreens::useItem(const InventoryItemModel& item)
{
    if (!isShown())
        return;
    // A raw link stone is not used up here: it opens its creation dialog, and no use request is
    // sent from this method.
    if (item.isLinkStoneRaw())
        m_host.showLinkStoneRawCreationDialog();
    else
        m_host.client().useItem(item);
}

void ItemScreens::wearFashion(const InventoryItemModel& item)
{
    if (!isShown() || !item.fashion)
        return;
    GameClient& session = m_host.client();
    const std::optional<CharacterModel>& character = session.character();
    // Without a character the look is picked as for male, and the fixed background colour below is
    // used.
    const std::optional<FashionAppearanceModel> look =
        item.fashion->appearanceForGender(character ? character->gender : u"male"_s);
    // A look made for another gender does nothing.
    if (!look)
        return;
    // Only the two images come from the garment; the character's present background colour is sent
    // back unchanged.
    session.changeCharacterAppearance(look->characterImageId, look->iconImageId,
                                     character ? character->iconBackgroundColor : u"#263238"_s);
}

void ItemScreens::repairWithMaterials(const InventoryItemModel& item)
{
    if (!isShown())
        return;
    // Takes the most exact id there is: the stack's instance id, else the piece's own, else the
    // item id. A stack without an instance id whose piece has e7 is repaired as e7.
    const QString id = !item.instanceId.isEmpty()                               ? item.instanceId
                       : item.equipment && !item.equipment->instanceId.isEmpty() ? item.equipment->instanceId
                                                                                 : item.itemId;
    m_host.client().repairEquipmentWithMaterials(id);
}

void ItemScreens::deleteItem(const InventoryItemModel& item)
{
    if (isShown())
        m_host.client().deleteItem(item);
}

// The slot is captured by copy, and the model is made from the client each time, so the dialog
// stays on one slot while the items offered for it can change.
void ItemScreens::showEquipmentSelectionDialog(const QString& slot)
{
    if (!isShown())
        return;
    EquipmentSelectionDialogActions actions;
    actions.unequip = guardedCall(this, &ItemScreens::unequip);
    actions.equip = guardedCall(this, &ItemScreens::equipInSlot);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), slot] { return equipmentSelectionDialogModel(*client, slot); },
        [kit = m_host.kit(), actions](const EquipmentSelectionDialogModel& model) -> QWidget* {
            return EquipmentSelectionDialog(kit, model, actions).build();
        });
}

void ItemScreens::unequip(const InventoryItemModel& worn)
{
    if (isShown())
        m_host.client().unequipItem(worn);
}

void ItemScreens::equipInSlot(const InventoryItemModel& item, const QString& slot)
{
    if (isShown())
        m_host.client().equipItem(item, slot);
}

// ---- The workbench

void ItemScreens::showCraftDialog()
{
    if (!isShown() || !m_host.client().character())
        return;
    // Cleared before the state below is made from the client, so the workbench does not open on
    // the result of an earlier craft.
    m_host.client().clearCraftResult();
    m_host.client().syncCraftRecipes();
    openCraftDialog(std::make_shared<CraftDialogState>(craftDialogInputs(m_host.client())));
}

// Opens the dialog for one chosen recipe through the same openCraftDialog. The result message is
// not cleared here but handed to the state, which can then tell an old result from a new one.
void ItemScreens::showCraftExecutionDialog(const CraftableSelection& selection)
{
    if (!isShown())
        return;
    const GameClient& client = m_host.client();
    // A result from before an execution dialog opened is not its own.
    openCraftDialog(
        std::make_shared<CraftDialogState>(craftDialogInputs(client), selection, client.craftResultMessage()));
}

void ItemScreens::openCraftDialog(const std::shared_ptr<CraftDialogState>& state)
{
    // The actions can be called after this object is gone, so they hold a QPointer and test it
    // before reaching the host.
    const QPointer<ItemScreens> self(this);
    GameClient* client = &m_host.client();
    CraftDialogActions actions;
    // Only a state without a card gets the action that clears the result; for an execution dialog
    // it stays unset.
    if (!state->card())
        actions.clearCraftResult = guardedCall(this, &ItemScreens::clearCraftResult);
    actions.showExecution = guardedCall(this, &ItemScreens::showCraftExecutionDialog);
    // The player's choices live in the state, which the model reads.
    actions.chooseAlchemyTarget = [self, client, state](const InventoryItemModel& item) {
        // The choice is made in the state even when self is gone; a refresh follows only if the
        // state answers true.
        if (state->selectAlchemyTarget(craftDialogInputs(*client), item) && self)
            self->m_host.liveDialogs().refresh();
    };
    actions.changeMaterial = [self, state](int position, const CraftMaterialModel& line,
                                           const InventoryItemModel& stack, int change) {
        state->materialSelections().changeMaterialQuantity(position, line, stack, change);
        if (self)
            self->m_host.liveDialogs().refresh();
    };
    actions.start = [self, client, state](const CraftRecipeModel& recipe) {
        // The state decides whether and with which materials to submit, and calls the function
        // below to do it.
        state->submitCraft(craftDialogInputs(*client), recipe,
                           [self](const CraftRecipeModel& submitted, const QList<ItemQuantityModel>& materialItems,
                                  const std::optional<QString>& optionId,
                                  const std::optional<QString>& targetEquipmentInstanceId) {
                               // False when this object is gone, so the state does not take the
                               // craft as started.
                               return self && self->startCraft(submitted, materialItems, optionId,
                                                               targetEquipmentInstanceId);
                           });
        // Refreshed whether or not the craft started, since submitting may have changed the state.
        if (self)
            self->m_host.liveDialogs().refresh();
    };
    m_host.showLiveGameDialog<bool>(
        [client, state] {
            // The choices follow the session first: a new result, a replaced
            // bag, a recipe or target that is gone.
            state->update(craftDialogInputs(*client));
            return craftDialogModel(*client, *state);
        },
        [kit = m_host.kit(), actions](const CraftDialogModel& model) -> QWidget* {
            return CraftDialog(kit, model, actions).build();
        });
}

void ItemScreens::clearCraftResult()
{
    if (isShown())
        m_host.client().clearCraftResult();
}

bool ItemScreens::startCraft(const CraftRecipeModel& recipe, const QList<ItemQuantityModel>& materialItems,
                             const std::optional<QString>& optionId,
                             const std::optional<QString>& targetEquipmentInstanceId)
{
    if (!isShown())
        return false;
    GameClient& session = m_host.client();
    session.startCraft(craftRecipeItem(recipe), materialItems, optionId, targetEquipmentInstanceId);
    // The answer is the client's crafting flag read straight after the request, so it depends on
    // startCraft setting that flag before it returns.
    return session.isCrafting();
}

// ---- Direct trade

void ItemScreens::showTradeDialog(const MemberModel& partner, bool startTrade)
{
    // The session holds one trade: a second press opens nothing more.
    if (!isShown() || (m_tradeFrame && ModalLayer::isOpen(m_tradeFrame)))
        return;
    GameClient& client = m_host.client();
    // A character with no cp left cannot trade, and the press ends without a message. Without a
    // character this test is passed over.
    if (client.character() && client.character()->cp <= 0)
        return;
    const QList<MemberModel>& members = client.locationMembers();
    // The partner may come from an older list, so presence is checked by player id against the
    // members at this moment.
    const bool present = std::any_of(members.cbegin(), members.cend(), [&partner](const MemberModel& member) {
        return member.playerId == partner.playerId;
    });
    if (!present) {
        client.showError(u"取り引き相手が同じLocationにいません"_s);
        return;
    }
    const QPointer<ItemScreens> self(this);
    // With startTrade false the dialog opens on whatever trade session the client already holds.
    if (startTrade)
        client.openTrade(partner);
    // openTrade may set off changes that close the page or destroy this object, so self is tested
    // before isShown reads a member.
    if (!self || !isShown())
        return;
    // Made after openTrade, so the form starts from the player's own side of the session as it is
    // by then.
    auto state = std::make_shared<TradeDialogState>(partner,
                                                    ownTradeParticipant(client.tradeSession(), client.ownPlayerId()));
    TradeDialogActions actions;
    // The form lives in the state, which the model reads; a choice of stack
    // shows at once, then goes out.
    actions.chooseItem = [self, state](const QString& instanceId) {
        state->chooseItem(instanceId);
        if (!self)
            return;
        self->m_host.liveDialogs().refresh();
        self->offerTrade(*state);
    };
    actions.editQuantity = [self, state](const QString& text) {
        // Typed text is already in its field, so unlike a choice of stack it needs no refresh
        // here, only a new offer.
        state->setQuantityText(text);
        if (self)
            self->offerTrade(*state);
    };
    actions.editSilver = [self, state](const QString& text) {
        state->setSilverText(text);
        if (self)
            self->offerTrade(*state);
    };
    actions.setReady = guardedCall(this, &ItemScreens::setTradeReady);
    actions.cancel = guardedCall(this, &ItemScreens::cancelTrade);
    actions.close = guardedCall(this, &ItemScreens::closeTradeDialog);
    const auto build = [kit = m_host.kit(), guard = &m_host.pressGuard(),
                        actions](const TradeDialogModel& model) -> QWidget* {
        return TradeDialog(kit, *guard, model, actions).build();
    };
    const ShownLiveDialog<bool> shown = m_host.showLiveGameDialog<bool>(
        [client = &client, state] {
            // The form follows the player's offer as the server has it now.
            state->followOwnOffer(ownTradeParticipant(client->tradeSession(), client->ownPlayerId()));
            // Kept in the state before the model is made from it, so the model has the current
            // notes.
            state->keepNotes(tradeNotes(client->tradeSession(), client->ownPlayerId(), state->partner()));
            return tradeDialogModel(*client, *state);
        },
        build,
        [build, state](QWidget* window, const TradeDialogModel& model) {
            // Later models keep the window and swap rebuilt contents into it. The form texts are
            // put back from the state after that, so what the player typed survives a rebuild.
            takeOverRebuilt(window, build(model));
            TradeDialog::showFormTexts(window, *state);
        });
    // Remembered so that a second press finds the dialog open and closeTradeDialog knows what to
    // close.
    m_tradeFrame = shown.frame;
}

// Hands the form to the state, which calls send with the silver, the stack and the quantity it
// worked out. isShown is tested inside send, right before the request.
void ItemScreens::offerTrade(TradeDialogState& state)
{
    GameClient& client = m_host.client();
    // Sent at once, while this runs.
    const auto send = [this, &client](std::int64_t gold, const std::optional<InventoryItemModel>& item,
                                      std::int64_t quantity) {
        if (isShown())
            client.updateTradeOffer(gold, item, quantity);
    };
    // The state gets the stacks and silver held now, not those from when the dialog opened;
    // without a character the silver counts as 0.
    state.submitOffer(tradableItems(client.inventoryItems()), client.character() ? client.character()->silver : 0,
                      send);
}

void ItemScreens::setTradeReady(bool ready)
{
    if (isShown())
        m_host.client().setTradeReady(ready);
}

// Tells the client only; the dialog goes through the separate close action.
void ItemScreens::cancelTrade()
{
    if (isShown())
        m_host.client().cancelTrade();
}

// Needs no isShown test, as it touches only the frame; when no trade dialog is left it does
// nothing.
void ItemScreens::closeTradeDialog()
{
    // At once, without waiting for the server's answer to the cancel.
    if (m_tradeFrame)
        closeGameDialog(m_tradeFrame, {});
}

} // namespace ov
