/*
 * Shows a character's title selector, currencies and three columns of figures in a scrolling tab.
 * Character data is first turned into rows of finished text, and widgets are built from those
 * rows. The last rows shown and a map from label to widget are kept, so an update can compare
 * texts and replace single rows. When the right to spend stat points appears or disappears, the
 * whole block of figures is rebuilt instead. The title selector is kept through all updates, and
 * its entries, value and enabled state are each touched only when they change.
 */
#include "features/home/presentation/character/ability_status_tab.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/symbol_painter.h"
#include "core/text/money_text.h"
#include "features/home/presentation/character/status_rules.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/status_styles.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kTitleTextSize = 20;
constexpr int kTitleSelectorHeight = 76;
constexpr int kPlusSize = 48;
constexpr int kPlusSymbolSize = 28;

// The "+" beside a base stat: a round hover wash behind the symbol.
class PlusButton final : public QAbstractButton {
public:
    PlusButton()
    {
        setFixedSize(kPlusSize, kPlusSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(u"能力値を1点増やす"_s);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ColorScheme& colors = AppTheme::standard().colors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Keyboard focus gets the same wash as hovering, and pressing doubles its strength from
        // 0.08 to 0.16.
        if (underMouse() || isDown() || showsFocusRing(this)) {
            QColor wash = colors.onSurface;
            wash.setAlphaF(isDown() ? 0.16f : 0.08f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(wash);
            painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        }
        if (showsFocusRing(this))
            paintFocusRing(painter, QRectF(rect()), kPlusSize / 2.0, colors.primary);
        // Centres the symbol: (48 - 28) / 2 leaves 10 pixels on each side.
        const QRectF symbol((width() - kPlusSymbolSize) / 2.0, (height() - kPlusSymbolSize) / 2.0, kPlusSymbolSize,
                            kPlusSymbolSize);
        paintSymbol(painter, Symbol::plusInCircle, symbol, colors.primary);
    }
    // The wash depends on underMouse(), so the pointer entering or leaving has to ask for a
    // repaint.
    void enterEvent(QEnterEvent* event) override
    {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        update();
        QAbstractButton::leaveEvent(event);
    }
};

// The height is the whole space taken, with a one-pixel line in the middle: a height of 24 puts
// the line at 12.
class Divider final : public QWidget {
public:
    explicit Divider(int height) { setFixedHeight(height); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(AppTheme::standard().colors.outlineVariant, 1));
        const double y = height() / 2.0;
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
    }
};

QString number(std::int64_t value)
{
    return QString::number(value);
}

// Adding the rows to the layout makes them children of the column, so they are deleted with it.
// The stretch at the end keeps the rows at the top, since the base column has fewer rows than the
// other two.
QWidget* abilityColumn(const QList<QWidget*>& rows, const QString& key, const QString& title)
{
    auto* column = new QWidget;
    column->setObjectName(key);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sizedLabel(title, TextRole::titleSmall, 22));
    layout->addWidget(buildDivider(16));
    for (QWidget* row : rows)
        layout->addWidget(row);
    layout->addStretch(1);
    return column;
}

} // namespace

QWidget* buildDivider(int height)
{
    return new Divider(height);
}

AbilityStatusTab::AbilityStatusTab(const CharacterModel& character, const std::optional<QuestStateModel>& questState,
                                   Actions actions, QWidget* parent)
    : QScrollArea(parent), m_actions(std::move(actions))
{
    setObjectName(u"status-ability-tab"_s);
    // Its dialog pages it with the keys; it is no stop of Tab's.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Set before updateTitleSelector runs: the selector is created with this id, so the comparison
    // there finds no change and does not set the value again.
    m_serverTitleId = shownTitleId(questState);
    m_titleSelector = new CanvasDropdown(u"称号（通り名）"_s, {}, m_serverTitleId, {});
    m_titleSelector->setObjectName(u"status-title-selector"_s);
    m_titleSelector->setTextPixelSize(kTitleTextSize);
    m_titleSelector->setFixedHeight(kTitleSelectorHeight);
    layout->addWidget(m_titleSelector);
    updateTitleSelector(questState);
    m_figures = buildFigures(figuresOf(character));
    layout->addWidget(m_figures);
    layout->addStretch(1);
    // QScrollArea::setWidget switches on autoFillBackground for the widget it takes, so clearing
    // that flag only works after this call.
    setWidget(content);
    // The dialog's surface shows through, as everywhere else in it.
    content->setAutoFillBackground(false);
}

