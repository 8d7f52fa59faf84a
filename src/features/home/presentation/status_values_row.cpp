/*
 * Shows two levels and two currency balances on one line that is shrunk to fit the width. New
 * values go into the existing children, and the row is placed again when its natural width has
 * changed. Placing picks one scale, applies it to all four children and then sets them side by
 * side from their own size hints.
 */
#include "features/home/presentation/status_values_row.h"

#include "features/home/presentation/currency_balance.h"
#include "features/home/presentation/kit/one_line_text.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

QString battleLevelLine(std::int64_t level)
{
    return u"戦闘Lv."_s + QString::number(level);
}

QString craftLevelLine(std::int64_t level)
{
    return u"職人Lv."_s + QString::number(level);
}

} // namespace

StatusValuesRow::StatusValuesRow(const TextStyle& style, QWidget* parent) : SelfPlacingWidget(parent), m_style(style)
{
    setObjectName(u"character-status-values"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_battleLevel = new OneLineText(battleLevelLine(1), style, false, this);
    m_battleLevel->setObjectName(u"character-battle-level"_s);
    m_craftLevel = new OneLineText(craftLevelLine(1), style, false, this);
    m_craftLevel->setObjectName(u"character-craft-level"_s);
    m_gold = new CurrencyBalance(CurrencyCoinType::gold, QString(), style, this);
    m_silver = new CurrencyBalance(CurrencyCoinType::silver, QString(), style, this);
}

void StatusValuesRow::setValues(std::int64_t battleLevel, std::int64_t craftLevel, const QString& goldText,
                                const QString& silverText)
{
    // Taken before the texts change, to compare with the width after it; an equal width leaves
    // layout and scale as they are.
    const double before = naturalWidth();
    m_battleLevel->setText(battleLevelLine(battleLevel));
    m_craftLevel->setText(craftLevelLine(craftLevel));
    m_gold->setText(goldText);
    m_silver->setText(silverText);
    if (naturalWidth() != before) {
        updateGeometry();
        placeChildren();
    }
}

// The level texts are measured with the unscaled style font, not the labels' current one, so an
// earlier shrink does not feed into their next measurement.
double StatusValuesRow::naturalWidth() const
{
    // Whole pixels per item, as they are placed.
    const QFontMetricsF metrics(m_style.font());
    return std::ceil(metrics.horizontalAdvance(m_battleLevel->text()))
           + std::ceil(metrics.horizontalAdvance(m_craftLevel->text())) + m_gold->naturalWidth()
           + m_silver->naturalWidth() + 3 * kSpacing;
}

// The gap is floored just as placeChildren floors it, so both agree on the total: at scale 0.9 the
// 8 becomes 7.
int StatusValuesRow::shownWidth() const
{
    const int spacing = int(std::floor(kSpacing * m_scale));
    return m_battleLevel->sizeHint().width() + m_craftLevel->sizeHint().width() + m_gold->sizeHint().width()
           + m_silver->sizeHint().width() + 3 * spacing;
}

QSize StatusValuesRow::sizeHint() const
{
    const QFontMetricsF metrics(m_style.font());
    const int height = std::max(int(std::ceil(metrics.height())), m_gold->sizeHint().height());
    return {int(std::ceil(naturalWidth())), height};
}

QSize StatusValuesRow::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout make the row narrower than its natural width, which is
    // when the shrinking takes effect.
    return {0, sizeHint().height()};
}

void StatusValuesRow::applyScale(double scale)
{
    m_scale = scale;
    QFont font = m_style.font();
    // QFont needs a pixel size above zero, hence the lower bound of 1 even at scale 0.
    font.setPixelSize(std::max(1, int(std::floor(m_style.pixelSize * scale))));
    m_battleLevel->setFont(font);
    m_craftLevel->setFont(font);
    m_gold->setScale(scale);
    m_silver->setScale(scale);
}

void StatusValuesRow::placeChildren()
{
    const double natural = naturalWidth();
    // A natural width of 400 in a row of 300 gives 0.75; with room to spare the scale stays 1. The
    // steps after it take 3% each, so all 32 leave about 0.38 of this first value.
    double scale = natural > width() && natural > 0 ? std::max(0.0, width() / natural) : 1.0;
    applyScale(scale);
    // Whole-pixel fonts may still be a little wide: step down until it fits.
    for (int step = 0; step < 32 && shownWidth() > width() && m_scale > 0.05; ++step)
        applyScale(m_scale * 0.97);

    QWidget* const items[] = {m_battleLevel, m_craftLevel, m_gold, m_silver};
    const int spacing = int(std::floor(kSpacing * m_scale));
    // The row ends at the right edge. If it is still too wide, x starts negative and the left end
    // is what gets cut off.
    int x = width() - shownWidth();
    for (QWidget* item : items) {
        const QSize hint = item->sizeHint();
        item->setGeometry(x, (height() - hint.height()) / 2, hint.width(), hint.height());
        x += hint.width() + spacing;
    }
}

} // namespace ov
