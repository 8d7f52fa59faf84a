/*
 * Turns the client's crafting state into a CraftDialogModel and builds the crafting dialog's
 * widgets from it. craftDialogModel picks the step, which is the list of craftables, the choice of
 * equipment for alchemy, or the execution view with its materials; CraftDialog only reads the
 * model and passes presses on to CraftDialogActions. The material rows are kept in the dialog
 * state and used again while their inputs stay the same. Callbacks copy what they need, so that
 * they do not depend on the dialog object that built them.
 */
#include "features/home/presentation/items/craft_dialog.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/clock_animation.h"
#include "core/presentation/focus_visibility.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/items/craft_labels.h"
#include "features/home/presentation/items/item_card_text.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/kept_control.h"
#include "features/home/presentation/kit/kit_button.h"
#include "features/home/presentation/kit/kit_symbols.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kCraftIcon = u"assets/images/actions/craft.png"_s;
constexpr double kTextSize = 24;
constexpr double kCardTitleSize = 26;
constexpr int kColumnGap = 18;
constexpr int kButtonGap = 12;
// Leaves 8 pixels above and below the 48 pixel step buttons.
constexpr int kStackRowHeight = 64;
constexpr int kStepButtonSize = 48;
constexpr int kStepSymbolSize = 28;
constexpr int kCountWidth = 28;
constexpr int kOverviewGap = 6;

TextStyle bodyStyle()
{
    return sizedTextStyle(TextRole::bodyMedium, kTextSize);
}

TextStyle headingStyle()
{
    return sizedTextStyle(TextRole::titleSmall, kTextSize);
}

// Text from the server or ours that carries server text.
PlainTextBlock* textBlock(const QString& text, const TextStyle& style, const QString& key = {})
{
    auto* block = new PlainTextBlock(text, style);
    if (!key.isEmpty())
        block->setObjectName(key);
    return block;
}

