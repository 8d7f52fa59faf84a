/*
 * Shows the character's CP and the abilities usable outside battle, and hands the one the player
 * uses back through SkillsDialogActions. skillsDialogModel reads the client into plain values, and
 * SkillsDialog builds its widgets from those values alone: build() frames what buildContent()
 * makes, which in turn asks buildAbilityCard() for one card per ability. SkillsDialog keeps no
 * pointer to the widgets it makes, so a changed model is shown by building again, not by updating
 * in place.
 */
#include "features/home/presentation/character/skills_dialog.h"

#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/data/ability/ability_labels.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/ability_texts.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kSkillsIcon = u"assets/images/actions/skills.png"_s;
constexpr double kBodySize = 24;
constexpr int kCardTextWidth = 150;

// Passive is tested before magic, so a passive magic is labelled as a passive skill. A magic whose
// school has no label falls back to the plain word for magic.
QString cardKindLabel(const AbilityModel& ability)
{
    if (ability.isPassive())
        return u"パッシブスキル"_s;
    if (ability.isMagic()) {
        const QString school = magicSchoolLabel(ability.magicSchool);
        return school.isEmpty() ? u"魔法"_s : school;
    }
    return u"スキル"_s;
}

} // namespace

// The last two statuses are listed instead of using a default, so that a compiler can point out an
// enumerator added later. An empty result makes buildAbilityCard leave the note out.
QString nonCombatAbilityCardText(NonCombatAbilityUseStatus status)
{
    switch (status) {
    case NonCombatAbilityUseStatus::cpFull:
        return u"CPが満タンです"_s;
    case NonCombatAbilityUseStatus::cpInsufficient:
        return u"CPが不足しています"_s;
    case NonCombatAbilityUseStatus::poisonAbsent:
        return u"解毒する毒がありません"_s;
    case NonCombatAbilityUseStatus::available:
    case NonCombatAbilityUseStatus::unavailable:
        break;
    }
    return {};
}

SkillsDialogModel skillsDialogModel(const GameClient& client, const SkillsDialogState& state)
{
    const CharacterModel& character = client.character() ? *client.character() : state.opening;
    SkillsDialogModel model;
    model.cp = character.cp;
    model.maxCp = character.maxCp;
    for (const AbilityModel& ability : character.learnedAbilities) {
        // Two filters apply: first the kind of ability, then its status now. Only `unavailable`
        // drops an ability; one held back by CP or a missing poison stays listed, so that its card
        // can give the reason.
        if (!isNonCombatAbility(ability))
            continue;
        const NonCombatAbilityUseStatus status = client.nonCombatAbilityUseStatus(ability, std::nullopt);
        // The cost is at least 1: a computed 0 becomes 1, while 7 stays 7. The explicit type lets
        // the literal 1 be compared with a 64-bit cost.
        if (status != NonCombatAbilityUseStatus::unavailable)
            model.abilities.append({ability, status, std::max<std::int64_t>(client.abilityCPCost(ability), 1)});
    }
    const QList<MemberModel>& members = client.locationMembers();
    // The character's own entry does not count, so a list holding only the player gives false, as
    // does an empty one.
    model.hasOtherTargets = std::any_of(members.begin(), members.end(), [&character](const MemberModel& member) {
        return member.playerId != character.playerId;
    });
    return model;
}

