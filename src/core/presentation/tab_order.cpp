#include "core/presentation/tab_order.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace ov {

namespace {

// `siblings` in reading order. Two siblings stand on one line when each
// one's top edge is above the other's middle: a button a little lower than
// the field beside it stays beside it, and a tall one does not pull the
// next line up into its own.
bool onOneLine(const QWidget* a, const QWidget* b)
{
    return a->y() < b->y() + b->height() / 2 && b->y() < a->y() + a->height() / 2;
}

void sortByLines(QList<QWidget*>& siblings)
{
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    const auto sortLine = [&siblings](qsizetype from, qsizetype to) {
        std::stable_sort(siblings.begin() + from, siblings.begin() + to,
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    };
    qsizetype lineStart = 0;
    for (qsizetype i = 1; i < siblings.size(); ++i) {
        if (!onOneLine(siblings.at(lineStart), siblings.at(i))) {
            sortLine(lineStart, i);
            lineStart = i;
        }
    }
    sortLine(lineStart, siblings.size());
}

constexpr const char* kTabLastProperty = "ovTabLast";

bool isTabLast(const QWidget* widget)
{
    return widget->property(kTabLastProperty).toBool();
}

void collect(const QWidget* parent, QList<QWidget*>& stops, QList<QWidget*>& last)
{
    QList<QWidget*> children;
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(child);
        if (!widget->isWindow() && !widget->isHidden())
            children.append(widget);
    }
    sortByLines(children);
    for (QWidget* child : std::as_const(children)) {
        QList<QWidget*>& into = isTabLast(child) ? last : stops;
        if (isTabStop(child))
            into.append(child);
        collect(child, into, last);
    }
}

} // namespace

bool isTabStop(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled() && !widget->focusProxy();
}

QList<QWidget*> tabStops(const QWidget* root)
{
    QList<QWidget*> stops;
    QList<QWidget*> last;
    if (root)
        collect(root, stops, last);
    return stops + last;
}

void markTabLast(QWidget* control, bool last)
{
    control->setProperty(kTabLastProperty, last ? QVariant(true) : QVariant());
}

} // namespace ov
