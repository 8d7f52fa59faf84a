/*
 * Builds the friend list, the block list, the menu that leads to them and the menu of a blocked
 * player. Player records become entries holding what a card shows, and the entries become keyed
 * rows, with a memo in the dialog's state standing between records and rows. The dialog hands
 * those rows to a keyed list together with a function that makes the widget of one row. Friends
 * and blocked players share this whole path and differ in the source of their records and in their
 * SocialPlayerListKind.
 */
#include "features/home/presentation/social/social_player_lists.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/indicated_list_view.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kActions = u"assets/images/actions/"_s;
// Constants in one source file are initialised from top to bottom, so kActions has to stand above
// anything built from it.
const QString kFriendLinkImage = kActions + u"friendLink.png"_s;
constexpr double kBodySize = 22;
constexpr double kHeadingSize = 28;

QWidget* headingTitle(const QString& text)
{
    return styledLabel(text, sizedTextStyle(TextRole::titleSmall, kHeadingSize));
}

} // namespace

FramedDialog* framedDialogHolding(QWidget* widget)
{
    // The search starts at the widget itself, so a frame given here is its own answer. With frames
    // inside frames the innermost wins, and a null widget skips the loop and gives null.
    for (QWidget* up = widget; up; up = up->parentWidget()) {
        if (auto* frame = qobject_cast<FramedDialog*>(up))
            return frame;
    }
    return nullptr;
}

KeyedListView* playerColumnsList(const QString& key)
{
    KeyedListView::Options options;
    options.twoColumns = true;
    options.keepSingleItemInColumn = true;
    options.sizeToRows = true;
    auto* list = new KeyedListView(options);
    list->setObjectName(key);
    return list;
}

SocialPlayerListKind SocialPlayerListKind::friends()
{
    // The values fill the struct by position: dialog key, title, content key, empty text, then the
    // card, row and icon prefixes. All seven are strings, so two swapped ones would still compile.
    return {u"friend-list-dialog"_s,       u"フレンド一覧"_s,      u"friend-list-dialog-content"_s,
            u"フレンドはまだ登録されていません"_s, u"friend-list-card-"_s, u"friend-list-"_s,
            u"friend-list-icon-"_s,        true};
}

SocialPlayerListKind SocialPlayerListKind::blockedPlayers()
{
    // The closing false leaves out the count line, so an empty block list shows its empty text
    // alone.
    return {u"block-list-dialog"_s,          u"ブロックリスト"_s,        u"block-list-dialog-content"_s,
            u"ブロックしたキャラクターはいません"_s, u"blocked-player-card-"_s, u"blocked-player-"_s,
            u"blocked-player-icon-"_s,       false};
}

QList<SocialPlayerListEntry> socialPlayerListEntries(const QList<SocialPlayerModel>& players)
{
    // Entries keep the order of the players and take only what a card needs. Two records that
    // differ in some other field therefore give equal entries.
    QList<SocialPlayerListEntry> entries;
    entries.reserve(players.size());
    for (const SocialPlayerModel& player : players)
        entries.append({player.playerId, socialRowValuesFor(player.displayName, player.characterProfile), player.isOnline});
    return entries;
}

std::optional<SocialPlayerModel> socialPlayerWithId(const QList<SocialPlayerModel>& players, const QString& playerId)
{
    // The result is a copy, so it stays valid after the list is gone. If an id occurs twice, the
    // first record wins.
    for (const SocialPlayerModel& current : players) {
        if (current.playerId == playerId)
            return current;
    }
    return std::nullopt;
}

