/*
 * Shows the ability points, one row of minus and plus buttons per stat, and the choice of starting
 * location. The constructor and setFields() both store the fields and call rebuild(), which
 * replaces the whole content widget instead of updating its parts. A click only reports the stat
 * key and the step through the owner's callback; the numbers on screen change when the owner
 * passes new fields in. changedStatValue() and allocatedStatPoints() hold the rules that decide
 * which buttons are enabled.
 */
#include "app/character_create_abilities_step.h"

#include "app/plain_label.h"
#include "app/retire_later.h"
#include "app/symbol_box.h"
#include "core/math/saturating_math.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/theme_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QColor kDarkBrown = QColor::fromRgba(0xFF241811);
const QColor kBrown = QColor::fromRgba(0xFF8B6A4D);
const QColor kGold = QColor::fromRgba(0xFFE0B765);
const QColor kText = QColor::fromRgba(0xFFF5EEE7);
constexpr double kBoxRadius = 6;
constexpr int kStarSize = 28;

// The dark brown, brown-bordered box behind the points and every stat row.
class BrownBox final : public QWidget {
public:
    explicit BrownBox(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kBrown, 1));
        painter.setBrush(kDarkBrown);
        // Moved in by half a pixel so that the one pixel border lies on whole pixels and inside
        // the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBoxRadius, kBoxRadius);
    }
};

ButtonStyle stepButtonStyle()
{
    constexpr int size = CharacterCreateAbilitiesStep::kStepButtonSize;
    constexpr int symbol = CharacterCreateAbilitiesStep::kStepSymbolSize;
    ButtonStyle style;
    style.minimumWidth = size;
    style.minimumHeight = size;
    // The padding fills what the symbol leaves of the button: (44 - 26) / 2 = 9 on each side. With
    // a radius of 22 the 44 pixel button is a circle.
    style.paddingX = (size - symbol) / 2;
    style.paddingY = style.paddingX;
    style.iconSize = symbol;
    style.foreground = kGold;
    style.cornerRadius = size / 2.0;
    return style;
}

} // namespace

// The order of this list is the order of the rows, and its keys are the ones looked up in the
// stats hash.
const QList<CharacterStatEntry>& characterCreationStats()
{
    static const QList<CharacterStatEntry> stats = {
        {u"strength"_s, u"力"_s},
        {u"agility"_s, u"素早さ"_s},
        {u"intelligence"_s, u"知力"_s},
        {u"dexterity"_s, u"器用さ"_s},
    };
    return stats;
}

std::int64_t allocatedStatPoints(const QHash<QString, int>& stats)
{
    std::int64_t sum = 0;
    // Goes by the listed keys rather than over the hash, so an entry under another key uses up no
    // points.
    for (const CharacterStatEntry& stat : characterCreationStats())
        sum = saturatingAdd(sum, std::int64_t(stats.value(stat.key, 0)));
    return sum;
}

// With a pool of 15, raising a 3 gives 4 while 14 points are allocated and is refused at 15.
// Lowering depends only on the stat itself, so points can still be taken back when more are
// allocated than the pool holds. The check against 0 is made before the step, so it keeps the
// result from going negative only for steps of one.
std::optional<int> changedStatValue(int current, int change, std::int64_t allocated, std::int64_t pool)
{
    if (change > 0 && allocated >= pool)
        return std::nullopt;
    if (change >= 0 || current > 0)
        return current + change;
    return std::nullopt;
}

