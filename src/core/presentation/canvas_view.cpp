#include "core/presentation/canvas_view.h"

#include "core/presentation/canvas_context_menu.h"
#include "core/presentation/canvas_tooltip.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/modal_layer.h"
#include "core/presentation/painted_region.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kCanvasAspect = double(kCanvasWidth) / double(kCanvasHeight);
constexpr double kKeyboardGap = 12;
constexpr auto kKeyboardSettleDelay = std::chrono::milliseconds(220);

// The widget every page and dialog is a child of.
class CanvasWidget final : public QWidget {
protected:
    bool focusNextPrevChild(bool next) override
    {
        // Qt moves the keyboard on to the next control when it disables the
        // one holding it: that is no Tab of the player's. It rests instead.
        if (QWidget* current = focusWidget(); current && current != this && !current->isEnabled()) {
            ModalLayer::stepAside(current);
            return true;
        }
        return QWidget::focusNextPrevChild(next);
    }
};

} // namespace

CanvasPlacement placeCanvas(QSizeF window, double keyboardOffset)
{
    const double width = std::max(0.0, window.width());
    const double height = std::max(0.0, window.height());
    double boxWidth = width;
    double boxHeight = width / kCanvasAspect;
    if (boxHeight > height) {
        boxHeight = height;
        boxWidth = height * kCanvasAspect;
    }
    CanvasPlacement placement;
    placement.scale = boxWidth / kCanvasWidth;
    placement.box = QRectF((width - boxWidth) / 2, (height - boxHeight) / 2 + keyboardOffset, boxWidth, boxHeight);
    return placement;
}

double keyboardOffsetTarget(const KeyboardOffsetInput& input)
{
    if (!(input.devicePixelRatio > 0) || !(input.keyboardInset > 0) || !input.focusedBottom)
        return 0;
    const double inset = input.keyboardInset;
    const double unshiftedBottom = *input.focusedBottom - input.currentOffset;
    const double target = input.viewHeight - inset - kKeyboardGap - unshiftedBottom;
    // Written out rather than std::clamp: the range is never empty here, but
    // a NaN height must not reach a clamp either.
    return std::max(-(inset + kKeyboardGap), std::min(target, 0.0));
}

bool isKeyboardOffsetChange(double current, double target)
{
    return std::abs(target - current) >= 0.5;
}

CanvasView::CanvasView(Clock& clock, QWidget* parent)
    : QGraphicsView(parent), m_clock(clock), m_scene(new QGraphicsScene(this))
{
    setObjectName(u"canvas-view"_s);
    // Controls press from the keyboard only while they show their focus.
    followFocusVisibility();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(Qt::black);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setOptimizationFlags(QGraphicsView::DontSavePainterState | QGraphicsView::DontAdjustForAntialiasing);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setCacheMode(QGraphicsView::CacheNone);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setScene(m_scene);

    m_canvas = new CanvasWidget;
    m_canvas->setObjectName(u"fixed-aspect-viewport"_s);
    m_canvas->setFixedSize(kCanvasWidth, kCanvasHeight);
    m_canvas->setAutoFillBackground(true);
    m_modalLayer = new ModalLayer(m_canvas, clock);
    // Tooltips and the edit menus of text fields are drawn in the canvas; the
    // toolkit's own would be windows outside it, unscaled.
    installCanvasToolTips(m_canvas, clock);
    installCanvasTextFieldMenus(m_canvas);
    m_proxy = m_scene->addWidget(m_canvas);
    m_proxy->setFlag(QGraphicsItem::ItemIsFocusable);

    m_keyboardInsetSource = [] {
        const QRectF keyboard = QGuiApplication::inputMethod()->keyboardRectangle();
        return keyboard.isValid() ? keyboard.height() : 0.0;
    };
    connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this,
            &CanvasView::keyboardMetricsChanged);
    connect(qApp, &QApplication::focusChanged, this, &CanvasView::scheduleKeyboardRelayout);
    qApp->installEventFilter(this);
    connect(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged, this,
            &CanvasView::updateInputItemTransform);
    connect(qApp, &QGuiApplication::focusObjectChanged, this, &CanvasView::updateInputItemTransform);

    relayout();
}

CanvasView::~CanvasView()
{
    m_keyboardTimer.reset();
    qApp->removeEventFilter(this);
    // QWidget's destructor clears the focus, which the application and the
    // input method report to this view's slots: by then this class is gone,
    // and QObject would cut the connections only after that.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QGuiApplication::inputMethod(), nullptr, this, nullptr);
}

void CanvasView::setContent(QWidget* content)
{
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (content) {
        content->setParent(m_canvas);
        content->setGeometry(m_canvas->rect());
        content->lower();
        content->show();
    }
}

void CanvasView::setKeyboardInsetSource(KeyboardInsetSource source)
{
    m_keyboardInsetSource = std::move(source);
}

void CanvasView::keyboardMetricsChanged()
{
    relayout();
    scheduleKeyboardRelayout();
}

QPointF CanvasView::mapFromCanvas(QPointF canvasPoint) const
{
    return m_placement.box.topLeft() + canvasPoint * m_placement.scale;
}

QPointF CanvasView::mapToCanvas(QPointF viewportPoint) const
{
    if (!(m_placement.scale > 0))
        return {};
    return (viewportPoint - m_placement.box.topLeft()) / m_placement.scale;
}

