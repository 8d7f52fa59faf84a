/*
 * Draws a number as a centred row of digit columns and turns a press on a column's plus or minus
 * into a proposed new number. The constructor pads the value to text, gives each character a step
 * from stepFor, and binds the step to that column's two buttons. A press runs through change,
 * which applies the limits, and the result goes to the owner's callback. The digits on screen stay
 * as built until the owner makes a new editor with the reported value.
 */
#include "features/home/presentation/economy/bazaar_digit_editor.h"

#include "core/math/saturating_math.h"
#include "features/home/presentation/battle_logic/battle_logic_controls.h"
#include "features/home/presentation/kit/dialog_support.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kButtonBox = 30;
constexpr int kButtonIcon = 20;

} // namespace

BazaarDigitEditor::BazaarDigitEditor(const KitServices& kit, QString keyPrefix, QString fieldKey, std::int64_t value,
                                     int digits, std::int64_t minValue, std::int64_t maxValue,
                                     std::function<void(std::int64_t)> onChanged, QWidget* parent)
    : QWidget(parent), m_keyPrefix(std::move(keyPrefix)), m_fieldKey(std::move(fieldKey)), m_value(value),
      m_digits(std::clamp(digits, 1, kMaxDigits)), m_minValue(minValue), m_maxValue(maxValue),
      m_onChanged(std::move(onChanged))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addStretch(1);
    // The text decides how many columns there are: 7 with two digits gives "07", while 120 with
    // two digits gives "120" and three columns with steps 100, 10 and 1.
    const QString shown = paddedDigits(m_value, m_digits);
    for (int i = 0; i < shown.size(); ++i) {
        const QString index = QString::number(i);
        // A column of a value wider than its columns adds to the leftmost.
        const std::int64_t step = stepFor(static_cast<int>(shown.size()), i);
        // The buttons may be kept when the owner rebuilds, so the handlers hold a guarded pointer
        // and do nothing once this editor is gone.
        const QPointer<BazaarDigitEditor> self(this);
        auto* plus = new LogicIconButton(kit, LogicIconButton::Glyph::plus, {}, u"この桁を増やす"_s, kButtonBox,
                                         kButtonIcon, [self, step] {
                                             if (self)
                                                 self->press(step);
                                         });
        plus->setObjectName(m_keyPrefix + u"-digit-plus-"_s + m_fieldKey + u"-"_s + index);
        // Pressed again and again: it stays when the owner builds afresh.
        plus->setKeptAcrossRefresh(true);
        auto* minus = new LogicIconButton(kit, LogicIconButton::Glyph::minus, {}, u"この桁を減らす"_s, kButtonBox,
                                          kButtonIcon, [self, step] {
                                              if (self)
                                                  self->press(-step);
                                          });
        minus->setObjectName(m_keyPrefix + u"-digit-minus-"_s + m_fieldKey + u"-"_s + index);
        minus->setKeptAcrossRefresh(true);
        QLabel* digit = styledLabel(shown.mid(i, 1), AppTheme::standard().textStyle(TextRole::headlineSmall),
                                    m_keyPrefix + u"-digit-"_s + m_fieldKey + u"-"_s + index);
        digit->setAlignment(Qt::AlignCenter);
        digit->setFixedWidth(kDigitBoxWidth);
        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        column->addWidget(plus, 0, Qt::AlignHCenter);
        column->addWidget(digit, 0, Qt::AlignHCenter);
        column->addWidget(minus, 0, Qt::AlignHCenter);
        row->addLayout(column);
    }
    row->addStretch(1);
}

std::optional<std::int64_t> BazaarDigitEditor::change(std::int64_t value, std::int64_t step, std::int64_t minValue,
                                                      std::int64_t maxValue)
{
    // The step moves the whole number, so 19 plus 1 carries to 20. With limits 1 to 99, 95 plus 10
    // gives 105 and is cut to 99; if the limits cross, the minimum wins.
    const std::int64_t moved = saturatingAdd(value, step);
    // Never std::clamp with an empty range.
    const std::int64_t next = std::max(minValue, std::min(moved, maxValue));
    if (next == value)
        return std::nullopt;
    return next;
}

std::int64_t BazaarDigitEditor::stepFor(int digits, int index)
{
    // For six digits, index 0 multiplies five times and gives 100000. The cap on the loop stops at
    // 10^18, the largest power of ten that fits in 64 signed bits.
    std::int64_t step = 1;
    for (int i = index + 1; i < std::min(digits, kMaxDigits + 1); ++i)
        step *= 10;
    return step;
}

QString BazaarDigitEditor::paddedDigits(std::int64_t value, int digits)
{
    return QString::number(value).rightJustified(std::clamp(digits, 1, kMaxDigits), u'0');
}

void BazaarDigitEditor::press(std::int64_t step) const
{
    // At a limit change returns nothing, so the owner is not told of a press that alters nothing.
    if (const std::optional<std::int64_t> next = change(m_value, step, m_minValue, m_maxValue); next && m_onChanged)
        m_onChanged(*next);
}

} // namespace ov
