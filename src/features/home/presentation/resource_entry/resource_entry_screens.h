#pragma once

#include "core/async/pending.h"
#include "features/game/data/social/social_player_models.h"
#include "features/game/data/world/sub_location_model.h"
#include "features/home/presentation/resource_entry/resource_entry_model.h"

#include <QObject>

#include <memory>
#include <optional>

class QWidget;

namespace ov {

class HomeFeatureHost;
struct ResourceEntryDialogState;
enum class ChatCharacterAction;
struct ChatMessageModel;

// The entry dialogs of chests and collection points, and the players present at a location. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through its host (HomeFeatureHost).
class ResourceEntryScreens final : public QObject {
public:
    ResourceEntryScreens(HomeFeatureHost& host, QObject* parent);
    ~ResourceEntryScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // ---- Chests and collection points: each dialog follows the client
    // while open and answers when it closes.
    Pending<std::optional<bool>> showChestEntryDialog(const QString& subLocationId, const ChestPointModel& chest);
    Pending<std::optional<bool>> showCollectionEntryDialog(const QString& subLocationId,
                                                           const CollectionPointModel& point);
    // Closes the dialog holding `context`, then, at the next frame, leaves
    // the sub-location if the player is still there.
    void closeResourceEntryDialog(QWidget* context, const QString& subLocationId);
    // Leaves the sub-location while the player is still in it.
    void leaveResourceSubLocation(const QString& subLocationId);
    // The scene moved on: the entry dialog of the chest or collection point
    // the player is in now is offered, once per entry, after the frame.
    void offerEntryDialog();

    // ---- The players present at the location
    // 在室者一覧, following the client while open.
    Pending<std::optional<bool>> showLocationMemberDialog();
    // The player action menu for a present player.
    Pending<std::optional<ChatCharacterAction>> showLocationMemberMenu(const MemberModel& member);

private:
    bool isShown() const;
    void scheduleEntryDialog();
    Pending<std::optional<bool>> showEntryDialog(std::shared_ptr<ResourceEntryDialogState> state);
    // Opens the chest or starts collecting, while the player is still in
    // the point's sub-location.
    void executeEntry(const QString& subLocationId, bool isChest);
    // The leave of the entry dialog holding `context`: once per dialog.
    void leaveEntry(ResourceEntryDialogState& state, QWidget* context);
    // The dialog `shown` empties and closes itself, sending nothing.
    void closeEntryDialogItself(ResourceEntryDialogState& state, QWidget* shown);

    HomeFeatureHost& m_host;
    bool m_disposed = false;
    // The sub-location whose entry dialog was offered last, and whether
    // one is open.
    std::optional<QString> m_offeredSubLocationId;
    bool m_entryDialogOpen = false;
};

// The message the player action menu is opened with for a present player.
ChatMessageModel locationMemberMessage(const MemberModel& member);

} // namespace ov
