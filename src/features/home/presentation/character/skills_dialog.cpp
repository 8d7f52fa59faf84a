#include "features/home/presentation/character/skills_dialog.h"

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

SkillsDialog::SkillsDialog(const KitServices& kit, CharacterModel character, UseStatusFor useStatusFor,
                           bool hasOtherTargets, std::function<void(const AbilityModel&)> onUseAbility,
                           std::function<std::int64_t(const AbilityModel&)> cpCostFor)
    : m_kit(kit), m_character(std::move(character)), m_useStatusFor(std::move(useStatusFor)),
      m_hasOtherTargets(hasOtherTargets), m_onUseAbility(std::move(onUseAbility)), m_cpCostFor(std::move(cpCostFor))
{
}

QList<AbilityModel> SkillsDialog::usableAbilities() const
{
    QList<AbilityModel> usable;
    for (const AbilityModel& ability : m_character.learnedAbilities) {
        if (isNonCombatAbility(ability) && m_useStatusFor(ability, std::nullopt) != NonCombatAbilityUseStatus::unavailable)
            usable.append(ability);
    }
    return usable;
}

QString SkillsDialog::subtitleFor(const AbilityModel& ability) const
{
    QStringList parts{cardKindLabel(ability)};
    if (abilityPowerValue(ability) > 0)
        parts.append((usesForcePower(ability) ? u"理力倍率 "_s : u"回復量 "_s) + formatAbilityPowerValue(ability));
    if (ability.isMagic() || !ability.isPassive()) {
        const std::int64_t cost = std::max<std::int64_t>(m_cpCostFor ? m_cpCostFor(ability) : ability.cpCost, 1);
        parts.append(u"CP消費 "_s + QString::number(cost));
    }
    if (!ability.description.isEmpty())
        parts.append(ability.description);
    return parts.join(u" · "_s);
}

QWidget* SkillsDialog::buildAbilityCard(const AbilityModel& ability) const
{
    ListRow row;
    row.leading = buildDialogCardIcon(m_kit, kSkillsIcon);
    auto* name = new PlainTextBlock(ability.name, sizedTextStyle(TextRole::titleMedium, 26));
    name->setObjectName(u"skills-ability-name-"_s + ability.id);
    row.title = name;
    row.subtitle = sizedTextBlock(subtitleFor(ability), TextRole::bodySmall, kBodySize);

    auto* body = new QWidget;
    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildContentSizedCardTile(std::move(row)), 1);
    if (ability.canUseOutsideBattle()) {
        const NonCombatAbilityUseStatus status = m_useStatusFor(ability, std::nullopt);
        const bool enabled = status == NonCombatAbilityUseStatus::available
                             || ((status == NonCombatAbilityUseStatus::cpFull
                                  || status == NonCombatAbilityUseStatus::poisonAbsent)
                                 && m_hasOtherTargets);
        auto* side = new QWidget;
        auto* column = new QVBoxLayout(side);
        column->setContentsMargins(0, 8, 12, 8);
        column->setSpacing(4);
        std::function<void()> use;
        if (enabled) {
            use = [onUse = m_onUseAbility, ability] {
                if (onUse)
                    onUse(ability);
            };
        }
        RichImageButton::Options options;
        options.height = 46;
        options.iconSize = 28;
        options.emphasized = true;
        auto* button = new RichImageButton(m_kit, kSkillsIcon, options, u"使う"_s, std::move(use),
                                           u"skill-use-"_s + ability.id);
        column->addWidget(button, 0, Qt::AlignRight | Qt::AlignTop);
        const QString text = enabled ? QString() : nonCombatAbilityCardText(status);
        if (!text.isEmpty()) {
            QLabel* note = sizedLabel(text, TextRole::bodySmall, kBodySize);
            note->setObjectName(u"skill-status-"_s + ability.id);
            // One line where it fits; wraps rather than squeezing the
            // ability's own texts.
            const int oneLine = QFontMetrics(note->font()).horizontalAdvance(text) + 4;
            note->setFixedWidth(std::min(oneLine, kCardTextWidth));
            note->setAlignment(Qt::AlignRight);
            column->addWidget(note, 0, Qt::AlignRight);
        }
        column->addStretch(1);
        layout->addWidget(side, 0);
    }
    ListCardOptions card;
    card.key = u"skills-ability-"_s + ability.id;
    return buildInteractiveListCard(body, true, std::move(card));
}

QWidget* SkillsDialog::buildContent() const
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sizedLabel(u"非戦闘中に使用できる回復・解毒魔法を確認して使用できます。"_s, TextRole::bodySmall,
                                 kBodySize));
    layout->addSpacing(8);
    QLabel* cp = sizedLabel(u"現在のCP："_s + QString::number(m_character.cp) + u"/"_s
                                + QString::number(m_character.maxCp),
                            TextRole::bodySmall, kBodySize);
    cp->setObjectName(u"skills-current-cp"_s);
    layout->addWidget(cp);
    layout->addSpacing(12);

    const QList<AbilityModel> usable = usableAbilities();
    if (usable.isEmpty()) {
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
        for (const AbilityModel& ability : usable)
            cards.append(buildAbilityCard(ability));
        column->addWidget(buildTwoColumnList(cards, true));
        column->addStretch(1);
        layout->addWidget(verticalScrollView(u"skills-list-scroll"_s, list), 1);
    }
    return sizedBox(QSize(kContentWidth, kContentHeight), content);
}

FramedDialog* SkillsDialog::build() const
{
    return buildClosableFrame(m_kit, u"skills-dialog"_s, 1040,
                              new DialogHeading(m_kit, u"スキル"_s, kSkillsIcon, Qt::AlignVCenter), buildContent());
}

} // namespace ov
