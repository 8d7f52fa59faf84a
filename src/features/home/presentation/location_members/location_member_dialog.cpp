/*
 * Turns the players present at a location into keyed rows and shows them as cards in a framed
 * dialog. Data runs one way: locationMemberDialogModel takes members and location name from the
 * client, locationMemberRows makes one row per player or a single placeholder row, and the dialog
 * hands those rows to a keyed list with a function that builds a widget from one row. The list
 * makes cards after buildContent has returned, so that function carries its own copies of the
 * services and actions. A tap runs the selectMember action, and its answer decides whether the
 * dialog closes.
 */
#include "features/home/presentation/location_members/location_member_dialog.h"

#include "features/game/application/game_client.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/home/presentation/kit/compact_status_meter.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/indicated_list_view.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/two_column_list.h"
#include "features/home/presentation/social/chat_character_menu.h"
#include "features/home/presentation/social/social_player_lists.h"
#include "features/home/presentation/social/social_player_row.h"
#include "features/home/presentation/status_styles.h"

#include <QLabel>
#include <QPointer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

// The text keeps the current value as it is, only the bar is clamped: 150 of 100 reads "150/100"
// with a full bar, and 30 of 0 reads "30/1", also full.
MemberCpMeterValues memberCpMeterValues(std::int64_t currentCp, std::int64_t maxCp)
{
    // A maximum of 0 or less becomes 1, which keeps the division below from dividing by zero.
    const std::int64_t shownMax = std::max<std::int64_t>(maxCp, 1);
    const double fraction = std::clamp(double(currentCp) / double(shownMax), 0.0, 1.0);
    return {QString::number(currentCp) + u"/"_s + QString::number(shownMax), fraction};
}

namespace {

// The key rests on the player id, not on the position or name, so a player keeps it when others
// come and go. It also becomes the object name of the card or of the placeholder label.
QString memberRowKey(const LocationMemberRow& row)
{
    return row.none ? u"location-member-list-empty"_s : u"location-member-card-"_s + row.member.playerId;
}

// Only the placeholder takes a line of its own; player cards share the columns. No row asks for a
// gap of its own.
RowShape memberRowShape(const QList<LocationMemberRow>& rows, qsizetype at)
{
    return {rows.at(at).none, std::nullopt};
}

// Builds the tile first, then hooks the tap to it, because the handler needs a pointer to the
// finished tile. The keys of meter, icon, row and card differ by prefix and share the player id.
QWidget* memberCard(const KitServices& kit, const LocationMemberDialogActions& actions, const LocationMemberRow& row)
{
    const MemberModel& member = row.member;
    const MemberCpMeterValues cp = memberCpMeterValues(member.currentCp, member.maxCp);
    auto* meter = new CompactStatusMeter(u"継戦能力 (CP)"_s, cp.value, cp.fraction, cpGaugeColorForValue(member.currentCp),
                                         socialCharacterSecondaryTextStyle(),
                                         u"location-member-cp-meter-"_s + member.playerId);
    SocialCharacterListTileOptions options;
    options.currentLocationName = row.locationName;
    // An empty colour or image id in the model means none was chosen, so the defaults stand in for
    // it.
    options.iconBackgroundColor = characterIconColor(
        member.iconBackgroundColor.isEmpty() ? kDefaultCharacterIconColor : member.iconBackgroundColor);
    options.iconImageId = member.iconImageId.isEmpty() ? kDefaultCharacterIconId : member.iconImageId;
    options.iconKey = u"location-member-icon-"_s + member.playerId;
    // Set for every card without asking the model: a row here stands for a player who is present.
    options.isOnline = true;
    options.rowKey = u"location-member-"_s + member.playerId;
    options.name = member.displayName;
    options.title = member.title;
    options.trailing = buildTrailingChevron();
    options.statusContent = meter;
    SocialCharacterListTile* tile = buildSocialCharacterListTile(kit, std::move(options));
    // A guarded pointer turns null when the tile is deleted, so a late tap ends at the check
    // below. The member is captured by value, since the row reference does not last beyond this
    // call.
    const QPointer<SocialCharacterListTile> self(tile);
    tile->setOnTap([self, onSelected = actions.selectMember, member] {
        if (!self || !onSelected)
            return;
        // The list's frame outlives the content a rebuild replaces.
        const QPointer<FramedDialog> frame = framedDialogHolding(self);
        if (!frame)
            return;
        // The answer may come after the dialog has gone, so the frame is checked once more before
        // it is closed. A failed result, an empty choice or another action leaves the list open.
        onSelected(member).then(frame.data(), [frame](Result<std::optional<ChatCharacterAction>> result) {
            const bool direct = result.hasValue() && result.get() == ChatCharacterAction::openDirectChat;
            if (direct && frame)
                popGameDialog(frame.data());
        });
    });
    ListCardOptions card;
    card.key = memberRowKey(row);
    return buildInteractiveListCard(tile, true, std::move(card));
}

// The widget of a row: it sees the row alone, so that rows handed to the
// list shown show right.
QWidget* memberRowWidget(const KitServices& kit, const LocationMemberDialogActions& actions,
                         const LocationMemberRow& row)
{
    // The placeholder row carries an empty member, so it must be told apart before a card is built
    // from it.
    if (!row.none)
        return memberCard(kit, actions, row);
    QLabel* none = sizedLabel(u"このLocationにいるプレイヤーはいません"_s, TextRole::bodySmall, 22);
    none->setObjectName(memberRowKey(row));
    // The whole width of the box, so the text wraps only where it must.
    none->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    none->setContentsMargins(0, 16, 0, 16);
    return none;
}

} // namespace