// Takes one of two paths. If the plus buttons stay as they are, rows are swapped in place;
// otherwise the figures block is built anew.
void AbilityStatusTab::update(const CharacterModel& character, const std::optional<QuestStateModel>& questState)
{
    updateTitleSelector(questState);
    const Figures figures = figuresOf(character);
    // Going from 3 free points to 2 keeps the buttons, so only the rows with a new text are
    // replaced. Going from 1 to 0 removes the buttons from all four stat rows, including those
    // whose value did not change, which the row comparison would miss.
    if (m_figures && figures.canAllocate == m_shown.canAllocate) {
        // Only the rows whose value changed are built again, so a change of
        // CP repaints one row rather than the tab.
        const QList<FigureRow> shown = m_shown.all();
        const QList<FigureRow> next = figures.all();
        // The loop pairs rows by index and relies on figuresOf producing the same rows in the same
        // order every time. A row that is present only for some characters would break this.
        for (qsizetype i = 0; i < next.size(); ++i) {
            if (next[i].value == shown[i].value)
                continue;
            // Rows are found by label, so a label must be unique across the currencies and all
            // three columns.
            QPointer<QWidget> old = m_rows.value(next[i].label);
            QWidget* parent = old ? old->parentWidget() : nullptr;
            if (!parent || !parent->layout())
                continue;
            QWidget* row = buildRow(next[i], figures.canAllocate);
            // replaceWidget hands back the old layout item, which the caller owns. Deleting the
            // item does not delete the widget it held, hence the second delete.
            delete parent->layout()->replaceWidget(old, row);
            delete old.data();
            // Overwrites the entry that still points to the widget just deleted.
            m_rows.insert(next[i].label, row);
        }
        m_shown = figures;
        return;
    }
    // The cast holds because the constructor gives the content widget a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(widget()->layout());
    QWidget* replacement = buildFigures(figures);
    if (m_figures) {
        // The old block is swapped out while it is still in the layout, so the new one takes its
        // place between the selector and the stretch.
        delete layout->replaceWidget(m_figures, replacement);
        delete m_figures;
    } else {
        // Index 1 is directly below the title selector and above the stretch.
        layout->insertWidget(1, replacement);
    }
    m_figures = replacement;
}

// Brings entries, value and enabled state up to date in that order, so that a newly named title is
// already among the entries when it is selected.
void AbilityStatusTab::updateTitleSelector(const std::optional<QuestStateModel>& questState)
{
    TextStyle titleStyle = characterTitleTextStyle();
    titleStyle.pixelSize = kTitleTextSize;
    // The first entry has an empty id and stands for wearing no title; it is there even when no
    // title is owned.
    QList<DropdownEntry> entries{{QString(), u"称号なし"_s, std::nullopt}};
    QStringList entriesKey;
    const QList<TitleDefinitionModel> owned = questState ? questState->titles : QList<TitleDefinitionModel>();
    for (const TitleDefinitionModel& title : owned) {
        entries.append({title.id, title.name, titleStyle});
        // The name is part of the key, so a renamed title refreshes the list as well as a new one.
        entriesKey << title.id << title.name;
    }
    // New entries close an open list, so they are set only when they differ.
    if (entriesKey != m_titleEntriesKey || m_titleSelector->entries().isEmpty()) {
        // Without titles the key is empty and may equal the stored one. The check for an empty
        // selector still gets the "no title" entry in.
        m_titleEntriesKey = entriesKey;
        m_titleSelector->setEntries(entries);
    }
    // The player's own pick stays shown until the server names another.
    const QString serverTitleId = shownTitleId(questState);
    // If the server says A and the player picks B, updates that still say A leave B on screen.
    // Only a change in the server's own id, compared with the last one it sent, sets the value.
    if (serverTitleId != m_serverTitleId) {
        m_serverTitleId = serverTitleId;
        m_titleSelector->setValue(serverTitleId);
    }
    const bool enabled = !owned.isEmpty();
    // The ready flag forces the first pass through. The enabled state alone could already match
    // while no handler had been set.
    if (m_titleSelector->isEnabled() == enabled && m_titleSelectorReady)
        return;
    m_titleSelectorReady = true;
    // The handler holds its own copy of the callback and checks it, since an empty std::function
    // throws when called.
    m_titleSelector->setOnChanged(enabled ? std::function<void(const QString&)>([select = m_actions.selectTitle](
                                                const QString& id) {
        if (select)
            select(id);
    })
                                          : std::function<void(const QString&)>());
    m_titleSelector->setEnabled(enabled);
}

