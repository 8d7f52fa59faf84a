/*
 * Supplies the text style of character titles and the colour of the CP meter. The colour comes
 * from a ramp of four fixed colours spaced evenly from 0 to 2000 CP, blended channel by channel
 * between neighbours.
 */
#include "features/home/presentation/status_styles.h"

#include <algorithm>

namespace ov {

namespace {

constexpr double kFullGaugeCp = 2000;
const QColor kEmptyGauge = QColor::fromRgba(0xFFF59A9A);
const QColor kLowGauge = QColor::fromRgba(0xFFD3A1E1);
const QColor kHighGauge = QColor::fromRgba(0xFF91BFEA);
const QColor kFullGauge = QColor::fromRgba(0xFF98D39B);

// Each channel on its own, cut toward zero.
QColor blend(const QColor& from, const QColor& to, double t)
{
    const auto channel = [t](int a, int b) { return std::clamp(int(a + (b - a) * t), 0, 255); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()), channel(from.alpha(), to.alpha()));
}

} // namespace

TextStyle characterTitleTextStyle(const AppTheme& theme)
{
    TextStyle style = theme.textStyle(TextRole::bodySmall);
    style.color = theme.colors.primary;
    style.weight = QFont::Bold;
    return style;
}

QColor cpGaugeColorForValue(std::int64_t cp)
{
    // Clamping the integer first pins negative CP to the empty colour and more than 2000 to the
    // full one. For 1000, x is 0.5, so the middle stretch applies with t = 0.5.
    const double x = double(std::clamp<std::int64_t>(cp, 0, std::int64_t(kFullGaugeCp))) / kFullGaugeCp;
    if (x <= 1.0 / 3)
        return blend(kEmptyGauge, kLowGauge, x / (1.0 / 3));
    if (x > 2.0 / 3)
        return blend(kHighGauge, kFullGauge, (x - 2.0 / 3) / (1.0 / 3));
    return blend(kLowGauge, kHighGauge, (x - 1.0 / 3) / (1.0 / 3));
}

} // namespace ov
