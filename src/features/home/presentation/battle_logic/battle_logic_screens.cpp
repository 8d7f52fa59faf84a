#include "features/home/presentation/battle_logic/battle_logic_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/battle_logic/battle_logic_dialog.h"
#include "features/home/presentation/battle_logic/battle_logic_list_dialog.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

BattleLogicScreens::BattleLogicScreens(HomeFeatureHost& host, QObject* parent) : QObject(parent), m_host(host) {}

BattleLogicScreens::~BattleLogicScreens() = default;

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
    const QList<BattleLogicModel> opening = battleLogicsFor(*client.character());
    const QString openingSelected = client.character()->battleLogic.logicId;
    // The player's choice outlives each rebuild of the list.
    auto choice = std::make_shared<BattleLogicListChoice>();
    const QPointer<BattleLogicScreens> self(this);
    BattleLogicListDialog::Actions actions;
    actions.onCreate = [self] {
        if (self && self->isShown())
            self->m_host.client().createBattleLogic();
    };
    actions.onDuplicate = [self](const BattleLogicModel& logic) {
        if (self && self->isShown())
            self->m_host.client().duplicateBattleLogic(logic.logicId);
    };
    actions.selectLogic = [self, choice](const QString& logicId) {
        if (self && self->isShown())
            self->selectLogic(*choice, logicId);
    };
    actions.openDetail = [self](const BattleLogicModel& logic) {
        if (self && self->isShown())
            self->showBattleLogicDetail(logic.logicId);
    };
    const auto dialog = [self, actions](const BattleLogicListView& view) {
        return BattleLogicListDialog(self->m_host.kit(), self->m_host.pressGuard(), view, actions);
    };
    m_host.showLiveGameDialog<bool>(
        [self, opening, openingSelected, choice] {
            const GameClient& session = self->m_host.client();
            return battleLogicListView(session.character(), opening, openingSelected, *choice,
                                       session.isBattleActive());
        },
        [dialog](const BattleLogicListView& view) -> QWidget* { return dialog(view).build(); },
        [dialog](QWidget* frame, const BattleLogicListView& view) {
            dialog(view).refresh(qobject_cast<FramedDialog*>(frame));
        });
}

void BattleLogicScreens::selectLogic(BattleLogicListChoice& choice, const QString& logicId)
{
    GameClient& client = m_host.client();
    if (client.isBattleActive())
        return;
    const QString sessionSelection = client.character() ? client.character()->battleLogic.logicId : QString();
    // Echoed only when it went out: a choice the session refused shows the
    // session's own selection.
    if (!client.selectBattleLogic(logicId))
        return;
    choice.activeLogicId = logicId;
    choice.sessionSelectionAtChoice = sessionSelection;
    m_host.liveDialogs().refresh();
}

Pending<std::optional<BattleLogicModel>> BattleLogicScreens::showBattleLogicDetail(const QString& logicId)
{
    using Saved = std::optional<BattleLogicModel>;
    const GameClient& client = m_host.client();
    if (!isShown() || !client.character())
        return Pending<Saved>::settled(Result<Saved>::success(std::nullopt));
    const CharacterModel& character = *client.character();
    const QList<BattleLogicModel> sets = battleLogicsFor(character);
    const auto found = std::find_if(sets.cbegin(), sets.cend(),
                                    [&logicId](const BattleLogicModel& set) { return set.logicId == logicId; });

    BattleLogicDialogFields fields;
    fields.logic = found != sets.cend() ? *found : character.battleLogic;
    fields.sources = {character.learnedAbilities, client.inventoryItems()};
    fields.canDelete = sets.size() > 1;
    const QPointer<BattleLogicScreens> self(this);
    fields.onSave = [self](const BattleLogicModel& edited) {
        return self && self->isShown() && self->m_host.client().updateBattleLogic(edited);
    };
    fields.onDelete = [self](const QString& id) {
        if (self && self->isShown())
            self->m_host.client().deleteBattleLogic(id);
    };
    fields.confirmDelete = [self] {
        return self ? self->confirmDelete() : Pending<std::optional<bool>>::settled(Result<std::optional<bool>>::success(std::nullopt));
    };
    return m_host.showGameDialog<BattleLogicModel>(
        [&]() -> QWidget* { return BattleLogicDialog::buildFrame(m_host.kit(), std::move(fields)); });
}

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
    return m_host.showGameDialog<bool>(
        [&]() -> QWidget* { return buildConfirmationDialog(m_host.kit(), confirmation); });
}

} // namespace ov
