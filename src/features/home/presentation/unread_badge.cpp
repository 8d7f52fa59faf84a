#include "features/home/presentation/unread_badge.h"

#include <QEvent>
#include <QPainter>

namespace ov {

UnreadBadge::UnreadBadge(QWidget* child, const QString& dotKey, QPoint inset) : QWidget(child), m_inset(inset)
{
    setObjectName(dotKey);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    child->installEventFilter(this);
    place();
    raise();
    show();
}

UnreadBadge* UnreadBadge::dotOf(const QWidget* child, const QString& dotKey)
{
    return child ? child->findChild<UnreadBadge*>(dotKey, Qt::FindDirectChildrenOnly) : nullptr;
}

void UnreadBadge::sync(QWidget* child, bool showDot, const QString& dotKey, QPoint inset)
{
    if (!child)
        return;
    UnreadBadge* dot = dotOf(child, dotKey);
    if (showDot && !dot) {
        new UnreadBadge(child, dotKey, inset);
    } else if (showDot && dot->m_inset != inset) {
        dot->m_inset = inset;
        dot->place();
    } else if (!showDot && dot) {
        delete dot;
    }
}

void UnreadBadge::place()
{
    const QWidget* child = parentWidget();
    setGeometry(child->width() - kDotSize - m_inset.x(), m_inset.y(), kDotSize, kDotSize);
}

bool UnreadBadge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void UnreadBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kDotColor);
    painter.drawEllipse(QRectF(rect()));
}

} // namespace ov
