#include "features/home/presentation/location_members/location_member_dialog.h"

#include "features/game/application/game_client.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/home/presentation/kit/compact_status_meter.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/lazy_card_list.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/two_column_list.h"
#include "features/home/presentation/social/chat_character_menu.h"
#include "features/home/presentation/social/social_player_row.h"
#include "features/home/presentation/status_styles.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

FramedDialog* frameHolding(QWidget* widget)
{
    for (QWidget* up = widget; up; up = up->parentWidget()) {
        if (auto* frame = qobject_cast<FramedDialog*>(up))
            return frame;
    }
    return nullptr;
}

} // namespace

MemberCpMeterValues memberCpMeterValues(std::int64_t currentCp, std::int64_t maxCp)
{
    const std::int64_t shownMax = std::max<std::int64_t>(maxCp, 1);
    const double fraction = std::clamp(double(currentCp) / double(shownMax), 0.0, 1.0);
    return {QString::number(currentCp) + u"/"_s + QString::number(shownMax), fraction};
}

LocationMemberDialogModel locationMemberDialogModel(const GameClient& client)
{
    return {client.locationMembers(), client.location() ? client.location()->name : QString()};
}

LocationMemberDialog::LocationMemberDialog(const KitServices& kit, LocationMemberDialogModel model,
                                           LocationMemberDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* LocationMemberDialog::buildCard(const MemberModel& member) const
{
    const MemberCpMeterValues cp = memberCpMeterValues(member.currentCp, member.maxCp);
    auto* meter = new CompactStatusMeter(u"継戦能力 (CP)"_s, cp.value, cp.fraction, cpGaugeColorForValue(member.currentCp),
                                         socialCharacterSecondaryTextStyle(),
                                         u"location-member-cp-meter-"_s + member.playerId);
    SocialCharacterListTileOptions options;
    options.currentLocationName = member.currentLocationName.isEmpty() ? m_model.locationName : member.currentLocationName;
    options.iconBackgroundColor = characterIconColor(
        member.iconBackgroundColor.isEmpty() ? kDefaultCharacterIconColor : member.iconBackgroundColor);
    options.iconImageId = member.iconImageId.isEmpty() ? kDefaultCharacterIconId : member.iconImageId;
    options.iconKey = u"location-member-icon-"_s + member.playerId;
    options.isOnline = true;
    options.rowKey = u"location-member-"_s + member.playerId;
    options.name = member.displayName;
    options.title = member.title;
    options.trailing = buildTrailingChevron();
    options.statusContent = meter;
    SocialCharacterListTile* row = buildSocialCharacterListTile(m_kit, std::move(options));
    const QPointer<SocialCharacterListTile> self(row);
    row->setOnTap([self, onSelected = m_actions.selectMember, member] {
        if (!self || !onSelected)
            return;
        // The list's frame outlives the content a rebuild replaces.
        const QPointer<FramedDialog> frame = frameHolding(self);
        if (!frame)
            return;
        onSelected(member).then(frame.data(), [frame](Result<std::optional<ChatCharacterAction>> result) {
            const bool direct = result.hasValue() && result.get() == ChatCharacterAction::openDirectChat;
            if (direct && frame)
                popGameDialog(frame.data());
        });
    });
    ListCardOptions card;
    card.key = u"location-member-card-"_s + member.playerId;
    return buildInteractiveListCard(row, true, std::move(card));
}

QWidget* LocationMemberDialog::buildContent() const
{
    auto* content = new QWidget;
    content->setObjectName(u"location-member-list-dialog-content"_s);
    content->setMaximumWidth(kWidth);
    // The list runs as long as it must: what is bounded is the frame's
    // scrolling view of it (below 0.8 of the screen's height), never the
    // list, which would be cut after a dozen players.
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_model.members.isEmpty()) {
        column->addSpacing(16);
        QLabel* none = sizedLabel(u"このLocationにいるプレイヤーはいません"_s, TextRole::bodySmall, 22);
        none->setObjectName(u"location-member-list-empty"_s);
        // The whole width of the box, so the text wraps only where it must.
        none->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        column->addWidget(none);
        column->addSpacing(16);
        return content;
    }
    // The server decides how long the list is: only the cards in view are made.
    const auto self = std::make_shared<const LocationMemberDialog>(*this);
    LazyCardList::Options list;
    list.keepSingleItemInColumn = true;
    column->addWidget(new LazyCardList(
        m_model.members.size(), [self](qsizetype row) { return self->buildCard(self->m_model.members.at(row)); },
        [self](qsizetype row) -> QString { return u"location-member-card-"_s + self->m_model.members.at(row).playerId; },
        std::move(list)));
    column->addStretch(1);
    return content;
}

FramedDialog* LocationMemberDialog::build() const
{
    FramedDialogOptions options;
    options.width = kWidth;
    options.maxWidth = kMaxWidth;
    options.scrollable = true;
    options.key = u"location-member-list-dialog"_s;
    return new FramedDialog(m_kit,
                            new DialogHeading(m_kit, u"在室者一覧"_s, u"assets/images/actions/friendLink.png"_s,
                                              Qt::AlignVCenter),
                            buildContent(), {dialogCloseButton(m_kit)}, options);
}

} // namespace ov
