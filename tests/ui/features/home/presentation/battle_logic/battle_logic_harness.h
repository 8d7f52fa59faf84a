#pragma once

#include "../character/skills_harness.h"
#include "battle_logic_records.h"
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/decorated_text_field.h"
#include "features/home/presentation/kit/collapsible_tile.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/battle_logic/battle_logic_dialog.h"
#include "features/home/presentation/battle_logic/battle_logic_screens.h"
#include "support/canvas_input.h"

#include <QApplication>

#include <QLabel>
#include <QStringList>

namespace ov::test {

// A logic set `id` with `rules` rules, each a basic attack on the current
// target under a condition that always holds.
inline BattleLogicModel logicSetWith(const QString& id, int rules, const QString& name = {})
{
    BattleLogicModel logic;
    logic.logicId = id;
    logic.name = name.isEmpty() ? QStringLiteral("セット ") + id : name;
    logic.version = 3;
    for (int i = 0; i < rules; ++i) {
        BattleLogicRuleModel rule;
        rule.action.actionId = QStringLiteral("basic_attack");
        rule.action.actionName = QStringLiteral("通常攻撃");
        rule.condition.value = i;
        logic.rules.append(rule);
    }
    return logic;
}

// The home page over a connected client whose character has logic sets.
class BattleLogicHarness : public SkillsHarness {
public:
    // The sets (the first in use); none: the character sends only the set
    // in use.
    void useSets(const QList<BattleLogicModel>& sets)
    {
        CharacterModel& own = *GameClientProbe::character(*client);
        own.battleLogics = sets;
        own.battleLogic = sets.isEmpty() ? logicSetWith(QStringLiteral("character"), 0, QStringLiteral("基本ロジック"))
                                         : sets.first();
    }
    void useSetIds(const QStringList& ids)
    {
        QList<BattleLogicModel> sets;
        for (const QString& id : ids)
            sets.append(logicSetWith(id, 1));
        useSets(sets);
    }
    CharacterModel& character() { return *GameClientProbe::character(*client); }

    // A running battle in the room the character stands in.
    void startBattle()
    {
        SubLocationModel room;
        room.id = QStringLiteral("arena");
        room.locationId = QStringLiteral("loc-1");
        room.activityType = QStringLiteral("battle");
        GameClientProbe::subLocation(*client) = room;
        BattleModel battle;
        battle.battleId = QStringLiteral("b-1");
        battle.status = QStringLiteral("active");
        battle.subLocationId = room.id;
        GameClientProbe::battle(*client) = battle;
    }

    BattleLogicScreens& feature() { return HomePageStateProbe::of(*page).battleLogic(); }

    // The list over the page.
    bool openList()
    {
        HomePageStateProbe::showBattleLogicEditor(*page);
        settle();
        return topDialog() && topDialog()->objectName() == QStringLiteral("battle-logic-list-dialog");
    }
    // The editor over the page, the saved set (if any) kept in `saved`.
    bool openEditor(const QString& logicId)
    {
        feature().showBattleLogicDetail(logicId).then(page, [this](Result<std::optional<BattleLogicModel>> result) {
            saved = result.hasValue() ? result.get() : std::nullopt;
            ++editorResults;
        });
        settle();
        return editor() != nullptr;
    }
    BattleLogicDialog* editor() const
    {
        QWidget* dialog = topDialog();
        return dialog ? dialog->findChild<BattleLogicDialog*>() : nullptr;
    }

    // Chooses the row of `value` in the drop-down `key` of the top dialog.
    bool choose(const QString& key, const QString& value)
    {
        auto* dropdown = inDialog<CanvasDropdown>(key);
        if (!dropdown || !dropdown->isInteractive())
            return false;
        const QList<DropdownEntry>& entries = dropdown->entries();
        const auto row = std::find_if(entries.cbegin(), entries.cend(),
                                      [&value](const DropdownEntry& entry) { return entry.value == value; });
        if (row == entries.cend())
            return false;
        dropdown->openList();
        if (!dropdown->list())
            return false;
        dropdown->list()->choose(int(row - entries.cbegin()));
        settle();
        return true;
    }
    QString shownIn(const QString& key) const
    {
        auto* dropdown = inDialog<CanvasDropdown>(key);
        return dropdown ? dropdown->shownValue() : QStringLiteral("(none)");
    }
    QString textOf(const QString& key) const
    {
        if (auto* label = inDialog<QLabel>(key))
            return label->text();
        return QStringLiteral("(none)");
    }
    // Opens the rule card at `index`.
    bool expand(int index)
    {
        auto* tile = inDialog<CollapsibleTile>(QStringLiteral("battle-logic-rule-tile-") + QString::number(index));
        if (!tile)
            return false;
        tile->setExpanded(true);
        settle();
        return true;
    }

    // Two presses within the double-click interval.
    // A quick player's double click on `key` of the top dialog, through
    // the window's view of the canvas: the second press lands where the
    // first did, on whatever stands there then.
    void doublePress(const QString& key)
    {
        QWidget* target = topDialog()->findChild<QWidget*>(key);
        if (!target)
            qFatal("nothing to double click");
        const QPointF at(target->mapTo(canvas(), target->rect().center()));
        quint64& time = directInputTime();
        time += 10'000;
        ov::test::clickThroughView(*view, at, time);
        GameSessionFixture::drainEvents();
        fixture.advance(std::chrono::milliseconds(40), std::chrono::milliseconds(20));
        secondClickThroughView(*view, at, time + quint64(QApplication::doubleClickInterval()) / 2);
        time += 10'000;
        GameSessionFixture::drainEvents();
        settle();
    }

    std::optional<BattleLogicModel> saved;
    int editorResults = 0;
};

} // namespace ov::test
