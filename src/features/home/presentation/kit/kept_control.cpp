#include "features/home/presentation/kit/kept_control.h"

#include <QHash>
#include <QLayout>
#include <QSet>
#include <QWidget>

#include <memory>
#include <typeinfo>

namespace ov {

namespace {

// Whether one of `widget`'s parents is in `set`.
bool withinAny(const QSet<const QWidget*>& set, const QWidget* widget)
{
    if (set.isEmpty())
        return false;
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (set.contains(w))
            return true;
    }
    return false;
}

void takePlaceOf(QWidget* kept, QWidget* twin)
{
    QWidget* parent = twin->parentWidget();
    const bool hiddenOnPurpose = twin->isHidden() && twin->testAttribute(Qt::WA_WState_ExplicitShowHide);
    std::unique_ptr<QLayoutItem> item;
    if (QLayout* layout = parent->layout())
        item.reset(layout->replaceWidget(twin, kept));
    if (!item) {
        kept->setParent(parent);
        kept->setGeometry(twin->geometry());
    }
    kept->setVisible(!hiddenOnPurpose);
    twin->hide();
    twin->deleteLater();
}

} // namespace

void keepControls(const QWidget* shown, QWidget* rebuilt)
{
    if (!shown || !rebuilt)
        return;
    QHash<QString, QWidget*> candidates;
    for (QWidget* widget : shown->findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty() && dynamic_cast<KeptControl*>(widget))
            candidates.insert(widget->objectName(), widget);
    }
    if (candidates.isEmpty())
        return;
    // A kept control may hold others (a list and the counts on its cards):
    // it took over what it holds itself, and what its twin holds goes with
    // the twin.
    QSet<const QWidget*> keptWhole;
    QSet<const QWidget*> replaced;
    for (QWidget* twin : rebuilt->findChildren<QWidget*>()) {
        QWidget* kept = candidates.value(twin->objectName());
        if (!kept || typeid(*kept) != typeid(*twin) || withinAny(replaced, twin) || withinAny(keptWhole, kept)
            || !dynamic_cast<KeptControl*>(kept)->adoptTwin(*twin))
            continue;
        candidates.remove(twin->objectName());
        keptWhole.insert(kept);
        replaced.insert(twin);
        takePlaceOf(kept, twin);
    }
}

} // namespace ov
