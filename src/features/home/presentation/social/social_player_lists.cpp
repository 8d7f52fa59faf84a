#include "features/home/presentation/social/social_player_lists.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/lazy_card_list.h"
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
    for (QWidget* up = widget; up; up = up->parentWidget()) {
        if (auto* frame = qobject_cast<FramedDialog*>(up))
            return frame;
    }
    return nullptr;
}

SocialPlayerListKind SocialPlayerListKind::friends()
{
    return {u"friend-list-dialog"_s,       u"フレンド一覧"_s,      u"friend-list-dialog-content"_s,
            u"フレンドはまだ登録されていません"_s, u"friend-list-card-"_s, u"friend-list-"_s,
            u"friend-list-icon-"_s,        true};
}

SocialPlayerListKind SocialPlayerListKind::blockedPlayers()
{
    return {u"block-list-dialog"_s,          u"ブロックリスト"_s,        u"block-list-dialog-content"_s,
            u"ブロックしたキャラクターはいません"_s, u"blocked-player-card-"_s, u"blocked-player-"_s,
            u"blocked-player-icon-"_s,       false};
}

QList<SocialPlayerListEntry> socialPlayerListEntries(const QList<SocialPlayerModel>& players)
{
    QList<SocialPlayerListEntry> entries;
    entries.reserve(players.size());
    for (const SocialPlayerModel& player : players)
        entries.append({player.playerId, socialRowValuesFor(player.displayName, player.characterProfile), player.isOnline});
    return entries;
}

std::optional<SocialPlayerModel> socialPlayerWithId(const QList<SocialPlayerModel>& players, const QString& playerId)
{
    for (const SocialPlayerModel& current : players) {
        if (current.playerId == playerId)
            return current;
    }
    return std::nullopt;
}

SocialPlayerListDialogModel friendListDialogModel(const GameClient& client)
{
    return {SocialPlayerListKind::friends(), socialPlayerListEntries(client.friends())};
}

SocialPlayerListDialogModel blockListDialogModel(const GameClient& client)
{
    return {SocialPlayerListKind::blockedPlayers(), socialPlayerListEntries(client.blockedPlayers())};
}

SocialPlayerListDialog::SocialPlayerListDialog(const KitServices& kit, SocialPlayerListDialogModel model,
                                               SocialPlayerListDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* SocialPlayerListDialog::buildCard(const SocialPlayerListEntry& player) const
{
    const SocialPlayerListKind& kind = m_model.kind;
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
    SocialCharacterListTile* row = buildSocialCharacterListTile(m_kit, std::move(options));
    const QPointer<SocialCharacterListTile> self(row);
    row->setOnTap([self, select = m_actions.select, playerId = player.playerId] {
        if (self && select)
            select(self.data(), playerId);
    });
    ListCardOptions card;
    card.key = kind.cardPrefix + player.playerId;
    return buildInteractiveListCard(row, true, std::move(card));
}

QWidget* SocialPlayerListDialog::buildContent() const
{
    auto* content = new QWidget;
    const SocialPlayerListKind& kind = m_model.kind;
    content->setObjectName(kind.contentKey);
    content->setMaximumWidth(kWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (kind.showsCount) {
        QLabel* count = sizedLabel(u"現在人数 "_s + QString::number(m_model.players.size()) + u"人 / 上限 "_s
                                       + QString::number(kShownLimit) + u"人"_s,
                                   TextRole::bodySmall, kBodySize);
        count->setObjectName(kind.dialogKey + u"-count"_s);
        column->addWidget(count);
        column->addSpacing(8);
    }
    if (m_model.players.isEmpty()) {
        column->addSpacing(16);
        QLabel* none = sizedLabel(kind.emptyText, TextRole::bodySmall, kBodySize);
        none->setObjectName(kind.dialogKey + u"-empty"_s);
        column->addWidget(none);
        column->addSpacing(16);
        return content;
    }
    // The server decides how long the list is: only the cards in view are made.
    const auto self = std::make_shared<const SocialPlayerListDialog>(*this);
    LazyCardList::Options list;
    list.keepSingleItemInColumn = true;
    column->addWidget(new LazyCardList(
        m_model.players.size(), [self](qsizetype row) { return self->buildCard(self->m_model.players.at(row)); },
        [self](qsizetype row) -> QString { return self->m_model.kind.cardPrefix + self->m_model.players.at(row).playerId; },
        std::move(list)));
    column->addStretch(1);
    return content;
}

FramedDialog* SocialPlayerListDialog::build() const
{
    FramedDialogOptions options;
    options.width = kWidth;
    options.maxWidth = kMaxWidth;
    options.scrollable = true;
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
        row.key = entry.key + u"-row"_s;
        row.leading = buildDialogCardIcon(kit, entry.icon);
        row.title = styledLabel(entry.title, sizedTextStyle(TextRole::titleMedium, 26));
        row.subtitle = styledLabel(entry.subtitle, sizedTextStyle(TextRole::bodySmall, kBodySize));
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
    const auto add = [&](const QString& image, const QString& label, const QString& key, BlockedPlayerAction action) {
        auto* button = new RichImageButton(kit, kActions + image, look, label, {}, key);
        closesOwnDialog(button, QVariant::fromValue(static_cast<int>(action)));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(button);
    };
    add(u"characterImage.png"_s, u"プロフィール"_s, u"blocked-player-action-profile"_s, BlockedPlayerAction::profile);
    add(u"friendLink.png"_s, u"ブロック解除"_s, u"blocked-player-action-unblock"_s, BlockedPlayerAction::unblock);
    FramedDialogOptions options;
    options.maxWidth = 420;
    options.scrollable = true;
    options.key = u"blocked-player-menu-"_s + playerId;
    return new FramedDialog(kit, new DialogHeading(kit, headingTitle(u"メニュー"_s), kActions + u"chat.png"_s), content,
                            {dialogCloseButton(kit)}, options);
}

} // namespace ov
