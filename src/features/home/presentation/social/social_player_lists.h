#pragma once

#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/social/social_player_row.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace ov {

class FramedDialog;

// What the player chose in a blocked player's menu, in this order.
enum class BlockedPlayerAction {
    profile,
    unblock,
};

// The dialog holding `widget` (a list keeps its frame while its content is
// built again), or none.
FramedDialog* framedDialogHolding(QWidget* widget);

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
};

// What one row of a player list shows.
struct SocialPlayerListEntry {
    QString playerId;
    SocialRowValues values;
    bool isOnline = false;
    friend bool operator==(const SocialPlayerListEntry&, const SocialPlayerListEntry&) = default;
};
QList<SocialPlayerListEntry> socialPlayerListEntries(const QList<SocialPlayerModel>& players);
// The record of `player` in `players` now (a row kept across equal states
// may hold an older one), else `player`.
SocialPlayerModel currentSocialPlayer(const QList<SocialPlayerModel>& players, const SocialPlayerModel& player);

// The friend list or the block list: a card a player in two columns (a
// single one kept in the left cell), a chevron at each; the friend list
// starts with its count against the shown limit. A tap hands the player
// and the tapped row to `onSelect`. It holds nothing of its own.
class SocialPlayerListDialog {
public:
    using Select = std::function<void(QWidget* row, const SocialPlayerModel& player)>;

    static constexpr int kWidth = 960;
    static constexpr int kMaxWidth = 1040;
    static constexpr int kShownLimit = 100;

    SocialPlayerListDialog(const KitServices& kit, SocialPlayerListKind kind, QList<SocialPlayerModel> players,
                           Select onSelect);

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    QWidget* buildCard(const SocialPlayerModel& player) const;

    KitServices m_kit;
    SocialPlayerListKind m_kind;
    QList<SocialPlayerModel> m_players;
    Select m_onSelect;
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
