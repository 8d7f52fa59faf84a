/*
 * Builds and paints the wizard's progress row and describes each step to assistive technology. The
 * row makes one indicator per entry of a fixed table and passes an index change on to each of
 * them; an indicator whose state stays the same ignores it. On a real change the current flag
 * flips at once while an animated value moves between 0 and 1. Painting reads both, so the
 * background and border blend over time but the badge switches immediately.
 */
#include "app/character_create_step_progress.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/painted_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QColor kCurrentFill = QColor::fromRgba(0xFF5C4331);
const QColor kPlainFill = QColor::fromRgba(0xFF2B1E17);
const QColor kGold = QColor::fromRgba(0xFFE0B765);
const QColor kBrown = QColor::fromRgba(0xFF8B6A4D);
const QColor kDarkText = QColor::fromRgba(0xFF2B1E17);
const QColor kLightText = QColor::fromRgba(0xFFF5EEE7);
const QColor kSubtitleText = QColor::fromRgba(0xFFD9C9B4);
constexpr double kNumberPixels = 22;
constexpr double kTitlePixels = 22;
constexpr double kSubtitlePixels = 18;

// Mixes each channel, alpha included, on its own and rounds to the nearest whole value. From
// kPlainFill to kCurrentFill at t = 0.5, red goes from 43 towards 92: 43 + 24.5 = 67.5, which
// becomes 68.
QColor blend(const QColor& from, const QColor& to, double t)
{
    const auto mix = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
                  mix(from.alpha(), to.alpha()));
}

QFont kleeOne(double pixels)
{
    QFont font(AppTheme::kFontFamily);
    font.setPixelSize(int(pixels));
    return font;
}

// Selected for assistive technology while it is the current step; it is no
// button, so it offers no action.
class StepIndicatorAccessible final : public QAccessibleWidget {
public:
    explicit StepIndicatorAccessible(CharacterCreateStepIndicator* indicator)
        : QAccessibleWidget(indicator, QAccessible::StaticText)
    {
    }

    // The spoken name holds the full title and subtitle on two lines, even where the painted ones
    // are cut. The cast relies on the factory below, which makes this interface for indicators
    // alone.
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const auto* step = static_cast<const CharacterCreateStepIndicator*>(widget());
        return step->title() + u'\n' + step->subtitle();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = static_cast<const CharacterCreateStepIndicator*>(widget())->isCurrent();
        return state;
    }
};

// Qt offers every object's class name to the installed factories, so this must answer nullptr for
// other classes; Qt then goes on looking elsewhere.
QAccessibleInterface* stepIndicatorAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1StringView(CharacterCreateStepIndicator::staticMetaObject.className())
        && object->isWidgetType())
        return new StepIndicatorAccessible(static_cast<CharacterCreateStepIndicator*>(object));
    return nullptr;
}

struct StepTexts {
    QString title;
    QString subtitle;
};

// The order matches CharacterCreationStep, and the position gives both the index and the badge
// number: entry 0 shows 1.
const StepTexts kSteps[] = {
    {u"名前と性別"_s, u"基本情報"_s},
    {u"画像とアイコン"_s, u"外見設定"_s},
    {u"能力値"_s, u"能力配分"_s},
};

} // namespace

// The animation starts at its end value, so a new indicator appears in its final colours instead
// of easing into them.
CharacterCreateStepIndicator::CharacterCreateStepIndicator(Clock& clock, int number, QString title, QString subtitle,
                                                           bool current, QWidget* parent)
    : QWidget(parent), m_number(number), m_title(std::move(title)), m_subtitle(std::move(subtitle)),
      m_current(current), m_emphasis(clock, this, kChangeTime, QEasingCurve::InOutQuad, current ? 1 : 0)
{
    // A function-local static runs its initialiser once, so the factory is installed a single time
    // however many indicators are made.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(stepIndicatorAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setFixedHeight(kHeight);
    // Ignoring the 240 px width hint lets the row's equal stretch factors alone decide the widths.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void CharacterCreateStepIndicator::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    m_emphasis.animateTo(current ? 1 : 0);
    update();
    // The event says which state flag changed, not its new value. A listener reads that from
    // state(), so m_current has to be set before this.
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void CharacterCreateStepIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_emphasis.value();
    // Half a pixel in on each side keeps the 1 px border, which is centred on its path, inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(blend(kBrown, kGold, t), 1));
    painter.setBrush(blend(kPlainFill, kCurrentFill, t));
    painter.drawRoundedRect(box, kRadius, kRadius);

    const QRectF badge(kPadding, height() / 2.0 - kBadgeRadius, 2 * kBadgeRadius, 2 * kBadgeRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_current ? kGold : kBrown);
    painter.drawEllipse(badge);
    painter.setFont(kleeOne(kNumberPixels));
    painter.setPen(m_current ? kDarkText : kLightText);
    painter.drawText(badge, Qt::AlignCenter, QString::number(m_number));

    // The badge spans 12 to 44, so the text starts at 56. An indicator 240 px wide leaves 240 - 56
    // - 12 = 172 px; below 68 px the room is held at 0 rather than going negative.
    const double left = badge.right() + kGap;
    const double room = std::max(0.0, width() - left - kPadding);
    const QFont titleFont = kleeOne(kTitlePixels);
    const QFont subtitleFont = kleeOne(kSubtitlePixels);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const double textHeight = titleMetrics.height() + subtitleMetrics.height();
    const double top = (height() - textHeight) / 2;
    painter.setFont(titleFont);
    painter.setPen(kLightText);
    painter.drawText(QRectF(left, top, room, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_title, Qt::ElideRight, room));
    painter.setFont(subtitleFont);
    painter.setPen(kSubtitleText);
    painter.drawText(QRectF(left, top + titleMetrics.height(), room, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, room));
    // Records the whole texts with their uncut widths next to the room they had, not the shortened
    // strings that were drawn.
    recordPaintedTexts(this, {{objectName() + u"-title"_s, m_title, titleMetrics.horizontalAdvance(m_title), room, true},
                              {objectName() + u"-subtitle"_s, m_subtitle, subtitleMetrics.horizontalAdvance(m_subtitle),
                               room, true}});
}

CharacterCreateStepProgress::CharacterCreateStepProgress(Clock& clock, int currentIndex, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"character-create-step-progress"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    int index = 0;
    for (const StepTexts& step : kSteps) {
        auto* indicator =
            new CharacterCreateStepIndicator(clock, index + 1, step.title, step.subtitle, index == currentIndex, this);
        indicator->setObjectName(u"character-create-step-indicator-"_s + QString::number(index));
        row->addWidget(indicator, 1);
        m_indicators.append(indicator);
        ++index;
    }
}

// Every indicator gets a call, so the old step is cleared and the new one set in one pass. An
// index outside the table leaves no step current.
void CharacterCreateStepProgress::setCurrentIndex(int index)
{
    for (int i = 0; i < m_indicators.size(); ++i)
        m_indicators.at(i)->setCurrent(i == index);
}

} // namespace ov