// The clock is held by reference and handed to the step buttons, so it must outlive this widget.
// The layout is created before rebuild(), which adds the content to it.
CharacterCreateAbilitiesStep::CharacterCreateAbilitiesStep(Clock& clock, CharacterAbilitiesStepFields fields,
                                                           QWidget* parent)
    : QWidget(parent), m_clock(clock), m_fields(std::move(fields))
{
    setObjectName(u"character-create-abilities-step"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void CharacterCreateAbilitiesStep::setFields(CharacterAbilitiesStepFields fields)
{
    m_fields = std::move(fields);
    rebuild();
}

void CharacterCreateAbilitiesStep::rebuild()
{
    // The focus has to be read while the old content is still in place; refocus() gets the key
    // once the new content is shown. On the first build m_content is null.
    const QString focused = focusedKeyIn(m_content);
    retireLater(m_content);
    m_content = new QWidget(this);
    layout()->addWidget(m_content);

    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the equal one at the end share the spare height, which centres the column.
    column->addStretch(1);
    column->addWidget(buildHeader(m_content));
    column->addSpacing(4);
    const QList<CharacterStatEntry>& stats = characterCreationStats();
    for (qsizetype i = 0; i < stats.size(); ++i) {
        // The gap goes between rows only: four rows take 4 * 50 + 3 * 4 = 212 pixels.
        if (i > 0)
            column->addSpacing(kRowGap);
        column->addWidget(buildStatRow(stats[i], m_content));
    }
    column->addSpacing(12);
    column->addWidget(buildStartingLocation(m_content));
    column->addStretch(1);
    // A child made after its parent is on screen starts hidden, so it is shown before the focus is
    // restored.
    m_content->show();
    refocus(m_content, focused);
}

QWidget* CharacterCreateAbilitiesStep::buildHeader(QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* title = plainLabel(u"能力値へポイントを配分してください"_s, kleeOneStyle(28, kText),
                             u"character-creation-ability-header"_s, header);
    // The title's own width is ignored and its stretch gives it what the points box leaves, so a
    // long title does not widen the step.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title, 1);

    auto* box = new BrownBox(header);
    box->setObjectName(u"character-creation-ability-points"_s);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 12, 12, 12);
    boxRow->setSpacing(12);
    boxRow->addWidget(new SymbolBox(Symbol::star, kGold, kStarSize, box));
    // Reads as allocated over available, such as "8/15".
    const QString points =
        QString::number(allocatedStatPoints(m_fields.stats)) + u"/"_s + QString::number(m_fields.abilityPoints);
    boxRow->addWidget(plainLabel(points, kleeOneStyle(24, kText), u"character-creation-ability-points-text"_s, box));
    row->addWidget(box);
    return header;
}

QWidget* CharacterCreateAbilitiesStep::buildStatRow(const CharacterStatEntry& stat, QWidget* parent)
{
    const QString rowKey = u"character-creation-stat-"_s + stat.key;
    auto* box = new BrownBox(parent);
    box->setObjectName(rowKey);
    box->setFixedHeight(kRowHeight);
    auto* row = new QHBoxLayout(box);
    // Margins of 2 above and below leave 46 of the 50 pixel row, enough for the 44 pixel buttons.
    row->setContentsMargins(12, 2, 2, 2);
    row->setSpacing(0);
    auto* label = plainLabel(stat.label, kleeOneStyle(26, kText), rowKey + u"-label"_s, box);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(label, 1);

    const int value = m_fields.stats.value(stat.key, 0);
    const std::int64_t allocated = allocatedStatPoints(m_fields.stats);
    // A button is offered exactly when its step would be taken.
    const auto canStep = [&](int change) {
        // With all points allocated every plus button is disabled, and a minus button stays
        // enabled only where the stat is above 0. A running request disables both.
        return !m_fields.busy && changedStatValue(value, change, allocated, m_fields.abilityPoints).has_value();
    };
    // Copied because the click handler runs long after the `stat` reference has gone. The two
    // helper lambdas may capture by reference, as they are used only within this call.
    const QString key = stat.key;
    const auto addStepButton = [&](Symbol symbol, int change, const QString& suffix, const QString& tip,
                                   bool enabled) {
        auto* button = new ThemeButton(m_clock, QString(), stepButtonStyle(), box);
        button->setObjectName(rowKey + suffix);
        button->setSymbol(symbol);
        button->setFixedSize(kStepButtonSize, kStepButtonSize);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setEnabled(enabled);
        connect(button, &QAbstractButton::clicked, this, [this, key, change] {
            // The owner rebuilds this step from the new stats, deleting the
            // button while the callback runs: call a copy.
            const auto onChangeStat = m_fields.onChangeStat;
            // Reads the fields as they are at the click, not as they were when the button was
            // built. An unset callback makes the click do nothing.
            if (!m_fields.busy && onChangeStat)
                onChangeStat(key, change);
        });
        row->addWidget(button);
    };
    addStepButton(Symbol::minusInCircle, -1, u"-decrease"_s, stat.label + u"を減らす"_s,
                  canStep(-1));
    auto* shown = plainLabel(QString::number(value), kleeOneStyle(24, kText), rowKey + u"-value"_s, box, false,
                             Qt::AlignCenter);
    // A fixed width keeps the buttons from shifting when the value goes from 9 to 10.
    shown->setFixedWidth(kValueWidth);
    row->addWidget(shown);
    addStepButton(Symbol::plusInCircle, +1, u"-increase"_s, stat.label + u"を増やす"_s,
                  canStep(+1));
    return box;
}

// Without locations a message takes the place of the dropdown, so the column keeps an entry here
// either way.
QWidget* CharacterCreateAbilitiesStep::buildStartingLocation(QWidget* parent)
{
    if (m_fields.startingLocations.isEmpty()) {
        return plainLabel(u"スタート地点を選択できません"_s, kleeOneStyle(24, kText),
                          u"character-create-starting-location-missing"_s, parent);
    }
    QList<DropdownEntry> entries;
    for (const StartingLocationOptionModel& location : std::as_const(m_fields.startingLocations))
        entries.append({location.id, location.name, std::nullopt});
    auto* dropdown = new CanvasDropdown(u"スタート地点"_s, std::move(entries), m_fields.startLocationId,
                                        [this](const QString& id) {
                                            // Copied for the same reason as in the stat buttons:
                                            // the owner may replace m_fields from inside the call.
                                            const auto onChooseLocation = m_fields.onChooseLocation;
                                            if (onChooseLocation)
                                                onChooseLocation(id);
                                        },
                                        parent);
    dropdown->setObjectName(u"character-create-starting-location"_s);
    return dropdown;
}

} // namespace ov