SkillsDialog::SkillsDialog(const KitServices& kit, SkillsDialogModel model, SkillsDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

// A skill that is neither magic nor passive, with no power, a cost of 5 and no description, reads
// "スキル · CP消費 5". Parts that do not apply are never added, so no stray separator appears.
QString SkillsDialog::subtitleFor(const SkillsDialogModel::Ability& entry) const
{
    const AbilityModel& ability = entry.ability;
    QStringList parts{cardKindLabel(ability)};
    if (abilityPowerValue(ability) > 0)
        parts.append((usesForcePower(ability) ? u"理力倍率 "_s : u"回復量 "_s) + formatAbilityPowerValue(ability));
    // Leaves the cost out only for a passive ability that is not magic.
    if (ability.isMagic() || !ability.isPassive()) {
        parts.append(u"CP消費 "_s + QString::number(entry.cpCost));
    }
    if (!ability.description.isEmpty())
        parts.append(isolated(ability.description));
    return parts.join(u" · "_s);
}

// The tile with the texts takes the spare width; the 使う button and its note stand in a side column
// that keeps its own width.
QWidget* SkillsDialog::buildAbilityCard(const SkillsDialogModel::Ability& entry) const
{
    const AbilityModel& ability = entry.ability;
    ListRow row;
    row.leading = buildDialogCardIcon(m_kit, kSkillsIcon);
    auto* name = new PlainTextBlock(ability.name, sizedTextStyle(TextRole::titleMedium, 26));
    name->setObjectName(u"skills-ability-name-"_s + ability.id);
    row.title = name;
    row.subtitle = sizedTextBlock(subtitleFor(entry), TextRole::bodySmall, kBodySize);

    auto* body = new QWidget;
    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildContentSizedCardTile(std::move(row)), 1);
    if (ability.canUseOutsideBattle()) {
        const NonCombatAbilityUseStatus status = entry.status;
        // The status was asked without a target, so full CP or no poison speaks of the character
        // alone and still allows use on someone else. With cpFull, the button is live when
        // hasOtherTargets is true and dead when it is false. Too little CP disables it either way.
        const bool enabled = status == NonCombatAbilityUseStatus::available
                             || ((status == NonCombatAbilityUseStatus::cpFull
                                  || status == NonCombatAbilityUseStatus::poisonAbsent)
                                 && m_model.hasOtherTargets);
        auto* side = new QWidget;
        auto* column = new QVBoxLayout(side);
        column->setContentsMargins(0, 8, 12, 8);
        column->setSpacing(4);
        // Stays empty when the card is disabled or no action was given. The lambda copies the
        // action and the ability, because the press comes long after `entry` has gone out of
        // reach.
        std::function<void()> use;
        if (enabled && m_actions.useAbility)
            use = [useAbility = m_actions.useAbility, ability] { useAbility(ability); };
        RichImageButton::Options options;
        options.emphasized = true;
        auto* button = new RichImageButton(m_kit, kSkillsIcon, options, u"使う"_s, std::move(use),
                                           u"skill-use-"_s + ability.id);
        column->addWidget(button, 0, Qt::AlignRight | Qt::AlignTop);
        // An enabled card shows no note, even when its status is cpFull and only others can be
        // helped.
        const QString text = enabled ? QString() : nonCombatAbilityCardText(status);
        if (!text.isEmpty()) {
            QLabel* note = sizedLabel(text, TextRole::bodySmall, kBodySize);
            note->setObjectName(u"skill-status-"_s + ability.id);
            // One line where it fits; wraps rather than squeezing the
            // ability's own texts.
            const int oneLine = QFontMetrics(note->font()).horizontalAdvance(text) + 4;
            // A text 96 wide gets 100 and stays on one line; one 180 wide would need 184, is held
            // to 150 and wraps.
            note->setFixedWidth(std::min(oneLine, kCardTextWidth));
            note->setAlignment(Qt::AlignRight);
            column->addWidget(note, 0, Qt::AlignRight);
        }
        // Keeps the button and note at the top when the texts make the card taller than they are.
        column->addStretch(1);
        layout->addWidget(side, 0);
    }
    ListCardOptions card;
    card.key = u"skills-ability-"_s + ability.id;
    return buildInteractiveListCard(body, true, std::move(card));
}

// Either the empty text or the scrolling list gets the stretch, so one of them fills the height
// left under the CP line.
QWidget* SkillsDialog::buildContent() const
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sizedLabel(u"非戦闘中に使用できる回復・解毒魔法を確認して使用できます。"_s, TextRole::bodySmall,
                                 kBodySize));
    layout->addSpacing(8);
    QLabel* cp = sizedLabel(u"現在のCP："_s + QString::number(m_model.cp) + u"/"_s + QString::number(m_model.maxCp),
                            TextRole::bodySmall, kBodySize);
    cp->setObjectName(u"skills-current-cp"_s);
    layout->addWidget(cp);
    layout->addSpacing(12);

    if (m_model.abilities.isEmpty()) {
        QLabel* empty = sizedLabel(u"現在、非戦闘中に使用できるスキルはありません。"_s, TextRole::bodySmall, kBodySize);
        empty->setObjectName(u"skills-empty"_s);
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty, 1);
    } else {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(sizedLabel(u"回復魔法"_s, TextRole::titleSmall, 26));
        column->addSpacing(4);
        QList<QWidget*> cards;
        for (const SkillsDialogModel::Ability& entry : m_model.abilities)
            cards.append(buildAbilityCard(entry));
        column->addWidget(buildTwoColumnList(cards, true));
        column->addStretch(1);
        // Only the cards scroll; the explanation and the CP line stay in view above them.
        layout->addWidget(verticalScrollView(u"skills-list-scroll"_s, list), 1);
    }
    return sizedBox(QSize(kContentWidth, kContentHeight), content);
}

// Each call makes a new frame with new contents from the same model.
FramedDialog* SkillsDialog::build() const
{
    return buildClosableFrame(m_kit, u"skills-dialog"_s, 1040,
                              new DialogHeading(m_kit, u"スキル"_s, kSkillsIcon, Qt::AlignVCenter), buildContent());
}

} // namespace ov
