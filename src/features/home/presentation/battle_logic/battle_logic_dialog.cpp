/*
 * Edits one battle logic set in a working copy of its name, rules and fallback action. A control
 * reports a LogicChange, changeRule or changeFallback has the battle_logic functions build the new
 * value, and a sync step pushes the result back into the widgets. m_rules and m_ruleKeys run in
 * parallel and must change together; the keys also index the cards and their open states, so both
 * survive a move. Saving hands the whole set to onSave and closes with it as the result, while a
 * refused save leaves the editor open.
 */
#include "features/home/presentation/battle_logic/battle_logic_dialog.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/decorated_text_field.h"
#include "features/home/presentation/battle_logic/battle_logic_control_column.h"
#include "features/home/presentation/battle_logic/battle_logic_controls.h"
#include "features/home/presentation/battle_logic/battle_logic_rule_card.h"
#include "features/home/presentation/battle_logic/battle_logic_value_inputs.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kLogicImage = u"assets/images/actions/logic.png"_s;
const QString kDeleteImage = u"assets/images/actions/delete.png"_s;
const QString kNameMissing = u"ロジックセット名を入力してください"_s;
const QString kNotSent = u"保存できませんでした。接続状態とCPを確認してください"_s;
constexpr double kSmallBodySize = 24;
constexpr int kCardGap = 8;
constexpr int kFallbackPadding = 16;

// What the editor's buttons reach it through: nothing once it is gone.
template <typename F>
std::function<void()> whileShown(BattleLogicDialog* dialog, F action)
{
    // The weak pointer is tested when the button is pressed, not when the callback is made, so a
    // button may hold the callback for longer than the editor lives.
    return [guard = QPointer<BattleLogicDialog>(dialog), action = std::move(action)] {
        if (guard)
            action(*guard);
    };
}

} // namespace

// The argument `fields` is moved from in the initializer list, so the body reads m_fields.
// m_fields.logic stays as it was opened; edits go to the separate members, and save() uses it as
// the base of the new set.
BattleLogicDialog::BattleLogicDialog(const KitServices& kit, BattleLogicDialogFields fields, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_fields(std::move(fields))
{
    setObjectName(u"battle-logic-editor"_s);
    m_name = m_fields.logic.name;
    m_rules = m_fields.logic.rules;
    // Loaded rules get their keys here, before the first syncRules(), which reads m_ruleKeys at
    // each rule's index. Three loaded rules become r1, r2 and r3, all closed, and the first rule
    // added later is r4.
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        const QString key = newRuleKey();
        m_ruleKeys.append(key);
        m_ruleExpansionStates.insert(key, false);
    }
    m_fallbackAction = m_fields.logic.fallbackAction;

    setFixedSize(kContentSize);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(kColumnGap);
    // Both columns must be built before the sync calls below: they create m_cardList, m_addRule
    // and m_fallbackControls, which the sync methods use without a null check.
    QWidget* rules = buildRulesColumn();
    QWidget* fallback = buildFallbackColumn();
    // Two thirds and one third of what the gap leaves.
    const int width = kContentSize.width() - kColumnGap;
    // The gap leaves 1040 - 18 = 1022 pixels. Integer division gives the rules 681, and the
    // fallback takes the remaining 341, so rounding loses no pixel.
    rules->setFixedWidth(width * 2 / 3);
    fallback->setFixedWidth(width - width * 2 / 3);
    columns->addWidget(rules);
    columns->addWidget(fallback);
    syncRules();
    syncFallback();
}

FramedDialog* BattleLogicDialog::buildFrame(const KitServices& kit, BattleLogicDialogFields fields)
{
    auto* editor = new BattleLogicDialog(kit, std::move(fields));
    auto* back = new DialogImageButton(kit, FramedDialog::kCancelImage, u"戻る"_s);
    // This button closes the route without handing over a result, unlike save(), which pops the
    // dialog with the saved set.
    back->setObjectName(u"battle-logic-back"_s);
    // The action lives in the button, which goes with its dialog.
    back->setOnPressed([back] { removeGameDialogRoute(back); });
    FramedDialogOptions options;
    options.maxWidth = kMaxWidth;
    options.key = u"battle-logic-dialog"_s;
    return new FramedDialog(kit, new DialogHeading(kit, u"戦闘ロジックセット"_s, kLogicImage), editor, {back},
                            options);
}

