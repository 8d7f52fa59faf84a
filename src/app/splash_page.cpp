/*
 * Fades one picture in and out over a white page. A single linear animation counts the elapsed
 * milliseconds, splashOpacity turns that count into an opacity, and the picture reads it each time
 * it paints. The page itself keeps no timing state.
 */
#include "app/splash_page.h"

#include "app/scaled_picture.h"
#include "features/game/presentation/game_image_source.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Two fades and the hold add up to 600 + 1,500 + 600 = 2,700 ms, which must stay equal to
// kDuration, or the animation ends before or after the fade-out does.
constexpr double kFadeMs = 600;
constexpr double kHoldMs = 1'500;

double easeInOut(double t)
{
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(std::clamp(t, 0.0, 1.0));
}

} // namespace

double splashOpacity(double elapsedMs)
{
    if (elapsedMs < kFadeMs)
        return easeInOut(elapsedMs / kFadeMs);
    if (elapsedMs < kFadeMs + kHoldMs)
        return 1;
    // At 2,400 ms this is 1 - easeInOut(300 / 600) = 0.5. Past 2,700 ms the clamp in easeInOut
    // holds it at 0.
    return 1 - easeInOut((elapsedMs - kFadeMs - kHoldMs) / kFadeMs);
}

// Carries the splash's one animation; what lies inside it is drawn at its
// opacity.
class SplashPage::Fade final : public QWidget {
public:
    Fade(Clock& clock, QWidget* parent)
        : QWidget(parent), m_animation(clock, this, SplashPage::kDuration, QEasingCurve::Linear, 0)
    {
        setObjectName(u"splash-fade"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The animated value is the elapsed time itself; its curve is linear because splashOpacity
        // does the easing.
        m_animation.animate(0, double(SplashPage::kDuration.count()));
    }

    double opacity() const { return splashOpacity(m_animation.value()); }

private:
    ClockAnimation m_animation;
};

class SplashPage::Picture final : public QWidget {
public:
    Picture(QImage image, const Fade* fade, QWidget* parent) : QWidget(parent), m_image(std::move(image)), m_fade(fade)
    {
        setObjectName(u"splash-image"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const QSize original = m_image.imageSize();
        // An 800 x 600 picture becomes 400 x 300. A null picture has no width to divide by, so it
        // gets a square that paints nothing.
        const double aspect = m_image.isNull() ? 1.0 : double(original.height()) / original.width();
        setFixedSize(SplashPage::kImageWidth, int(std::lround(SplashPage::kImageWidth * aspect)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setOpacity(m_fade->opacity());
        painter.drawPixmap(0, 0, m_image.at(size(), BoxFit::fill));
    }

private:
    ScaledPicture m_image;
    const Fade* m_fade;
};

// m_fade is declared before m_picture and so is made first; the picture needs it both as its
// parent and for its opacity.
SplashPage::SplashPage(Clock& clock, const GameImageSource& images, QWidget* parent)
    : QWidget(parent), m_fade(new Fade(clock, this)), m_picture(new Picture(images.image(kImage), m_fade, m_fade))
{
    setObjectName(u"splash-page"_s);
}

double SplashPage::opacity() const
{
    return m_fade->opacity();
}

void SplashPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

void SplashPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_fade->setGeometry(rect());
    m_picture->move((width() - m_picture->width()) / 2, (height() - m_picture->height()) / 2);
}

} // namespace ov