// A row with a stat name is always wrapped in a box, with or without the button; any other row is
// the bare detail widget. Either way the returned widget is the one to store in m_rows and to
// replace later.
QWidget* AbilityStatusTab::buildRow(const FigureRow& row, bool canAllocate) const
{
    DetailRowOptions options;
    // Tight is tested first and removes the vertical padding. A stat name implies the large form
    // even if the row asks for plain, and what remains keeps the default options.
    if (row.form == FigureRow::tight)
        options.verticalPadding = 0;
    else if (row.form == FigureRow::large || !row.stat.isEmpty())
        options = DetailRowOptions::large();
    QWidget* detail = buildDetailRow(row.label, row.value, options);
    if (row.stat.isEmpty())
        return detail;
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(detail, 1);
    if (canAllocate) {
        // The click handler copies the callback and the stat name, because the row is only a
        // reference and may be gone by then. With the button as context, the connection ends when
        // the button is deleted.
        auto* plus = new PlusButton;
        plus->setObjectName(u"status-allocate-"_s + row.stat);
        plus->setToolTip(u"能力値を1点増やす"_s);
        // Left enabled while a command travels: the server refuses a point
        // that is already spent.
        QObject::connect(plus, &QAbstractButton::clicked, plus,
                         [allocate = m_actions.allocateStatPoint, stat = row.stat] {
                             if (allocate)
                                 allocate(stat);
                         });
        layout->addWidget(plus, 0, Qt::AlignVCenter);
    }
    return box;
}

