#include "features/home/presentation/character/ability_status_tab.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/symbol_painter.h"
#include "core/text/money_text.h"
#include "features/home/presentation/character/character_texts.h"
#include "features/home/presentation/character/detail_row.h"
#include "features/home/presentation/character/status_rules.h"
#include "features/home/presentation/status_styles.h"

#include <QAbstractButton>
#include <QLabel>
#include <QHBoxLayout>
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
        if (underMouse() || isDown() || hasFocus()) {
            QColor wash = colors.onSurface;
            wash.setAlphaF(isDown() ? 0.16f : 0.08f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(wash);
            painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        }
        const QRectF symbol((width() - kPlusSymbolSize) / 2.0, (height() - kPlusSymbolSize) / 2.0, kPlusSymbolSize,
                            kPlusSymbolSize);
        paintSymbol(painter, Symbol::plusInCircle, symbol, colors.primary);
    }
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
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_serverTitleId = shownTitleId(questState);
    m_titleSelector = new CanvasDropdown(u"称号（通り名）"_s, {}, m_serverTitleId, {});
    m_titleSelector->setObjectName(u"status-title-selector"_s);
    m_titleSelector->setTextPixelSize(kTitleTextSize);
    m_titleSelector->setFixedHeight(kTitleSelectorHeight);
    layout->addWidget(m_titleSelector);
    updateTitleSelector(questState);
    m_figures = buildFigures(character);
    layout->addWidget(m_figures);
    layout->addStretch(1);
    setWidget(content);
    // The dialog's surface shows through, as everywhere else in it.
    content->setAutoFillBackground(false);
}

void AbilityStatusTab::update(const CharacterModel& character, const std::optional<QuestStateModel>& questState)
{
    updateTitleSelector(questState);
    auto* layout = static_cast<QVBoxLayout*>(widget()->layout());
    QWidget* figures = buildFigures(character);
    if (m_figures) {
        layout->replaceWidget(m_figures, figures);
        delete m_figures;
    } else {
        layout->insertWidget(1, figures);
    }
    m_figures = figures;
}

void AbilityStatusTab::updateTitleSelector(const std::optional<QuestStateModel>& questState)
{
    TextStyle titleStyle = characterTitleTextStyle();
    titleStyle.pixelSize = kTitleTextSize;
    QList<DropdownEntry> entries{{QString(), u"称号なし"_s, std::nullopt}};
    const QList<TitleDefinitionModel> owned = questState ? questState->titles : QList<TitleDefinitionModel>();
    for (const TitleDefinitionModel& title : owned)
        entries.append({title.id, title.name, titleStyle});
    m_titleSelector->setEntries(entries);
    // The player's own pick stays shown until the server names another.
    const QString serverTitleId = shownTitleId(questState);
    if (serverTitleId != m_serverTitleId) {
        m_serverTitleId = serverTitleId;
        m_titleSelector->setValue(serverTitleId);
    }
    const bool enabled = !owned.isEmpty();
    m_titleSelector->setOnChanged(enabled ? std::function<void(const QString&)>([select = m_actions.selectTitle](
                                                const QString& id) {
        if (select)
            select(id);
    })
                                          : std::function<void(const QString&)>());
    m_titleSelector->setEnabled(enabled);
}

QWidget* AbilityStatusTab::buildStatAllocationRow(const QString& label, std::int64_t value, const QString& stat,
                                                  bool canAllocate) const
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildDetailRow(label, number(value), DetailRowOptions::large()), 1);
    if (canAllocate) {
        auto* plus = new PlusButton;
        plus->setObjectName(u"status-allocate-"_s + stat);
        plus->setToolTip(u"能力値を1点増やす"_s);
        // Left enabled while a command travels: the server refuses a point
        // that is already spent.
        QObject::connect(plus, &QAbstractButton::clicked, plus, [allocate = m_actions.allocateStatPoint, stat] {
            if (allocate)
                allocate(stat);
        });
        layout->addWidget(plus, 0, Qt::AlignVCenter);
    }
    return row;
}

