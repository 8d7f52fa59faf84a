#include "core/presentation/modal_layer.h"

#include "core/presentation/canvas_popup.h"
#include "core/presentation/device_scaled_image.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/steady_layer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPointer>
#include <QShortcut>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kHorizontalInset = 40;
constexpr int kVerticalInset = 24;

bool canTakeTabFocus(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible();
}

bool canTakeFocus(const QWidget* widget)
{
    return widget->focusPolicy() != Qt::NoFocus && widget->isEnabled() && widget->isVisible();
}

bool isWithin(const QWidget* widget, const QWidget* ancestor)
{
    return widget && (widget == ancestor || ancestor->isAncestorOf(widget));
}

// A field the player types in.
bool isTypingField(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->isReadOnly();
    return false;
}

// The widgets through which a shortcut, an action or a widget's own grabbed
// shortcut (a button's mnemonic) can fire.
QList<const QWidget*> shortcutOwners(const QObject* object)
{
    QList<const QWidget*> owners;
    if (object->isWidgetType()) {
        owners.append(static_cast<const QWidget*>(object));
    } else if (const auto* shortcut = qobject_cast<const QShortcut*>(object)) {
        if (const auto* parent = qobject_cast<const QWidget*>(shortcut->parent()))
            owners.append(parent);
    } else if (const auto* action = qobject_cast<const QAction*>(object)) {
        for (const QObject* associated : action->associatedObjects()) {
            if (associated->isWidgetType())
                owners.append(static_cast<const QWidget*>(associated));
        }
    }
    return owners;
}

bool matches(const QList<QKeySequence>& sequences, const QKeySequence& pressed)
{
    return std::any_of(sequences.begin(), sequences.end(), [&](const QKeySequence& sequence) {
        return !sequence.isEmpty() && sequence.matches(pressed) != QKeySequence::NoMatch;
    });
}

// The enabled shortcuts, actions and button mnemonics inside `root` (itself
// included) that answer `pressed`.
void collectShortcuts(QWidget* root, const QKeySequence& pressed, QList<QObject*>& found)
{
    for (QShortcut* shortcut : root->findChildren<QShortcut*>()) {
        if (shortcut->isEnabled() && matches(shortcut->keys(), pressed))
            found.append(shortcut);
    }
    QList<QWidget*> widgets{root};
    widgets.append(root->findChildren<QWidget*>());
    for (QWidget* widget : widgets) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (button && button->isEnabled() && matches({button->shortcut()}, pressed))
            found.append(button);
        for (QAction* action : widget->actions()) {
            if (action->isEnabled() && matches(action->shortcuts(), pressed) && !found.contains(action))
                found.append(action);
        }
    }
}

// Fires a shortcut, action or mnemonic as an unambiguous match would.
void activate(QObject* shortcut)
{
    if (auto* action = qobject_cast<QAction*>(shortcut))
        action->trigger();
    else if (auto* button = qobject_cast<QAbstractButton*>(shortcut))
        button->click();
    else if (auto* plain = qobject_cast<QShortcut*>(shortcut))
        Q_EMIT plain->activated();
}

} // namespace

// One open dialog: the barrier over the canvas with the content centred on it.
class ModalEntry final : public QWidget {
public:
    // How the dialog takes the keyboard focus as it opens.
    enum class OpeningFocus { none, firstControl, firstField };

    ModalEntry(QWidget* canvas, QWidget* content, ModalLayer::ClosedCallback onClosed, const QObject* owner,
               OpeningFocus focus)
        : QWidget(canvas), m_content(content), m_contentObject(content), m_onClosed(std::move(onClosed)),
          m_focusBefore(canvas->focusWidget()), m_owner(owner)
    {
        setObjectName(u"modal-barrier"_s);
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(canvas->rect());
        for (const QObject* sibling : canvas->children()) {
            const auto* entry = dynamic_cast<const ModalEntry*>(sibling);
            if (entry && entry != this && !entry->isFinished())
                m_stacked = true;
        }
        content->setParent(this);
        content->installEventFilter(this);
        // While nothing in it changes, the dialog is drawn from one picture:
        // what moves on the page beneath does not paint its widgets again.
        if (!content->graphicsEffect())
            new SteadyLayer(*content, [this] { return isWorkedOn(); });
        placeContent();
        content->show();
        raise();
        show();
        if (focus != OpeningFocus::none)
            takeFocus(focus == OpeningFocus::firstControl);
    }

