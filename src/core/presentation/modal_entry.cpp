#include "core/presentation/modal_entry.h"

#include "core/presentation/device_scaled_image.h"
#include "core/presentation/steady_layer.h"
#include "core/presentation/tab_order.h"

#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kHorizontalInset = 40;
constexpr int kVerticalInset = 24;

} // namespace

bool canTakeFocus(const QWidget* widget)
{
    return widget->focusPolicy() != Qt::NoFocus && widget->isEnabled() && widget->isVisible();
}

bool isWithin(const QWidget* widget, const QWidget* ancestor)
{
    return widget && (widget == ancestor || ancestor->isAncestorOf(widget));
}

bool isTypingField(const QWidget* widget)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return !spin->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->isReadOnly();
    return false;
}

ModalEntry::ModalEntry(QWidget* canvas, QWidget* content, ModalLayer::ClosedCallback onClosed, const QObject* owner,
                       OpeningFocus focus, QWidget* focusBefore)
    : QWidget(canvas), m_content(content), m_contentObject(content), m_onClosed(std::move(onClosed)),
      m_focusBefore(focusBefore), m_owner(owner)
{
    setObjectName(u"modal-barrier"_s);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(canvas->rect());
    if (focus == OpeningFocus::none)
        m_leftKeysTo = canvas->focusWidget();
    content->setParent(this);
    content->installEventFilter(this);
    // While nothing in it changes, the dialog is drawn from one picture:
    // what moves on the page beneath does not paint its widgets again.
    if (!content->graphicsEffect())
        new SteadyLayer(*content, ModalLayer::of(canvas)->clock(), [this] { return isWorkedOn(); });
    placeContent();
    content->show();
    raise();
    show();
    if (focus != OpeningFocus::none)
        takeFocus(focus == OpeningFocus::firstControl);
}

void ModalEntry::finish(const QVariant& result)
{
    if (m_finished)
        return;
    m_finished = true;
    hide();
    ModalLayer::ClosedCallback onClosed = std::move(m_onClosed);
    deleteLater();
    // Before the callback, which may open the next dialog and give it
    // the focus.
    if (ModalLayer* layer = ModalLayer::of(this))
        layer->handFocusOn(*this);
    if (onClosed)
        onClosed(result);
}

void ModalEntry::outliveDialogBeneath(const ModalEntry& closing, QWidget* before)
{
    if (closing.holdsFocus(m_focusBefore))
        m_focusBefore = before;
    if (closing.holdsFocus(m_leftKeysTo))
        m_leftKeysTo = isTypingField(before) ? before : nullptr;
    // The shade of a dialog over another, which this one is no longer.
    update();
}

void ModalEntry::takeFocus(bool firstControl)
{
    const QList<QWidget*> chain = focusChain();
    if (firstControl && !chain.isEmpty()) {
        chain.first()->setFocus(Qt::TabFocusReason);
        return;
    }
    // As Tab would give it: a field holding text has it all selected, so
    // what is typed replaces it.
    const auto field = std::find_if(chain.cbegin(), chain.cend(), isTypingField);
    if (field != chain.cend())
        (*field)->setFocus(Qt::TabFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void ModalEntry::enterByTab(bool next)
{
    const QList<QWidget*> chain = focusChain();
    if (chain.isEmpty())
        setFocus(Qt::OtherFocusReason);
    else if (next)
        chain.first()->setFocus(Qt::TabFocusReason);
    else
        chain.last()->setFocus(Qt::BacktabFocusReason);
}

bool ModalEntry::isWorkedOn() const
{
    if (!m_content)
        return false;
    if (const ModalLayer* layer = ModalLayer::of(this); layer && layer->isHandOn(m_content))
        return true;
    const QWidget* focused = window()->focusWidget();
    return focused && isTypingField(focused) && m_content->isAncestorOf(focused);
}

void ModalEntry::paintEvent(QPaintEvent* event)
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
                    isStacked() ? ModalLayer::kStackedBarrierColor : ModalLayer::kBarrierColor);
}

bool ModalEntry::isStacked() const
{
    const QObjectList& siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(this) - 1; i >= 0; --i) {
        const auto* entry = dynamic_cast<const ModalEntry*>(siblings.at(i));
        if (entry && !entry->isFinished())
            return true;
    }
    return false;
}

bool ModalEntry::isCovered() const
{
    const QObjectList& siblings = parentWidget()->children();
    for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
        const auto* entry = dynamic_cast<const ModalEntry*>(siblings.at(i));
        if (entry && !entry->isFinished() && entry->isVisible())
            return true;
    }
    return false;
}

void ModalEntry::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ModalEntry::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void ModalEntry::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void ModalEntry::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void ModalEntry::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void ModalEntry::keyPressEvent(QKeyEvent* event)
{
    // The dialog itself holds the keyboard (the pointer opened it, or a
    // press on one of its buttons): the keys that move through a list
    // move its list, and nothing acts on any other.
    if (QScrollBar* bar = listScrollBar())
        scrollByKey(*bar, event->key());
    event->accept();
}

void ModalEntry::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

bool ModalEntry::focusNextPrevChild(bool next)
{
    // Qt moves the focus on when the control holding it is disabled: that
    // is no Tab of the player's.
    if (QWidget* current = window()->focusWidget();
        current && current != this && holdsFocus(current) && (!current->isEnabled() || !current->isVisibleTo(this))) {
        restFrom(current);
        return true;
    }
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

void ModalEntry::childEvent(QChildEvent* event)
{
    // Content that deletes itself (or moves elsewhere) ends its dialog like
    // one that closes. This comes when it has already left the barrier.
    QWidget::childEvent(event);
    if (event->removed() && event->child() == m_contentObject)
        finish({});
}

bool ModalEntry::eventFilter(QObject* watched, QEvent* event)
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

QScrollBar* ModalEntry::listScrollBar() const
{
    if (!m_content)
        return nullptr;
    for (QAbstractScrollArea* area : m_content->findChildren<QAbstractScrollArea*>()) {
        if (area->isVisible() && !isTypingField(area) && area->verticalScrollBar()->maximum() > 0)
            return area->verticalScrollBar();
    }
    return nullptr;
}

void ModalEntry::scrollByKey(QScrollBar& bar, int key)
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

QList<QWidget*> ModalEntry::focusChain() const
{
    return tabStops(this);
}

void ModalEntry::restFrom(const QWidget* leaving)
{
    m_awaitedKey = leaving->objectName();
    if (ModalLayer* layer = ModalLayer::of(this); layer && !m_awaitedKey.isEmpty())
        layer->m_focusAwaited = true;
    setFocus(Qt::OtherFocusReason);
}

void ModalEntry::offerFocusBack(QWidget* widget)
{
    if (m_awaitedKey.isEmpty() || widget->objectName() != m_awaitedKey || window()->focusWidget() != this)
        return;
    if (!isTabStop(widget) || !widget->isVisibleTo(this))
        return;
    m_awaitedKey.clear();
    widget->setFocus(Qt::OtherFocusReason);
}

void ModalEntry::placeContent()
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

} // namespace ov
