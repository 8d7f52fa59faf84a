#include "features/home/presentation/travel/sub_location_selector.h"

#include "features/game/application/game_client.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/selection_dialog.h"
#include "features/home/presentation/travel/location_map_dialog.h"
#include "features/home/presentation/travel/location_map_marker.h"
#include "features/home/presentation/travel/target_labels.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kTitleSize = 28;
constexpr double kSubtitleSize = 20;
constexpr int kMarkSize = 24;

// A row whose press hands the row itself to `action`: the row owns the
// action, so nothing it reaches outlives what calls it.
QWidget* tappableCard(ListRow row, bool tappable, ListCardOptions options,
                      std::function<void(QWidget* context)> action)
{
    auto* tile = buildContentSizedCardTile(std::move(row));
    if (tappable && action)
        tile->setOnTap([tile, action] { action(tile); });
    return buildInteractiveListCard(tile, tappable, std::move(options));
}

} // namespace

SubLocationSelectorDialogModel subLocationSelectorDialogModel(const GameClient& client)
{
    SubLocationSelectorDialogModel model;
    if (client.subLocation())
        model.currentSubLocationId = client.subLocation()->id;
    if (client.location())
        model.targets = visitableTargets(client.location()->targets);
    model.enabled = canMoveNow(client);
    return model;
}

SubLocationSelectorDialog::SubLocationSelectorDialog(const KitServices& kit, SubLocationSelectorDialogModel model,
                                                     SubLocationSelectorDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

bool SubLocationSelectorDialog::isCurrent(const TargetModel& target) const
{
    return m_model.currentSubLocationId && target.subLocationId == *m_model.currentSubLocationId;
}

bool SubLocationSelectorDialog::isTappable(const TargetModel& target) const
{
    return m_model.enabled && target.available && !isCurrent(target);
}

QWidget* SubLocationSelectorDialog::buildTargetCard(const TargetModel& target) const
{
    const bool current = isCurrent(target);
    ListRow row;
    row.key = u"sub-location-target-"_s + target.id;
    row.leading = buildDialogCardIcon(m_kit, targetIconAsset(m_kit.images, target));
    row.title = sizedTextBlock(target.name, TextRole::titleMedium, kTitleSize);
    row.subtitle = sizedTextBlock(target.available ? activityLabel(target.activityType) : unavailableTargetLabel(target),
                                  TextRole::bodySmall, kSubtitleSize);
    if (!target.available && !current)
        row.trailing = new ImageAssetIcon(FramedDialog::kCancelImage, kMarkSize, m_kit.images);
    row.selected = current;
    const bool tappable = isTappable(target);
    row.enabled = tappable;
    ListCardOptions card;
    card.key = u"sub-location-target-card-"_s + target.id;
    card.centerTrailingChevron = target.available && !current;
    if (current)
        card.centerTrailingIndicator = new ImageAssetIcon(map_marker::kCurrentLocationImage, kMarkSize, m_kit.images);
    return tappableCard(std::move(row), tappable, std::move(card),
                        [selectTarget = m_actions.selectTarget, target](QWidget* context) {
                            if (selectTarget)
                                selectTarget(context, target);
                        });
}

QWidget* SubLocationSelectorDialog::buildLeaveCard() const
{
    ListRow row;
    row.key = u"sub-location-leave"_s;
    row.leading = buildDialogCardIcon(m_kit, kIcon);
    row.title = sizedLabel(u"現在の訪問先を出る"_s, TextRole::titleMedium, kTitleSize);
    row.subtitle = sizedLabel(u"訪問先から退出します"_s, TextRole::bodySmall, kSubtitleSize);
    row.enabled = m_model.enabled;
    ListCardOptions card;
    card.key = u"sub-location-leave-card"_s;
    return tappableCard(std::move(row), m_model.enabled, std::move(card), [leave = m_actions.leave](QWidget* context) {
        if (leave)
            leave(context);
    });
}

FramedDialog* SubLocationSelectorDialog::build() const
{
    QList<QWidget*> items;
    if (m_model.currentSubLocationId)
        items.append(buildLeaveCard());
    for (const TargetModel& target : m_model.targets)
        items.append(buildTargetCard(target));
    if (m_model.targets.isEmpty()) {
        ListRow row;
        row.key = u"sub-location-empty"_s;
        row.leading = buildDialogCardIcon(m_kit, u"assets/images/actions/statusDetails.png"_s);
        row.title = sizedLabel(u"移動できる場所がありません"_s, TextRole::titleMedium, kTitleSize);
        row.enabled = false;
        items.append(buildContentSizedCardTile(std::move(row)));
    }
    SelectionDialogOptions options;
    options.title = u"訪問先を選ぶ"_s;
    options.iconAssetPath = kIcon;
    options.items = std::move(items);
    options.width = 1040;
    options.twoColumns = true;
    options.key = u"sub-location-selector"_s;
    return buildSelectionDialog(m_kit, std::move(options));
}

} // namespace ov
