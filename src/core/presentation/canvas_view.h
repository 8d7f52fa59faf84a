#pragma once

#include "core/platform/clock.h"

#include <QGraphicsView>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsProxyWidget;

namespace ov {

class ModalLayer;

// Every screen is laid out on one logical canvas of this size; all layout,
// font and hit-area numbers of the client are canvas pixels.
inline constexpr int kCanvasWidth = 1280;
inline constexpr int kCanvasHeight = 720;

// Where the canvas lands in a window: the uniform scale and the centred 16:9
// box in window pixels, moved vertically by the keyboard offset.
struct CanvasPlacement {
    double scale = 1;
    QRectF box;
};
CanvasPlacement placeCanvas(QSizeF window, double keyboardOffset = 0);

// What the keyboard re-layout looks at. Lengths are window logical pixels;
// `focusedBottom` is the bottom edge of the focused box as it is drawn now
// (the current offset included), none when nothing laid out has the focus.
struct KeyboardOffsetInput {
    double devicePixelRatio = 1;
    double keyboardInset = 0;
    double viewHeight = 0;
    std::optional<double> focusedBottom;
    double currentOffset = 0;
};

// The canvas offset that brings the focused box 12 px above the keyboard:
// never downwards and never further up than the keyboard height plus 12.
double keyboardOffsetTarget(const KeyboardOffsetInput& input);

// Shifts under half a pixel are not worth a re-layout.
bool isKeyboardOffsetChange(double current, double target);

// The window's view of the canvas: a graphics view that scales one proxied
// 1280x720 widget uniformly into a centred 16:9 box and paints the rest black.
// Text stays vector-sharp at any scale because the canvas is rendered through
// the view's painter, not scaled as a bitmap.
class CanvasView final : public QGraphicsView {
    Q_OBJECT

public:
    // The on-screen keyboard's height over the bottom of the window, in window
    // logical pixels (0 when there is none).
    using KeyboardInsetSource = std::function<double()>;

    explicit CanvasView(Clock& clock = Clock::system(), QWidget* parent = nullptr);
    ~CanvasView() override;

    // The 1280x720 widget every page and dialog is a child of.
    QWidget* canvas() const { return m_canvas; }
    // Puts the navigator's content in the canvas, filling it; the previous
    // content is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // The dialogs of this canvas.
    ModalLayer* modalLayer() const { return m_modalLayer; }

    CanvasPlacement placement() const { return m_placement; }
    double keyboardOffset() const { return m_keyboardOffset; }

    void setKeyboardInsetSource(KeyboardInsetSource source);
    // The window metrics changed (an on-screen keyboard came or went).
    void keyboardMetricsChanged();

    // Canvas coordinates to window (viewport) coordinates and back.
    QPointF mapFromCanvas(QPointF canvasPoint) const;
    QPointF mapToCanvas(QPointF viewportPoint) const;
    // The deepest canvas widget under a viewport position; none over the
    // black bars.
    QWidget* canvasWidgetAt(QPoint viewportPoint) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void relayout();
    void scheduleKeyboardRelayout();
    void updateKeyboardOffset();
    double keyboardInset() const;
    std::optional<double> focusedBottom() const;
    void updateInputItemTransform();
    void notifyInputMethod();

    Clock& m_clock;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsProxyWidget* m_proxy = nullptr;
    QWidget* m_canvas = nullptr;
    ModalLayer* m_modalLayer = nullptr;
    QPointer<QWidget> m_content;
    CanvasPlacement m_placement;
    double m_keyboardOffset = 0;
    std::unique_ptr<ScheduledCall> m_keyboardTimer;
    KeyboardInsetSource m_keyboardInsetSource;
    bool m_updatingInputTransform = false;
};

} // namespace ov