    // None once the content is gone.
    QWidget* content() const { return m_content; }
    // Compared only: who the dialog belongs to.
    const QObject* owner() const { return m_owner; }

    void finish(const QVariant& result)
    {
        if (m_finished)
            return;
        m_finished = true;
        hide();
        ModalLayer::ClosedCallback onClosed = std::move(m_onClosed);
        deleteLater();
        // Before the callback, which may open the next dialog and give it
        // the focus.
        if (m_focusBefore && canTakeFocus(m_focusBefore))
            m_focusBefore->setFocus(Qt::OtherFocusReason);
        if (onClosed)
            onClosed(result);
    }

    bool isFinished() const { return m_finished; }

    // The first control of the dialog takes the focus while the player moves
    // through controls with the keyboard; otherwise its first text field
    // does, or the dialog itself, which takes every key and does nothing
    // with it: no command control waits for a Space or an Enter the player
    // did not aim at it.
    void takeFocus(bool firstControl)
    {
        const QList<QWidget*> chain = focusChain();
        if (firstControl && !chain.isEmpty()) {
            chain.first()->setFocus(Qt::TabFocusReason);
            return;
        }
        const auto field = std::find_if(chain.cbegin(), chain.cend(), isTypingField);
        if (field != chain.cend())
            (*field)->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }

    bool holdsFocus(const QWidget* widget) const { return widget == this || isAncestorOf(widget); }

    // The player's hand is on the dialog or a field in it takes the keys:
    // every press and key may change it, so it is drawn directly.
    bool isWorkedOn() const
    {
        if (!m_content)
            return false;
        if (const ModalLayer* layer = ModalLayer::of(this); layer && layer->isHandOn(m_content))
            return true;
        const QWidget* focused = window()->focusWidget();
        return focused && isTypingField(focused) && m_content->isAncestorOf(focused);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Whatever moves beneath (a battle, a flash over the whole window)
        // paints the barrier again at every frame: in bands the raster
        // engine fills at once.
        // Only the topmost barrier dims: one beneath another would add its
        // shade to the one above, and a stack of three or four turned black.
        // Seen from now on: it keeps its place.
        m_seen = true;
        if (isCovered())
            return;
        QPainter painter(this);
        fillRectInBands(painter, QRectF(event->rect()),
                        m_stacked ? ModalLayer::kStackedBarrierColor : ModalLayer::kBarrierColor);
    }

