/*
 * Shows a label and a value on one line above a bar filled to a fraction of its width. The two
 * texts are child widgets placed by resizeEvent, while the bar is painted by the meter itself
 * below textHeight(). The setters do nothing for an unchanged value, and a new fraction or colour
 * repaints only the part under the texts.
 */
#include "features/home/presentation/kit/compact_status_meter.h"

#include "features/home/presentation/kit/one_line_text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

CompactStatusMeter::CompactStatusMeter(const QString& label, const QString& value, double fraction, QColor color,
                                       const TextStyle& textStyle, QString key, QWidget* parent)
    : QWidget(parent), m_fraction(keptFraction(fraction)), m_color(std::move(color))
{
    setObjectName(key);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_label = new OneLineText(label, textStyle, false, this);
    // Without a key the texts stay unnamed too, rather than being called "-label" and "-value".
    m_label->setObjectName(key.isEmpty() ? QString() : key + u"-label"_s);
    m_value = new OneLineText(value, textStyle, false, this);
    m_value->setObjectName(key.isEmpty() ? QString() : key + u"-value"_s);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

double CompactStatusMeter::keptFraction(double fraction)
{
    // 1.7 becomes 1 and -0.2 becomes 0; NaN and both infinities become 0, so the bar's width is
    // always a usable number.
    return std::isfinite(fraction) ? std::max(0.0, std::min(fraction, 1.0)) : 0.0;
}

void CompactStatusMeter::setValue(const QString& value)
{
    if (value == m_value->text())
        return;
    m_value->setText(value);
    // The value keeps its natural width at the right.
    resizeEvent(nullptr);
}

void CompactStatusMeter::setFraction(double fraction)
{
    const double kept = keptFraction(fraction);
    // Compares the clamped values: going from 1.2 to 1.5 repaints nothing.
    if (kept == m_fraction)
        return;
    m_fraction = kept;
    update(0, textHeight(), width(), height() - textHeight());
}

void CompactStatusMeter::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update(0, textHeight(), width(), height() - textHeight());
}

int CompactStatusMeter::textHeight() const
{
    return std::max(m_label->sizeHint().height(), m_value->sizeHint().height());
}

QSize CompactStatusMeter::sizeHint() const
{
    return {m_label->sizeHint().width() + m_value->sizeHint().width(), textHeight() + kGap + kBarHeight};
}

QSize CompactStatusMeter::minimumSizeHint() const
{
    // Only the value's width is claimed, as the label is the one to give way.
    return {m_value->sizeHint().width(), sizeHint().height()};
}

void CompactStatusMeter::resizeEvent(QResizeEvent*)
{
    // At width 100 a value 40 wide leaves the label 60; at width 30 the value takes all 30 and the
    // label gets 0.
    const int valueWidth = std::min(width(), m_value->sizeHint().width());
    m_value->setGeometry(width() - valueWidth, 0, valueWidth, textHeight());
    m_label->setGeometry(0, 0, width() - valueWidth, textHeight());
}

void CompactStatusMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bar(0, textHeight() + kGap, width(), kBarHeight);
    QColor track = m_color;
    track.setAlphaF(0.24f);
    painter.fillRect(bar, track);
    // Painted over the faint full-width track: a fraction of 0.25 fills 50 of 200.
    painter.fillRect(QRectF(bar.topLeft(), QSizeF(bar.width() * m_fraction, bar.height())), m_color);
}

} // namespace ov
