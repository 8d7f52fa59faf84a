/*
 * Opens the skills, ability target and status dialogs, and passes quest and battle logic calls on
 * to their features. Using an ability in the skills dialog leads to the choice of a target, and
 * the chosen id goes to the client with the ability. The status dialog waits for the character
 * options to load and then sends the player's edits to the client one by one. Answers may come
 * after the page has ended, so callbacks that act on the client check for that first.
 */
#include "features/game/application/game_client.h"
#include "features/home/presentation/battle_logic/battle_logic_screens.h"
#include "features/home/presentation/character/ability_target_dialog.h"
#include "features/home/presentation/character/skills_dialog.h"
#include "features/home/presentation/character/status_dialog.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/quest/npc_quest_scene.h"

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
    // Fixed at opening and handed over with the live client each time a model is worked out. No
    // function for updating in place is given here, unlike in showStatusDetails().
    const SkillsDialogState state{*m_client->character()};
    SkillsDialogActions actions;
    actions.useAbility = guardedCall(this, &HomePageState::showNonCombatAbilityTargetDialog);
    // The page closes the dialog when it goes, and the client with it.
    showLiveGameDialog<bool>([client = m_client, state] { return skillsDialogModel(*client, state); },
                             [kit = m_kit, actions](const SkillsDialogModel& model) -> QWidget* {
                                 return SkillsDialog(kit, model, actions).build();
                             });
}

// The targets are worked out once, from the members at the location when the dialog opens, and do
// not follow later changes. Without a character, own is null and is passed on as such.
void HomePageState::showNonCombatAbilityTargetDialog(const AbilityModel& ability)
{
    if (!isMounted())
        return;
    const std::optional<CharacterModel>& character = m_client->character();
    const CharacterModel* own = character ? &*character : nullptr;
    const QList<MemberModel> targets = nonCombatAbilityTargets(own, m_client->locationMembers());
    const QString ownPlayerId = abilityTargetOwnPlayerId(own);
    // The builder borrows the locals by reference, so it has to run before this call returns. The
    // answer comes later, which is why its handler keeps its own copy of the ability.
    showGameDialog<QString>([&]() -> QWidget* {
        return buildAbilityTargetDialog(m_kit, ability, targets, ownPlayerId);
    }).then(this, [self = QPointer<HomePageState>(this), ability](Result<std::optional<QString>> chosen) {
        // Nothing is sent when the result failed or when it holds no choice. The self check comes
        // first because the others are of no use once the state is gone.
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
    // Two guards keep a second dialog from opening: the flag covers the wait for the options,
    // m_statusDialog the time after. With two quick presses, the first starts the load and the
    // second returns here.
    if (!m_client->character() || !isMounted() || m_statusDetailsLoading || m_statusDialog)
        return;
    // Copied before the load, as the client's character may change or go while the answer is on
    // its way.
    CharacterModel opening = *m_client->character();
    m_statusDetailsLoading = true;
    m_client->loadCharacterOptions().then(
        this, [this, opening = std::move(opening)](Result<std::optional<CharacterCreationOptionsModel>> loaded) {
            // Cleared before any return, so a failed load does not block the next try.
            m_statusDetailsLoading = false;
            if (!isMounted() || m_statusDialog)
                return;
            std::optional<CharacterCreationOptionsModel> options;
            // A failed load leaves the options empty, and the dialog opens all the same.
            if (loaded.hasValue())
                options = std::move(loaded).get();
            const auto state = std::make_shared<const StatusDialogState>(StatusDialogState{opening, std::move(options)});
            // What the dialog asks reaches the client through this guard; the
            // page closes the dialog when it goes.
            const QPointer<HomePageState> self(this);
            // Wraps an action so that it takes the dialog's arguments, puts the client in front
            // and does nothing once the page has ended. A chosen title id, for instance, arrives
            // as client.selectTitle(id).
            const auto whenMounted = [self](auto act) {
                return [self, act](const auto&... args) {
                    if (self && self->isMounted())
                        act(*self->m_client, args...);
                };
            };
            StatusDialog::Actions actions;
            actions.selectTitle = whenMounted([](GameClient& client, const QString& id) { client.selectTitle(id); });
            actions.allocateStatPoint =
                whenMounted([](GameClient& client, const QString& stat) { client.allocateStatPoint(stat); });
            actions.changeAppearance = whenMounted([](GameClient& client, const AppearanceSelection& look) {
                client.changeCharacterAppearance(look.characterImageId, look.iconImageId, look.iconBackgroundColor);
            });
            actions.updateComment =
                whenMounted([](GameClient& client, const QString& comment) { client.updateCharacterComment(comment); });
            // Carries the frame out of the builder, which is handed over as a function. The holder
            // is shared, so copies of the builder all fill the same one, and it is read right
            // after the call to set m_statusDialog.
            const auto frame = std::make_shared<QPointer<QWidget>>();
            showLiveGameDialog<bool>([self, state] { return statusDialogModel(self->client(), *state); },
                                     [kit = m_kit, actions, frame](const StatusDialogModel& model) -> QWidget* {
                                         auto* dialog = new StatusDialog(kit, model, actions);
                                         *frame = dialog->buildFrame();
                                         return frame->data();
                                     },
                                     // In place: the tabs keep the player's choices and typing.
                                     [](QWidget* shown, const StatusDialogModel& model) {
                                         // Looks the dialog up among the frame's children, so it
                                         // must stay inside the frame's object tree; if it is not
                                         // found, the update is skipped.
                                         if (auto* dialog = shown->findChild<StatusDialog*>())
                                             dialog->setModel(model);
                                     });
            m_statusDialog = *frame;
        });
}

} // namespace ov