    // Another open dialog lies above this one.
    bool isCovered() const
    {
        const QObjectList& siblings = parentWidget()->children();
        for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
            const auto* entry = dynamic_cast<const ModalEntry*>(siblings.at(i));
            if (entry && !entry->isFinished() && entry->isVisible())
                return true;
        }
        return false;
    }

    // Everything that reaches the barrier stops here: nothing beneath it may
    // react, and Escape does not close the dialog.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override
    {
        // The dialog itself holds the keyboard (the pointer opened it, or a
        // press on one of its buttons): the keys that move through a list
        // move its list, and nothing acts on any other.
        if (QScrollBar* bar = listScrollBar())
            scrollByKey(*bar, event->key());
        event->accept();
    }
    void keyReleaseEvent(QKeyEvent* event) override { event->accept(); }

    bool focusNextPrevChild(bool next) override
    {
        const QList<QWidget*> chain = focusChain();
        if (chain.isEmpty()) {
            setFocus(Qt::OtherFocusReason);
            return true;
        }
        const QWidget* current = window()->focusWidget();
        const qsizetype index = chain.indexOf(current);
        qsizetype target = 0;
        if (index < 0)
            target = next ? 0 : chain.size() - 1;
        else
            target = (index + (next ? 1 : chain.size() - 1)) % chain.size();
        chain.at(target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

    // Content that deletes itself (or moves elsewhere) ends its dialog like
    // one that closes. This comes when it has already left the barrier.
    void childEvent(QChildEvent* event) override
    {
        QWidget::childEvent(event);
        if (event->removed() && event->child() == m_contentObject)
            finish({});
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_content) {
            if (event->type() == QEvent::LayoutRequest)
                placeContent();
            // The content closed or hid itself: its dialog is over. A hide
            // that comes from the barrier or the window going is not one.
            else if (event->type() == QEvent::Hide && m_content->isHidden())
                finish({});
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    // The scroll bar of the dialog's list: its first scroll view that can
    // scroll (a text field aside).
    QScrollBar* listScrollBar() const
    {
        if (!m_content)
            return nullptr;
        for (QAbstractScrollArea* area : m_content->findChildren<QAbstractScrollArea*>()) {
            if (area->isVisible() && !isTypingField(area) && area->verticalScrollBar()->maximum() > 0)
                return area->verticalScrollBar();
        }
        return nullptr;
    }

    static void scrollByKey(QScrollBar& bar, int key)
    {
        switch (key) {
        case Qt::Key_PageDown:
            bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        case Qt::Key_PageUp:
            bar.triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case Qt::Key_Down:
            bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case Qt::Key_Up:
            bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case Qt::Key_Home:
            bar.setValue(bar.minimum());
            break;
        case Qt::Key_End:
            bar.setValue(bar.maximum());
            break;
        default:
            break;
        }
    }

    QList<QWidget*> focusChain() const
    {
        QList<QWidget*> chain;
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
            if (isAncestorOf(w) && canTakeTabFocus(w))
                chain.append(w);
        }
        return chain;
    }

    void placeContent()
    {
        const QRect room = rect().adjusted(kHorizontalInset, kVerticalInset, -kHorizontalInset, -kVerticalInset);
        const QSizePolicy policy = m_content->sizePolicy();
        const QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSizeHint());
        const bool fillWidth = policy.horizontalPolicy() & QSizePolicy::ExpandFlag;
        const bool fillHeight = policy.verticalPolicy() & QSizePolicy::ExpandFlag;
        int width = fillWidth ? room.width() : std::min(hint.width(), room.width());
        width = std::clamp(width, m_content->minimumWidth(), std::max(m_content->minimumWidth(), m_content->maximumWidth()));
        width = std::min(width, room.width());
        int height = fillHeight ? room.height() : std::min(hint.height(), room.height());
        if (m_content->hasHeightForWidth() && !fillHeight)
            height = std::min(std::max(height, m_content->heightForWidth(width)), room.height());
        height = std::min(std::max(height, m_content->minimumHeight()), std::min(m_content->maximumHeight(), room.height()));
        // Centred as it opens. Once the player has seen it, its top edge
        // stays where it is, so a line that comes or goes moves nothing
        // above it, and only what must move to stay in the room moves.
        int top = room.y() + (room.height() - height) / 2;
        if (m_seen)
            top = std::max(room.top(), std::min(m_content->y(), room.bottom() + 1 - height));
        const QRect box(room.x() + (room.width() - width) / 2, top, width, height);
        if (m_content->geometry() != box)
            m_content->setGeometry(box);
    }

    QPointer<QWidget> m_content;
    // Compared only, never used: it names the content while it is deleted.
    const QObject* m_contentObject;
    ModalLayer::ClosedCallback m_onClosed;
    // Where the keyboard focus goes back to when the dialog closes.
    QPointer<QWidget> m_focusBefore;
    const QObject* m_owner;
    bool m_stacked = false; // opened over another dialog
    bool m_seen = false;    // painted at least once
    bool m_finished = false;
};

ModalLayer::ModalLayer(QWidget* canvas) : QObject(canvas), m_canvas(canvas)
{
    setObjectName(u"modal-layer"_s);
    qApp->installEventFilter(this);
}

ModalLayer* ModalLayer::of(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return widget->window()->findChild<ModalLayer*>(QString(), Qt::FindDirectChildrenOnly);
}

void ModalLayer::open(QWidget* content, ClosedCallback onClosed, const QWidget* opener)
{
    // A dialog the game offers by itself never takes the keyboard from a
    // field the player is typing in: a Space or Enter meant for it would
    // press the dialog's first button. The canvas's own focus decides, not
    // whether the window is active now: the keys go there once it is.
    const QWidget* focused = m_canvas->focusWidget();
    const bool typing = focused && isTypingField(focused) && focused->isVisible() && focused->isEnabled()
                        && !content->isAncestorOf(focused);
    // A control pressed beneath does not act when the player lets go: its
    // dialog came over it while the press was held.
    if (m_held && m_held->target && !content->isAncestorOf(m_held->target))
        m_voided = m_held->target;
    auto focus = ModalEntry::OpeningFocus::firstField;
    if (m_inputTurn == InputTurn::none && typing)
        focus = ModalEntry::OpeningFocus::none;
    else if (m_inputTurn == InputTurn::keyboard && isNavigatingByKeyboard())
        focus = ModalEntry::OpeningFocus::firstControl;
    new ModalEntry(m_canvas, content, std::move(onClosed), ownerFor(opener), focus);
}