QLabel* centredText(const QString& text, const QString& key)
{
    QLabel* label = styledLabel(text, bodyStyle(), key, true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The round 48 button that lowers or raises one count: the kit's symbol,
// the tooltip its name, faded while disabled. Pressed again and again, it
// stays on screen when the dialog builds afresh (KeptControl).
class MaterialStepButton final : public QAbstractButton, public KeptControl {
public:
    MaterialStepButton(KitSymbol symbol, const QString& name, const QString& key) : m_symbol(symbol)
    {
        setObjectName(key);
        setFixedSize(kStepButtonSize, kStepButtonSize);
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the button, but a click does not give it the focus, so pressing with the
        // mouse leaves the focus where it was.
        setFocusPolicy(Qt::TabFocus);
        setToolTip(name);
        setAccessibleName(name);
        connect(this, &QAbstractButton::clicked, this, [this] {
            // The action may build the dialog again; keep a copy.
            if (const std::function<void()> action = m_action)
                action();
        });
    }

    void setAction(std::function<void()> action) { m_action = std::move(action); }

    // Takes over the name, action and enabled state of the freshly built twin, so the button on
    // screen acts on the newest row. A twin of another type or symbol is refused before anything
    // is changed; a minus thus cannot turn into a plus. The tooltip is not copied, as it goes with
    // the symbol.
    bool adoptTwin(QWidget& twin) override
    {
        auto* rebuilt = dynamic_cast<MaterialStepButton*>(&twin);
        if (!rebuilt || rebuilt->m_symbol != m_symbol)
            return false;
        setObjectName(rebuilt->objectName());
        m_action = rebuilt->m_action;
        setEnabled(rebuilt->isEnabled());
        return true;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ColorScheme& colors = AppTheme::standard().colors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isEnabled() && (underMouse() || isDown() || showsFocusRing(this))) {
            QColor wash = colors.onSurface;
            // A pressed button gets twice the wash of one that is hovered or focused.
            wash.setAlphaF(isDown() ? 0.16f : 0.08f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(wash);
            // Drawn 2 pixels inside the edge on each side, so the circle is 44 across in the 48
            // pixel button.
            painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        }
        if (showsFocusRing(this))
            paintFocusRing(painter, QRectF(rect()), kStepButtonSize / 2.0, colors.primary);
        QColor color = colors.primary;
        if (!isEnabled())
            color.setAlphaF(0.38f);
        // Centres the symbol: (48 - 28) / 2 leaves 10 pixels on every side.
        const QRectF box((width() - kStepSymbolSize) / 2.0, (height() - kStepSymbolSize) / 2.0, kStepSymbolSize,
                         kStepSymbolSize);
        paintKitSymbol(painter, m_symbol, box, color);
    }
    void enterEvent(QEnterEvent* event) override
    {
        // paintEvent asks underMouse(), so the wash appears and goes only if entering and leaving
        // ask for a repaint.
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    KitSymbol m_symbol;
    std::function<void()> m_action;
};

// An endless bar: a segment that sweeps across its track while shown.
class CraftWaitingBar final : public QWidget {
public:
    // Only a reference to the clock is kept, so the clock has to outlive the bar.
    explicit CraftWaitingBar(Clock& clock) : m_clock(clock)
    {
        setObjectName(u"craft-progress"_s);
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ColorScheme& colors = AppTheme::standard().colors;
        QPainter painter(this);
        QColor track = colors.primary;
        track.setAlphaF(0.24f);
        painter.fillRect(rect(), track);
        // One sweep every 1.5 s, the segment a third of the width.
        const double phase = std::fmod(double(m_clock.now().microsecondsSinceEpoch()) / 1.5e6, 1.0);
        // For a width of 300 the segment is 100 wide and its left edge runs from -100 to 300;
        // halfway through the sweep it stands at 100. It therefore enters and leaves fully hidden,
        // and the jump back is not seen. As the phase comes from the clock's time and not from a
        // start time, a bar built afresh goes on where the last one was.
        const double segment = width() / 3.0;
        const double left = -segment + phase * (width() + segment);
        painter.fillRect(QRectF(left, 0, segment, height()).intersected(QRectF(rect())), colors.primary);
    }
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        // A show event while the ticker already runs keeps the running one.
        if (!m_ticker)
            m_ticker = m_clock.callEvery(ClockAnimation::kFrame, [this] { update(); });
    }
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        // Dropping the call stops the ticks, so a hidden bar asks for no repaints; the next show
        // event starts them again.
        m_ticker.reset();
    }

private:
    Clock& m_clock;
    std::unique_ptr<ScheduledCall> m_ticker;
};

// The corner close of an execution dialog: it removes only its own dialog,
// the list under it stays. A live refresh may hand this action to the
// button already shown and delete this one: the dialog to remove is the
// running button's.
DialogImageButton* executionCloseButton(const KitServices& kit)
{
    auto* close = new DialogImageButton(kit, FramedDialog::kCloseImage, u"閉じる"_s);
    close->setObjectName(u"craft-execution-dialog-close"_s);
    const QPointer<DialogImageButton> own(close);
    close->setOnPressed([own] {
        // The button made here is the fallback; its guarded pointer is null once it has been
        // deleted, and then nothing is removed.
        QWidget* pressed = KitButton::running() ? KitButton::running() : own.data();
        if (pressed)
            removeGameDialogRoute(pressed);
    });
    return close;
}

} // namespace

bool operator==(const CraftMaterialRow& a, const CraftMaterialRow& b)
{
    // Equal pointers, both null included, settle it at once; otherwise both must be set and their
    // contents equal. Contents have to count because craftMaterialRows makes a new material object
    // on every run, and comparing pointers alone would make unchanged rows look changed.
    const auto same = [](const auto& left, const auto& right) { return left == right || (left && right && *left == *right); };
    return a.kind == b.kind && a.position == b.position && a.text == b.text && a.need == b.need && a.total == b.total
           && a.count == b.count && a.canDecrease == b.canDecrease && a.canIncrease == b.canIncrease
           && same(a.stack, b.stack) && same(a.material, b.material);
}

