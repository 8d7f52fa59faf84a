/*
 * Shows one battle-logic rule as a collapsible card and updates its widgets in place as the rule
 * or its position changes. The constructor makes the title row at once and leaves the body empty.
 * After that sync stores the index and rule, refreshes the title and, if the tile is open, passes
 * on to syncBody. Opening the tile leads to syncBody too, which builds the three columns the first
 * time and then feeds them control specs. Edits go out through the handlers under the rule key,
 * and the stored rule changes only with the next sync.
 */
#include "features/home/presentation/battle_logic/battle_logic_rule_card.h"
#include "core/presentation/tab_order.h"
#include "features/home/presentation/battle_logic/battle_logic_control_column.h"
#include "features/home/presentation/battle_logic/battle_logic_controls.h"
#include "features/home/presentation/kit/collapsible_tile.h"
#include "features/home/presentation/kit/dialog_support.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kDeleteImage = u"assets/images/actions/delete.png"_s;
constexpr double kTitleSize = 26;
constexpr double kStateSize = 22;

} // namespace

// Keeps a reference to the sources, so that object must outlive the card, while the kit and the
// handlers are stored by value. The title labels stay blank until the first sync, which also fills
// the body of a card created expanded.
BattleLogicRuleCard::BattleLogicRuleCard(const KitServices& kit, QString ruleKey, bool expanded,
                                         const LogicChoiceSources& sources, RuleCardHandlers handlers,
                                         QWidget* parent)
    : LogicCard(parent), m_kit(kit), m_ruleKey(std::move(ruleKey)), m_sources(sources), m_handlers(std::move(handlers))
{
    setObjectName(u"battle-logic-rule-card-"_s + m_ruleKey);
    m_body = new QWidget;
    CollapsibleTile::Options options;
    options.initiallyExpanded = expanded;
    options.titleTakesClicks = true;
    options.titleInset = QMargins(12, 4, 12, 4);
    options.childrenInset = QMargins(12, 0, 12, 12);
    m_tile = new CollapsibleTile(buildTitle(), m_body, options);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tile);
    // While the tile was closed, sync touched only the title and m_rule, so the columns may be
    // missing or out of date. They are put right before the owner hears that the tile opened.
    connect(m_tile, &CollapsibleTile::expandedChanged, this, [this](bool open) {
        if (open)
            syncBody();
        if (m_handlers.onExpanded)
            m_handlers.onExpanded(m_ruleKey, open);
    });
}

QWidget* BattleLogicRuleCard::buildTitle()
{
    auto* title = new QWidget;
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kIconGap);
    m_priority = styledLabel(QString(), sizedTextStyle(TextRole::titleSmall, kTitleSize));
    m_state = styledLabel(QString(), sizedTextStyle(TextRole::labelMedium, kStateSize));
    const QString key = m_ruleKey;
    // The change travels as text: switching on sends the enabled part with "true". The callback
    // holds copies of the handlers and the key, so it does not reach back into the card.
    m_switch = new LogicSwitch(true, [handlers = m_handlers, key](bool on) {
        if (handlers.onChange)
            handlers.onChange(key, {LogicPart::enabled, on ? u"true"_s : u"false"_s});
    });
    const auto button = [this](LogicIconButton::Glyph glyph, const QString& image, const QString& label,
                               std::function<void()> action) {
        return new LogicIconButton(m_kit, glyph, image, label, kIconButtonBox, kIconSize, std::move(action));
    };
    const RuleCardHandlers handlers = m_handlers;
    m_delete = button(LogicIconButton::Glyph::picture, kDeleteImage, u"削除"_s, [handlers, key] {
        if (handlers.onDelete)
            handlers.onDelete(key);
    });
    // The step is relative to the rule's place: -1 moves towards index 0, which is shown as 優先度 1,
    // and +1 moves away from it.
    m_up = button(LogicIconButton::Glyph::arrowUp, {}, u"上へ"_s, [handlers, key] {
        if (handlers.onMove)
            handlers.onMove(key, -1);
    });
    m_down = button(LogicIconButton::Glyph::arrowDown, {}, u"下へ"_s, [handlers, key] {
        if (handlers.onMove)
            handlers.onMove(key, 1);
    });
    row->addWidget(m_priority);
    row->addStretch(1);
    row->addWidget(m_state);
    row->addWidget(m_switch);
    row->addWidget(m_delete);
    row->addWidget(m_up);
    row->addWidget(m_down);
    return title;
}