const QObject* ModalLayer::ownerFor(const QWidget* opener)
{
    for (const QWidget* w = opener; w; w = w->parentWidget()) {
        if (const auto* entry = dynamic_cast<const ModalEntry*>(w))
            return entry->owner();
    }
    return opener;
}

QList<ModalEntry*> ModalLayer::openEntries() const
{
    QList<ModalEntry*> entries;
    for (QObject* child : m_canvas->children()) {
        auto* entry = dynamic_cast<ModalEntry*>(child);
        if (entry && !entry->isFinished())
            entries.append(entry);
    }
    return entries;
}

void ModalLayer::closeOwnedBy(const QObject* owner)
{
    if (!owner)
        return;
    const QList<ModalEntry*> entries = openEntries();
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        if ((*entry)->owner() == owner)
            (*entry)->finish({});
    }
}

QList<QWidget*> ModalLayer::openOwnedBy(const QObject* owner) const
{
    QList<QWidget*> contents;
    for (ModalEntry* entry : openEntries()) {
        if (owner && entry->owner() == owner && entry->content())
            contents.append(entry->content());
    }
    return contents;
}

void ModalLayer::insertAbove(QWidget* entry)
{
    entry->setParent(m_canvas);
    entry->raise();
    entry->show();
}

bool ModalLayer::close(const QWidget* widget, const QVariant& result)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* entry = dynamic_cast<ModalEntry*>(const_cast<QWidget*>(w))) {
            if (entry->isFinished())
                return false;
            entry->finish(result);
            return true;
        }
    }
    return false;
}

bool ModalLayer::isOpen(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* entry = dynamic_cast<const ModalEntry*>(w))
            return !entry->isFinished();
    }
    return false;
}

int ModalLayer::openCount() const
{
    return int(openEntries().size());
}

QWidget* ModalLayer::topContent() const
{
    ModalEntry* entry = topEntry();
    return entry ? entry->content() : nullptr;
}

ModalEntry* ModalLayer::topEntry() const
{
    // children() follows the stacking order, bottom first.
    const QObjectList& children = m_canvas->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* entry = dynamic_cast<ModalEntry*>(*it);
        if (entry && !entry->isFinished())
            return entry;
    }
    return nullptr;
}

bool ModalLayer::isBeneathTopEntry(const QWidget* widget) const
{
    ModalEntry* entry = topEntry();
    if (!entry || !isWithin(widget, m_canvas))
        return false;
    return !isWithin(widget, entry) && !isStackedAbove(widget, entry);
}

QList<QObject*> ModalLayer::shortcutsAbove(QWidget* entry, const QKeySequence& pressed) const
{
    QList<QObject*> found;
    collectShortcuts(entry, pressed, found);
    const QObjectList& children = m_canvas->children();
    for (qsizetype i = children.indexOf(entry) + 1; i < children.size(); ++i) {
        if (auto* above = qobject_cast<QWidget*>(children.at(i)))
            collectShortcuts(above, pressed, found);
    }
    return found;
}

bool ModalLayer::isStackedAbove(const QWidget* widget, const QWidget* entry) const
{
    const QObjectList& children = m_canvas->children();
    for (qsizetype i = children.indexOf(entry) + 1; i < children.size(); ++i) {
        const auto* above = qobject_cast<const QWidget*>(children.at(i));
        if (above && isWithin(widget, above))
            return true;
    }
    return false;
}

bool ModalLayer::isHandOn(const QWidget* dialog) const
{
    if (!dialog)
        return false;
    if (m_held && m_held->entry && isWithin(dialog, m_held->entry))
        return true;
    // Until the release has been handled: what it pressed may change the
    // session as it acts, and must not be replaced inside its own signal.
    if (m_releasing && m_released && m_released->entry && isWithin(dialog, m_released->entry))
        return true;
    if (m_composing && isWithin(m_composing, dialog))
        return true;
    for (const CanvasPopup* popup : m_canvas->findChildren<CanvasPopup*>(Qt::FindDirectChildrenOnly)) {
        if (popup->isOpen() && isWithin(popup->owner(), dialog))
            return true;
    }
    return false;
}