QWidget* AbilityStatusTab::buildFigures(const CharacterModel& character) const
{
    auto* figures = new QWidget;
    auto* layout = new QVBoxLayout(figures);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    DetailRowOptions tight;
    tight.verticalPadding = 0;
    auto* currency = new QWidget;
    currency->setObjectName(u"status-currency-row"_s);
    auto* currencyLayout = new QHBoxLayout(currency);
    currencyLayout->setContentsMargins(0, 0, 0, 0);
    currencyLayout->setSpacing(12);
    currencyLayout->addWidget(buildDetailRow(u"ゴールド"_s, formatPremiumGold(character.gold), tight), 1);
    currencyLayout->addWidget(buildDetailRow(u"シルバー"_s, formatSilver(character.silver), tight), 1);
    layout->addWidget(currency);
    layout->addWidget(buildDivider(24));
    layout->addWidget(sizedLabel(u"キャラクター能力"_s, TextRole::titleSmall, 22));
    layout->addSpacing(8);

    const bool canAllocate = character.availableStatPoints > 0;
    const QList<QWidget*> base{
        buildDetailRow(u"未配分ポイント"_s, number(character.availableStatPoints), DetailRowOptions::large()),
        buildStatAllocationRow(u"力"_s, character.strength, u"strength"_s, canAllocate),
        buildStatAllocationRow(u"素早さ"_s, character.agility, u"agility"_s, canAllocate),
        buildStatAllocationRow(u"知力"_s, character.intelligence, u"intelligence"_s, canAllocate),
        buildStatAllocationRow(u"器用さ"_s, character.dexterity, u"dexterity"_s, canAllocate),
    };
    const BattleStatsModel& stats = character.battleStats;
    const QList<QWidget*> combat{
        buildDetailRow(u"戦闘レベル"_s, number(character.battleLevel)),
        buildDetailRow(u"戦闘経験値"_s, experienceText(character.battleExperience, character.battleLevel)),
        buildDetailRow(u"継戦能力 (CP)"_s, number(character.cp) + u"/"_s + number(character.maxCp)),
        buildDetailRow(u"攻撃力"_s, number(stats.attackPower)),
        buildDetailRow(u"防御力"_s, number(stats.defensePower)),
        buildDetailRow(u"理力"_s, number(stats.forcePower)),
        buildDetailRow(u"重さ"_s, number(stats.weight)),
        buildDetailRow(u"遅延"_s, number(stats.delayMs) + u"ms"_s),
    };
    // Older servers fill only the artisan totals; a work total of 0 means
    // it was not sent.
    const QList<QWidget*> artisan{
        buildDetailRow(u"職人Lv"_s, number(character.craftLevel)),
        buildDetailRow(u"職人経験値"_s, experienceText(character.craftExperience, character.craftLevel)),
        buildDetailRow(u"工作技術力"_s,
                       number(character.workTechnique >= 1 ? character.workTechnique : character.artisanTechnique)),
        buildDetailRow(u"工作安定性"_s,
                       number(character.workStability >= 1 ? character.workStability : character.artisanStability)),
        buildDetailRow(u"錬金技術力"_s, number(character.alchemyTechnique)),
        buildDetailRow(u"錬金安定性"_s, number(character.alchemyStability)),
        buildDetailRow(u"調理技術力"_s, number(character.cookingTechnique)),
        buildDetailRow(u"調理安定性"_s, number(character.cookingStability)),
    };
    auto* columns = new QWidget;
    auto* columnsLayout = new QHBoxLayout(columns);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
    columnsLayout->setSpacing(0);
    columnsLayout->addWidget(abilityColumn(base, u"status-ability-column-base"_s, u"基礎能力"_s), 1);
    columnsLayout->addWidget(abilityColumn(combat, u"status-ability-column-combat"_s, u"戦闘能力"_s), 1);
    columnsLayout->addWidget(abilityColumn(artisan, u"status-ability-column-artisan"_s, u"職人能力"_s), 1);
    layout->addWidget(columns);
    return figures;
}

} // namespace ov
