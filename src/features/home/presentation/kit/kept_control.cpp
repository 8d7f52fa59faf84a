#include "features/home/presentation/kit/kept_control.h"

#include <QHash>
#include <QLayout>
#include <QWidget>

#include <memory>
#include <typeinfo>

namespace ov {

namespace {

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
    for (QWidget* twin : rebuilt->findChildren<QWidget*>()) {
        QWidget* kept = candidates.value(twin->objectName());
        if (!kept || typeid(*kept) != typeid(*twin) || !dynamic_cast<KeptControl*>(kept)->adoptTwin(*twin))
            continue;
        candidates.remove(twin->objectName());
        takePlaceOf(kept, twin);
    }
}

} // namespace ov
