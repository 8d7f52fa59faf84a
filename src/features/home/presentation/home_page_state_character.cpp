#include "features/game/application/game_client.h"
#include "features/home/presentation/battle_logic/battle_logic_screens.h"
#include "features/home/presentation/character/ability_target_dialog.h"
#include "features/home/presentation/character/skills_dialog.h"
#include "features/home/presentation/character/status_dialog.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/quest/npc_quest_scene.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The character's status, skills and battle logic, and the quests.

namespace ov {

void HomePageState::maybeReturnToQuestBoardAfterAccept()
{
    m_npcQuestScene->maybeReturnToQuestBoardAfterAccept();
}

void HomePageState::showSkillsDialog()
{
    if (!m_client->character())
        return;
    const CharacterModel opening = *m_client->character();
    // What the dialog calls reaches the page through this guard; the page
    // closes the dialog when it goes.
    const QPointer<HomePageState> self(this);
    auto dialog = [self, opening] {
        const GameClient& client = self->client();
        const QList<MemberModel>& members = client.locationMembers();
        const bool hasOtherTargets = std::any_of(members.begin(), members.end(), [&opening](const MemberModel& member) {
            return member.playerId != opening.playerId;
        });
        return SkillsDialog(
            self->kit(), client.character().value_or(opening),
            [self](const AbilityModel& ability, const std::optional<QString>& target) {
                return self ? self->client().nonCombatAbilityUseStatus(ability, target)
                            : NonCombatAbilityUseStatus::unavailable;
            },
            hasOtherTargets,
            [self](const AbilityModel& ability) {
                if (self && self->isMounted())
                    self->showNonCombatAbilityTargetDialog(ability);
            },
            [self](const AbilityModel& ability) {
                return self ? self->client().abilityCPCost(ability) : std::max<std::int64_t>(ability.cpCost, 1);
            });
    };
    showLiveGameDialog<bool>([dialog]() -> QWidget* { return dialog().build(); },
                             [self, dialog](QWidget* content) {
                                 auto* frame = qobject_cast<FramedDialog*>(content);
                                 if (self && frame)
                                     frame->refreshContent(dialog().buildContent());
                             });
}

void HomePageState::showNonCombatAbilityTargetDialog(const AbilityModel& ability)
{
    const std::optional<CharacterModel>& character = m_client->character();
    const CharacterModel* own = character ? &*character : nullptr;
    const QList<MemberModel> targets = nonCombatAbilityTargets(own, m_client->locationMembers());
    const QString ownPlayerId = abilityTargetOwnPlayerId(own);
    showGameDialog<QString>([&]() -> QWidget* {
        return buildAbilityTargetDialog(m_kit, ability, targets, ownPlayerId);
    }).then(this, [self = QPointer<HomePageState>(this), ability](Result<std::optional<QString>> chosen) {
        if (!self || !chosen.hasValue() || !chosen.get() || !self->isMounted())
            return;
        self->m_client->useNonCombatAbility(ability, *chosen.get());
    });
}

void HomePageState::showBattleLogicEditor()
{
    m_battleLogic->showBattleLogicEditor();
}

void HomePageState::showQuestDialog()
{
    m_npcQuestScene->showQuestDialog();
}

void HomePageState::showStatusDetails()
{
    if (!m_client->character() || !isMounted() || m_statusDetailsLoading || m_statusDialog)
        return;
    CharacterModel opening = *m_client->character();
    m_statusDetailsLoading = true;
    m_client->loadCharacterOptions().then(
        this, [this, opening = std::move(opening)](Result<std::optional<CharacterCreationOptionsModel>> loaded) {
            m_statusDetailsLoading = false;
            if (!isMounted() || m_statusDialog)
                return;
            std::optional<CharacterCreationOptionsModel> options;
            if (loaded.hasValue())
                options = std::move(loaded).get();
            QPointer<StatusDialog> dialog = new StatusDialog(m_kit, *m_client, opening, std::move(options));
            QWidget* frame = nullptr;
            showLiveGameDialog<bool>([&frame, dialog]() -> QWidget* { return frame = dialog->buildFrame(); },
                                     [dialog](QWidget*) {
                                         if (dialog)
                                             dialog->refresh();
                                     });
            m_statusDialog = frame;
        });
}

} // namespace ov