QWidget* BattleLogicDialog::buildRulesColumn()
{
    auto* column = new QWidget;
    column->setObjectName(u"battle-logic-rules-column"_s);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_nameField = buildLogicTextField(u"ロジックセット名"_s);
    m_nameField->setObjectName(u"battle-logic-name"_s);
    // Filled before textChanged is connected, so the initial text does not pass through the
    // handler.
    m_nameField->setText(m_name);
    // Kept as typed, without a rebuild; trimmed only when saved.
    connect(m_nameField->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) { m_name = text; });
    layout->addWidget(m_nameField);
    layout->addSpacing(10);

    auto* list = new QWidget;
    m_cardList = new QVBoxLayout(list);
    m_cardList->setContentsMargins(0, 0, 8, 0);
    m_cardList->setSpacing(kCardGap);
    // The stretch has to remain the last item. syncRules() inserts cards at positions 0 to count -
    // 1, in front of it, which keeps a short list packed at the top.
    m_cardList->addStretch(1);
    layout->addWidget(verticalScrollView(u"battle-logic-rules-scroll"_s, list), 1);

    RichImageButton::Options look;
    look.emphasized = true;
    m_addRule = new RichImageButton(m_kit, kLogicImage, look, u"ロジックを追加"_s,
                                    whileShown(this, [](BattleLogicDialog& dialog) { dialog.addRule(); }),
                                    u"battle-logic-add-rule"_s);
    layout->addSpacing(10);
    layout->addWidget(m_addRule, 0, Qt::AlignLeft);
    return column;
}

QWidget* BattleLogicDialog::buildFallbackColumn()
{
    auto* column = new QWidget;
    column->setObjectName(u"battle-logic-fallback-column"_s);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* card = new LogicCard;
    card->setObjectName(u"battle-logic-fallback-card"_s);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(kFallbackPadding, kFallbackPadding, kFallbackPadding, kFallbackPadding);
    inside->setSpacing(0);
    inside->addWidget(styledLabel(u"フォールバック"_s, sizedTextStyle(TextRole::titleSmall, 26),
                                  u"battle-logic-fallback-title"_s));
    inside->addSpacing(10);
    m_fallbackControls = new LogicControlColumn(m_kit);
    inside->addWidget(m_fallbackControls);
    // The error label starts hidden and empty, and showError() fills and reveals it when a save is
    // refused.
    TextStyle errorStyle = sizedTextStyle(TextRole::bodySmall, kSmallBodySize);
    errorStyle.color = AppTheme::standard().colors.error;
    m_error = styledLabel(QString(), errorStyle, u"battle-logic-error"_s, true);
    m_error->hide();
    inside->addSpacing(8);
    inside->addWidget(m_error);
    inside->addStretch(1);
    layout->addWidget(card, 1);
    layout->addSpacing(8);

    QLabel* description = styledLabel(
        u"ロジックを上から順に評価し、最初に一致した行動を実行します。保存内容は次の戦闘開始時から使用されます。"_s,
        sizedTextStyle(TextRole::bodySmall, kSmallBodySize), u"battle-logic-description"_s, true);
    layout->addWidget(description);
    layout->addSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    // The delete button is built in either case. Without canDelete it receives an empty callback,
    // and deleteLogic() tests the flag again because it is public and can be called without the
    // button.
    std::function<void()> remove;
    if (m_fields.canDelete)
        remove = whileShown(this, [](BattleLogicDialog& dialog) { dialog.deleteLogic(); });
    auto* deleteButton =
        new RichImageButton(m_kit, kDeleteImage, {}, u"セットを削除"_s, std::move(remove), u"battle-logic-delete"_s);
    auto* saveButton = new RichImageButton(m_kit, kLogicImage, {}, u"保存"_s,
                                           whileShown(this, [](BattleLogicDialog& dialog) { dialog.save(); }),
                                           u"battle-logic-save"_s);
    buttons->addWidget(deleteButton);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
    return column;
}