namespace {

using RowKind = CraftMaterialRow::Kind;

// A line's header stands apart from what is above it, and the hint further.
constexpr int kLineGap = 8;

// The key names a row across rebuilds, so it has to be unique within the list. One stack can suit
// two lines, and the line's position keeps them apart: "craft-material-row-0-abc" and
// "craft-material-row-1-abc".
QString craftMaterialRowKey(const CraftMaterialRow& row)
{
    const QString position = QString::number(row.position);
    switch (row.kind) {
    case RowKind::heading:
        return u"craft-material-heading"_s;
    case RowKind::line:
        return u"craft-material-line-"_s + position;
    case RowKind::stack:
        // A stack row must carry its stack; the pointer is not tested here.
        return u"craft-material-row-"_s + position + u"-"_s + row.stack->instanceId;
    case RowKind::none:
        return u"craft-material-none-"_s + position;
    case RowKind::hint:
        break;
    }
    return u"craft-material-hint"_s;
}

RowShape craftMaterialRowShape(const QList<CraftMaterialRow>& rows, qsizetype row)
{
    // Line headers get a gap of 8 and the hint 16, while the other kinds keep the default shape.
    // The list itself is set to a gap of 0, so spacing between rows is changed here.
    switch (rows.at(row).kind) {
    case RowKind::line:
        return {false, kLineGap};
    case RowKind::hint:
        return {false, 2 * kLineGap};
    default:
        return {};
    }
}

// The material list's rows for `lines` as `selection` fills them from
// `bag`; `live`: the counts may be changed now.
KeyedRows<CraftMaterialRow> craftMaterialRows(const RecordList<InventoryItemModel>& bag,
                                              const QList<CraftMaterialModel>& lines,
                                              const MaterialSelection& selection, bool live, bool alchemy)
{
    // The order is the heading, then for each line its header followed by its stacks or a "none"
    // row, and the hint last. One line with two fitting stacks and too little chosen gives five
    // rows; once enough is chosen the hint goes and four are left.
    QList<CraftMaterialRow> rows;
    rows.append({.kind = RowKind::heading});
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const int position = int(at);
        // One copy shared by the line's stack rows, because they are used for building and for
        // presses after `lines` may be gone.
        const auto material = std::make_shared<const CraftMaterialModel>(lines.at(at));
        // These are positions in the bag, so they are valid only against this same bag.
        const QList<qsizetype> candidates = MaterialSelection::materialCandidateIndexes(bag, *material);
        rows.append({.kind = RowKind::line,
                     .position = position,
                     .text = MaterialSelection::materialLabel(bag, candidates, *material),
                     .need = material->quantity,
                     .total = selection.selectedMaterialTotal(position)});
        // Without candidates the loop below adds nothing, so this row is what tells the player
        // that the bag has none.
        if (candidates.isEmpty())
            rows.append({.kind = RowKind::none, .position = position});
        rows.reserve(rows.size() + candidates.size());
        for (const qsizetype index : candidates) {
            const InventoryItemModel& stack = bag.at(index);
            // While not live, both steps are off whatever the selection would allow. The row
            // carries its stack and material itself, as the builder of the card gets no bag.
            rows.append({.kind = RowKind::stack,
                         .position = position,
                         .material = material,
                         .stack = bag.record(index),
                         .count = selection.selectedMaterialQuantity(position, stack.instanceId),
                         .canDecrease = live && selection.canDecrease(position, stack.instanceId),
                         .canIncrease = live && selection.canIncrease(position, *material, stack)});
        }
    }
    // Asks the selection for the complete set of materials for all the lines; when it gives none,
    // the player is told what is still to be done.
    if (!selection.selectedMaterialsFor(lines, bag)) {
        rows.append({.kind = RowKind::hint,
                     .text = alchemy ? u"対象装備と必要数を満たす材料を選択してください"_s
                                     : u"必要数を満たす材料を選択してください"_s});
    }
    return KeyedRows<CraftMaterialRow>(std::move(rows), craftMaterialRowKey, craftMaterialRowShape);
}

