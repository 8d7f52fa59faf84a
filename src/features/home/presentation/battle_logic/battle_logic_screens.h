#pragma once

#include "core/async/pending.h"
#include "features/game/data/battle_logic/battle_logic_model.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace ov {

class HomeFeatureHost;
struct BattleLogicListDialogState;

// The battle-logic sets and their editor. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through its host (HomeFeatureHost).
class BattleLogicScreens final : public QObject {
public:
    BattleLogicScreens(HomeFeatureHost& host, QObject* parent);
    ~BattleLogicScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // The list of the character's sets, behind the action bar's ロジック.
    // Nothing without a character.
    void showBattleLogicEditor();
    // Opens the editor over the set `logicId` (the set in use when the
    // character has none of that id). The result is the set it saved.
    Pending<std::optional<BattleLogicModel>> showBattleLogicDetail(const QString& logicId);

private:
    bool isShown() const;
    // The list's and the editor's commands, while the page is shown.
    void createLogic();
    void duplicateLogic(const BattleLogicModel& logic);
    void deleteLogic(const QString& logicId);
    void openLogicDetail(const BattleLogicModel& logic);
    // A radio choice of the list: sent unless a battle runs, and echoed
    // while the session has not moved on.
    void selectLogic(BattleLogicListDialogState& state, const QString& logicId);
    Pending<std::optional<bool>> confirmDelete();

    HomeFeatureHost& m_host;
    bool m_disposed = false;
};

} // namespace ov
