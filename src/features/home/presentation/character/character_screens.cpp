/*
 * Opens the character's dialogs through the host and turns what the player does in them into
 * requests to the game client. Each live dialog gets a function that derives its model from the
 * client and the state taken at opening, and a second one that builds the widget from that model.
 * The actions lead back to methods of this class, which check that the page is still mounted
 * before they touch the client. The status dialog first waits for the creation options, and one
 * flag and one pointer keep a second one from opening meanwhile.
 */
#include "features/home/presentation/character/character_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/character/ability_target_dialog.h"
#include "features/home/presentation/character/skills_dialog.h"
#include "features/home/presentation/character/status_dialog.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"

#include <memory>

namespace ov {

CharacterScreens::CharacterScreens(HomeFeatureHost& host, QObject* parent) : QObject(parent), m_host(host) {}

CharacterScreens::~CharacterScreens() = default;

void CharacterScreens::showSkillsDialog()
{
    const GameClient& client = m_host.client();
    if (!client.character())
        return;
    // Takes a copy of the character as it is now, so the model function has the opening state
    // beside the client's current one.
    const SkillsDialogState state{*client.character()};
    SkillsDialogActions actions;
    actions.useAbility = guardedCall(this, &CharacterScreens::showNonCombatAbilityTargetDialog);
    // The model function holds the client by pointer and the state by value, so it does not depend
    // on this method's locals once the method has returned.
    m_host.showLiveGameDialog<bool>([client = &client, state] { return skillsDialogModel(*client, state); },
                                    [kit = m_host.kit(), actions](const SkillsDialogModel& model) -> QWidget* {
                                        return SkillsDialog(kit, model, actions).build();
                                    });
}

void CharacterScreens::showNonCombatAbilityTargetDialog(const AbilityModel& ability)
{
    // Checked here as well, because the call can come from a skills dialog that was opened some
    // time ago.
    if (!m_host.isMounted())
        return;
    const std::optional<CharacterModel>& character = m_host.client().character();
    // Null without a character; both target helpers below are then given the null pointer.
    const CharacterModel* own = character ? &*character : nullptr;
    const QList<MemberModel> targets = nonCombatAbilityTargets(own, m_host.client().locationMembers());
    const QString ownPlayerId = abilityTargetOwnPlayerId(own);
    // The builder captures the locals by reference and so has to run before this method returns.
    // The continuation runs later and takes its own copy of the ability.
    m_host.showGameDialog<QString>([&]() -> QWidget* {
        return buildAbilityTargetDialog(m_host.kit(), ability, targets, ownPlayerId);
    }).then(this, [this, ability](Result<std::optional<QString>> chosen) {
        // Nothing is cast when the dialog failed, when it closed without a target, or when the
        // page went away while it was open.
        if (!chosen.hasValue() || !chosen.get() || !m_host.isMounted())
            return;
        m_host.client().useNonCombatAbility(ability, *chosen.get());
    });
}

void CharacterScreens::showStatusDetails()
{
    GameClient& client = m_host.client();
    // The flag covers the time from the request to its answer, the pointer the time the dialog
    // exists. The pointer is a QPointer and turns null when the dialog is destroyed, so nothing
    // has to reset it.
    if (!client.character() || !m_host.isMounted() || m_statusDetailsLoading || m_statusDialog)
        return;
    // Taken before the request, so the dialog's opening state is that of the moment it was asked
    // for and not of the moment the options arrived.
    CharacterModel opening = *client.character();
    m_statusDetailsLoading = true;
    client.loadCharacterOptions().then(
        this, [this, opening = std::move(opening)](Result<std::optional<CharacterCreationOptionsModel>> loaded) {
            // Cleared before any return below, on success and failure alike; otherwise the dialog
            // could not be opened again.
            m_statusDetailsLoading = false;
            if (!m_host.isMounted() || m_statusDialog)
                return;
            // Stays empty when loading failed, and the dialog opens all the same.
            std::optional<CharacterCreationOptionsModel> options;
            if (loaded.hasValue())
                options = std::move(loaded).get();
            // Shared and const: copies of the model function refer to one opening state that none
            // of them can change.
            const auto state = std::make_shared<const StatusDialogState>(StatusDialogState{opening, std::move(options)});
            StatusDialogActions actions;
            actions.selectTitle = guardedCall(this, &CharacterScreens::selectTitle);
            actions.allocateStatPoint = guardedCall(this, &CharacterScreens::allocateStatPoint);
            actions.changeAppearance = guardedCall(this, &CharacterScreens::changeAppearance);
            actions.updateComment = guardedCall(this, &CharacterScreens::updateComment);
            // In place: the tabs keep the player's choices and typing.
            m_statusDialog = m_host
                                 .showLiveGameDialog<bool>(
                                     [client = &m_host.client(), state] { return statusDialogModel(*client, *state); },
                                     [kit = m_host.kit(), actions](const StatusDialogModel& model) -> QWidget* {
                                         return (new StatusDialog(kit, model, actions))->build();
                                     },
                                     &StatusDialog::update)
                                 .frame;
        });
}

void CharacterScreens::selectTitle(const QString& titleId)
{
    // The dialog may still report a choice after the page has gone; the request is then dropped
    // without a message. The three methods below do the same.
    if (m_host.isMounted())
        m_host.client().selectTitle(titleId);
}

void CharacterScreens::allocateStatPoint(const QString& stat)
{
    if (m_host.isMounted())
        m_host.client().allocateStatPoint(stat);
}

void CharacterScreens::changeAppearance(const AppearanceSelection& look)
{
    // The three parts of a look go out in one request, so they are not applied one at a time.
    if (m_host.isMounted())
        m_host.client().changeCharacterAppearance(look.characterImageId, look.iconImageId, look.iconBackgroundColor);
}

void CharacterScreens::updateComment(const QString& comment)
{
    if (m_host.isMounted())
        m_host.client().updateCharacterComment(comment);
}

} // namespace ov