QWidget* CanvasView::canvasWidgetAt(QPoint viewportPoint) const
{
    if (!m_placement.box.contains(viewportPoint))
        return nullptr;
    const QPoint canvasPoint = mapToCanvas(QPointF(viewportPoint)).toPoint();
    QWidget* child = m_canvas->childAt(canvasPoint);
    return child ? child : m_canvas;
}

void CanvasView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    keyboardMetricsChanged();
}

bool CanvasView::eventFilter(QObject* watched, QEvent* event)
{
    // Focus moving between canvas widgets is invisible to the application's
    // focus signal (the view keeps the window focus throughout), so watch for
    // it here.
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && watched->isWidgetType()
        && m_canvas->isAncestorOf(static_cast<QWidget*>(watched)))
        scheduleKeyboardRelayout();
    return QGraphicsView::eventFilter(watched, event);
}

void CanvasView::relayout()
{
    const QSize size = viewport()->size();
    m_scene->setSceneRect(0, 0, size.width(), size.height());
    m_placement = placeCanvas(QSizeF(size), m_keyboardOffset);
    m_proxy->setScale(m_placement.scale);
    m_proxy->setPos(m_placement.box.topLeft());
    updateInputItemTransform();
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    // The effects on the canvas's widgets read what this paint covers: Qt
    // hands them a clip it could not carry through the view's scale.
    const double ratio = viewport()->devicePixelRatio();
    const PaintedRegion painted(*viewport(),
                                ratio == 1 ? event->region() : QTransform::fromScale(ratio, ratio).map(event->region()));
    QGraphicsView::paintEvent(event);
}

void CanvasView::drawBackground(QPainter* painter, const QRectF& rect)
{
    // The canvas fills its own box opaque, so the black is needed only on
    // the bars beside it: filling the whole window first doubled the cost
    // of every frame that repaints all of it. The pixels the box's edges
    // cover only in part keep the black beneath them.
    const QRectF& box = m_placement.box;
    const QRect inside(QPoint(int(std::ceil(box.left())) + 1, int(std::ceil(box.top())) + 1),
                       QPoint(int(std::floor(box.right())) - 2, int(std::floor(box.bottom())) - 2));
    // A box too small to have an inside gives an empty region: all is bars.
    const QRegion bars = QRegion(rect.toAlignedRect()).subtracted(QRegion(inside));
    // The bars are whole pixels: antialiased, each tall bar would go
    // through the rasterizer row by row and to the paint helper thread.
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (const QRect& bar : bars)
        painter->fillRect(bar, backgroundBrush());
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

void CanvasView::scheduleKeyboardRelayout()
{
    m_keyboardTimer.reset();
    if (keyboardInset() > 0) {
        m_keyboardTimer = m_clock.callOnce(kKeyboardSettleDelay, [this] { updateKeyboardOffset(); });
    } else {
        // The keyboard went: drop back at once rather than after the delay.
        updateKeyboardOffset();
    }
}

void CanvasView::updateKeyboardOffset()
{
    m_keyboardTimer.reset();
    KeyboardOffsetInput input;
    input.devicePixelRatio = devicePixelRatioF();
    input.keyboardInset = keyboardInset();
    input.viewHeight = viewport()->height();
    input.focusedBottom = focusedBottom();
    input.currentOffset = m_keyboardOffset;
    const double target = keyboardOffsetTarget(input);
    if (!isKeyboardOffsetChange(m_keyboardOffset, target))
        return;
    m_keyboardOffset = target;
    relayout();
}

double CanvasView::keyboardInset() const
{
    return m_keyboardInsetSource ? std::max(0.0, m_keyboardInsetSource()) : 0.0;
}

std::optional<double> CanvasView::focusedBottom() const
{
    QWidget* focused = m_canvas->focusWidget();
    if (!focused || focused == m_canvas || !focused->isVisibleTo(m_canvas))
        return std::nullopt;
    const QPoint bottom = focused->mapTo(m_canvas, QPoint(0, focused->height()));
    return mapFromCanvas(QPointF(bottom)).y();
}

void CanvasView::updateInputItemTransform()
{
    // The input method asks the view (the window's focus object) for the
    // cursor rectangle, and the view already maps it through the canvas
    // scale. But a canvas widget taking the focus sets the item transform to
    // its own offset inside the unscaled canvas, which would move the
    // candidate window away from the text; put the view's own back.
    if (m_updatingInputTransform || QGuiApplication::focusObject() != this)
        return;
    QTransform wanted;
    const QPoint origin = viewport()->mapTo(window(), QPoint(0, 0));
    wanted.translate(origin.x(), origin.y());
    QInputMethod* inputMethod = QGuiApplication::inputMethod();
    if (inputMethod->inputItemTransform() == wanted)
        return;
    m_updatingInputTransform = true;
    inputMethod->setInputItemTransform(wanted);
    inputMethod->setInputItemRectangle(QRectF(viewport()->rect()));
    inputMethod->update(Qt::ImQueryInput);
    m_updatingInputTransform = false;
}

void CanvasView::keyPressEvent(QKeyEvent* event)
{
    QGraphicsView::keyPressEvent(event);
    // Canvas widgets are not the window's focus object, so their own cursor
    // moves never reach the input method; report them for them.
    notifyInputMethod();
}

void CanvasView::inputMethodEvent(QInputMethodEvent* event)
{
    QGraphicsView::inputMethodEvent(event);
    notifyInputMethod();
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    notifyInputMethod();
}

void CanvasView::notifyInputMethod()
{
    if (QGuiApplication::focusObject() == this)
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

} // namespace ov