// The result is never empty: without members it holds the one placeholder row, which is why at
// least one place is reserved. A member's own location name wins over the one passed in, which
// fills only the empty ones.
KeyedRows<LocationMemberRow> locationMemberRows(const QList<MemberModel>& members, const QString& locationName)
{
    QList<LocationMemberRow> rows;
    rows.reserve(std::max<qsizetype>(1, members.size()));
    if (members.isEmpty())
        rows.append({{}, {}, true});
    for (const MemberModel& member : members)
        rows.append({member, member.currentLocationName.isEmpty() ? locationName : member.currentLocationName, false});
    return KeyedRows<LocationMemberRow>(std::move(rows), memberRowKey, memberRowShape);
}

LocationMemberDialogModel locationMemberDialogModel(const GameClient& client, const LocationMemberDialogState& state)
{
    // The row builder captures nothing and sees only this pair, so whatever else the rows come to
    // depend on has to join the inputs. Without a current location the name is an empty string.
    return {state.rows.rows({client.locationMembers(), client.location() ? client.location()->name : QString()},
                            [](const auto& inputs) { return locationMemberRows(inputs.first, inputs.second); })};
}

LocationMemberDialog::LocationMemberDialog(const KitServices& kit, LocationMemberDialogModel model,
                                           LocationMemberDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* LocationMemberDialog::buildContent() const
{
    // The list runs as long as it must: what is bounded is its view (the
    // frame's bound), never the list, which would be cut after a dozen
    // players. Only the cards in view are made, and new rows make again
    // only the cards whose row changed.
    KeyedListView* list = playerColumnsList(u"location-member-list-dialog-content"_s);
    // Services and actions are copied into the function, as the list may call it when this dialog
    // object no longer exists.
    list->setRows<LocationMemberRow>(m_model.rows, [kit = m_kit, actions = m_actions](const LocationMemberRow& row) {
        return memberRowWidget(kit, actions, row);
    });
    auto* content = new IndicatedListView(list);
    content->setMaximumWidth(kWidth);
    return content;
}

// Makes new widgets on every call and returns the frame without a parent, so the caller has to
// take it over.
FramedDialog* LocationMemberDialog::build() const
{
    FramedDialogOptions options;
    options.width = kWidth;
    options.maxWidth = kMaxWidth;
    options.key = u"location-member-list-dialog"_s;
    return new FramedDialog(m_kit,
                            new DialogHeading(m_kit, u"在室者一覧"_s, u"assets/images/actions/friendLink.png"_s,
                                              Qt::AlignVCenter),
                            buildContent(), {dialogCloseButton(m_kit)}, options);
}

} // namespace ov
