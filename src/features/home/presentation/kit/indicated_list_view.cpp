/*
 * Puts a scroll indicator around a keyed list and translates sizes between the two: the lane's
 * width is added to what the list asks for and taken off what it is offered. Layout requests from
 * the list stop at the indicator, so the event filter passes them on as this widget's own.
 */
#include "features/home/presentation/kit/indicated_list_view.h"

#include "core/presentation/scroll_indicator.h"
#include "features/home/presentation/kit/keyed_list_view.h"

#include <QEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kLane = AlwaysVisibleScrollIndicator::kVerticalLane;

} // namespace

IndicatedListView::IndicatedListView(KeyedListView* list, QWidget* parent)
    : SelfPlacingWidget(parent), m_list(list), m_indicator(new AlwaysVisibleScrollIndicator(Qt::Vertical, list, this))
{
    if (!list->objectName().isEmpty())
        setObjectName(list->objectName() + u"-indicator"_s);
    setSizePolicy(list->sizePolicy());
    // The list asks its parent, the indicator, for another size; the
    // indicator lays out nothing and would keep it to itself.
    m_indicator->installEventFilter(this);
}

void IndicatedListView::setPreferredWidth(int width)
{
    // Zero or less goes back to the list's own width plus the lane.
    m_preferredWidth = width;
    updateGeometry();
}

bool IndicatedListView::adoptTwin(QWidget& twin)
{
    auto* rebuilt = qobject_cast<IndicatedListView*>(&twin);
    // The list adopts first, so a refusal leaves this widget unchanged.
    if (!rebuilt || rebuilt == this || !m_list->adoptTwin(*rebuilt->m_list))
        return false;
    m_preferredWidth = rebuilt->m_preferredWidth;
    return true;
}

QSize IndicatedListView::sizeHint() const
{
    const QSize list = m_list->sizeHint();
    // A preferred width includes the lane: of 300, the rows get 300 - kLane in heightForWidth. The
    // height here is still the one for the list's own hinted width.
    return {m_preferredWidth > 0 ? m_preferredWidth : list.width() + kLane, list.height()};
}

QSize IndicatedListView::minimumSizeHint() const
{
    return {0, 0};
}

bool IndicatedListView::hasHeightForWidth() const
{
    return m_list->hasHeightForWidth();
}

int IndicatedListView::heightForWidth(int width) const
{
    // Clamped because a width narrower than the lane would go negative.
    return m_list->heightForWidth(std::max(0, width - kLane));
}

void IndicatedListView::placeChildren()
{
    m_indicator->setGeometry(rect());
}

bool IndicatedListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_indicator && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return SelfPlacingWidget::eventFilter(watched, event);
}

} // namespace ov
