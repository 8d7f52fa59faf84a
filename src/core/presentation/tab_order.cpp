#include "core/presentation/tab_order.h"

#include <QRect>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace ov {

namespace {

// A widget where it stands among the widgets Tab reads with it: in the
// coordinates of the parent they are read in.
struct Placed {
    QWidget* widget;
    QRect box;
};

// `placed` in reading order. Two widgets stand on one line when each one's
// top edge is above the other's middle: a button a little lower than the
// field beside it stays beside it, and a tall one does not pull the next
// line up into its own.
bool onOneLine(const QRect& a, const QRect& b)
{
    return a.y() < b.y() + b.height() / 2 && b.y() < a.y() + a.height() / 2;
}

void sortByLines(QList<Placed>& placed)
{
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.box.y() < b.box.y(); });
    const auto sortLine = [&placed](qsizetype from, qsizetype to) {
        std::stable_sort(placed.begin() + from, placed.begin() + to,
                         [](const Placed& a, const Placed& b) { return a.box.x() < b.box.x(); });
    };
    qsizetype lineStart = 0;
    for (qsizetype i = 1; i < placed.size(); ++i) {
        if (!onOneLine(placed.at(lineStart).box, placed.at(i).box)) {
            sortLine(lineStart, i);
            lineStart = i;
        }
    }
    sortLine(lineStart, placed.size());
}

constexpr const char* kTabLastProperty = "ovTabLast";
constexpr const char* kTabColumnProperty = "ovTabColumn";

bool isTabLast(const QWidget* widget)
{
    return widget->property(kTabLastProperty).toBool();
}

// The shown children of `parent`, placed `offset` from where they are read;
// a column's children stand in for it.
void gather(const QWidget* parent, QPoint offset, QList<Placed>& into)
{
    for (QObject* child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        auto* widget = static_cast<QWidget*>(child);
        if (widget->isWindow() || widget->isHidden())
            continue;
        const QRect box = widget->geometry().translated(offset);
        if (widget->property(kTabColumnProperty).toBool())
            gather(widget, box.topLeft(), into);
        else
            into.append({widget, box});
    }
}

void collect(const QWidget* parent, QList<QWidget*>& stops, QList<QWidget*>& last)
{
    QList<Placed> children;
    gather(parent, QPoint(0, 0), children);
    sortByLines(children);
    for (const Placed& child : std::as_const(children)) {
        QList<QWidget*>& into = isTabLast(child.widget) ? last : stops;
        if (isTabStop(child.widget))
            into.append(child.widget);
        collect(child.widget, into, last);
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

void markTabColumn(QWidget* column)
{
    column->setProperty(kTabColumnProperty, true);
}

} // namespace ov