namespace {

// The count line and the empty text occur at most once in a list, so the dialog's key with a
// suffix is enough for them. A player's key rests on the id: player 42 among the friends gets
// "friend-list-card-42". A repeated id would repeat the key. playerCard names its card with the
// same string, so change both together.
QString playerListRowKey(const SocialPlayerListKind& kind, const SocialPlayerListRow& row)
{
    switch (row.kind) {
    case SocialPlayerListRow::Kind::count:
        return kind.dialogKey + u"-count"_s;
    case SocialPlayerListRow::Kind::none:
        return kind.dialogKey + u"-empty"_s;
    case SocialPlayerListRow::Kind::player:
        break;
    }
    return kind.cardPrefix + row.player.playerId;
}

// The count line and the empty text take a line of their own; the players
// go two a line.
RowShape playerListRowShape(const QList<SocialPlayerListRow>& rows, qsizetype at)
{
    return {rows.at(at).kind != SocialPlayerListRow::Kind::player, std::nullopt};
}

QWidget* playerCard(const KitServices& kit, const SocialPlayerListKind& kind,
                    const SocialPlayerListDialogActions& actions, const SocialPlayerListEntry& player)
{
    SocialCharacterListTileOptions options;
    options.currentLocationName = player.values.currentLocationName;
    options.iconBackgroundColor = player.values.iconColor;
    options.iconImageId = player.values.iconImageId;
    options.iconKey = kind.iconPrefix + player.playerId;
    options.isOnline = player.isOnline;
    options.rowKey = kind.rowPrefix + player.playerId;
    options.name = player.values.name;
    options.title = player.values.title;
    options.trailing = buildTrailingChevron();
    SocialCharacterListTile* row = buildSocialCharacterListTile(kit, std::move(options));
    // The tap handler needs the tile, so it is set after the tile is built. The QPointer turns
    // null once the tile is deleted, and the handler then does nothing instead of passing on a
    // dangling row.
    const QPointer<SocialCharacterListTile> self(row);
    // The handler runs long after this function has returned, so it holds copies of the action and
    // the id rather than references to the parameters.
    row->setOnTap([self, select = actions.select, playerId = player.playerId] {
        if (self && select)
            select(self.data(), playerId);
    });
    ListCardOptions card;
    card.key = kind.cardPrefix + player.playerId;
    return buildInteractiveListCard(row, true, std::move(card));
}

// The widget of a row: it sees the row and the list's words alone, so that
// rows handed to the list shown show right.
QWidget* playerListRowWidget(const KitServices& kit, const SocialPlayerListKind& kind,
                             const SocialPlayerListDialogActions& actions, const SocialPlayerListRow& row)
{
    switch (row.kind) {
    case SocialPlayerListRow::Kind::count: {
        // The limit is only printed: three friends read "現在人数 3人 / 上限 100人", and players beyond
        // the limit still get their rows.
        QLabel* count = sizedLabel(u"現在人数 "_s + QString::number(row.count) + u"人 / 上限 "_s
                                       + QString::number(SocialPlayerListDialog::kShownLimit) + u"人"_s,
                                   TextRole::bodySmall, kBodySize);
        count->setObjectName(playerListRowKey(kind, row));
        return count;
    }
    case SocialPlayerListRow::Kind::none: {
        QLabel* none = sizedLabel(kind.emptyText, TextRole::bodySmall, kBodySize);
        none->setObjectName(playerListRowKey(kind, row));
        none->setContentsMargins(0, 16, 0, 16);
        return none;
    }
    case SocialPlayerListRow::Kind::player:
        break;
    }
    return playerCard(kit, kind, actions, row.player);
}

SocialPlayerListDialogModel playerListDialogModel(const SocialPlayerListKind& kind,
                                                  const QList<SocialPlayerModel>& players,
                                                  const SocialPlayerListDialogState& state)
{
    // The memo is given the players but not the kind, so one state must serve one list only;
    // shared between the two, it could answer with the other list's rows. The kind is captured by
    // reference, which holds as long as the lambda runs within this call.
    return {kind, state.rows.rows(players, [&kind](const QList<SocialPlayerModel>& shown) {
                return socialPlayerListRows(kind, socialPlayerListEntries(shown));
            })};
}

} // namespace

KeyedRows<SocialPlayerListRow> socialPlayerListRows(const SocialPlayerListKind& kind,
                                                    const QList<SocialPlayerListEntry>& players)
{
    using Kind = SocialPlayerListRow::Kind;
    QList<SocialPlayerListRow> rows;
    // The two extra places are for the count line and the empty text, the most that can join the
    // players.
    rows.reserve(players.size() + 2);
    // The count comes first, then the empty text or the players. Three friends give four rows, no
    // friends give two (a count of 0 and the empty text), and no blocked players give one.
    if (kind.showsCount)
        rows.append({Kind::count, players.size(), {}});
    if (players.isEmpty())
        rows.append({Kind::none, 0, {}});
    for (const SocialPlayerListEntry& player : players)
        rows.append({Kind::player, 0, player});
    // The key function travels with the rows beyond this call, so it takes the kind by value. A
    // reference could outlive the caller's object.
    return KeyedRows<SocialPlayerListRow>(
        std::move(rows), [kind](const SocialPlayerListRow& row) { return playerListRowKey(kind, row); },
        playerListRowShape);
}

SocialPlayerListDialogModel friendListDialogModel(const GameClient& client, const SocialPlayerListDialogState& state)
{
    return playerListDialogModel(SocialPlayerListKind::friends(), client.friends(), state);
}

SocialPlayerListDialogModel blockListDialogModel(const GameClient& client, const SocialPlayerListDialogState& state)
{
    return playerListDialogModel(SocialPlayerListKind::blockedPlayers(), client.blockedPlayers(), state);
}

