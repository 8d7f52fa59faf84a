#pragma once

#include "features/game/data/shop/trade_models.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"
#include "features/home/presentation/kit/rows_memo.h"
#include "features/home/presentation/kit/self_placing_widget.h"

#include <QList>

#include <functional>
#include <optional>
#include <tuple>
#include <variant>

namespace ov {

class CommandPressGuard;
class FramedDialog;

class GameClient;

// One row of "申請を確認": a section's divider or title, or a request's card.
struct FriendRequestRow {
    enum class Kind { divider, title, friendRequest, linkStoneRequest, trade };
    Kind kind = Kind::friendRequest;
    int section = 0; // a divider's or a title's
    std::variant<std::monostate, FriendRequestModel, LinkStoneRequestModel, TradeSessionModel> request;
    friend bool operator==(const FriendRequestRow&, const FriendRequestRow&) = default;
};

// The rows of the requests: each section's title, then its cards, with a
// divider above every section but the first; none without requests.
KeyedRows<FriendRequestRow> friendRequestRows(const QList<FriendRequestModel>& friendRequests,
                                              const QList<LinkStoneRequestModel>& linkStoneRequests,
                                              const std::optional<TradeSessionModel>& incomingTrade);

// What "申請を確認" shows: the requests waiting for an answer, as its rows.
struct FriendRequestDialogModel {
    KeyedRows<FriendRequestRow> rows;
    friend bool operator==(const FriendRequestDialogModel&, const FriendRequestDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&FriendRequestDialogModel::rows); }
};

// What the inbox keeps while it is open: its rows as last worked out.
struct FriendRequestDialogState {
    RowsMemo<std::tuple<QList<FriendRequestModel>, QList<LinkStoneRequestModel>, std::optional<TradeSessionModel>>,
             FriendRequestRow>
        rows;
};

// The model as `client` sees it now.
FriendRequestDialogModel friendRequestDialogModel(const GameClient& client, const FriendRequestDialogState& state);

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
// trade, each in its own section, all in one keyed list as tall as it is
// up to its bound. 取り引きを開始 closes the dialog with the trade it shows;
// nothing else closes it but its corner button.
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