void ModalLayer::liftHand()
{
    // After the lifting event has been handled: what it pressed has acted
    // before a dialog under it is refreshed.
    if (std::exchange(m_liftQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_liftQueued = false;
            m_releasing = false;
            Q_EMIT handLifted();
        },
        Qt::QueuedConnection);
}

void ModalLayer::setPressHeld(QWidget* control, bool held)
{
    control->setProperty(kPressHeldProperty, held ? QVariant(true) : QVariant());
}

bool ModalLayer::isPressHeld(const QWidget* widget) const
{
    for (const QWidget* w = widget; w && w != m_canvas; w = w->parentWidget()) {
        if (w->property(kPressHeldProperty).toBool())
            return true;
    }
    return false;
}

const QGraphicsView* ModalLayer::viewThrough(const QWidget* viewport) const
{
    const QGraphicsProxyWidget* proxy = m_canvas->graphicsProxyWidget();
    if (!proxy || !proxy->scene())
        return nullptr;
    const QList<QGraphicsView*> views = proxy->scene()->views();
    const auto found = std::find_if(views.cbegin(), views.cend(),
                                    [viewport](const QGraphicsView* view) { return view->viewport() == viewport; });
    return found != views.cend() ? *found : nullptr;
}

bool ModalLayer::isCanvasInput(const QWidget* watched) const
{
    return isWithin(watched, m_canvas) || viewThrough(watched);
}

std::optional<ModalLayer::Landing> ModalLayer::landingOf(QWidget* watched, const QMouseEvent* event) const
{
    if (isWithin(watched, m_canvas))
        return Landing{watched, watched->mapTo(m_canvas, event->position().toPoint())};
    // The window's view of the canvas sees the pointer before the scene
    // hands it to the widget there: deciding here leaves the scene, the
    // focus and the hover untouched by a press that is dropped.
    const QGraphicsView* view = viewThrough(watched);
    if (!view)
        return std::nullopt;
    const QPointF at = m_canvas->graphicsProxyWidget()->mapFromScene(view->mapToScene(event->position().toPoint()));
    if (!QRectF(m_canvas->rect()).contains(at))
        return std::nullopt;
    QWidget* widget = m_canvas->childAt(at.toPoint());
    return Landing{widget ? widget : m_canvas, at.toPoint()};
}