// A stack's row: its name and how many the bag holds, and its count between
// its − and +.
QWidget* buildMaterialStackRow(const CraftDialogActions& actions, const CraftMaterialRow& row)
{
    // Both the stack and the material must be set on the row: the stack is dereferenced here, and
    // the material on a press.
    const InventoryItemModel& stack = *row.stack;
    // Line position and instance id together, so a stack listed under two lines gives its controls
    // different names.
    const QString suffix = QString::number(row.position) + u"-"_s + stack.instanceId;
    auto* card = new QWidget;
    card->setObjectName(u"craft-material-row-"_s + suffix);
    card->setFixedHeight(kStackRowHeight);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* name = new OneLineText(isolated(stack.name) + u"（所持 "_s + QString::number(stack.quantity) + u"）"_s, bodyStyle(), true);
    name->setObjectName(u"craft-material-name-"_s + suffix);
    layout->addWidget(name, 1);

    // The outer lambda refers to the row and is used only within this function. The one it returns
    // copies the callback and the row's pointers, so a press still works after the row itself has
    // been replaced.
    const auto step = [&actions, &row](int change) {
        return [changeMaterial = actions.changeMaterial, position = row.position, material = row.material,
                stack = row.stack, change] {
            if (changeMaterial)
                changeMaterial(position, *material, *stack, change);
        };
    };
    // The minus, the count and the plus keep their own places, side by side.
    auto* stepper = new QWidget;
    // 2 * 48 + 28 makes 124 pixels.
    stepper->setFixedSize(2 * kStepButtonSize + kCountWidth, kStepButtonSize);
    auto* minus = new MaterialStepButton(KitSymbol::remove, u"減らす"_s, u"craft-material-minus-"_s + suffix);
    minus->setParent(stepper);
    minus->move(0, 0);
    minus->setEnabled(row.canDecrease);
    minus->setAction(step(-1));

    auto* count = new OneLineText(QString::number(row.count), bodyStyle(), true, stepper);
    count->setObjectName(u"craft-material-count-"_s + suffix);
    count->setAlignment(Qt::AlignCenter);
    // The count covers 48 to 76 and the plus begins at 76. With fixed places instead of a layout,
    // the plus stays under the pointer when the count goes from 9 to 10.
    count->setGeometry(kStepButtonSize, 0, kCountWidth, kStepButtonSize);

    auto* plus = new MaterialStepButton(KitSymbol::add, u"増やす"_s, u"craft-material-plus-"_s + suffix);
    plus->setParent(stepper);
    plus->move(kStepButtonSize + kCountWidth, 0);
    plus->setEnabled(row.canIncrease);
    plus->setAction(step(+1));
    layout->addWidget(stepper, 0, Qt::AlignVCenter);
    return card;
}

// The card of a row of the material list; it sees the row alone, so that
// rows handed to the list shown show right.
QWidget* buildMaterialRow(const CraftDialogActions& actions, const CraftMaterialRow& row)
{
    const QString key = craftMaterialRowKey(row);
    switch (row.kind) {
    case RowKind::heading:
        return styledLabel(u"必要素材"_s, headingStyle(), key);
    case RowKind::line: {
        const QString position = QString::number(row.position);
        auto* header = new QWidget;
        header->setObjectName(key);
        auto* layout = new QHBoxLayout(header);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        // With 3 needed and 2 chosen, the label ends in "×3" and the total at the right reads
        // "2/3".
        layout->addWidget(textBlock(row.text + u" ×"_s + QString::number(row.need), bodyStyle(),
                                    u"craft-material-label-"_s + position),
                          1);
        QLabel* total = styledLabel(QString::number(row.total) + u"/"_s + QString::number(row.need), bodyStyle(),
                                    u"craft-material-total-"_s + position);
        total->setAlignment(Qt::AlignRight | Qt::AlignTop);
        layout->addWidget(total, 0, Qt::AlignTop);
        return header;
    }
    case RowKind::stack:
        return buildMaterialStackRow(actions, row);
    case RowKind::none:
        return styledLabel(u"所持していません"_s, bodyStyle(), key);
    case RowKind::hint:
        break;
    }
    return styledLabel(row.text, bodyStyle(), key, true);
}

} // namespace

// What the material rows were worked out from: the same bag (the same
// list), lines, counts and liveness.
struct CraftDialogState::WorkedMaterials {
    // Holding the list itself, and not just a note of it, is what lets sameInputs ask whether the
    // current bag is still the same list.
    RecordList<InventoryItemModel> bag;
    QList<CraftMaterialModel> lines;
    QMap<int, MaterialSelection::LineCounts> counts;
    bool live = false;
    bool alchemy = false;
    KeyedRows<CraftMaterialRow> rows;

    // The bag is compared by identity, which costs the same for ten stacks or thousands; an equal
    // bag in a new list counts as changed and the rows are worked out again. The rows are the
    // result, so they take no part.
    bool sameInputs(const WorkedMaterials& other) const
    {
        return bag.isSharedWith(other.bag) && lines == other.lines && counts == other.counts && live == other.live
               && alchemy == other.alchemy;
    }
};

