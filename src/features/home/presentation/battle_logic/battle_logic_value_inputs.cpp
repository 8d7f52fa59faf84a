/*
 * Provides the number inputs of the rule editor: a stepper that paints its own outline, label and
 * value between two buttons, and a text field for CP amounts. Both take their value from outside
 * through setValue and report the player's changes through onChanged. A press on the stepper
 * reports the next value but leaves the shown one alone until setValue brings it back, whereas
 * typed text shows at once. The stepper's sizes, button places and painting all start from
 * labelBand, so they have to change together. The text field lets through only what
 * conditionValueOf can read, apart from an empty text.
 */
#include "features/home/presentation/battle_logic/battle_logic_value_inputs.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/decorated_text_field.h"
#include "core/presentation/painted_text.h"
#include "features/home/presentation/battle_logic/battle_logic_controls.h"
#include "features/home/presentation/kit/text_scale.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kButtonBox = 44;
constexpr int kButtonIcon = 28;
constexpr int kInsetX = 6;
constexpr int kInsetY = 6;
constexpr int kLabelPaddingX = 12;
constexpr double kCornerRadius = 4;
// The size the editor's fields are drawn at.
constexpr double kFieldTextSize = 24;

// The theme's body style with only its size replaced, so colour and family still follow the theme.
TextStyle fieldTextStyle()
{
    TextStyle style = AppTheme::standard().textStyle(TextRole::bodyLarge);
    style.pixelSize = kFieldTextSize;
    return style;
}

} // namespace

DecoratedTextField* buildLogicTextField(const QString& label)
{
    InputDecorationStyle decoration = AppTheme::standard().textField;
    decoration.labelText = label;
    decoration.label = fieldTextStyle();
    return new DecoratedTextField(decoration, fieldTextStyle());
}

// ---- ValueStepper

ValueStepper::ValueStepper(const KitServices& kit, StepperRule rule, Texts texts, std::int64_t value,
                           std::function<void(std::int64_t)> onChanged, QWidget* parent)
    : QWidget(parent), m_rule(rule), m_label(std::move(texts.label)), m_unit(std::move(texts.unit)), m_value(value),
      m_onChanged(std::move(onChanged)),
      m_minus(new LogicIconButton(kit, LogicIconButton::Glyph::minus, {}, std::move(texts.minusTip), kButtonBox,
                                  kButtonIcon, {}, this)),
      m_plus(new LogicIconButton(kit, LogicIconButton::Glyph::plus, {}, std::move(texts.plusTip), kButtonBox,
                                 kButtonIcon, {}, this))
{
    // Set as the widget's own font because valueFont reads it back. A later font change therefore
    // reaches the painted value, and changeEvent adjusts the layout to it.
    setFont(AppTheme::standard().textStyle(TextRole::titleMedium).font());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_label);
    // The buttons take their names from the stepper: "x" gives "x-minus" and "x-plus", and
    // clearing the name clears theirs.
    connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
        m_minus->setObjectName(name.isEmpty() ? QString() : name + u"-minus"_s);
        m_plus->setObjectName(name.isEmpty() ? QString() : name + u"-plus"_s);
    });
    updateButtons();
}

// Does not call onChanged, so an owner can set the value in answer to a report without starting a
// loop.
void ValueStepper::setValue(std::int64_t value)
{
    if (m_value == value)
        return;
    m_value = value;
    updateButtons();
    update();
}

QString ValueStepper::shownText() const
{
    return QString::number(view().shown) + m_unit;
}

// Each button's action carries the value it will report, so the actions must be renewed whenever
// m_value changes. Where the view offers no next value, or nobody listens, the button gets an
// empty action.
void ValueStepper::updateButtons()
{
    const StepperView shown = view();
    const auto report = [this](std::optional<std::int64_t> next) -> std::function<void()> {
        if (!next || !m_onChanged)
            return {};
        return [stepper = QPointer<ValueStepper>(this), value = *next] {
            if (!stepper)
                return;
            // The handler may destroy the stepper, and m_onChanged with it, so a local copy is
            // what runs.
            const std::function<void(std::int64_t)> changed = stepper->m_onChanged;
            changed(value);
        };
    };
    m_minus->setOnPressed(report(shown.minus));
    m_plus->setOnPressed(report(shown.plus));
}

