#include "core/presentation/modal_layer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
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

} // namespace

// One open dialog: the barrier over the canvas with the content centred on it.
class ModalEntry final : public QWidget {
public:
    ModalEntry(QWidget* canvas, QWidget* content, ModalLayer::ClosedCallback onClosed)
        : QWidget(canvas), m_content(content), m_onClosed(std::move(onClosed))
    {
        setObjectName(u"modal-barrier"_s);
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(canvas->rect());
        content->setParent(this);
        content->installEventFilter(this);
        placeContent();
        content->show();
        raise();
        show();
        focusFirst();
    }

    QWidget* content() const { return m_content; }

    void finish(const QVariant& result)
    {
        if (m_finished)
            return;
        m_finished = true;
        hide();
        ModalLayer::ClosedCallback onClosed = std::move(m_onClosed);
        deleteLater();
        if (onClosed)
            onClosed(result);
    }

    bool isFinished() const { return m_finished; }

    void focusFirst()
    {
        const QList<QWidget*> chain = focusChain();
        if (!chain.isEmpty())
            chain.first()->setFocus(Qt::TabFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }

    bool holdsFocus(const QWidget* widget) const { return widget == this || isAncestorOf(widget); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ModalLayer::kBarrierColor);
    }

    // Everything that reaches the barrier stops here: nothing beneath it may
    // react, and Escape does not close the dialog.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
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

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_content && event->type() == QEvent::LayoutRequest)
            placeContent();
        return QWidget::eventFilter(watched, event);
    }

private:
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
        const QRect box(room.x() + (room.width() - width) / 2, room.y() + (room.height() - height) / 2, width, height);
        if (m_content->geometry() != box)
            m_content->setGeometry(box);
    }

    QWidget* m_content;
    ModalLayer::ClosedCallback m_onClosed;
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

void ModalLayer::open(QWidget* content, ClosedCallback onClosed)
{
    new ModalEntry(m_canvas, content, std::move(onClosed));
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

int ModalLayer::openCount() const
{
    int count = 0;
    for (QObject* child : m_canvas->children()) {
        auto* entry = dynamic_cast<ModalEntry*>(child);
        if (entry && !entry->isFinished())
            ++count;
    }
    return count;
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

bool ModalLayer::eventFilter(QObject* watched, QEvent* event)
{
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
    const QObjectList& children = m_canvas->children();
    const qsizetype entryIndex = children.indexOf(entry);
    for (qsizetype i = entryIndex + 1; i < children.size(); ++i) {
        auto* above = qobject_cast<QWidget*>(children.at(i));
        if (above && (above == focused || above->isAncestorOf(focused)))
            return;
    }
    entry->focusFirst();
}

} // namespace ov
