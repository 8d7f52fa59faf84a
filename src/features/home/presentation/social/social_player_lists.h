#pragma once

#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"
#include "features/home/presentation/kit/rows_memo.h"
#include "features/home/presentation/social/social_player_row.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <tuple>

class QWidget;

namespace ov {

class FramedDialog;
class GameClient;
class KeyedListView;

// What the player chose in a blocked player's menu, in this order.
enum class BlockedPlayerAction {
    profile,
    unblock,
};

// The dialog holding `widget` (a list keeps its frame while its content is
// built again), or none.
FramedDialog* framedDialogHolding(QWidget* widget);

// A list of players two a line (a single one kept in the left cell), as
// tall as its rows up to what its dialog allows, named `key`; show it in
// an IndicatedListView.
KeyedListView* playerColumnsList(const QString& key);

// The words and keys that tell the friend list from the block list.
struct SocialPlayerListKind {
    QString dialogKey;
    QString title;
    QString contentKey;
    QString emptyText;
    QString cardPrefix;
    QString rowPrefix;
    QString iconPrefix;
    bool showsCount = false;

    static SocialPlayerListKind friends();
    static SocialPlayerListKind blockedPlayers();
    friend bool operator==(const SocialPlayerListKind&, const SocialPlayerListKind&) = default;
};

// What one row of a player list shows.
struct SocialPlayerListEntry {
    QString playerId;
    SocialRowValues values;
    bool isOnline = false;
    friend bool operator==(const SocialPlayerListEntry&, const SocialPlayerListEntry&) = default;
};
QList<SocialPlayerListEntry> socialPlayerListEntries(const QList<SocialPlayerModel>& players);
// The record of the player `playerId` in `players` now (a row kept across
// equal states was built from an older one), or none once it has left.
std::optional<SocialPlayerModel> socialPlayerWithId(const QList<SocialPlayerModel>& players, const QString& playerId);

// One row of a player list: the friend list's count line, the text that
// the list is empty, or a player.
struct SocialPlayerListRow {
    enum class Kind { count, none, player };
    Kind kind = Kind::player;
    qsizetype count = 0; // the count line's
    SocialPlayerListEntry player;
    friend bool operator==(const SocialPlayerListRow&, const SocialPlayerListRow&) = default;
};

// The rows of the list `kind` of `players`.
KeyedRows<SocialPlayerListRow> socialPlayerListRows(const SocialPlayerListKind& kind,
                                                    const QList<SocialPlayerListEntry>& players);

// What the friend list or the block list shows: its words and keys, and its
// rows, what each shows of a player among them, so a change that leaves
// every row as it is (an unshown field of a player) builds nothing, and one
// that changes a row goes to the list shown.
struct SocialPlayerListDialogModel {
    SocialPlayerListKind kind;
    KeyedRows<SocialPlayerListRow> rows;
    friend bool operator==(const SocialPlayerListDialogModel&, const SocialPlayerListDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&SocialPlayerListDialogModel::rows); }
};

// What a player list keeps while it is open: its rows as last worked out.
struct SocialPlayerListDialogState {
    RowsMemo<QList<SocialPlayerModel>, SocialPlayerListRow> rows;
};

// The friend list and the block list as `client` sees them now.
SocialPlayerListDialogModel friendListDialogModel(const GameClient& client, const SocialPlayerListDialogState& state);
SocialPlayerListDialogModel blockListDialogModel(const GameClient& client, const SocialPlayerListDialogState& state);

// What a player list hands back: the row tapped and its player's id.
struct SocialPlayerListDialogActions {
    std::function<void(QWidget* row, const QString& playerId)> select;
};

// The friend list or the block list: a card a player in two columns (a
// single one kept in the left cell), a chevron at each; the friend list
// starts with its count against the shown limit. One list holds it all and
// scrolls, the dialog as tall as it up to the frame's bound.
class SocialPlayerListDialog {
public:
    static constexpr int kWidth = 960;
    static constexpr int kMaxWidth = 1040;
    static constexpr int kShownLimit = 100;

    SocialPlayerListDialog(const KitServices& kit, SocialPlayerListDialogModel model,
                           SocialPlayerListDialogActions actions);

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    SocialPlayerListDialogModel m_model;
    SocialPlayerListDialogActions m_actions;
};

// The 交流 menu: its three cards, each running its action with the menu
// left open underneath.
struct SocialMenuActions {
    std::function<void()> showFriendDialog;
    std::function<void()> showLinkStoneDialog;
    std::function<void()> showBlockListDialog;
};
FramedDialog* buildSocialMenu(const KitServices& kit, SocialMenuActions actions);

// "メニュー" of a blocked player: プロフィール and ブロック解除, each closing the
// menu with its BlockedPlayerAction.
FramedDialog* buildBlockedPlayerMenu(const KitServices& kit, const QString& playerId);

} // namespace ov
