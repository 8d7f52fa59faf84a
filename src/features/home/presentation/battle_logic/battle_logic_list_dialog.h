#pragma once

#include "features/home/presentation/battle_logic/battle_logic_list_rules.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ov {

class CommandPressGuard;
class FramedDialog;
class GameClient;

// What the list of a character's battle-logic sets shows at one moment.
struct BattleLogicListDialogModel {
    QList<BattleLogicModel> logics;
    QString selectedLogicId;
    bool battleActive = false;

    friend bool operator==(const BattleLogicListDialogModel&, const BattleLogicListDialogModel&) = default;

    bool canAdd() const { return logics.size() < kMaxBattleLogicSets; }
};

// What the list keeps of its own: the sets it was opened with, shown while
// the session has no character, and the set the player chose, shown as
// chosen until the session's own selection moves on (then the session's
// word wins).
struct BattleLogicListDialogState {
    QList<BattleLogicModel> openingLogics;
    QString openingSelectedLogicId;
    std::optional<QString> activeLogicId;
    QString sessionSelectionAtChoice;
};

// The model as `client` sees it now. A choice whose session selection has
// since moved is dropped from `state` for good: the session going back to
// the selection it had does not bring the choice back.
BattleLogicListDialogModel battleLogicListDialogModel(const GameClient& client, BattleLogicListDialogState& state);

// What the list hands back.
struct BattleLogicListDialogActions {
    std::function<void()> create;
    std::function<void(const BattleLogicModel&)> duplicate;
    // A radio choice (the owner keeps the echo of it).
    std::function<void(const QString& logicId)> selectLogic;
    std::function<void(const BattleLogicModel&)> openDetail;
};

// The list of a character's battle-logic sets: which one is in use, a
// switch to another (not during a battle), 追加 and 複製 while there are
// fewer than 4, and a tap on a card to open the editor. The one-shot
// commands go through the page's press guard.
class BattleLogicListDialog {
public:
    static constexpr QSize kContentSize{720, 416};
    static constexpr double kMaxWidth = 768;

    BattleLogicListDialog(const KitServices& kit, CommandPressGuard& guard, BattleLogicListDialogModel model,
                          BattleLogicListDialogActions actions);

    // Everything inside the frame.
    QWidget* buildContent() const;
    QWidget* buildCard(const BattleLogicModel& logic) const;
    // The framed dialog, 閉じる in its corner.
    FramedDialog* build() const;
    // Brings the list `shown` to this model: the count in its heading, and
    // its content built again.
    void update(QWidget* shown) const;

private:
    QWidget* buildHeadingTitle() const;

    KitServices m_kit;
    CommandPressGuard* m_guard;
    BattleLogicListDialogModel m_model;
    BattleLogicListDialogActions m_actions;
};

} // namespace ov
