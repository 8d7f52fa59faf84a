/*
 * Shows the character's logic sets as cards, with a radio to choose one, a button to duplicate it
 * and a tap to open it. battleLogicListDialogModel() first merges the session with the player's
 * own recent choice into a model; the dialog class then turns that model into widgets. build()
 * makes the frame once, and update() puts freshly built content into a frame already shown. The
 * class is no widget itself: the callbacks it leaves in the widgets copy the actions and data they
 * need.
 */
#include "features/home/presentation/battle_logic/battle_logic_list_dialog.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/battle_logic/battle_logic_controls.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kLogicImage = u"assets/images/actions/logic.png"_s;
constexpr double kSmallBodySize = 24;
constexpr double kNameSize = 28;
constexpr int kCardGap = 8;

QString countText(qsizetype count)
{
    return QString::number(count) + u"件"_s;
}

// A text of the card in the row's colour (the row sets it: primary when
// chosen, disabled when not enabled).
OneLineText* cardText(const QString& text, TextRole role, double size, const QString& key)
{
    // The colour is set to an invalid QColor so that the style brings none of its own to compete
    // with the row's.
    TextStyle style = sizedTextStyle(role, size);
    style.color = QColor();
    auto* line = new OneLineText(text, style, true);
    line->setObjectName(key);
    return line;
}

} // namespace

// The state is read and also written: a choice the session has moved past is erased here, so
// calling this has an effect beyond the returned model. Without a character, the list and
// selection come from the values held since opening.
BattleLogicListDialogModel battleLogicListDialogModel(const GameClient& client, BattleLogicListDialogState& state)
{
    const std::optional<CharacterModel>& character = client.character();
    BattleLogicListDialogModel model;
    model.battleActive = client.isBattleActive();
    model.logics = character ? battleLogicsFor(*character) : state.openingLogics;
    model.selectedLogicId = character ? character->battleLogic.logicId : state.openingSelectedLogicId;
    // Without a character the session says nothing new about its choice.
    if (character && state.activeLogicId && model.selectedLogicId != state.sessionSelectionAtChoice)
        state.activeLogicId.reset();
    if (state.activeLogicId) {
        const QString& chosen = *state.activeLogicId;
        // A chosen set that is not in the list cannot be marked, so the session's selection
        // stands. The choice itself remains in the state and counts again if the set reappears.
        const bool listed = std::any_of(model.logics.cbegin(), model.logics.cend(),
                                        [&chosen](const BattleLogicModel& logic) { return logic.logicId == chosen; });
        if (listed)
            model.selectedLogicId = chosen;
    }
    return model;
}

