#include "features/home/presentation/resource_entry/resource_entry_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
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
    m_disposed = true;
}

bool ResourceEntryScreens::isShown() const
{
    return !m_disposed && m_host.isMounted();
}

void ResourceEntryScreens::offerEntryDialog()
{
    m_offeredSubLocationId.reset();
    scheduleEntryDialog();
}

void ResourceEntryScreens::scheduleEntryDialog()
{
    const GameClient& client = m_host.client();
    const std::optional<CharacterModel>& character = client.character();
    const std::optional<SubLocationModel>& subLocation = client.subLocation();
    if ((character && character->cp < 1) || !subLocation || (!subLocation->collection && !subLocation->chest)
        || m_entryDialogOpen || m_offeredSubLocationId == subLocation->id)
        return;
    const QString id = subLocation->id;
    m_offeredSubLocationId = id;
    m_entryDialogOpen = true;
    m_host.afterFrame([self = QPointer<ResourceEntryScreens>(this), id] {
        if (!self)
            return;
        const std::optional<SubLocationModel>& current = self->m_host.client().subLocation();
        Pending<std::optional<bool>> closed = Pending<std::optional<bool>>::settled(
            Result<std::optional<bool>>::success(std::nullopt));
        if (current && current->id == id && current->collection)
            closed = self->showCollectionEntryDialog(id, *current->collection);
        else if (current && current->id == id && current->chest)
            closed = self->showChestEntryDialog(id, *current->chest);
        closed.then(self, [self](Result<std::optional<bool>>) {
            if (!self)
                return;
            self->m_entryDialogOpen = false;
            if (self->isShown())
                self->scheduleEntryDialog();
        });
    });
}

Pending<std::optional<bool>> ResourceEntryScreens::showChestEntryDialog(const QString& subLocationId,
                                                                        const ChestPointModel& chest)
{
    auto opening = std::make_shared<EntryOpening>();
    opening->subLocationId = subLocationId;
    opening->isChest = true;
    opening->chest = chest;
    return showEntryDialog(opening);
}

Pending<std::optional<bool>> ResourceEntryScreens::showCollectionEntryDialog(const QString& subLocationId,
                                                                             const CollectionPointModel& point)
{
    auto opening = std::make_shared<EntryOpening>();
    opening->subLocationId = subLocationId;
    opening->point = point;
    return showEntryDialog(opening);
}

Pending<std::optional<bool>> ResourceEntryScreens::showEntryDialog(const std::shared_ptr<EntryOpening>& opening)
{
    if (!isShown())
        return nothingShown<bool>();
    const QPointer<ResourceEntryScreens> self(this);
    return m_host.showLiveGameDialog<bool>(
        [self, opening] { return self->entryModel(opening); },
        [self, opening](const std::optional<ResourceEntryModel>& model) -> QWidget* {
            FramedDialog* frame = self->entryDialog(opening, model.value_or(ResourceEntryModel())).build();
            opening->frame = frame;
            return frame;
        },
        [self, opening](QWidget* frame, const std::optional<ResourceEntryModel>& model) {
            if (!self || !self->isShown())
                return;
            if (model)
                takeOverRebuilt(frame, self->entryDialog(opening, *model).build());
            else
                self->closeEntryDialogItself(opening);
        });
}

std::optional<ResourceEntryModel> ResourceEntryScreens::entryModel(const std::shared_ptr<EntryOpening>& opening) const
{
    const GameClient& client = m_host.client();
    const std::optional<SubLocationModel>& current = client.subLocation();
    const bool same = current && current->id == opening->subLocationId;
    // Moved away: nothing to show (the dialog closes itself).
    if (!same && opening->frame)
        return std::nullopt;
    // The point as it is now; once gone, as it was opened.
    if (same && opening->isChest && current->chest)
        opening->chest = current->chest;
    if (same && !opening->isChest && current->collection)
        opening->point = current->collection;
    return opening->isChest ? chestEntryModel(*opening->chest, client.character(), client.isOpeningChest(),
                                              client.chestResultMessage())
                            : collectionEntryModel(*opening->point, client.character(), client.isCollecting(),
                                                   client.collectionResultMessage());
}

ResourceEntryDialog ResourceEntryScreens::entryDialog(const std::shared_ptr<EntryOpening>& opening,
                                                      ResourceEntryModel model)
{
    const QPointer<ResourceEntryScreens> self(this);
    auto execute = [self, opening] {
        if (!self || !self->isShown())
            return;
        GameClient& session = self->m_host.client();
        const std::optional<SubLocationModel>& now = session.subLocation();
        if (!now || now->id != opening->subLocationId)
            return;
        if (opening->isChest)
            session.openChest();
        else
            session.startCollection();
    };
    auto leave = [self, opening] {
        // Once per dialog, however often its buttons are pressed.
        if (!self || !opening->frame || opening->leaving)
            return;
        opening->leaving = true;
        self->closeResourceEntryDialog(opening->frame, opening->subLocationId);
    };
    return ResourceEntryDialog(m_host.kit(), m_host.pressGuard(), std::move(model), execute, leave);
}

void ResourceEntryScreens::closeEntryDialogItself(const std::shared_ptr<EntryOpening>& opening)
{
    // The dialog empties and closes itself once, sending nothing.
    if (!opening->frame || opening->closingItself)
        return;
    opening->closingItself = true;
    opening->frame->setContent(new QWidget);
    opening->frame->setActions({});
    const QPointer<FramedDialog> frame = opening->frame;
    m_host.afterFrame([frame] {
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
    m_host.afterFrame([self, subLocationId] {
        if (self && self->isShown())
            self->leaveResourceSubLocation(subLocationId);
    });
}

void ResourceEntryScreens::leaveResourceSubLocation(const QString& subLocationId)
{
    GameClient& client = m_host.client();
    const std::optional<SubLocationModel>& current = client.subLocation();
    if (current && current->id == subLocationId)
        client.leaveSubLocation();
}

Pending<std::optional<bool>> ResourceEntryScreens::showLocationMemberDialog()
{
    if (!isShown())
        return nothingShown<bool>();
    const QPointer<ResourceEntryScreens> self(this);
    return m_host.showLiveGameDialog<bool>(
        [self] { return locationMemberList(self->m_host.client()); },
        [self](const LocationMemberList& list) -> QWidget* {
            return LocationMemberDialog(self->m_host.kit(), list.members, list.locationName,
                                        [self](const MemberModel& member) {
                                            if (!self || !self->isShown())
                                                return Pending<std::optional<ChatCharacterAction>>::settled(
                                                    Result<std::optional<ChatCharacterAction>>::success(std::nullopt));
                                            return self->showLocationMemberMenu(member);
                                        })
                .build();
        });
}

Pending<std::optional<ChatCharacterAction>> ResourceEntryScreens::showLocationMemberMenu(const MemberModel& member)
{
    return m_host.showChatCharacterMenu(locationMemberMessage(member));
}

ChatMessageModel locationMemberMessage(const MemberModel& member)
{
    const QString iconId = member.iconImageId.isEmpty() ? kDefaultCharacterIconId : member.iconImageId;
    const QString color = member.iconBackgroundColor.isEmpty() ? kDefaultCharacterIconColor : member.iconBackgroundColor;
    ChatMessageModel message;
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
    card.battleLevel = 1;
    card.craftLevel = 1;
    card.title = member.title;
    card.currentLocationName = member.currentLocationName;
    message.characterProfile = card;
    return message;
}

} // namespace ov
