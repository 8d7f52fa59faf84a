/*
 * Offers the entry dialog of the chest or collection point the player is in, keeps it in step with
 * the client and turns its buttons into client calls; it also opens the list of present players
 * and their menu. An offer is scheduled, opens after the frame, and on closing schedules again, so
 * a sub-location entered meanwhile gets its turn. The last offered id and the open flag keep this
 * to one dialog at a time and stop a closed one from coming straight back. Deferred work checks a
 * QPointer to this object first, as the page may go before it runs.
 */
#include "features/home/presentation/resource_entry/resource_entry_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/kit/live_dialogs.h"
#include "features/home/presentation/location_members/location_member_dialog.h"
#include "features/home/presentation/resource_entry/resource_entry_dialog.h"
#include "features/home/presentation/social/chat_character_menu.h"
#include "features/home/presentation/social/social_player_row.h"

using namespace Qt::StringLiterals;

namespace ov {

ResourceEntryScreens::ResourceEntryScreens(HomeFeatureHost& host, QObject* parent) : QObject(parent), m_host(host) {}

ResourceEntryScreens::~ResourceEntryScreens() = default;

void ResourceEntryScreens::dispose()
{
    // Nothing queued is cancelled: callbacks still arrive, but isShown() is false from here on, so
    // they open no dialog and leave no sub-location.
    m_disposed = true;
}

bool ResourceEntryScreens::isShown() const
{
    return !m_disposed && m_host.isMounted();
}

void ResourceEntryScreens::offerEntryDialog()
{
    // Entering the same sub-location again must offer its dialog again. If a dialog is open now,
    // the call below returns at once, but the cleared id lets the closing dialog schedule this
    // sub-location anew.
    m_offeredSubLocationId.reset();
    scheduleEntryDialog();
}

void ResourceEntryScreens::scheduleEntryDialog()
{
    const GameClient& client = m_host.client();
    const std::optional<CharacterModel>& character = client.character();
    const std::optional<SubLocationModel>& subLocation = client.subLocation();
    // A character not yet known does not block the offer; only a known one with cp below 1 does.
    if ((character && character->cp < 1) || !subLocation || (!subLocation->collection && !subLocation->chest)
        || m_entryDialogOpen || m_offeredSubLocationId == subLocation->id)
        return;
    // A copy, because the reference follows the client and may show another sub-location by the
    // next frame.
    const QString id = subLocation->id;
    // Kept after the dialog closes: leaving runs a frame after the close, so the player can still
    // be here then, and without this id the dialog would open again.
    m_offeredSubLocationId = id;
    // Set before the frame passes, so a second call in the meantime cannot queue a second dialog.
    m_entryDialogOpen = true;
    m_host.afterFrame([self = QPointer<ResourceEntryScreens>(this), id] {
        if (!self)
            return;
        const std::optional<SubLocationModel>& current = self->m_host.client().subLocation();
        // Already settled, for when the player has moved on by this frame: no dialog opens, yet
        // the handler below still runs and clears the open flag. Otherwise no entry dialog could
        // be offered again.
        Pending<std::optional<bool>> closed = Pending<std::optional<bool>>::settled(
            Result<std::optional<bool>>::success(std::nullopt));
        // A sub-location with both a collection point and a chest gets the collection dialog.
        if (current && current->id == id && current->collection)
            closed = self->showCollectionEntryDialog(id, *current->collection);
        else if (current && current->id == id && current->chest)
            closed = self->showChestEntryDialog(id, *current->chest);
        closed.then(self, [self](Result<std::optional<bool>>) {
            if (!self)
                return;
            self->m_entryDialogOpen = false;
            // Catches a sub-location entered while the dialog was open; the one just closed is
            // held back by its offered id.
            if (self->isShown())
                self->scheduleEntryDialog();
        });
    });
}

Pending<std::optional<bool>> ResourceEntryScreens::showChestEntryDialog(const QString& subLocationId,
                                                                        const ChestPointModel& chest)
{
    // Shared, so that the model builder, the leave action and the update handler all see the same
    // once-only flags through every rebuild.
    auto state = std::make_shared<ResourceEntryDialogState>();
    state->subLocationId = subLocationId;
    state->chest = chest;
    return showEntryDialog(std::move(state));
}

Pending<std::optional<bool>> ResourceEntryScreens::showCollectionEntryDialog(const QString& subLocationId,
                                                                             const CollectionPointModel& point)
{
    auto state = std::make_shared<ResourceEntryDialogState>();
    state->subLocationId = subLocationId;
    state->collection = point;
    return showEntryDialog(std::move(state));
}

Pending<std::optional<bool>> ResourceEntryScreens::showEntryDialog(std::shared_ptr<ResourceEntryDialogState> state)
{
    if (!isShown())
        return nothingShown<bool>();
    const QPointer<ResourceEntryScreens> self(this);
    ResourceEntryDialogActions actions;
    // Bound to the id and kind this dialog was opened for, so a late press can be compared with
    // where the player is by then.
    actions.execute = guardedCall(this, &ResourceEntryScreens::executeEntry, state->subLocationId, state->isChest());
    actions.leave = [self, state](QWidget* context) {
        if (self)
            self->leaveEntry(*state, context);
    };
    // One recipe for the first build and for each rebuild, so both carry the same actions.
    const auto dialog = [kit = m_host.kit(), guard = &m_host.pressGuard(),
                         actions](const ResourceEntryDialogModel& model) {
        return ResourceEntryDialog(kit, *guard, model, actions);
    };
    ShownLiveDialog<bool> shown = m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state] { return resourceEntryDialogModel(*client, *state); },
        [dialog](const ResourceEntryDialogModel& model) -> QWidget* { return dialog(model).build(); },
        [self, state, dialog](QWidget* frame, const ResourceEntryDialogModel& model) {
            if (!self || !self->isShown())
                return;
            // A model without an entry has nothing left to show, so the dialog closes itself
            // instead of being rebuilt.
            if (model.entry)
                takeOverRebuilt(frame, dialog(model).build());
            else
                self->closeEntryDialogItself(*state, frame);
        });
    // Set only after the call returns with a frame; a model built during the opening still reads
    // the earlier value.
    state->opened = shown.frame != nullptr;
    return shown;
}