// The counter never goes back, so a key is not reused within one editor. With r1 and r2 loaded,
// deleting r2 and adding a rule gives r3; a second r2 could be mistaken for the old card, which
// may still be waiting for its deletion.
QString BattleLogicDialog::newRuleKey()
{
    return u"r"_s + QString::number(++m_keysMade);
}

// The limit blocks adding and nothing else: a set opened with more than 16 rules keeps them all.
void BattleLogicDialog::addRule()
{
    if (m_rules.size() >= kMaxRules)
        return;
    const QString key = newRuleKey();
    m_rules.append(battle_logic::newRule());
    m_ruleKeys.append(key);
    // The open state must be stored before syncRules(), because a card receives it once, in its
    // constructor. A rule added here starts open, a loaded one closed.
    m_ruleExpansionStates.insert(key, true);
    syncRules();
}

// Order and count do not change here, so one card is synced instead of the whole list. An index
// outside the list is ignored.
void BattleLogicDialog::replaceRule(int index, const BattleLogicRuleModel& rule)
{
    if (index < 0 || index >= m_rules.size())
        return;
    m_rules[index] = rule;
    if (BattleLogicRuleCard* card = m_cards.value(m_ruleKeys[index]))
        card->sync(index, int(m_rules.size()), rule);
}

// Both parallel lists make the same move; the open state needs none, being stored by key. With
// three rules, index 0 with step -1 gives target -1 and index 2 with step 1 gives target 3, and
// both are refused.
void BattleLogicDialog::moveRule(int index, int step)
{
    const int target = index + step;
    if (index < 0 || index >= m_rules.size() || target < 0 || target >= m_rules.size())
        return;
    m_rules.move(index, target);
    m_ruleKeys.move(index, target);
    syncRules();
}

void BattleLogicDialog::deleteRule(int index)
{
    if (index < 0 || index >= m_rules.size())
        return;
    m_rules.removeAt(index);
    // takeAt() removes the key and returns it in one step, so the open state goes with the rule.
    // The card itself is removed by syncRules(), which no longer finds its key.
    m_ruleExpansionStates.remove(m_ruleKeys.takeAt(index));
    syncRules();
}

// The index is looked up at the moment of the change, since the rule may have moved since its card
// was made. A key whose rule has been deleted is ignored.
void BattleLogicDialog::changeRule(const QString& ruleKey, const LogicChange& change)
{
    const qsizetype index = m_ruleKeys.indexOf(ruleKey);
    if (index < 0)
        return;
    replaceRule(int(index), battle_logic::ruleWith(m_rules[index], change, m_fields.sources.items));
}

// The controls are synced again after the change because their specs are computed from the action
// that is now stored.
void BattleLogicDialog::changeFallback(const LogicChange& change)
{
    m_fallbackAction = battle_logic::fallbackWith(m_fallbackAction, change, m_fields.sources.items);
    syncFallback();
}