QFont ValueStepper::labelFont() const
{
    // As the drop-downs beside it float theirs: three quarters of the
    // fields' text, under the dialog's text scale.
    TextStyle style = fieldTextStyle();
    // At scale 1 this is 24 * 0.75 = 18 pixels, and at 1.25 it is 22.5, rounded to 23. The lower
    // bound keeps a tiny scale from giving a zero font size.
    style.pixelSize = std::max(1.0, std::round(kFieldTextSize * 0.75 * TextScaleScope::scaleOf(this)));
    return style.font();
}

QFont ValueStepper::valueFont() const
{
    return font();
}

// Half the label's height, rounded up: a label 21 high gives 11. The box starts here, so its top
// edge runs through the middle of the label.
int ValueStepper::labelBand() const
{
    return int(std::ceil(QFontMetricsF(labelFont()).height() / 2));
}

// The box is at least 44 + 2 * 6 = 56 high and grows with a taller value font. The width is
// measured with the rule's maximum, so it stays the same while the value changes: a text 60 wide
// needs 60 + 2 * (44 + 6 + 8) = 176. A long label can ask for more, with 48 added to its own
// width.
QSize ValueStepper::sizeHint() const
{
    const QFontMetricsF metrics(valueFont());
    const int box = std::max(kButtonBox + 2 * kInsetY, int(std::ceil(metrics.height())) + 2 * kInsetY);
    const double text = metrics.horizontalAdvance(QString::number(m_rule.maximum) + m_unit);
    const int width = int(std::ceil(text)) + 2 * (kButtonBox + kInsetX + 8);
    return {std::max(width, int(std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(m_label))) + 4 * kLabelPaddingX),
            labelBand() + box};
}

QSize ValueStepper::minimumSizeHint() const
{
    // Room for both buttons and 24 pixels of value, 124 in all. The label is not counted, so it
    // may not fit at this width.
    return {2 * (kButtonBox + kInsetX) + 24, sizeHint().height()};
}

// Centres the buttons in the box and not in the whole widget. With a band of 11 and a height of
// 67, y is 11 + (67 - 11 - 44) / 2 = 17.
void ValueStepper::placeButtons()
{
    const int boxTop = labelBand();
    const int y = boxTop + (height() - boxTop - kButtonBox) / 2;
    m_minus->move(kInsetX, y);
    m_plus->move(width() - kInsetX - kButtonBox, y);
}

void ValueStepper::resizeEvent(QResizeEvent*)
{
    placeButtons();
}

void ValueStepper::changeEvent(QEvent* event)
{
    // A new font changes the size hints, so the layout is told. The buttons are also placed
    // directly, because a resize event comes only if the size really changes.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        placeButtons();
    }
    QWidget::changeEvent(event);
}

