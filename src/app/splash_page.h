#pragma once

#include "core/platform/clock.h"
#include "core/presentation/clock_animation.h"

#include <QWidget>

namespace ov {

class GameImageSource;

// The splash's opacity `elapsedMs` after it appeared: in over 600 ms, held
// for 1,500 ms, out over 600 ms, each fade easing in and out.
double splashOpacity(double elapsedMs);

// The first page: the operator's mark on white, fading in and out once. It
// has no controls; the stage controller moves on after the same 2,700 ms.
class SplashPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kImage = QStringLiteral("assets/images/ui/tolvaneSplash.png");
    static constexpr int kImageWidth = 400;
    static constexpr std::chrono::milliseconds kDuration{2'700};

    SplashPage(Clock& clock, const GameImageSource& images, QWidget* parent = nullptr);

    double opacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Fade;
    class Picture;

    Fade* m_fade;
    Picture* m_picture;
};

} // namespace ov
