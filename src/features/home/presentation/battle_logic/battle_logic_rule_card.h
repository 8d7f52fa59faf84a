#pragma once

#include "features/home/presentation/battle_logic/battle_logic_control_values.h"
#include "features/home/presentation/battle_logic/battle_logic_controls.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;

namespace ov {

class CollapsibleTile;
class LogicControlColumn;

// What a rule card asks of its editor. Each names the rule by its key, which
// stays with the rule when it moves.
struct RuleCardHandlers {
    std::function<void(const QString& ruleKey, const LogicChange& change)> onChange;
    std::function<void(const QString& ruleKey)> onDelete;
    std::function<void(const QString& ruleKey, int step)> onMove;
    std::function<void(const QString& ruleKey, bool expanded)> onExpanded;
};

// One rule of the editor: a card holding a tile whose title row reads
// "優先度 n" with the on/off switch, delete, up and down, and whose body
// holds the condition, action and target columns. The body is made when the
// tile first opens; the card is brought up to date in place (sync).
class BattleLogicRuleCard final : public LogicCard {
public:
    static constexpr int kIconButtonBox = 48;
    static constexpr int kIconSize = 32;
    static constexpr int kIconGap = 8;
    static constexpr int kColumnGap = 10;

    BattleLogicRuleCard(const KitServices& kit, QString ruleKey, bool expanded, const LogicChoiceSources& sources,
                        RuleCardHandlers handlers, QWidget* parent = nullptr);

    const QString& ruleKey() const { return m_ruleKey; }
    CollapsibleTile* tile() const { return m_tile; }
    // Shows the rule at `index` of `count` rules.
    void sync(int index, int count, const BattleLogicRuleModel& rule);

private:
    QWidget* buildTitle();
    void buildBody();
    void syncBody();

    KitServices m_kit;
    QString m_ruleKey;
    const LogicChoiceSources& m_sources;
    RuleCardHandlers m_handlers;
    int m_index = 0;
    BattleLogicRuleModel m_rule;
    CollapsibleTile* m_tile = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_priority = nullptr;
    QLabel* m_state = nullptr;
    LogicSwitch* m_switch = nullptr;
    LogicIconButton* m_delete = nullptr;
    LogicIconButton* m_up = nullptr;
    LogicIconButton* m_down = nullptr;
    QList<QWidget*> m_columnBoxes;
    LogicControlColumn* m_condition = nullptr;
    LogicControlColumn* m_action = nullptr;
    LogicControlColumn* m_target = nullptr;
};

} // namespace ov
