/*
 * Works out which characters an ability used outside battle may be aimed at, and lays them out as
 * cards to pick from. nonCombatAbilityTargets merges the members it is given with an entry built
 * for the player, and buildAbilityTargetDialog turns a finished list into a framed dialog. The two
 * meet only in the list and the own id, so the dialog needs the same id that
 * abilityTargetOwnPlayerId gave the list, or the player's card loses its （自分） mark. Nothing is
 * kept between calls.
 */
#include "features/home/presentation/character/ability_target_dialog.h"

#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QLabel>
#include <QMap>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kSkillsIcon = u"assets/images/actions/skills.png"_s;
constexpr double kBodySize = 24;

// Callers put the preferred source first; when every text is empty the result is empty too.
QString firstNotEmpty(std::initializer_list<QString> texts)
{
    for (const QString& text : texts) {
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

QString abilityTargetOwnPlayerId(const CharacterModel* character)
{
    return character ? character->playerId : u"preview"_s;
}

QList<MemberModel> nonCombatAbilityTargets(const CharacterModel* character, const QList<MemberModel>& members)
{
    const QString ownId = abilityTargetOwnPlayerId(character);
    // QString's ordering compares UTF-16 code units, which is the order asked for.
    QMap<QString, MemberModel> byId;
    for (const MemberModel& member : members)
        byId.insert(member.playerId, member);

    // Read before the insert at the end replaces this entry, since the listed name, icon, title
    // and location still feed the player's own record.
    const std::optional<MemberModel> listed =
        byId.contains(ownId) ? std::optional<MemberModel>(byId.value(ownId)) : std::nullopt;
    // Built afresh, not copied from the listed entry: a MemberModel field that is not set below
    // stays at its default for the player.
    MemberModel own;
    own.playerId = ownId;
    own.displayName = firstNotEmpty({listed ? listed->displayName : QString(),
                                     character ? character->name : QString(), u"自分"_s});
    own.iconImageId = firstNotEmpty({listed ? listed->iconImageId : QString(),
                                     character ? character->iconImageId : QString()});
    own.iconBackgroundColor = firstNotEmpty({listed ? listed->iconBackgroundColor : QString(),
                                             character ? character->iconBackgroundColor : QString()});
    own.title = listed ? listed->title : QString();
    own.currentLocationName = listed ? listed->currentLocationName : QString();
    // Both CP figures come from the same source, so a pair is not mixed. With 30/100 in the list
    // and 45/120 on the character, the card shows 45/120.
    own.currentCp = character ? character->cp : (listed ? listed->currentCp : 0);
    own.maxCp = character ? character->maxCp : (listed ? listed->maxCp : 0);
    // Replaces the listed entry or adds a missing one, so the result holds at least the player
    // even when no members are given.
    byId.insert(ownId, own);
    return byId.values();
}

FramedDialog* buildAbilityTargetDialog(const KitServices& kit, const AbilityModel& ability,
                                       const QList<MemberModel>& targets, const QString& ownPlayerId)
{
    QList<QWidget*> rows;
    for (const MemberModel& target : targets) {
        ListRow row;
        row.key = u"ability-target-"_s + target.playerId;
        row.leading = buildDialogCardIcon(kit, kSkillsIcon);
        const QString name = target.displayName + (target.playerId == ownPlayerId ? u"（自分）"_s : QString());
        row.title = sizedTextBlock(name, TextRole::titleMedium, kBodySize);
        row.subtitle = sizedTextBlock(u"現在CP："_s + QString::number(target.currentCp) + u"/"_s
                                          + QString::number(target.maxCp),
                                      TextRole::bodyMedium, kBodySize);
        row.contentInset = QMargins(16, 8, 34, 8);
        // The key that identifies the player is the id, not the name shown, so two characters with
        // equal names still give different results.
        row.closesDialogWith = QVariant(target.playerId);
        ListCardOptions options;
        options.centerTrailingChevron = true;
        options.key = u"ability-target-card-"_s + target.playerId;
        rows.append(buildInteractiveListCard(std::move(row), true, std::move(options)));
    }

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sizedLabel(u"同じロケーションにいるキャラクターを選択してください。"_s, TextRole::bodyMedium,
                                 kBodySize));
    layout->addSpacing(8);
    QWidget* list = buildStandardCardColumn(rows);
    list->setObjectName(u"ability-target-list"_s);
    // The stretch of 1 hands spare height to the scrolling list, while the instruction line above
    // keeps its own.
    layout->addWidget(boundedScrollView(u"ability-target-scroll"_s, list, QSize(500, 400)), 1);
    content->setMaximumSize(500, 460);

    // Every effect type other than cure_poison gets the recovery heading, so a new kind of effect
    // needs its own case here.
    const QString heading = ability.effectType == u"cure_poison" ? u"解毒対象"_s : u"回復対象"_s;
    return buildClosableFrame(kit, u"ability-target-dialog-"_s + ability.id, 500,
                              new DialogHeading(kit, heading, kSkillsIcon, Qt::AlignVCenter), content);
}

} // namespace ov
