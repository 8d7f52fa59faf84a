#pragma once

#include "features/home/presentation/battle_logic/battle_logic_list_rules.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QSize>

#include <functional>

class QWidget;

namespace ov {

class CommandPressGuard;
class FramedDialog;

// The list of a character's battle-logic sets: which one is in use, a
// switch to another (not during a battle), 追加 and 複製 while there are
// fewer than 4, and a tap on a card to open the editor. A plain value built
// from what the session shows now; the actions reach the page through
// guards, and the one-shot commands go through the page's press guard.
class BattleLogicListDialog {
public:
    struct Actions {
        std::function<void()> onCreate;
        std::function<void(const BattleLogicModel&)> onDuplicate;
        // A radio choice (the owner keeps the echo of it).
        std::function<void(const QString& logicId)> selectLogic;
        std::function<void(const BattleLogicModel&)> openDetail;
    };

    static constexpr QSize kContentSize{720, 416};
    static constexpr double kMaxWidth = 768;

    BattleLogicListDialog(const KitServices& kit, CommandPressGuard& guard, BattleLogicListView view, Actions actions);

    // Everything inside the frame.
    QWidget* buildContent() const;
    QWidget* buildCard(const BattleLogicModel& logic) const;
    // The framed dialog, 閉じる in its corner.
    FramedDialog* build() const;
    // The count in the heading and the content, after a change of the session.
    void refresh(FramedDialog* frame) const;

private:
    QWidget* buildHeadingTitle() const;

    KitServices m_kit;
    CommandPressGuard* m_guard;
    BattleLogicListView m_view;
    Actions m_actions;
};

} // namespace ov
