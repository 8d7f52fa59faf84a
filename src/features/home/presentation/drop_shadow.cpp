/*
 * Draws a blurred box as a sibling widget beneath its owner. An event filter on the owner calls
 * follow() at each placement change, and follow() brings parent, picture, position, stacking and
 * visibility up to date in that order.
 */
#include "features/home/presentation/drop_shadow.h"

#include "core/presentation/device_scaled_image.h"
#include "features/home/presentation/kit/placement_events.h"
#include "features/home/presentation/kit/soft_images.h"

#include <QEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace ov {

DropShadow* DropShadow::attach(QWidget* owner, const DropShadowStyle& style)
{
    return new DropShadow(owner, style);
}

DropShadow::DropShadow(QWidget* owner, const DropShadowStyle& style) : m_owner(owner), m_style(style)
{
    // The owner's name is read once, here, so it must be set before the shadow is attached.
    setObjectName(owner->objectName() + u"-shadow"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    owner->installEventFilter(this);
    // Gone with its owner, wherever the owner is reparented to.
    connect(owner, &QObject::destroyed, this, [this] { delete this; });
    follow();
}

bool DropShadow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner && isPlacementChange(event->type()))
        follow();
    return QWidget::eventFilter(watched, event);
}

void DropShadow::follow()
{
    if (!m_owner)
        return;
    QWidget* parent = m_owner->parentWidget();
    // Without a parent there is no place for a sibling. The shadow leaves its old parent, which
    // would otherwise delete it along with its own children.
    if (!parent) {
        hide();
        if (parentWidget())
            setParent(nullptr);
        return;
    }
    if (parentWidget() != parent)
        setParent(parent);
    // The blurred picture depends on the owner's size and the unchanging style, so a mere move
    // reuses it.
    if (m_owner->size() != m_imageFor) {
        m_imageFor = m_owner->size();
        const SoftImage shadow = boxShadow(m_owner->size(), m_style.radius, m_style.blur, 0, m_style.color);
        m_image = shadow.image;
        m_imageOffset = shadow.offset;
    }
    setGeometry(QRect((QPointF(m_owner->pos()) + m_style.offset + m_imageOffset).toPoint(), m_image.size()));
    stackUnder(m_owner);
    // setParent() hides a widget, so visibility is set last. isVisibleTo() asks whether the owner
    // would show once the parent does, which also holds while the parent itself is hidden.
    setVisible(m_owner->isVisibleTo(parent) && !m_image.isNull());
}

void DropShadow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawDeviceScaledImage(painter, QPointF(0, 0), m_image);
}

} // namespace ov
