/*
 * Shows battle effects as a wrapping row of tinted, labelled boxes. setEffects reduces the models
 * to label and colour pairs, compares them with the pairs on show, and makes new badge widgets
 * only on a difference. layoutFor alone decides positions: placeChildren applies its boxes and
 * heightForWidth measures them, so the reported height and the placement agree. It reads each
 * badge's own size through sizeHint, which the badge derives from its font.
 */
#include "features/home/presentation/battle_effect_badges.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/device_scaled_image.h"
#include "core/presentation/painted_text.h"
#include "features/game/data/ability/ability_labels.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kTextSize = 16;
// The insets count per side, so sizeHint adds them twice and paintEvent takes the horizontal one
// off twice.
constexpr int kInsetX = 8;
constexpr int kInsetY = 2;
constexpr double kRadius = 8;

TextStyle badgeStyle()
{
    TextStyle style = AppTheme::standard().textStyle(TextRole::bodySmall);
    style.pixelSize = kTextSize;
    style.color = AppTheme::standard().colors.onSurface;
    return style;
}

// One badge: a painted label on its tinted, bordered box.
class EffectBadge final : public QWidget {
public:
    EffectBadge(QString label, QColor color, QWidget* parent) : QWidget(parent), m_label(std::move(label)), m_color(color)
    {
        // Measuring and painting both read font(), so setting it here keeps the two in agreement.
        setFont(badgeStyle().font());
        setAccessibleName(m_label);
        setObjectName(u"battle-effect-badge"_s);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Rounded up so that a fractional advance does not elide the label: 40.3 gives 41 + 16 =
        // 57 pixels.
        return {int(std::ceil(metrics.horizontalAdvance(m_label))) + 2 * kInsetX,
                int(std::ceil(metrics.height())) + 2 * kInsetY};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_box.paint(painter, QRectF(rect()), true, [this](QPainter& box) {
            box.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole stroke
            // inside the widget.
            path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
            QColor fill = m_color;
            fill.setAlphaF(0.18f);
            QColor border = m_color;
            border.setAlphaF(0.52f);
            box.fillPath(path, fill);
            box.setPen(QPen(border, 1));
            box.drawPath(path);
        });
        const QFontMetricsF metrics(font());
        // layoutFor may make a badge narrower than its hint, and the label then ends in an
        // ellipsis. Below 16 pixels the room is held at 0 rather than going negative.
        const QString shown = metrics.elidedText(m_label, Qt::ElideRight, std::max(0, width() - 2 * kInsetX));
        painter.setPen(badgeStyle().color);
        // The point is the text's baseline, hence the ascent: height 24 with a line of 20 and
        // ascent 15 puts it at 2 + 15 = 17.
        painter.drawText(QPointF(kInsetX, (height() - metrics.height()) / 2 + metrics.ascent()), shown);
        recordPaintedTexts(this, {{objectName(), m_label, metrics.horizontalAdvance(m_label),
                                   double(width() - 2 * kInsetX), true}});
    }

private:
    QString m_label;
    QColor m_color;
    DevicePicture m_box;
};

} // namespace

QColor battleElementColor(const QString& element)
{
    const QString name = normalizeElement(element);
    if (name == u"fire"_s)
        return QColor::fromRgba(0xFFFF7043);
    if (name == u"water"_s)
        return QColor::fromRgba(0xFF42A5F5);
    if (name == u"earth"_s)
        return QColor::fromRgba(0xFF8D6E63);
    if (name == u"wind"_s)
        return QColor::fromRgba(0xFF66BB6A);
    return QColor::fromRgba(0xFFFFFFFF);
}

QColor battleEffectBadgeColor(const BattleEffectModel& effect)
{
    // The id is tested before the element, so a fire effect with this id is purple, not orange.
    if (effect.id == u"damage_over_time"_s)
        return QColor::fromRgba(0xFFAB47BC);
    return battleElementColor(effect.element);
}

BattleEffectBadges::BattleEffectBadges(const QList<BattleEffectModel>& effects, const QString& key, QWidget* parent)
    : SelfPlacingWidget(parent)
{
    setObjectName(key);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setEffects(effects);
}

QList<BattleEffectBadges::Shown> BattleEffectBadges::shownOf(const QList<BattleEffectModel>& effects)
{
    QList<Shown> shown;
    shown.reserve(effects.size());
    for (const BattleEffectModel& effect : effects)
        shown.append({battleEffectLabel(effect), battleEffectBadgeColor(effect).rgba()});
    return shown;
}

void BattleEffectBadges::setEffects(const QList<BattleEffectModel>& effects)
{
    QList<Shown> shown = shownOf(effects);
    // The order counts too: the same effects in another order are built anew.
    if (shown == m_shown && m_badges.size() == shown.size())
        return;
    m_shown = std::move(shown);
    // The old badges die at once, so pointers taken earlier from badges() must not be used after a
    // change.
    qDeleteAll(m_badges);
    m_badges.clear();
    for (const Shown& entry : std::as_const(m_shown)) {
        auto* badge = new EffectBadge(entry.label, QColor::fromRgba(entry.color), this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        badge->show();
        m_badges.append(badge);
    }
    // The parent layout learns of the new size hint here, but the row may keep its size and get no
    // resize, so the badges are also placed directly.
    updateGeometry();
    placeChildren();
}

QList<QRect> BattleEffectBadges::layoutFor(int width) const
{
    QList<QRect> boxes;
    int x = 0;
    int y = 0;
    int runHeight = 0;
    for (const QWidget* badge : m_badges) {
        QSize size = badge->sizeHint();
        // A badge wider than the row is cut to the row's width.
        size.setWidth(std::min(size.width(), std::max(0, width)));
        // The test on x keeps a run from breaking before its first badge. At width 100, badges 60
        // and 50 wide and 24 high: the first leaves x at 66, 66 + 50 exceeds 100, so the second
        // goes to x 0, y 28.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += runHeight + kRunSpacing;
            runHeight = 0;
        }
        boxes.append(QRect(QPoint(x, y), size));
        x += size.width() + kSpacing;
        runHeight = std::max(runHeight, size.height());
    }
    return boxes;
}

int BattleEffectBadges::heightForWidth(int width) const
{
    int bottom = 0;
    // QRect::bottom() is the last row inside the box, so one is added to get a height; without
    // badges the result is 0.
    for (const QRect& box : layoutFor(width))
        bottom = std::max(bottom, box.bottom() + 1);
    return bottom;
}

QSize BattleEffectBadges::sizeHint() const
{
    int width = 0;
    for (const QWidget* badge : m_badges)
        width += badge->sizeHint().width() + (width > 0 ? kSpacing : 0);
    // The width is that of a single run, 60 + 6 + 50 = 116 for two badges, at which layoutFor does
    // not wrap.
    return {width, heightForWidth(std::max(width, 1))};
}

void BattleEffectBadges::placeChildren()
{
    const QList<QRect> boxes = layoutFor(width());
    for (qsizetype i = 0; i < m_badges.size() && i < boxes.size(); ++i)
        m_badges.at(i)->setGeometry(boxes.at(i));
}

} // namespace ov