void ResourceEntryScreens::executeEntry(const QString& subLocationId, bool isChest)
{
    if (!isShown())
        return;
    GameClient& client = m_host.client();
    const std::optional<SubLocationModel>& now = client.subLocation();
    // The client calls below name no point, so a press arriving after the player moved would act
    // on the wrong one.
    if (!now || now->id != subLocationId)
        return;
    if (isChest)
        client.openChest();
    else
        client.startCollection();
}

void ResourceEntryScreens::leaveEntry(ResourceEntryDialogState& state, QWidget* context)
{
    // Once per dialog, however often its buttons are pressed.
    if (!context || state.leaving)
        return;
    // Marked before closing, so a further press during the close stops above. A null context
    // returns earlier and does not use up the one leave.
    state.leaving = true;
    closeResourceEntryDialog(context, state.subLocationId);
}

void ResourceEntryScreens::closeEntryDialogItself(ResourceEntryDialogState& state, QWidget* shown)
{
    // A null or foreign widget gives null here and leaves closingItself unset, so a later call can
    // still close the dialog.
    auto* frame = qobject_cast<FramedDialog*>(shown);
    // The dialog empties and closes itself once, sending nothing.
    if (!frame || state.closingItself)
        return;
    state.closingItself = true;
    frame->setContent(new QWidget);
    // Without buttons nothing can be pressed in the frame before the dialog goes.
    frame->setActions({});
    m_host.afterFrame([frame = QPointer<FramedDialog>(frame)] {
        if (frame)
            popGameDialog(frame.data());
    });
}

void ResourceEntryScreens::closeResourceEntryDialog(QWidget* context, const QString& subLocationId)
{
    if (!context)
        return;
    popGameDialog(context);
    // The kit's dialogs close at once: one frame is all the wait there is.
    const QPointer<ResourceEntryScreens> self(this);
    // The page may be disposed of during that frame; then no leave is sent.
    m_host.afterFrame([self, subLocationId] {
        if (self && self->isShown())
            self->leaveResourceSubLocation(subLocationId);
    });
}

void ResourceEntryScreens::leaveResourceSubLocation(const QString& subLocationId)
{
    GameClient& client = m_host.client();
    const std::optional<SubLocationModel>& current = client.subLocation();
    // The player may already be elsewhere, and leaveSubLocation takes no id, so it would leave
    // that other place.
    if (current && current->id == subLocationId)
        client.leaveSubLocation();
}

Pending<std::optional<bool>> ResourceEntryScreens::showLocationMemberDialog()
{
    if (!isShown())
        return nothingShown<bool>();
    LocationMemberDialogActions actions;
    actions.selectMember = [self = QPointer<ResourceEntryScreens>(this)](const MemberModel& member) {
        return self ? self->showLocationMemberMenu(member) : nothingShown<ChatCharacterAction>();
    };
    return m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state = LocationMemberDialogState()] {
            return locationMemberDialogModel(*client, state);
        },
        [kit = m_host.kit(), actions](const LocationMemberDialogModel& model) -> QWidget* {
            return LocationMemberDialog(kit, model, actions).build();
        });
}

Pending<std::optional<ChatCharacterAction>> ResourceEntryScreens::showLocationMemberMenu(const MemberModel& member)
{
    if (!isShown())
        return nothingShown<ChatCharacterAction>();
    return m_host.showChatCharacterMenu(locationMemberMessage(member));
}

ChatMessageModel locationMemberMessage(const MemberModel& member)
{
    // Presents a member as a chat message so the chat's character menu can serve someone who wrote
    // nothing. An empty icon or colour falls back to the default, in both the message and its
    // profile card.
    const QString iconId = member.iconImageId.isEmpty() ? kDefaultCharacterIconId : member.iconImageId;
    const QString color = member.iconBackgroundColor.isEmpty() ? kDefaultCharacterIconColor : member.iconBackgroundColor;
    ChatMessageModel message;
    // Built from the player id: player "p7" gives "location-member-p7", the same on each opening.
    message.messageId = u"location-member-"_s + member.playerId;
    message.playerId = member.playerId;
    message.displayName = member.displayName;
    message.occurredAt = Instant();
    message.isSubLocation = false;
    message.channel = u"location"_s;
    message.characterImageId = kDefaultCharacterIconId;
    message.iconImageId = iconId;
    message.iconBackgroundColor = color;
    ChatCharacterProfileModel card;
    card.name = member.displayName;
    card.characterImageId = kDefaultCharacterIconId;
    card.iconImageId = iconId;
    card.iconBackgroundColor = color;
    // Both levels are fixed at 1 whoever the member is, so they say nothing about the player's
    // progress.
    card.battleLevel = 1;
    card.craftLevel = 1;
    card.title = member.title;
    card.currentLocationName = member.currentLocationName;
    message.characterProfile = card;
    return message;
}

} // namespace ov