bool ModalLayer::filterPointer(QWidget* watched, QMouseEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const std::optional<Landing> landing = landingOf(watched, event);
        if (!landing)
            return false;
        // A press reaches the view first, then the widget under the pointer
        // and on up its parents, and a double click may come as a press and
        // a double click: only its first delivery decides.
        if (m_dropping && *m_dropping == event->timestamp())
            return true;
        m_dropping.reset();
        m_voided = nullptr;
        if (m_held && m_held->time == event->timestamp())
            return false;
        // The second press of a double click whose first one closed,
        // replaced or moved what it pressed never reaches what took its
        // place. Measured from the first press, as the toolkit measures a
        // double click, so a click that is not one always acts.
        const bool secondOfADoubleClick =
            m_released && m_released->target != landing->widget
            && event->timestamp() - m_released->time < quint64(QApplication::doubleClickInterval())
            && (landing->at - m_released->at).manhattanLength() <= QApplication::startDragDistance();
        // A control whose command is still out takes no press, and neither
        // does the card or row behind it, which Qt hands a press on a
        // disabled widget.
        if (secondOfADoubleClick || isPressHeld(landing->widget)) {
            m_dropping = event->timestamp();
            return true;
        }
        QWidget* entry = nullptr;
        for (QWidget* w = landing->widget; w && w != m_canvas; w = w->parentWidget()) {
            if (dynamic_cast<ModalEntry*>(w))
                entry = w;
        }
        m_held = Press{QPointer<QWidget>(landing->widget), QPointer<QWidget>(entry), landing->at, event->timestamp()};
        return false;
    }
    case QEvent::MouseButtonRelease:
        // Wherever the pointer went meanwhile.
        if (m_dropping && isCanvasInput(watched)) {
            if (event->buttons() == Qt::NoButton)
                m_dropping.reset();
            return true;
        }
        if (m_held && event->buttons() == Qt::NoButton) {
            m_released = std::move(m_held);
            m_held.reset();
            m_releasing = true;
            liftHand();
        }
        // The pressed control is let go away from itself: it ends its press
        // without acting, and the real release goes no further.
        if (m_voided && watched == m_voided && event->buttons() == Qt::NoButton) {
            QWidget* pressed = std::exchange(m_voided, nullptr);
            const QPointF away(-1, -1);
            QMouseEvent elsewhere(QEvent::MouseButtonRelease, away, pressed->mapToGlobal(away), event->button(),
                                  Qt::NoButton, event->modifiers());
            elsewhere.setTimestamp(event->timestamp());
            QCoreApplication::sendEvent(pressed, &elsewhere);
            return true;
        }
        return false;
    case QEvent::MouseMove:
        return m_dropping && isCanvasInput(watched);
    default:
        return false;
    }
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Whatever this input makes happen before the loop turns again is
        // the player's doing.
        if (watched->isWidgetType() && isWithin(static_cast<QWidget*>(watched), m_canvas)) {
            const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
            if (std::exchange(m_inputTurn, key ? InputTurn::keyboard : InputTurn::pointer) == InputTurn::none)
                QMetaObject::invokeMethod(this, [this] { m_inputTurn = InputTurn::none; }, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (watched->isWidgetType() && filterPointer(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)))
            return true;
        break;
    case QEvent::InputMethod:
        if (watched->isWidgetType() && isWithin(static_cast<QWidget*>(watched), m_canvas)) {
            if (!static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty())
                m_composing = static_cast<QWidget*>(watched);
            else if (m_composing) {
                m_composing = nullptr;
                liftHand();
            }
        }
        break;
    case QEvent::Hide:
        if (qobject_cast<CanvasPopup*>(watched) && watched->parent() == m_canvas)
            liftHand();
        break;
    default:
        break;
    }
    // Before a key press is matched against shortcuts, the focused widget is
    // asked whether it wants the key itself. While a dialog is open, a widget
    // inside the canvas takes every key that nothing in the dialog (or above
    // it) has a shortcut for, so shortcuts of the page beneath never see it.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        ModalEntry* entry = topEntry();
        if (entry && isWithin(static_cast<const QWidget*>(watched), m_canvas)) {
            const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
            if (shortcutsAbove(entry, pressed).isEmpty()) {
                event->accept();
                return true;
            }
        }
    }
    // A key the dialog shares with the page beneath matched both, which Qt
    // calls ambiguous: the page's shortcut never fires, and the dialog's
    // fires as if it were the only one.
    if (event->type() == QEvent::Shortcut) {
        if (ModalEntry* entry = topEntry()) {
            const auto* shortcutEvent = static_cast<QShortcutEvent*>(event);
            const QList<const QWidget*> owners = shortcutOwners(watched);
            const bool beneath = !owners.isEmpty() && std::all_of(owners.begin(), owners.end(), [this](const QWidget* owner) {
                return isBeneathTopEntry(owner);
            });
            if (shortcutEvent->isAmbiguous()) {
                const QList<QObject*> candidates = shortcutsAbove(entry, shortcutEvent->key());
                if (candidates.size() == 1 && (beneath || candidates.first() == watched)) {
                    activate(candidates.first());
                    return true;
                }
            }
            if (beneath)
                return true;
        }
    }
    if (event->type() == QEvent::FocusIn && watched->isWidgetType() && !m_refocusQueued) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (m_canvas->isAncestorOf(widget) && topEntry()) {
            m_refocusQueued = true;
            QMetaObject::invokeMethod(this, &ModalLayer::keepFocusInside, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ModalLayer::keepFocusInside()
{
    m_refocusQueued = false;
    ModalEntry* entry = topEntry();
    QWidget* focused = m_canvas->focusWidget();
    if (!entry || !focused || entry->holdsFocus(focused))
        return;
    // Entries stacked above the top dialog (a toast) may keep the focus.
    if (isStackedAbove(focused, entry))
        return;
    entry->takeFocus(isNavigatingByKeyboard());
}

} // namespace ov
