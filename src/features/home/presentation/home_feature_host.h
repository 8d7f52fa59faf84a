#pragma once

#include "core/async/pending.h"
#include "features/game/application/game_client_types.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/live_dialogs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>

namespace ov {

class BattlePresentation;
class CommandPressGuard;
class GameClient;
class ScenePane;
class UrlLauncher;
struct ChatMessageModel;
struct ConfirmationOptions;
struct MemberModel;
enum class ChatCharacterAction;

// A live game dialog as it was shown: the result to come, and the frame the
// player sees (the first one built; later models change it in place).
template <typename T>
struct ShownLiveDialog : Pending<std::optional<T>> {
    ShownLiveDialog(Pending<std::optional<T>> closed, QWidget* shown)
        : Pending<std::optional<T>>(std::move(closed)), frame(shown)
    {
    }
    QPointer<QWidget> frame;
};

// A toast the page holds back while something covers it (a travel).
struct HeldToast {
    QString message;
    GameMessageSeverity severity = GameMessageSeverity::error;
};

// What a feature of the home page (the scene, battle, travel, item,
// economy, chat, social, notice, support, character, quest and settings
// screens) needs of the page that holds it, and nothing else: the session,
// the kit, the press guard, whether the page is shown, its dialogs, its
// frame, and the few calls from one feature into another, named. The page
// (HomePageState) is the one host; a feature never reaches past this.
class HomeFeatureHost {
public:
    virtual GameClient& client() const = 0;
    virtual const KitServices& kit() const = 0;
    // Holds one-shot command buttons until their command has had its effect.
    virtual CommandPressGuard& pressGuard() const = 0;
    // The page is shown and not disposed: what a late answer checks first.
    virtual bool isMounted() const = 0;
    // The page's live dialogs, which follow the client.
    virtual LiveDialogs& liveDialogs() const = 0;
    // Runs `work` after the next frame, only if the page is still shown
    // then. For what must not run inside a client notification.
    virtual void afterFrame(std::function<void()> work) = 0;
    // Asks for one rebuild of the page at the next frame.
    virtual void scheduleRebuild() = 0;
    // The battle the page presents, and the scene rules it answers.
    virtual BattlePresentation& battlePresentation() const = 0;
    // Opens the gold checkout page; none: it is never opened.
    virtual UrlLauncher* urlLauncher() const = 0;

    // ---- Calls from one feature into another
    // One toast (replacing the one on screen after a short gap).
    virtual void showClientToast(const QString& message, GameMessageSeverity severity) = 0;
    // The toast held back now, taken away; and one held back again and
    // shown (the travel's end).
    virtual std::optional<HeldToast> takeHeldToast() = 0;
    virtual void releaseHeldToast(std::optional<HeldToast> held) = 0;
    // The direct trade window with `member`; `startTrade` asks for the trade.
    virtual void showTradeDialog(const MemberModel& member, bool startTrade) = 0;
    // The player action menu: performs the choice once the menu has closed
    // and answers with it.
    virtual Pending<std::optional<ChatCharacterAction>> showChatCharacterMenu(
        const ChatMessageModel& message, bool openFriendChat = false,
        const std::optional<LinkStoneModel>& revokeLinkStone = std::nullopt) = 0;
    // The friend, link-stone and trade requests waiting for an answer.
    virtual void showFriendRequestDialog() = 0;
    // The link stone creation dialog from a raw stone in the bag.
    virtual void showLinkStoneRawCreationDialog() = 0;
    // An exchange offer from another player waits.
    virtual bool hasIncomingExchangeOffer() const = 0;
    // The battle's own column in the scene pane follows the battle.
    virtual void refreshBattleColumn(ScenePane& pane) = 0;

    // Opens a game dialog over the page. It belongs to the page, as does
    // every dialog opened from inside it: the page closes them all when it
    // goes, so none stays over another stage.
    template <typename T>
    Pending<std::optional<T>> showGameDialog(const std::function<QWidget*()>& builder)
    {
        return ov::showGameDialog<T>(dialogOwner(), builder);
    }
    // The kit's confirmation dialog: true when the player confirmed.
    Pending<std::optional<bool>> confirm(const ConfirmationOptions& options);
    // Closes every dialog of the page at once (the player leaves the game).
    void closeGameDialogs();
    // A live game dialog: `model` computes what it shows from the client,
    // `build` makes it from a model, and `update` (optional) brings it to a
    // new model in place; without one the dialog is built again and its
    // frame takes over the new parts (LiveDialogs, kit/live_dialogs.h). After
    // every client change the kit computes the model again and touches the
    // dialog only when the model changed and the player's hand is not on it.
    // The answer carries the frame shown.
    template <typename T, typename ModelFn, typename BuildFn,
              typename Model = std::decay_t<std::invoke_result_t<ModelFn>>>
    ShownLiveDialog<T> showLiveGameDialog(
        ModelFn model, BuildFn build, std::type_identity_t<std::function<void(QWidget*, const Model&)>> update = {})
    {
        LiveDialogParts<Model> parts{std::move(model), std::move(build), std::move(update)};
        Model shown = parts.model();
        // Guarded before it is opened: a dialog that cannot open is deleted.
        QPointer<QWidget> dialog;
        Pending<std::optional<T>> closed = showGameDialog<T>([&]() -> QWidget* {
            QWidget* built = parts.build(shown);
            dialog = built;
            return built;
        });
        if (dialog)
            liveDialogs().follow(dialog.data(), std::move(parts), std::move(shown));
        return ShownLiveDialog<T>(std::move(closed), dialog.data());
    }

protected:
    HomeFeatureHost() = default;
    ~HomeFeatureHost() = default;
    HomeFeatureHost(const HomeFeatureHost&) = default;
    HomeFeatureHost& operator=(const HomeFeatureHost&) = default;

    // The widget the page's dialogs belong to: the page.
    virtual QWidget* dialogOwner() const = 0;
};

} // namespace ov
