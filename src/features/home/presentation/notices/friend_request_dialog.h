#pragma once

#include "features/game/data/shop/trade_models.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/self_placing_widget.h"

#include <QList>

#include <functional>
#include <optional>

namespace ov {

class CommandPressGuard;
class FramedDialog;

class GameClient;

// What "申請を確認" shows: the requests waiting for an answer.
struct FriendRequestDialogModel {
    QList<FriendRequestModel> friendRequests;
    QList<LinkStoneRequestModel> linkStoneRequests;
    std::optional<TradeSessionModel> incomingTrade;
    friend bool operator==(const FriendRequestDialogModel&, const FriendRequestDialogModel&) = default;
};

// The model as `client` sees it now.
FriendRequestDialogModel friendRequestDialogModel(const GameClient& client);

// What the inbox's buttons hand back. Accept and ignore send at once; the
// dialog stays open and follows the client.
struct FriendRequestDialogActions {
    std::function<void(const FriendRequestModel&)> acceptFriendRequest;
    std::function<void(const FriendRequestModel&)> ignoreFriendRequest;
    std::function<void(const LinkStoneRequestModel&)> acceptLinkStoneRequest;
    std::function<void(const LinkStoneRequestModel&)> ignoreLinkStoneRequest;
    std::function<void(const FriendRequestModel&)> showProfile;
};

// "申請を確認": friend requests, link stone hand-overs and the incoming
// trade, each in its own section. 取り引きを開始 closes the dialog with the
// trade it shows; nothing else closes it but its corner button.
class FriendRequestDialog {
public:
    static constexpr int kWidth = 576;
    static constexpr int kMaxWidth = 624;
    static constexpr int kContentMaxHeight = 420;

    FriendRequestDialog(const KitServices& kit, CommandPressGuard& guard, FriendRequestDialogModel model,
                        FriendRequestDialogActions actions);

    FramedDialog* build() const;
    QWidget* buildContent() const;

private:
    QWidget* buildFriendRequestCard(const FriendRequestModel& request) const;
    QWidget* buildLinkStoneRequestCard(const LinkStoneRequestModel& request) const;
    QWidget* buildTradeRequestCard(const TradeSessionModel& trade) const;
    // A one-shot command button (held by the press guard while its command
    // is out).
    QWidget* commandButton(const QString& assetPath, const QString& label, const QString& key,
                           std::function<void()> command) const;

    KitServices m_kit;
    CommandPressGuard& m_guard;
    FriendRequestDialogModel m_model;
    FriendRequestDialogActions m_actions;
};

// The body of a friend request card: the requester beside its buttons when
// the card is wide enough, else the buttons under it, stretched across.
class FriendRequestCardBody final : public SelfPlacingWidget {
    Q_OBJECT

public:
    static constexpr int kWideFrom = 500;
    static constexpr int kGap = 8;
    static constexpr int kButtonGap = 4;

    FriendRequestCardBody(QWidget* identity, QList<QWidget*> buttons, QWidget* parent = nullptr);

    bool isWide() const { return width() >= kWideFrom; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void placeChildren() override;

private:
    struct Layout {
        QRect identity;
        QList<QRect> buttons;
        int height = 0;
    };
    Layout layoutFor(int width) const;

    QWidget* m_identity;
    QList<QWidget*> m_buttons;
};

} // namespace ov