// The guard is kept as a pointer and used while cards are built, so it must outlive the calls to
// build() and update().
BattleLogicListDialog::BattleLogicListDialog(const KitServices& kit, CommandPressGuard& guard,
                                             BattleLogicListDialogModel model, BattleLogicListDialogActions actions)
    : m_kit(kit), m_guard(&guard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* BattleLogicListDialog::buildHeadingTitle() const
{
    auto* title = new QWidget;
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(makeHeadingTitle(u"戦闘ロジックセット"_s), 1);
    auto* count = new QLabel(countText(m_model.logics.size()));
    count->setTextFormat(Qt::PlainText);
    // update() finds the label by this name to refresh the count, so the two strings must stay
    // equal.
    count->setObjectName(u"battle-logic-count"_s);
    row->addWidget(count, 0, Qt::AlignRight | Qt::AlignVCenter);
    return title;
}

// The callbacks below capture the set or its id by value. They stay valid after this builder and
// its model are gone, which matters because the widgets can outlive both.
QWidget* BattleLogicListDialog::buildCard(const BattleLogicModel& logic) const
{
    const QString& id = logic.logicId;
    const bool selected = id == m_model.selectedLogicId;

    auto* radio = new LogicRadio(selected, {});
    radio->setObjectName(u"battle-logic-select-"_s + id);
    // During a battle the radio is disabled and gets no callback. The rest of the card does not
    // depend on the battle, so a set can still be opened.
    if (m_model.battleActive) {
        radio->setEnabled(false);
    } else {
        radio->setOnChosen(m_guard->guarded(radio, [select = m_actions.selectLogic, id] {
            if (select)
                select(id);
        }));
    }

    auto* trailing = new QWidget;
    auto* marks = new QHBoxLayout(trailing);
    marks->setContentsMargins(0, 0, 0, 0);
    marks->setSpacing(0);
    if (selected) {
        TextStyle bold = sizedTextStyle(TextRole::labelLarge, kSmallBodySize);
        bold.weight = QFont::Bold;
        // As in cardText(), an invalid colour lets the mark follow the colour of its row.
        bold.color = QColor();
        marks->addWidget(styledLabel(u"使用中"_s, bold, u"battle-logic-in-use-"_s + id), 0, Qt::AlignVCenter);
        marks->addSpacing(8);
    }
    RichImageButton::Options small;
    small.height = 40;
    small.iconSize = 24;
    small.fontSize = 22;
    auto* duplicate = new RichImageButton(m_kit, kLogicImage, small, u"複製"_s, {}, u"battle-logic-duplicate-"_s + id);
    // The button appears on every card, but its action is bound only while another set may be
    // added. The add button in buildContent() is left out altogether in that case.
    if (m_model.canAdd()) {
        m_guard->bind(duplicate, [duplicateLogic = m_actions.duplicate, logic] {
            if (duplicateLogic)
                duplicateLogic(logic);
        });
    }
    marks->addWidget(duplicate, 0, Qt::AlignVCenter);

    ListRow row;
    row.leading = radio;
    row.title = cardText(logic.name, TextRole::titleMedium, kNameSize, u"battle-logic-name-"_s + id);
    row.subtitle = cardText(u"ロジック "_s + QString::number(logic.rules.size()) + u"件"_s, TextRole::bodySmall,
                            kSmallBodySize, u"battle-logic-rule-count-"_s + id);
    row.trailing = trailing;
    row.selected = selected;
    row.titleAlignment = ListTitleAlignment::center;
    // A tap calls openDetail directly, without the press guard that wraps choosing, duplicating
    // and adding.
    row.onTap = [open = m_actions.openDetail, logic] {
        if (open)
            open(logic);
    };
    ListCardOptions card;
    card.key = u"battle-logic-entry-"_s + id;
    return buildInteractiveListCard(std::move(row), true, std::move(card));
}

// Builds a new widget tree from the model on each call and keeps no pointers to it, which lets
// build() and update() share it.
QWidget* BattleLogicListDialog::buildContent() const
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* hint = sizedLabel(m_model.battleActive ? u"戦闘中は切り替えできません"_s
                                                  : u"登録済みのロジックセットを選択し、タップすると詳細を確認できます。"_s,
                              TextRole::bodySmall, kSmallBodySize);
    hint->setObjectName(u"battle-logic-hint"_s);
    layout->addWidget(hint);
    layout->addSpacing(12);

    auto* list = new QWidget;
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(kCardGap);
    for (const BattleLogicModel& logic : m_model.logics)
        cards->addWidget(buildCard(logic));
    // The stretch takes up the spare height, so a few cards stay at the top instead of spreading
    // over the scroll area.
    cards->addStretch(1);
    layout->addWidget(verticalScrollView(u"battle-logic-list-scroll"_s, list), 1);

    if (m_model.canAdd()) {
        RichImageButton::Options look;
        look.emphasized = true;
        auto* add = new RichImageButton(m_kit, kLogicImage, look, u"ロジックセットを追加"_s, {}, u"battle-logic-add"_s);
        m_guard->bind(add, [create = m_actions.create] {
            if (create)
                create();
        });
        layout->addSpacing(12);
        layout->addWidget(add, 0, Qt::AlignHCenter);
    }
    return sizedBox(kContentSize, content);
}

// Creates a new frame on each call; to change a dialog that is already open, use update(), which
// keeps the frame.
FramedDialog* BattleLogicListDialog::build() const
{
    return buildClosableFrame(m_kit, u"battle-logic-list-dialog"_s, kMaxWidth,
                              new DialogHeading(m_kit, buildHeadingTitle(), kLogicImage, Qt::AlignVCenter),
                              buildContent());
}

// The heading stays and has just its count rewritten, while the content is replaced whole, with
// callbacks made from this object's model and actions. A null pointer or a widget that is no
// FramedDialog fails the cast and is ignored.
void BattleLogicListDialog::update(QWidget* shown) const
{
    auto* frame = qobject_cast<FramedDialog*>(shown);
    if (!frame)
        return;
    if (auto* count = frame->heading()->findChild<QLabel*>(u"battle-logic-count"_s))
        count->setText(countText(m_model.logics.size()));
    frame->refreshContent(buildContent());
}

} // namespace ov
