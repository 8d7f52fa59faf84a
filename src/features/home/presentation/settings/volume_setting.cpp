/*
 * Turns a slider of ten steps into a volume from 0 to 1 and keeps the percent text and the label
 * over the handle in step with it. Changes are applied at once, but a drag is saved only on
 * release, while a key or wheel step is saved right away. The slider holds the only copy of the
 * value; volume() derives it.
 */
#include "features/home/presentation/settings/volume_setting.h"

#include "core/presentation/app_theme.h"
#include "features/home/presentation/settings/settings_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kSteps = 10;
constexpr int kEndLabelSize = 18;
constexpr int kEndLabelRaise = 6;

} // namespace

VolumeSetting::VolumeSetting(const KitServices& kit, const QString& label, double volume, Keys keys,
                             std::function<void(double)> apply, std::function<void(double)> save, QWidget* parent)
    : QWidget(parent), m_apply(std::move(apply)), m_save(std::move(save))
{
    const AppTheme& theme = AppTheme::standard();
    const TextStyle body = theme.textStyle(TextRole::bodyMedium);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QHBoxLayout* heading = settingsBlockHeading(kit, label, body);
    m_value = styledLabel(percentText(volume), body, keys.value);
    heading->addWidget(m_value);
    column->addLayout(heading);

    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(keys.slider);
    m_slider->setRange(0, kSteps);
    // QSlider's default page step is 10, which would jump across the whole range.
    m_slider->setPageStep(1);
    // Clamped, then rounded to the nearest step: 0.34 becomes step 3, which volume() reads back as
    // 0.3. Set before valueChanged is connected, so opening the dialog neither applies nor saves
    // anything.
    m_slider->setValue(int(std::lround(std::clamp(volume, 0.0, 1.0) * kSteps)));
    column->addWidget(m_slider);

    TextStyle small = theme.textStyle(TextRole::bodySmall);
    small.pixelSize = kEndLabelSize;
    auto* ends = new QHBoxLayout;
    ends->setContentsMargins(0, 0, 0, 0);
    ends->addWidget(styledLabel(u"小"_s, small));
    ends->addStretch(1);
    ends->addWidget(styledLabel(u"大"_s, small));
    column->addSpacing(-kEndLabelRaise);
    column->addLayout(ends);

    // The value over the handle is drawn inside the canvas, not as a tip.
    m_dragLabel = styledLabel({}, theme.textStyle(TextRole::labelLarge), keys.slider + u"-label"_s);
    // A child outside the layout, so placeDragLabel() can move it freely over the slider.
    m_dragLabel->setParent(this);
    m_dragLabel->setAutoFillBackground(true);
    QPalette palette = m_dragLabel->palette();
    palette.setColor(QPalette::Window, theme.colors.primary);
    palette.setColor(QPalette::WindowText, theme.colors.onPrimary);
    m_dragLabel->setPalette(palette);
    m_dragLabel->setContentsMargins(6, 2, 6, 2);
    m_dragLabel->hide();

    connect(m_slider, &QSlider::valueChanged, this, &VolumeSetting::valueChanged);
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        placeDragLabel();
        m_dragLabel->show();
        m_dragLabel->raise();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        m_dragLabel->hide();
        if (m_save)
            m_save(this->volume());
    });
}

double VolumeSetting::volume() const
{
    return double(m_slider->value()) / kSteps;
}

// Rounding matters because a product can fall just short: 0.29 * 100 is slightly under 29 in a
// double and would be cut to 28.
QString VolumeSetting::percentText(double volume)
{
    // std::round takes halves away from zero.
    return QString::number(std::llround(volume * 100)) + u"%"_s;
}

// Dragging through steps 6, 7 and 8 applies 0.6, 0.7 and 0.8, and the release handler then saves
// 0.8 once.
void VolumeSetting::valueChanged()
{
    const double value = volume();
    m_value->setText(percentText(value));
    if (m_apply)
        m_apply(value);
    if (m_slider->isSliderDown()) {
        placeDragLabel();
        return;
    }
    // Not a drag: nothing else would ever save it.
    if (m_save)
        m_save(value);
}

void VolumeSetting::placeDragLabel()
{
    m_dragLabel->setText(percentText(volume()));
    // Must follow setText() and precede the placing below, which uses the label's new size.
    m_dragLabel->adjustSize();
    QStyleOptionSlider option;
    option.initFrom(m_slider);
    option.orientation = Qt::Horizontal;
    option.minimum = m_slider->minimum();
    option.maximum = m_slider->maximum();
    option.sliderPosition = m_slider->sliderPosition();
    option.sliderValue = m_slider->value();
    const QRect handle =
        m_slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, m_slider);
    const QPoint centre = m_slider->mapTo(this, handle.center());
    // Centred on the handle but kept inside the widget: a label 40 wide with the handle at 290 of
    // 300 would start at 270 and is held at 260. The inner max keeps the upper bound from dropping
    // below 0, which std::clamp does not allow.
    const int x = std::clamp(centre.x() - m_dragLabel->width() / 2, 0, std::max(0, width() - m_dragLabel->width()));
    m_dragLabel->move(x, std::max(0, m_slider->y() - m_dragLabel->height()));
}

void VolumeSetting::resizeEvent(QResizeEvent*)
{
    if (m_dragLabel->isVisible())
        placeDragLabel();
}

} // namespace ov
