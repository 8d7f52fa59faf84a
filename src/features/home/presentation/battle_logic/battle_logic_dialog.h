#pragma once

#include "core/async/pending.h"
#include "features/game/data/battle_logic/battle_logic_model.h"
#include "features/home/presentation/battle_logic/battle_logic_control_specs.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace ov {

class BattleLogicRuleCard;
class DecoratedTextField;
class FramedDialog;
class LogicControlColumn;
class RichImageButton;

// What the editor is opened with; it does not follow the session later.
struct BattleLogicDialogFields {
    BattleLogicModel logic;
    LogicChoiceSources sources;
    bool canDelete = false;
    // Sends the edited set; false when it could not be sent.
    std::function<bool(const BattleLogicModel&)> onSave;
    std::function<void(const QString& logicId)> onDelete;
    // Asks whether to delete the set: true for yes.
    std::function<Pending<std::optional<bool>>()> confirmDelete;
};

// The battle-logic editor: one set as a working copy, its name, its rules
// in priority order (at most 16 added here) and its fallback action.
// Nothing reaches the session until 保存 sends the whole set; 戻る and 閉じる
// drop the copy. The result of the dialog is the set it saved.
class BattleLogicDialog final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kContentSize{1040, 500};
    static constexpr int kMaxRules = 16;
    static constexpr int kColumnGap = 18;
    static constexpr double kMaxWidth = 1088;

    BattleLogicDialog(const KitServices& kit, BattleLogicDialogFields fields, QWidget* parent = nullptr);

    // The editor in its frame: 戻る beside the corner 閉じる.
    static FramedDialog* buildFrame(const KitServices& kit, BattleLogicDialogFields fields);

    // The working copy.
    const QString& name() const { return m_name; }
    const QList<BattleLogicRuleModel>& rules() const { return m_rules; }
    const QStringList& ruleKeys() const { return m_ruleKeys; }
    bool isRuleExpanded(const QString& ruleKey) const { return m_ruleExpansionStates.value(ruleKey); }
    const BattleLogicActionModel& fallbackAction() const { return m_fallbackAction; }
    const std::optional<QString>& errorText() const { return m_errorText; }

    void addRule();
    void replaceRule(int index, const BattleLogicRuleModel& rule);
    // Moves the rule at `index` one place up (-1) or down (+1), its key and
    // open state with it.
    void moveRule(int index, int step);
    void deleteRule(int index);
    void save();
    // Asks, then deletes the set and closes.
    void deleteLogic();

private:
    QWidget* buildRulesColumn();
    QWidget* buildFallbackColumn();
    QString newRuleKey();
    void changeRule(const QString& ruleKey, const LogicChange& change);
    void changeFallback(const LogicChange& change);
    // Brings the cards in line with the rules: made, removed, ordered, and
    // each told its place.
    void syncRules();
    void syncFallback();
    void showError(const QString& text);

    KitServices m_kit;
    BattleLogicDialogFields m_fields;
    QString m_name;
    QList<BattleLogicRuleModel> m_rules;
    QStringList m_ruleKeys;
    QHash<QString, bool> m_ruleExpansionStates;
    BattleLogicActionModel m_fallbackAction;
    std::optional<QString> m_errorText;
    int m_keysMade = 0;

    DecoratedTextField* m_nameField = nullptr;
    QVBoxLayout* m_cardList = nullptr;
    QHash<QString, BattleLogicRuleCard*> m_cards;
    RichImageButton* m_addRule = nullptr;
    LogicControlColumn* m_fallbackControls = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace ov