void ValueStepper::paintEvent(QPaintEvent*)
{
    const AppTheme& theme = AppTheme::standard();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont label = labelFont();
    const QFontMetricsF labelMetrics(label);
    const QRectF box(0, labelBand(), width(), height() - labelBand());

    // The outline, open on the top edge where the label floats.
    const double labelWidth = labelMetrics.horizontalAdvance(m_label) + 8;
    // The half-pixel inset puts a one-pixel line on pixel centres, where it is drawn sharp and
    // stays inside the widget.
    QPainterPath outline;
    outline.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    painter.save();
    QPainterPath visible;
    visible.addRect(QRectF(rect()));
    QPainterPath gap;
    // Leaves 4 pixels free on either side of the label: one 100 wide spans 12 to 112 and the gap 8
    // to 116. The extra 2 in height carry the gap past the box's top line.
    gap.addRect(QRectF(kLabelPaddingX - 4, 0, labelWidth, labelBand() + 2));
    painter.setClipPath(visible.subtracted(gap));
    painter.setPen(QPen(theme.textField.border, theme.textField.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    // Ends the clipping before the label is drawn, as the label sits right in the gap that was cut
    // out.
    painter.restore();

    QList<PaintedText> painted;
    painter.setFont(label);
    painter.setPen(theme.colors.onSurfaceVariant);
    painter.drawText(QPointF(kLabelPaddingX, labelMetrics.ascent()), m_label);
    // The texts are painted and have no label widgets of their own, so each is recorded with its
    // width and the room it has.
    painted.append({objectName() + u" label"_s, m_label, labelMetrics.horizontalAdvance(m_label),
                    double(width() - 2 * kLabelPaddingX), false});

    const QString text = shownText();
    const QFontMetricsF metrics(valueFont());
    const QRectF middle = box.adjusted(kInsetX + kButtonBox, 0, -(kInsetX + kButtonBox), 0);
    painter.setFont(valueFont());
    painter.setPen(theme.colors.onSurface);
    painter.drawText(middle, Qt::AlignCenter, text);
    painted.append({objectName() + u" value"_s, text, metrics.horizontalAdvance(text), middle.width(), false});
    recordPaintedTexts(this, painted);
}

PercentStepper::PercentStepper(const KitServices& kit, std::int64_t value, std::function<void(std::int64_t)> onChanged,
                               QWidget* parent)
    : ValueStepper(kit, kPercentStepperRule, {u"条件値"_s, u"%"_s, u"10%減らす"_s, u"10%増やす"_s}, value,
                   std::move(onChanged), parent)
{
}

// The empty unit leaves a bare number, where the percent stepper adds its sign.
ItemCountStepper::ItemCountStepper(const KitServices& kit, std::int64_t value,
                                   std::function<void(std::int64_t)> onChanged, QWidget* parent)
    : ValueStepper(kit, kItemCountStepperRule, {u"条件値（個数）"_s, QString(), u"1個減らす"_s, u"1個増やす"_s}, value,
                   std::move(onChanged), parent)
{
}

// ---- CPValueInput

CPValueInput::CPValueInput(std::int64_t value, std::function<void(std::int64_t)> onChanged, QWidget* parent)
    : QWidget(parent), m_value(value), m_onChanged(std::move(onChanged))
{
    m_field = buildLogicTextField(u"条件値（CP）"_s);
    m_field->setParent(this);
    // Digits only when typed; a value set here is shown as it is, so that a
    // stored amount outside the field's own range is not misread.
    m_field->setCharacterFilter([input = QPointer<CPValueInput>(this)](char32_t c) {
        return (input && input->m_settingText) || (c >= U'0' && c <= U'9');
    });
    m_field->setInputHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    // Typing stops at the largest value a condition holds: a digit more
    // would be refused by the reading and never saved.
    m_field->setTextCheck([input = QPointer<CPValueInput>(this)](const QString& text) {
        // An empty text is let through so that the player can clear the field before typing a new
        // amount.
        return (input && input->m_settingText) || text.isEmpty() || conditionValueOf(text).has_value();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusProxy(m_field);
    connect(this, &QObject::objectNameChanged, this,
            [this](const QString& name) { m_field->setObjectName(name.isEmpty() ? QString() : name + u"-field"_s); });
    connect(m_field->lineEdit(), &QLineEdit::textChanged, this, &CPValueInput::textEdited);
    // The textChanged connection is already in place, but showValue mutes it, so the opening value
    // is not reported as an edit.
    showValue(value);
}

QString CPValueInput::text() const
{
    return m_field->text();
}

// While m_settingText is up, the filter and the text check let every text through and textEdited
// reports nothing. The flag must therefore be raised before setText and lowered after it.
void CPValueInput::showValue(std::int64_t value)
{
    m_settingText = true;
    m_field->setText(QString::number(value));
    m_settingText = false;
    m_lastText = m_field->text();
    m_field->lineEdit()->setCursorPosition(int(m_field->text().size()));
}

void CPValueInput::setValue(std::int64_t value)
{
    const std::int64_t previous = std::exchange(m_value, value);
    // Leaves the text and cursor alone when the owner hands back what was just typed: with 100
    // stored and 1000 typed, setValue(1000) only updates m_value. Setting the stored value again
    // does not refill a field the player has cleared.
    if (value == previous || conditionValueOf(text()) == value)
        return;
    showValue(value);
}

void CPValueInput::textEdited(const QString& text)
{
    // A refused character puts the same text back: no change to report.
    if (std::exchange(m_lastText, text) == text || m_settingText || !m_onChanged)
        return;
    // A cleared field reads as no value and is not reported, so the owner keeps the last amount it
    // was given.
    if (const std::optional<std::int64_t> typed = conditionValueOf(text)) {
        // Runs from a copy, since the handler may destroy this input and the member with it.
        const std::function<void(std::int64_t)> changed = m_onChanged;
        changed(*typed);
    }
}

// The layout has no margins, so the field's own hint serves for the whole widget.
QSize CPValueInput::sizeHint() const
{
    return m_field->sizeHint();
}

QSize CPValueInput::minimumSizeHint() const
{
    return m_field->minimumSizeHint();
}

} // namespace ov