// Runs once, from syncBody. The boxes are appended in the order condition, action, target, and
// syncBody's list of name suffixes relies on that order.
void BattleLogicRuleCard::buildBody()
{
    auto* columns = new QHBoxLayout(m_body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(kColumnGap);
    m_condition = new LogicControlColumn(m_kit);
    m_action = new LogicControlColumn(m_kit);
    m_target = new LogicControlColumn(m_kit);
    for (LogicControlColumn* column : {m_condition, m_action, m_target}) {
        // Each column on top of the card's body, all three of one width.
        auto* box = new QWidget;
        auto* stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(column);
        stack->addStretch(1);
        // With the width hint ignored and equal stretch, a column with long texts cannot take room
        // from the other two.
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        columns->addWidget(box, 1);
        m_columnBoxes.append(box);
        // Tab reads the body line by line, across the three columns.
        markTabColumn(box);
        markTabColumn(column);
    }
}

// The index counts from 0. With three rules, index 0 reads 優先度 1 and can only go down, and index 2
// reads 優先度 3 and can only go up. A single rule can do neither.
void BattleLogicRuleCard::sync(int index, int count, const BattleLogicRuleModel& rule)
{
    m_index = index;
    m_rule = rule;
    // These names follow the rule's position and change when it moves, unlike the card's own name,
    // which is made from the key.
    const QString prefix = u"battle-logic-rule-"_s + QString::number(index);
    m_tile->setObjectName(u"battle-logic-rule-tile-"_s + QString::number(index));
    m_priority->setObjectName(prefix + u"-title"_s);
    m_priority->setText(u"優先度 "_s + QString::number(index + 1));
    m_state->setObjectName(prefix + u"-state"_s);
    m_state->setText(rule.enabled ? u"有効"_s : u"無効"_s);
    m_switch->setObjectName(prefix + u"-enabled"_s);
    m_switch->setOn(rule.enabled);
    m_delete->setObjectName(prefix + u"-delete"_s);
    m_up->setObjectName(prefix + u"-up"_s);
    m_down->setObjectName(prefix + u"-down"_s);
    // Disabled rather than left without an action: the action may be the
    // one running now.
    m_up->setEnabled(index > 0);
    m_down->setEnabled(index < count - 1);
    if (m_tile->isExpanded())
        syncBody();
}

void BattleLogicRuleCard::syncBody()
{
    // A null m_condition marks a body that has not been built yet.
    if (!m_condition)
        buildBody();
    const QString prefix = u"battle-logic-rule-"_s + QString::number(m_index);
    const QString key = m_ruleKey;
    const RuleCardHandlers handlers = m_handlers;
    const auto onChange = [handlers, key](const LogicChange& change) {
        if (handlers.onChange)
            handlers.onChange(key, change);
    };
    const QStringList suffixes{u"-condition-column"_s, u"-action-column"_s, u"-target-column"_s};
    for (qsizetype i = 0; i < m_columnBoxes.size(); ++i)
        m_columnBoxes[i]->setObjectName(prefix + suffixes[i]);
    // The specs are made anew on each call because they carry the position prefix and the rule's
    // present values.
    m_condition->sync(battle_logic::conditionControlSpecs(prefix, m_rule.condition, m_sources, onChange));
    m_action->sync(battle_logic::actionControlSpecs(prefix, m_rule, m_sources, onChange));
    m_target->sync(battle_logic::targetControlSpecs(prefix, m_rule, m_sources, onChange));
}


} // namespace ov