void BattleLogicDialog::syncRules()
{
    const QPointer<BattleLogicDialog> self(this);
    // These handlers reach a card when it is created and are not replaced later, so they identify
    // the rule by key and not by index. For a key that is gone, indexOf() gives -1, which
    // deleteRule() and moveRule() refuse.
    RuleCardHandlers handlers;
    handlers.onChange = [self](const QString& key, const LogicChange& change) {
        if (self)
            self->changeRule(key, change);
    };
    handlers.onDelete = [self](const QString& key) {
        if (self)
            self->deleteRule(int(self->m_ruleKeys.indexOf(key)));
    };
    handlers.onMove = [self](const QString& key, int step) {
        if (self)
            self->moveRule(int(self->m_ruleKeys.indexOf(key)), step);
    };
    handlers.onExpanded = [self](const QString& key, bool expanded) {
        // The contains() test matters because operator[] on a QHash inserts a missing key: a late
        // signal from a removed card would otherwise bring its entry back.
        if (self && self->m_ruleExpansionStates.contains(key))
            self->m_ruleExpansionStates[key] = expanded;
    };

    // Cards whose rule is gone go later: the press that removed the rule
    // may still be running in one of them.
    for (auto card = m_cards.begin(); card != m_cards.end();) {
        if (m_ruleKeys.contains(card.key())) {
            ++card;
            continue;
        }
        // The card leaves the layout at once, although the widget lives on until the event loop
        // deletes it, so the positions compared below count the remaining cards. It also leaves
        // m_cards, so no pointer to it is kept there.
        m_cardList->removeWidget(*card);
        (*card)->hide();
        (*card)->deleteLater();
        card = m_cards.erase(card);
    }
    const int count = int(m_rules.size());
    for (int i = 0; i < count; ++i) {
        const QString& key = m_ruleKeys[i];
        BattleLogicRuleCard* card = m_cards.value(key);
        if (!card) {
            card = new BattleLogicRuleCard(m_kit, key, m_ruleExpansionStates.value(key), m_fields.sources, handlers);
            m_cards.insert(key, card);
        }
        // After step i, positions 0 to i hold the right cards. A new card has index -1 and is
        // inserted. If r1, r2, r3 becomes r1, r3, r2, then r3 is moved from 2 to 1 at i = 1, and
        // r2 is already in place at i = 2.
        if (m_cardList->indexOf(card) != i) {
            m_cardList->removeWidget(card);
            m_cardList->insertWidget(i, card);
        }
        // Cards that did not move are synced too, because adding or deleting a rule changes the
        // count they are given.
        card->sync(i, count, m_rules[i]);
    }
    m_addRule->setVisible(count < kMaxRules);
}

// Specs are built anew from the current action on each call. Their change callback holds a weak
// pointer, so it does nothing after the editor is gone.
void BattleLogicDialog::syncFallback()
{
    const QPointer<BattleLogicDialog> self(this);
    m_fallbackControls->sync(battle_logic::fallbackControlSpecs(
        m_fallbackAction, m_fields.sources, [self](const LogicChange& change) {
            if (self)
                self->changeFallback(change);
        }));
}

void BattleLogicDialog::showError(const QString& text)
{
    m_errorText = text;
    m_error->setText(text);
    m_error->show();
}

void BattleLogicDialog::save()
{
    // Trimming works on a local copy, so the field keeps the text as typed when the save is
    // refused. A name made of spaces alone counts as missing.
    const QString name = m_name.trimmed();
    if (name.isEmpty()) {
        showError(kNameMissing);
        return;
    }
    const BattleLogicModel saved = m_fields.logic.copyWith(m_fallbackAction, name, m_rules);
    // A save that did not go out keeps the edits on screen: closing would
    // throw away what the player cannot see was never sent.
    if (!m_fields.onSave || !m_fields.onSave(saved)) {
        showError(kNotSent);
        return;
    }
    popGameDialog(this, saved);
}

void BattleLogicDialog::deleteLogic()
{
    if (!m_fields.canDelete || !m_fields.confirmDelete)
        return;
    const QPointer<BattleLogicDialog> self(this);
    m_fields.confirmDelete().then(this, [self](Result<std::optional<bool>> answer) {
        // Deletion needs an explicit yes. A failed question, an answer without a value and false
        // all end here with the editor still open.
        if (!self || !answer.hasValue() || answer.get() != std::optional<bool>(true))
            return;
        // onDelete returns nothing, so the dialog closes without knowing the outcome, and it
        // closes without a result.
        if (self->m_fields.onDelete)
            self->m_fields.onDelete(self->m_fields.logic.logicId);
        removeGameDialogRoute(self);
    });
}

} // namespace ov
