/*
 * Opens the battle-logic list and the set editor through the host and turns what the player does
 * there into client calls. The list reads its model from the client and from one shared state
 * object, which the radio choice writes to. The editor works on a copy of one set, and its result
 * comes back as a pending value. Creating, duplicating, deleting, selecting and saving each check
 * isShown first, so callbacks that arrive after dispose or after the page is unmounted leave the
 * client alone.
 */
#include "features/home/presentation/battle_logic/battle_logic_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/battle_logic/battle_logic_dialog.h"
#include "features/home/presentation/battle_logic/battle_logic_list_dialog.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

BattleLogicScreens::BattleLogicScreens(HomeFeatureHost& host, QObject* parent) : QObject(parent), m_host(host) {}

BattleLogicScreens::~BattleLogicScreens() = default;

// Only raises a flag that isShown reads. Nothing lowers it again, so a disposed object stays
// silent for good.
void BattleLogicScreens::dispose()
{
    m_disposed = true;
}

bool BattleLogicScreens::isShown() const
{
    return !m_disposed && m_host.isMounted();
}

void BattleLogicScreens::showBattleLogicEditor()
{
    const GameClient& client = m_host.client();
    if (!isShown() || !client.character())
        return;
    // The player's choice outlives each rebuild of the list.
    auto state = std::make_shared<BattleLogicListDialogState>();
    // A snapshot taken now, because the character may be gone from the session while the list is
    // still open.
    state->openingLogics = battleLogicsFor(*client.character());
    state->openingSelectedLogicId = client.character()->battleLogic.logicId;
    BattleLogicListDialogActions actions;
    actions.create = guardedCall(this, &BattleLogicScreens::createLogic);
    actions.duplicate = guardedCall(this, &BattleLogicScreens::duplicateLogic);
    // Written out by hand because it needs the shared state beside the id. The QPointer turns the
    // call into nothing once this object is destroyed.
    actions.selectLogic = [self = QPointer<BattleLogicScreens>(this), state](const QString& logicId) {
        if (self)
            self->selectLogic(*state, logicId);
    };
    actions.openDetail = guardedCall(this, &BattleLogicScreens::openLogicDetail);
    // Makes a short-lived BattleLogicListDialog around a given model; the widget it builds
    // outlives it. The guard is held by address and must outlive the list.
    const auto dialog = [kit = m_host.kit(), guard = &m_host.pressGuard(),
                         actions](const BattleLogicListDialogModel& model) {
        return BattleLogicListDialog(kit, *guard, model, actions);
    };
    // The three callbacks read the current model, build the frame for it, and bring a frame
    // already shown to a newer model.
    m_host.showLiveGameDialog<bool>(
        [client = &client, state] { return battleLogicListDialogModel(*client, *state); },
        [dialog](const BattleLogicListDialogModel& model) -> QWidget* { return dialog(model).build(); },
        [dialog](QWidget* shown, const BattleLogicListDialogModel& model) { dialog(model).update(shown); });
}

void BattleLogicScreens::createLogic()
{
    if (isShown())
        m_host.client().createBattleLogic();
}

void BattleLogicScreens::duplicateLogic(const BattleLogicModel& logic)
{
    if (isShown())
        m_host.client().duplicateBattleLogic(logic.logicId);
}

void BattleLogicScreens::deleteLogic(const QString& logicId)
{
    if (isShown())
        m_host.client().deleteBattleLogic(logicId);
}

// Passes on only the id, so the editor opens on the set as the character holds it now and not on
// the copy behind the tapped card. The pending result is dropped.
void BattleLogicScreens::openLogicDetail(const BattleLogicModel& logic)
{
    showBattleLogicDetail(logic.logicId);
}

void BattleLogicScreens::selectLogic(BattleLogicListDialogState& state, const QString& logicId)
{
    GameClient& client = m_host.client();
    if (!isShown() || client.isBattleActive())
        return;
    // Read before the request goes out, since the request itself may move the session's selection.
    // With the session on A and a choice of B, the state keeps B as the choice and A as the
    // selection it was made against.
    const QString sessionSelection = client.character() ? client.character()->battleLogic.logicId : QString();
    // Echoed only when it went out: a choice the session refused shows the
    // session's own selection.
    if (!client.selectBattleLogic(logicId))
        return;
    state.activeLogicId = logicId;
    state.sessionSelectionAtChoice = sessionSelection;
    // The state is plain data and announces nothing, so the live dialogs are told to read their
    // model again.
    m_host.liveDialogs().refresh();
}

Pending<std::optional<BattleLogicModel>> BattleLogicScreens::showBattleLogicDetail(const QString& logicId)
{
    const GameClient& client = m_host.client();
    if (!isShown() || !client.character())
        return nothingShown<BattleLogicModel>();
    const CharacterModel& character = *client.character();
    const QList<BattleLogicModel> sets = battleLogicsFor(character);
    const auto found = std::find_if(sets.cbegin(), sets.cend(),
                                    [&logicId](const BattleLogicModel& set) { return set.logicId == logicId; });

    BattleLogicDialogFields fields;
    // An id that is no longer among the sets falls back to the set in use. The set is copied, so
    // the editor does not depend on the local list.
    fields.logic = found != sets.cend() ? *found : character.battleLogic;
    fields.sources = {character.learnedAbilities, client.inventoryItems()};
    // The last set cannot be deleted. A character with an empty list counts as having one set
    // here, so it gets no delete either.
    fields.canDelete = sets.size() > 1;
    const QPointer<BattleLogicScreens> self(this);
    // Answers false when this object is gone or the page is no longer shown, and otherwise gives
    // the client's own answer.
    fields.onSave = [self](const BattleLogicModel& edited) {
        return self && self->isShown() && self->m_host.client().updateBattleLogic(edited);
    };
    fields.onDelete = guardedCall(this, &BattleLogicScreens::deleteLogic);
    fields.confirmDelete = [self] { return self ? self->confirmDelete() : nothingShown<bool>(); };
    // The builder captures locals by reference and moves the fields out, so it must run once,
    // before this function returns.
    return m_host.showGameDialog<BattleLogicModel>(
        [&]() -> QWidget* { return BattleLogicDialog::buildFrame(m_host.kit(), std::move(fields)); });
}

// Only asks the question. The deletion itself goes through the editor's onDelete, which leads to
// deleteLogic.
Pending<std::optional<bool>> BattleLogicScreens::confirmDelete()
{
    ConfirmationOptions confirmation;
    confirmation.title = u"ロジックセットを削除しますか？"_s;
    confirmation.body = u"このロジックセットの設定は元に戻せません。"_s;
    confirmation.iconAssetPath = u"assets/images/actions/delete.png"_s;
    confirmation.confirmLabel = u"セットを削除"_s;
    confirmation.key = u"battle-logic-delete-confirmation"_s;
    confirmation.confirmKey = u"battle-logic-delete-confirm"_s;
    confirmation.cancelKey = u"battle-logic-delete-cancel"_s;
    confirmation.maxWidth = 720;
    confirmation.actionSpacing = 24;
    return m_host.confirm(confirmation);
}

} // namespace ov