CraftDialogModel craftDialogModel(const GameClient& client, const CraftDialogState& state)
{
    const CraftDialogInputs inputs = craftDialogInputs(client);
    CraftDialogModel model;
    model.card = state.card();
    // Without a chosen card the dialog is at the list, whatever step the state still holds.
    model.step = state.card() ? state.step() : CraftDialogStep::option;
    // Each of the two choosing steps returns with only its own list filled; the execution fields
    // keep their defaults.
    if (model.step == CraftDialogStep::option) {
        model.craftables = craftableSelections(inputs.recipes);
        return model;
    }
    if (model.step == CraftDialogStep::alchemyEquipment) {
        model.alchemyTargets = craftAlchemyTargets(inputs.inventoryItems);
        return model;
    }
    model.recipe = state.recipeById(inputs);
    // The recipe may not be found in the current inputs. The model then stays without one, and the
    // execution view shows empty columns.
    if (!model.recipe)
        return model;
    const CraftRecipeModel& recipe = *model.recipe;
    // Without a character the abilities stay unset, and the overview says that they cannot be
    // shown.
    if (const std::optional<CharacterModel>& character = client.character())
        model.abilities = craftAbilityValues(*character, recipe);
    // Either the target or the option is filled, never both; the overview makes the same
    // distinction by the kind of recipe.
    if (recipe.isAlchemyEffect())
        model.alchemyTarget = state.selectedAlchemyTarget(inputs);
    else
        model.option = state.selectedOption(recipe);
    model.busy = state.isBusy(inputs);
    model.canCraft = state.canCraft(inputs, recipe);
    // When there are no lines to give, the rows stay empty and the material column asks for an
    // item to be chosen.
    if (std::optional<QList<CraftMaterialModel>> lines = state.materialLines(recipe)) {
        auto worked = std::make_shared<CraftDialogState::WorkedMaterials>();
        worked->bag = inputs.inventoryItems;
        worked->lines = std::move(*lines);
        worked->counts = state.materialSelections().lines();
        // The counts are frozen while a craft is under way. As this is one of the compared inputs,
        // the start and the end of a craft both bring new rows.
        worked->live = !model.busy;
        worked->alchemy = recipe.isAlchemyEffect();
        // The candidate is filled with inputs only and compared first, so the search through the
        // bag is skipped when nothing has changed.
        if (const auto& shown = state.workedMaterials(); shown && shown->sameInputs(*worked)) {
            model.materials = shown->rows;
        } else {
            worked->rows = craftMaterialRows(worked->bag, worked->lines, state.materialSelections(), worked->live,
                                             worked->alchemy);
            // The rows are copied into the model before the record moves into the state. The state
            // is const here, so what it keeps is a cache that does not change what it says.
            model.materials = worked->rows;
            state.keepWorkedMaterials(std::move(worked));
        }
    }
    // A result that the state does not recognise as its own is left out, so a dialog does not show
    // the outcome of another craft.
    if (state.isOwnResult(client.craftResultVersion(), client.craftResultMessage())) {
        model.resultMessage = client.craftResultMessage();
        model.resultIsError = client.craftResultIsError();
    }
    return model;
}

