#include "app/title_image_button.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/painted_text.h"

#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr std::chrono::milliseconds kScaleTime{140};
constexpr double kDisabledOpacity = 0.45;
constexpr int kLabelPixels = 36;
constexpr int kLabelRaise = 4;
// Where the plate lies in the picture, which is stretched over the button:
// 24 of its 720 px in from either side, 22 of its 200 px in from the top
// and the bottom, its corners rounded by 40. The margins around it hold the
// ends' diamonds and the focus ring.
constexpr double kPlateSide = 24.0 / 720;
constexpr double kPlateTop = 22.0 / 200;
constexpr double kPlateRadius = 40.0 / 200;
// The ring goes round the plate with this much air between them.
constexpr double kRingGap = 2;

} // namespace

TitleImageButton::TitleImageButton(Clock& clock, QImage image, const QString& label, int width,
                                   std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), m_image(std::move(image)), m_width(width),
      m_scale(clock, this, kScaleTime, QEasingCurve::InOutQuad, 1)
{
    setObjectName(u"title-button-"_s + label);
    setText(label);
    setAccessibleName(label);
    setFixedSize(width, kHeight);
    setCursor(Qt::PointingHandCursor);
    QFont font(AppTheme::kFontFamily);
    font.setPixelSize(kLabelPixels);
    setFont(font);
    setAttribute(Qt::WA_Hover);
    // Presses reach the filter even while the button is disabled, which Qt
    // otherwise keeps from a disabled widget.
    installEventFilter(this);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onPressed)
            m_onPressed();
    });
    setOnPressed(std::move(onPressed));
}

void TitleImageButton::setOnPressed(std::function<void()> onPressed)
{
    m_onPressed = std::move(onPressed);
    setEnabled(static_cast<bool>(m_onPressed));
    updateScale();
    update();
}

bool TitleImageButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                setPressed(true);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                setPressed(false);
            break;
        case QEvent::Enter:
        case QEvent::HoverEnter:
            setHovered(true);
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            setHovered(false);
            break;
        case QEvent::Hide:
            setPressed(false);
            setHovered(false);
            break;
        default:
            break;
        }
    }
    return QAbstractButton::eventFilter(watched, event);
}

void TitleImageButton::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    updateScale();
}

void TitleImageButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    updateScale();
}

void TitleImageButton::updateScale()
{
    double target = 1;
    if (m_pressed)
        target = kPressedScale;
    else if (m_hovered && isEnabled())
        target = kHoveredScale;
    m_scale.animateTo(target);
}

void TitleImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double s = m_scale.value();
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(s, s);
    painter.translate(-centre);

    if (showsFocusRing(this)) {
        // Under the picture, so the diamonds at the plate's ends lie on it.
        const double out = kRingGap + kFocusRingWidth;
        const QRectF plate = QRectF(rect()).adjusted(width() * kPlateSide, height() * kPlateTop,
                                                     -width() * kPlateSide, -height() * kPlateTop);
        paintFocusRing(painter, plate.adjusted(-out, -out, out, out), height() * kPlateRadius + out,
                       AppTheme::standard().colors.primary);
    }
    painter.setOpacity(isEnabled() ? 1.0 : kDisabledOpacity);
    if (!m_image.isNull())
        painter.drawPixmap(0, 0, m_image.at(size(), BoxFit::fill));
    painter.setOpacity(1);

    const QRectF label = QRectF(rect()).translated(0, -kLabelRaise);
    painter.setFont(font());
    painter.setPen(QColor(0, 0, 0, 0xA0));
    painter.drawText(label.translated(0, 2), Qt::AlignCenter, text());
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignCenter, text());
    recordPaintedTexts(this, {{objectName(), text(), double(fontMetrics().horizontalAdvance(text())), double(width()),
                               false}});
}

} // namespace ov