SocialPlayerListDialog::SocialPlayerListDialog(const KitServices& kit, SocialPlayerListDialogModel model,
                                               SocialPlayerListDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* SocialPlayerListDialog::buildContent() const
{
    // The server decides how long the list is: only the cards in view are
    // made, and new rows make again only the cards whose row changed.
    KeyedListView* list = playerColumnsList(m_model.kind.contentKey);
    // The row function holds copies of the kit, the words and the actions, because this builder is
    // a plain object that the widgets do not keep alive. Capturing `this` would tie the list to
    // the builder's lifetime.
    list->setRows<SocialPlayerListRow>(
        m_model.rows, [kit = m_kit, kind = m_model.kind, actions = m_actions](const SocialPlayerListRow& row) {
            return playerListRowWidget(kit, kind, actions, row);
        });
    auto* content = new IndicatedListView(list);
    // The content stops at the 960 that build() asks for as the dialog's width, even though
    // build() allows the dialog up to 1040.
    content->setMaximumWidth(kWidth);
    return content;
}

FramedDialog* SocialPlayerListDialog::build() const
{
    // Unlike the two menus below, this dialog does not ask for scrollable content, since the list
    // inside scrolls by itself.
    FramedDialogOptions options;
    options.width = kWidth;
    options.maxWidth = kMaxWidth;
    options.key = m_model.kind.dialogKey;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, m_model.kind.title, kFriendLinkImage, Qt::AlignVCenter),
                            buildContent(), {dialogCloseButton(m_kit)}, options);
}

FramedDialog* buildSocialMenu(const KitServices& kit, SocialMenuActions actions)
{
    struct Entry {
        QString key;
        QString icon;
        QString title;
        QString subtitle;
        std::function<void()> onTap;
    };
    // The order here is the order of the cards. A further card needs an entry here and an action
    // in SocialMenuActions.
    const QList<Entry> entries = {
        {u"social-menu-friend-card"_s, kFriendLinkImage, u"フレンド一覧"_s, u"フレンドチャット"_s,
         std::move(actions.showFriendDialog)},
        {u"social-menu-link-stone-card"_s, kActions + u"subLocationMove.png"_s, u"リンクストーン管理"_s,
         u"リンクストーンの所持と権限管理"_s, std::move(actions.showLinkStoneDialog)},
        {u"social-menu-block-list-card"_s, kFriendLinkImage, u"ブロックリスト"_s, u"ブロックしたキャラクター"_s,
         std::move(actions.showBlockListDialog)},
    };
    QList<QWidget*> cards;
    for (const Entry& entry : entries) {
        ListRow row;
        // The card takes the entry's key as it is and the row inside adds a suffix, so the two can
        // be told apart: "social-menu-friend-card" and "social-menu-friend-card-row".
        row.key = entry.key + u"-row"_s;
        row.leading = buildDialogCardIcon(kit, entry.icon);
        row.title = styledLabel(entry.title, sizedTextStyle(TextRole::titleMedium, 26));
        row.subtitle = styledLabel(entry.subtitle, sizedTextStyle(TextRole::bodySmall, kBodySize));
        // The entries are const and end with this function, so the row gets its own copy of the
        // action.
        row.onTap = entry.onTap;
        ListCardOptions card;
        card.key = entry.key;
        card.centerTrailingChevron = true;
        cards.append(buildInteractiveListCard(std::move(row), true, std::move(card)));
    }
    auto* content = buildStandardCardColumn(cards);
    content->setObjectName(u"social-menu-content"_s);
    FramedDialogOptions options;
    options.scrollable = true;
    options.key = u"social-menu-dialog"_s;
    return new FramedDialog(kit, new DialogHeading(kit, headingTitle(u"交流"_s), kFriendLinkImage), content,
                            {dialogCloseButton(kit)}, options);
}

FramedDialog* buildBlockedPlayerMenu(const KitServices& kit, const QString& playerId)
{
    auto* content = new QWidget;
    content->setObjectName(u"blocked-player-menu-content"_s);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    RichImageButton::Options look;
    look.emphasized = true;
    // The choice travels as a plain int in a QVariant: 0 for profile, 1 for unblock. Code that
    // reads it has to cast it back, and should check that the variant is valid first, because
    // toInt() on an empty one also gives 0. Reordering the enum changes these numbers.
    const auto add = [&](const QString& image, const QString& label, const QString& key, BlockedPlayerAction action) {
        auto* button = new RichImageButton(kit, kActions + image, look, label, {}, key);
        closesOwnDialog(button, QVariant::fromValue(static_cast<int>(action)));
        // Expanding sideways gives both buttons the column's full width, whatever the length of
        // their labels.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(button);
    };
    add(u"characterImage.png"_s, u"プロフィール"_s, u"blocked-player-action-profile"_s, BlockedPlayerAction::profile);
    add(u"friendLink.png"_s, u"ブロック解除"_s, u"blocked-player-action-unblock"_s, BlockedPlayerAction::unblock);
    FramedDialogOptions options;
    options.maxWidth = 420;
    options.scrollable = true;
    // The player's id only goes into the dialog's key. The buttons report which action was chosen,
    // not for whom, so the code that opens the menu has to remember the player.
    options.key = u"blocked-player-menu-"_s + playerId;
    return new FramedDialog(kit, new DialogHeading(kit, headingTitle(u"メニュー"_s), kActions + u"chat.png"_s), content,
                            {dialogCloseButton(kit)}, options);
}

} // namespace ov