CraftDialog::CraftDialog(const KitServices& kit, CraftDialogModel model, CraftDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

// Names the content after what is being made: recipe "r1" with option "o2" gives
// "craft-execution-dialog-r1-o2", and a selection without an option ends in "alchemy". Without a
// card the key is always the same.
QString CraftDialog::contentKey() const
{
    if (!m_model.card)
        return u"craft-dialog-content"_s;
    const CraftableSelection& selection = *m_model.card;
    return u"craft-execution-dialog-"_s + selection.recipe.id + u"-"_s
           + (selection.option ? selection.option->id : u"alchemy"_s);
}

QWidget* CraftDialog::buildCraftableCard(const CraftableSelection& selection) const
{
    // The row, its name and its card share this base, told apart by the suffixes "-name" and
    // "-card".
    const QString base = selection.baseKey();
    ListRow row;
    row.key = base;
    row.leading = buildDialogCardIcon(m_kit, kCraftIcon);
    row.title = textBlock(selection.title(), itemCardTextStyle(TextRole::titleMedium, kCardTitleSize), base + u"-name"_s);
    row.subtitle = textBlock(selection.subtitle(), itemCardTextStyle(TextRole::bodySmall, kTextSize));
    row.titleAlignment = ListTitleAlignment::center;
    // The card holds a copy of this build's callbacks, not the dialog. The
    // session forgets its last result first, so the new dialog starts clean.
    row.onTap = [clear = m_actions.clearCraftResult, show = m_actions.showExecution, selection] {
        if (clear)
            clear();
        if (show)
            show(selection);
    };
    ListCardOptions card;
    card.centerTrailingChevron = true;
    card.key = base + u"-card"_s;
    return buildInteractiveListCard(std::move(row), true, std::move(card));
}

QWidget* CraftDialog::buildSelectionList() const
{
    auto* body = new QWidget;
    QVBoxLayout* layout = columnLayout(body);
    QLabel* title = styledLabel(u"作れるものを選択"_s, headingStyle(), u"craftable-selection"_s);
    layout->addWidget(title);
    layout->addSpacing(8);
    const QList<CraftableSelection>& selections = m_model.craftables;
    // The 8 is the spacing added under the title; change both together, or the title and the list
    // no longer fill the body height exactly.
    const int listHeight = kListBodyHeight - title->sizeHint().height() - 8;
    if (selections.isEmpty()) {
        layout->addWidget(centredText(u"作れるものはありません"_s, u"craftable-empty"_s), 1);
        // With nothing to list the body shrinks to 200 pixels at most.
        return sizedBox(QSize(kBodyWidth, std::min(kListBodyHeight, 200)), body);
    }
    QList<QWidget*> cards;
    for (const CraftableSelection& selection : selections)
        cards.append(buildCraftableCard(selection));
    layout->addWidget(boundedScrollView(u"craftable-item-list"_s, buildTwoColumnList(cards, true),
                                        QSize(kBodyWidth, listHeight)));
    body->setFixedWidth(kBodyWidth);
    return body;
}

QWidget* CraftDialog::buildAlchemyEquipmentSelection() const
{
    auto* body = new QWidget;
    QVBoxLayout* layout = columnLayout(body);
    QLabel* title = styledLabel(u"錬金対象の装備を選択"_s, headingStyle(), u"craft-alchemy-equipment-selection"_s);
    layout->addWidget(title);
    layout->addSpacing(8);
    const QList<InventoryItemModel>& targets = m_model.alchemyTargets;
    if (targets.isEmpty()) {
        layout->addWidget(centredText(u"錬金できる装備はありません"_s, u"craft-alchemy-equipment-empty"_s), 1);
        return sizedBox(QSize(kBodyWidth, 200), body);
    }
    QList<QWidget*> cards;
    for (const InventoryItemModel& item : targets) {
        QStringList effects;
        // The equipment is read unchecked, so craftAlchemyTargets may hand out only items that
        // have it.
        for (const CraftedEffectModel& effect : item.equipment->additionalEffects)
            effects.append(effect.name);
        // Effects A and B give "追加効果: A・B", and a piece being worn has " · 装備中" added after that.
        QString subtitle = effects.isEmpty() ? u"追加効果なし"_s : u"追加効果: "_s + isolatedJoin(effects, u"・");
        if (!item.equippedSlot.isEmpty())
            subtitle += u" · 装備中"_s;
        ListRow row;
        row.key = u"craft-alchemy-target-"_s + item.instanceId;
        row.leading = buildDialogCardIcon(m_kit, kCraftIcon);
        row.title = textBlock(item.name, itemCardTextStyle(TextRole::titleMedium, kTextSize));
        row.subtitle = textBlock(subtitle, itemCardTextStyle(TextRole::bodySmall, kTextSize));
        // The item is captured by value, so the press names the piece shown on this card even
        // after the bag has changed.
        row.onTap = [choose = m_actions.chooseAlchemyTarget, item] {
            if (choose)
                choose(item);
        };
        ListCardOptions card;
        card.key = u"craft-alchemy-target-card-"_s + item.instanceId;
        cards.append(buildInteractiveListCard(std::move(row), true, std::move(card)));
    }
    layout->addWidget(boundedScrollView(u"craft-alchemy-equipment-list"_s, buildTwoColumnList(cards, true),
                                        QSize(kBodyWidth, kListBodyHeight - title->sizeHint().height() - 8)));
    body->setFixedWidth(kBodyWidth);
    return body;
}

QWidget* CraftDialog::buildCraftExecutionOverview(const CraftRecipeModel& recipe) const
{
    auto* overview = new QWidget;
    QVBoxLayout* layout = columnLayout(overview, kOverviewGap);
    layout->addWidget(textBlock(recipe.name, headingStyle(), u"craft-overview-name"_s));
    // The discipline shares this line, so a recipe without a category shows neither.
    if (!recipe.category.isEmpty()) {
        layout->addWidget(textBlock(isolated(craftCategoryLabel(recipe.category)) + u"・"_s
                                        + isolated(craftDisciplineLabel(recipe.discipline)),
                                    bodyStyle(), u"craft-overview-category"_s));
    }
    layout->addWidget(textBlock(u"難易度："_s + QString::number(recipe.difficulty), bodyStyle(),
                                u"craft-overview-difficulty"_s));
    // Technique and stability stand side by side, each with a stretch of 1 so that they share the
    // width evenly.
    if (m_model.abilities) {
        const CraftAbilityValues& values = *m_model.abilities;
        auto* halves = new QWidget;
        auto* row = new QHBoxLayout(halves);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(textBlock(u"技術力："_s + QString::number(values.technique), bodyStyle(),
                                 u"craft-overview-technique"_s),
                       1);
        row->addWidget(textBlock(u"安定性："_s + QString::number(values.stability), bodyStyle(),
                                 u"craft-overview-stability"_s),
                       1);
        layout->addWidget(halves);
    } else {
        layout->addWidget(textBlock(u"職人能力を確認できません"_s, bodyStyle(), u"craft-overview-abilities"_s));
    }
    if (!recipe.description.isEmpty())
        layout->addWidget(textBlock(recipe.description, bodyStyle(), u"craft-overview-description"_s));
    layout->addWidget(styledLabel(u"概要"_s, headingStyle()));
    if (recipe.isAlchemyEffect()) {
        QString effect = u"錬金効果が設定されていません"_s;
        if (const std::optional<CraftAlchemyEffectModel>& alchemy = recipe.alchemyEffect) {
            effect = u"付与する効果："_s + isolated(alchemy->name) + u" · 効果値 "_s + QString::number(alchemy->power);
            // A duration below one turn is not mentioned. A power of 5 over 3 turns reads "効果値 5 ·
            // 3ターン", and with 0 turns just "効果値 5".
            if (alchemy->durationTurns >= 1)
                effect += u" · "_s + QString::number(alchemy->durationTurns) + u"ターン"_s;
        }
        layout->addWidget(textBlock(effect, bodyStyle(), u"craft-overview-effect"_s));
        const std::optional<InventoryItemModel>& target = m_model.alchemyTarget;
        layout->addWidget(textBlock(u"対象装備："_s + (target ? isolated(target->name) : u"装備を選択してください"_s), bodyStyle(),
                                    u"craft-overview-target"_s));
    } else {
        const std::optional<CraftOptionModel>& option = m_model.option;
        // The name is empty when no option is chosen and may be empty for a chosen one; both lead
        // to the prompt. A name that is not empty proves that the option is set, which is why the
        // quantity below is read without another test.
        const QString product = option ? craftProductName(recipe, *option) : QString();
        if (product.isEmpty()) {
            layout->addWidget(textBlock(u"製作するアイテムを選択してください"_s, bodyStyle(), u"craft-overview-product"_s));
        } else {
            layout->addWidget(styledLabel(u"完成品"_s, headingStyle()));
            layout->addWidget(textBlock(isolated(product) + u" ×"_s + QString::number(option->quantity), bodyStyle(),
                                        u"craft-overview-product"_s));
        }
    }
    // The bar animates only while it is shown, and it disappears with the first build whose model
    // is no longer busy.
    if (m_model.busy) {
        layout->addSpacing(4);
        layout->addWidget(new CraftWaitingBar(m_kit.clock));
        layout->addWidget(styledLabel(u"完成を待っています。"_s, bodyStyle(), u"craft-waiting"_s));
    }
    if (m_model.resultMessage) {
        TextStyle style = bodyStyle();
        if (m_model.resultIsError)
            style.color = AppTheme::standard().colors.error;
        layout->addWidget(styledLabel(*m_model.resultMessage, style, u"craft-result-message"_s, true));
    }
    // Takes up the spare height, so a short overview stays at the top and its lines are not spread
    // out.
    layout->addStretch(1);
    return verticalScrollView(u"craft-execution-overview"_s, overview);
}

QWidget* CraftDialog::buildCraftMaterialSelectionOnly() const
{
    // The rows begin with a heading whenever there are any, so an empty set means that no material
    // lines were worked out, not that the bag lacks them. The prompt uses the same key as the list
    // it stands in for.
    if (m_model.materials.isEmpty())
        return centredText(u"製作するアイテムを選択してください"_s, u"craft-material-list"_s);
    // The bag may hold thousands of stacks of a material: only the rows in
    // view are made, and a change of the bag or of a count makes again only
    // the rows it changed; the − and + of the others stay as they are.
    KeyedListView::Options options;
    // The spacing comes from craftMaterialRowShape; a gap here would be added between the stacks
    // of a line too.
    options.gap = 0;
    options.trailingGap = kLineGap;
    auto* list = new KeyedListView(options);
    list->setObjectName(u"craft-material-list"_s);
    // The list makes rows later, as they scroll into view, so its builder owns a copy of the
    // actions and does not refer to this dialog.
    list->setRows<CraftMaterialRow>(m_model.materials,
                                    [actions = m_actions](const CraftMaterialRow& row) { return buildMaterialRow(actions, row); });
    return list;
}

QWidget* CraftDialog::buildCraftStartButton(const CraftRecipeModel& recipe) const
{
    RichImageButton::Options options;
    options.fontSize = kTextSize;
    options.emphasized = true;
    std::function<void()> start;
    // The state's submitting flag makes a second press before the next build
    // start nothing, so the button needs no other guard.
    if (m_model.canCraft) {
        // Stays empty when the model does not allow crafting, so the button is then built without
        // an action. The recipe is copied, as the model may be gone by the time of the press.
        start = [startCraft = m_actions.start, recipe] {
            if (startCraft)
                startCraft(recipe);
        };
    }
    return new RichImageButton(m_kit, kCraftIcon, options, m_model.busy ? u"クラフト中…"_s : u"クラフトする"_s,
                               std::move(start),
                               u"craft-start-button"_s);
}

QWidget* CraftDialog::buildCraftExecutionContent() const
{
    const std::optional<CraftRecipeModel>& recipe = m_model.recipe;
    auto* columns = new QWidget;
    columns->setObjectName(u"craft-execution-columns"_s);
    auto* row = new QHBoxLayout(columns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kColumnGap);
    // Without a recipe the columns stay empty but keep their fixed size, so the dialog does not
    // change shape.
    if (recipe) {
        // Both columns have a stretch of 1 and so get equal shares of the width left after the
        // gap.
        row->addWidget(buildCraftExecutionOverview(*recipe), 1);
        auto* right = new QWidget;
        QVBoxLayout* column = columnLayout(right);
        // The material column takes the spare height, which holds the start button at the bottom
        // right.
        column->addWidget(buildCraftMaterialSelectionOnly(), 1);
        column->addSpacing(kButtonGap);
        column->addWidget(buildCraftStartButton(*recipe), 0, Qt::AlignRight);
        row->addWidget(right, 1);
    }
    auto* selection = sizedBox(QSize(kBodyWidth, kColumnsHeight), columns);
    selection->setObjectName(u"craft-material-selection"_s);
    return selection;
}

QWidget* CraftDialog::buildContent() const
{
    QWidget* content = nullptr;
    if (m_model.step == CraftDialogStep::option)
        content = buildSelectionList();
    else if (m_model.step == CraftDialogStep::alchemyEquipment)
        content = buildAlchemyEquipmentSelection();
    else
        content = buildCraftExecutionContent();
    auto* holder = new QWidget;
    // The holder carries the content key, so a change of recipe or option shows up as different
    // content inside the same dialog frame.
    holder->setObjectName(contentKey());
    columnLayout(holder)->addWidget(content);
    return holder;
}

FramedDialog* CraftDialog::build() const
{
    FramedDialogOptions options;
    options.maxWidth = 1040;
    options.maxHeightFactor = 0.96;
    options.key = m_model.card ? u"craft-execution-dialog"_s : u"craft-dialog"_s;
    DialogImageButton* close = nullptr;
    // With a card this dialog lies over the list, and its close button must remove this one alone;
    // the list dialog gets the kit's ordinary close button.
    if (m_model.card) {
        close = executionCloseButton(m_kit);
    } else {
        close = dialogCloseButton(m_kit);
        close->setObjectName(u"craft-dialog-close"_s);
    }
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"クラフト"_s, kCraftIcon, Qt::AlignVCenter),
                            buildContent(), {close}, options);
}

} // namespace ov
