#include "features/home/presentation/kit/kit_button.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/modal_layer.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/kit/placement_events.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace ov {

// Paints a button a little larger than its box, just under it in the same
// parent, so that its glow and growth are not cut at its edges. It follows
// the button's geometry, visibility and stacking, and never takes input.
class OverflowLayer final : public QWidget {
public:
    OverflowLayer(KitButton* owner, int spill) : m_owner(owner), m_spill(spill)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(u"kit-button-layer"_s);
        hide();
        owner->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_owner && isPlacementChange(event->type()))
            follow();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        m_owner->paintAt(painter, QPointF(m_spill, m_spill));
    }

private:
    void follow()
    {
        QWidget* parent = m_owner->parentWidget();
        if (parentWidget() != parent) {
            // A layer without a parent would be a window of its own.
            if (!parent) {
                hide();
                setParent(nullptr);
                return;
            }
            setParent(parent);
        }
        if (!parent)
            return;
        setGeometry(m_owner->geometry().adjusted(-m_spill, -m_spill, m_spill, m_spill));
        stackUnder(m_owner);
        setVisible(!m_owner->isHidden());
        update();
    }

    KitButton* m_owner;
    int m_spill;
};

namespace {

// A button to assistive technology, enabled exactly when it has an action.
class KitButtonAccessible final : public QAccessibleWidget {
public:
    explicit KitButtonAccessible(KitButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.disabled = !static_cast<KitButton*>(widget())->isButtonEnabled();
        state.focusable = !state.disabled;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<KitButton*>(widget())->label();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* kitButtonAccessible(const QString&, QObject* object)
{
    if (auto* button = qobject_cast<KitButton*>(object))
        return new KitButtonAccessible(button);
    return nullptr;
}

} // namespace

KitButton::KitButton(const KitServices& kit, QString assetPath, QString label, std::function<void()> onPressed,
                     int spill, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_assetPath(std::move(assetPath)), m_label(std::move(label)),
      m_onPressed(std::move(onPressed)), m_image(m_assetPath.isEmpty() ? QImage() : kit.images.image(m_assetPath)),
      m_frames(kit.clock, [this] { requestPaint(); })
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(kitButtonAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setToolTip(m_label);
    setAccessibleName(m_label);
    setFocusPolicy(isButtonEnabled() ? Qt::TabFocus : Qt::NoFocus);
    m_spill = spill;
    m_layer = new OverflowLayer(this, spill);
}

KitButton::~KitButton()
{
    delete m_layer;
}

void KitButton::setOnPressed(std::function<void()> onPressed)
{
    const bool wasEnabled = isButtonEnabled();
    m_onPressed = std::move(onPressed);
    if (wasEnabled == isButtonEnabled())
        return;
    setFocusPolicy(isButtonEnabled() ? Qt::TabFocus : Qt::NoFocus);
    if (isButtonEnabled())
        ModalLayer::offerFocusBack(this);
    else
        ModalLayer::stepAside(this);
    if (!isButtonEnabled() && !m_pressFollowsRawPointer)
        m_pressed = false;
    updateTargets();
    // A change nobody saw needs no tween.
    if (!isVisible())
        jumpAnimationsToEnd();
    requestPaint();
}

bool KitButton::looksLike(const KitButton& other) const
{
    return metaObject() == other.metaObject() && m_assetPath == other.m_assetPath && m_label == other.m_label;
}

void KitButton::adoptActionOf(const KitButton& other)
{
    setObjectName(other.objectName());
    setOnPressed(other.m_onPressed);
    // A rebuilt description may enable or disable what is shown.
    setEnabled(!other.testAttribute(Qt::WA_ForceDisabled));
}

bool KitButton::adoptTwin(QWidget& twin)
{
    const auto* rebuilt = qobject_cast<const KitButton*>(&twin);
    if (!m_keptAcrossRefresh || !rebuilt || !rebuilt->m_keptAcrossRefresh || !looksLike(*rebuilt))
        return false;
    adoptActionOf(*rebuilt);
    return true;
}

void KitButton::jumpAnimationsToEnd()
{
    for (AnimatedValue* value : m_animations)
        value->jumpToEnd();
    requestPaint();
}

void KitButton::registerAnimation(AnimatedValue& value)
{
    m_animations.push_back(&value);
}

bool KitButton::anyAnimationRunning() const
{
    const Instant at = now();
    return std::any_of(m_animations.begin(), m_animations.end(),
                       [at](const AnimatedValue* value) { return value->isRunningAt(at); });
}

void KitButton::requestPaint()
{
    if (m_layer)
        m_layer->update();
    update();
}

void KitButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    updateTargets();
    requestPaint();
}

void KitButton::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    updateTargets();
    requestPaint();
}

void KitButton::paintAt(QPainter& painter, QPointF origin)
{
    painter.save();
    painter.translate(origin);
    painter.save();
    paintButton(painter);
    painter.restore();
    if (showsFocusRing(this) && isButtonEnabled()) {
        // The ring's line runs along focusRingRect; where the button's
        // surroundings have no room for all of it, it comes in on every
        // side as far as they cut, and stays whole around the button.
        const double half = kFocusRingWidth / 2;
        const QRectF outer = focusRingRect().adjusted(-half, -half, half, half);
        const QRectF room = focusRingRoom();
        const double cut = std::max({0.0, room.left() - outer.left(), room.top() - outer.top(),
                                     outer.right() - room.right(), outer.bottom() - room.bottom()});
        const QRectF box = outer.adjusted(cut, cut, -cut, -cut);
        paintFocusRing(painter, box, std::max(0.0, focusRingRadius() + half - cut),
                       AppTheme::standard().colors.primary);
    }
    painter.restore();
    m_frames.keepGoing(anyAnimationRunning());
}

QRectF KitButton::focusRingRoom() const
{
    // The layer it is painted on, within every parent up to the scroll view
    // or the window it stands in (a scroll view's cut moves as it scrolls,
    // and a control Tab reaches is brought into sight).
    QRect room = rect().adjusted(-m_spill, -m_spill, m_spill, m_spill);
    for (const QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (parent->isWindow() || (area && area->viewport() == parent))
            break;
        room &= QRect(mapFrom(parent, QPoint(0, 0)), parent->size());
    }
    return QRectF(room);
}

namespace {
QPointer<KitButton> runningButton;
} // namespace

KitButton* KitButton::running()
{
    return runningButton.data();
}

void KitButton::activate()
{
    if (!isButtonEnabled())
        return;
    // The action may close the dialog that holds this button; keep a copy.
    std::function<void()> action = m_onPressed;
    const QPointer<KitButton> outer = std::exchange(runningButton, QPointer<KitButton>(this));
    action();
    runningButton = outer;
}

bool KitButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        // The canvas shows its own tooltip; the toolkit's would be a window.
        return true;
    case QEvent::Hide:
        m_pressed = false;
        m_hovered = false;
        updateTargets();
        jumpAnimationsToEnd();
        break;
    case QEvent::EnabledChange:
        setFocusPolicy(isButtonEnabled() ? Qt::TabFocus : Qt::NoFocus);
        // Only now can it take the focus by Tab again.
        if (isButtonEnabled())
            ModalLayer::offerFocusBack(this);
        updateTargets();
        requestPaint();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void KitButton::paintEvent(QPaintEvent*)
{
    // Everything is drawn on the layer under the button.
}

void KitButton::enterEvent(QEnterEvent* event)
{
    if (m_hoverFromWholeButton)
        setHovered(true);
    QWidget::enterEvent(event);
}

void KitButton::leaveEvent(QEvent* event)
{
    if (m_hoverFromWholeButton)
        setHovered(false);
    QWidget::leaveEvent(event);
}

void KitButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (m_pressFollowsRawPointer || isButtonEnabled())
        setPressed(true);
    event->accept();
}

void KitButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool wasPressed = m_pressed;
    setPressed(false);
    event->accept();
    if (wasPressed && rect().contains(event->position().toPoint()))
        activate();
}

void KitButton::keyPressEvent(QKeyEvent* event)
{
    if (isButtonEnabled() && takeKeyboardPress(this, event, [this] { activate(); }))
        return;
    QWidget::keyPressEvent(event);
}

void KitButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    requestPaint();
}

void KitButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    requestPaint();
}

} // namespace ov