// Values are formatted to text here, and update compares those texts. A change that does not alter
// the text therefore rebuilds nothing.
AbilityStatusTab::Figures AbilityStatusTab::figuresOf(const CharacterModel& character)
{
    Figures figures;
    figures.canAllocate = character.availableStatPoints > 0;
    figures.currency = {{u"ゴールド"_s, formatPremiumGold(character.gold), FigureRow::tight, {}},
                        {u"シルバー"_s, formatSilver(character.silver), FigureRow::tight, {}}};
    // The free points have no stat name and so never get a plus button. The other names go into
    // the button's object name and to the allocate callback.
    figures.base = {
        {u"未配分ポイント"_s, number(character.availableStatPoints), FigureRow::large, {}},
        {u"力"_s, number(character.strength), FigureRow::large, u"strength"_s},
        {u"素早さ"_s, number(character.agility), FigureRow::large, u"agility"_s},
        {u"知力"_s, number(character.intelligence), FigureRow::large, u"intelligence"_s},
        {u"器用さ"_s, number(character.dexterity), FigureRow::large, u"dexterity"_s},
    };
    const BattleStatsModel& stats = character.battleStats;
    // Current and maximum CP share one text, so a change of either replaces that single row.
    figures.combat = {
        {u"戦闘レベル"_s, number(character.battleLevel), FigureRow::plain, {}},
        {u"戦闘経験値"_s, experienceText(character.battleExperience, character.battleLevel), FigureRow::plain, {}},
        {u"継戦能力 (CP)"_s, number(character.cp) + u"/"_s + number(character.maxCp), FigureRow::plain, {}},
        {u"攻撃力"_s, number(stats.attackPower), FigureRow::plain, {}},
        {u"防御力"_s, number(stats.defensePower), FigureRow::plain, {}},
        {u"理力"_s, number(stats.forcePower), FigureRow::plain, {}},
        {u"重さ"_s, number(stats.weight), FigureRow::plain, {}},
        {u"遅延"_s, number(stats.delayMs) + u"ms"_s, FigureRow::plain, {}},
    };
    // Older servers fill only the artisan totals; a work total of 0 means
    // it was not sent.
    figures.artisan = {
        {u"職人Lv"_s, number(character.craftLevel), FigureRow::plain, {}},
        {u"職人経験値"_s, experienceText(character.craftExperience, character.craftLevel), FigureRow::plain, {}},
        {u"工作技術力"_s, number(character.workTechnique >= 1 ? character.workTechnique : character.artisanTechnique),
         FigureRow::plain, {}},
        {u"工作安定性"_s, number(character.workStability >= 1 ? character.workStability : character.artisanStability),
         FigureRow::plain, {}},
        {u"錬金技術力"_s, number(character.alchemyTechnique), FigureRow::plain, {}},
        {u"錬金安定性"_s, number(character.alchemyStability), FigureRow::plain, {}},
        {u"調理技術力"_s, number(character.cookingTechnique), FigureRow::plain, {}},
        {u"調理安定性"_s, number(character.cookingStability), FigureRow::plain, {}},
    };
    return figures;
}

// Builds the block and records it in m_rows and m_shown, but does not place it: the caller puts it
// into the layout and stores it in m_figures.
QWidget* AbilityStatusTab::buildFigures(const Figures& figures)
{
    // The old entries point into the block that is about to be replaced, so they are dropped
    // before the new rows register themselves.
    m_rows.clear();
    auto rowsOf = [this, &figures](const QList<FigureRow>& rows) {
        QList<QWidget*> widgets;
        for (const FigureRow& row : rows) {
            QWidget* widget = buildRow(row, figures.canAllocate);
            m_rows.insert(row.label, widget);
            widgets.append(widget);
        }
        return widgets;
    };
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* currency = new QWidget;
    currency->setObjectName(u"status-currency-row"_s);
    auto* currencyLayout = new QHBoxLayout(currency);
    currencyLayout->setContentsMargins(0, 0, 0, 0);
    currencyLayout->setSpacing(12);
    // Equal stretch splits the width evenly between the two currencies, as it does for the three
    // columns below.
    for (QWidget* half : rowsOf(figures.currency))
        currencyLayout->addWidget(half, 1);
    layout->addWidget(currency);
    layout->addWidget(buildDivider(24));
    layout->addWidget(sizedLabel(u"キャラクター能力"_s, TextRole::titleSmall, 22));
    layout->addSpacing(8);

    auto* columns = new QWidget;
    auto* columnsLayout = new QHBoxLayout(columns);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
    columnsLayout->setSpacing(0);
    columnsLayout->addWidget(abilityColumn(rowsOf(figures.base), u"status-ability-column-base"_s, u"基礎能力"_s), 1);
    columnsLayout->addWidget(abilityColumn(rowsOf(figures.combat), u"status-ability-column-combat"_s, u"戦闘能力"_s),
                             1);
    columnsLayout->addWidget(
        abilityColumn(rowsOf(figures.artisan), u"status-ability-column-artisan"_s, u"職人能力"_s), 1);
    layout->addWidget(columns);
    // The baseline for the next update, which compares its texts and the canAllocate flag with
    // this copy.
    m_shown = figures;
    return box;
}

} // namespace ov
