#include "features/home/presentation/kit/live_dialogs.h"

#include "core/presentation/modal_layer.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"

#include <algorithm>

namespace ov {

void takeOverRebuilt(QWidget* dialog, QWidget* rebuilt)
{
    auto* frame = qobject_cast<FramedDialog*>(dialog);
    auto* fresh = qobject_cast<FramedDialog*>(rebuilt);
    if (frame && fresh)
        frame->takeOver(fresh);
    // A dialog that is not a frame says how it follows (an update); what was
    // built for it here is not shown.
    delete rebuilt;
}

bool handRowsTo(QWidget* dialog, const ListRows& shown, const ListRows& next)
{
    if (next.isSharedWith(shown))
        return true;
    for (KeyedListView* list : dialog->findChildren<KeyedListView*>()) {
        if (list->rows().isSharedWith(shown)) {
            list->setRows(next);
            return true;
        }
    }
    // Not shown (an empty list shows a notice instead): nothing to hand.
    return shown == next;
}

void applyWhenHandLifted(QWidget* dialog, std::function<void()> apply)
{
    ModalLayer* layer = ModalLayer::of(dialog);
    if (!layer || !layer->isHandOn(dialog)) {
        if (!layer || ModalLayer::isOpen(dialog))
            apply();
        return;
    }
    // Once: the connection goes with its first call (or with the dialog).
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(layer, &ModalLayer::handLifted, dialog, [dialog, apply, connection] {
        QObject::disconnect(*connection);
        applyWhenHandLifted(dialog, apply);
    });
}

LiveDialogs::LiveDialogs(QObject* parent) : QObject(parent) {}

LiveDialogs::~LiveDialogs() = default;

void LiveDialogs::add(Entry entry)
{
    m_entries.append(std::make_shared<Entry>(std::move(entry)));
}

void LiveDialogs::clear()
{
    m_entries.clear();
}

int LiveDialogs::waitingCount() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
                             [](const std::shared_ptr<Entry>& entry) { return entry->dialog && entry->waiting; }));
}

void LiveDialogs::refresh()
{
    m_entries.removeIf([](const std::shared_ptr<Entry>& entry) { return !entry->dialog; });
    // A refresh may open or close dialogs (a builder that calls out): walk a
    // copy, and skip what has gone meanwhile.
    const QList<std::shared_ptr<Entry>> entries = m_entries;
    for (const std::shared_ptr<Entry>& entry : entries) {
        if (entry->dialog)
            refreshEntry(*entry);
    }
}

void LiveDialogs::refresh(const QWidget* dialog)
{
    const QList<std::shared_ptr<Entry>> entries = m_entries;
    for (const std::shared_ptr<Entry>& entry : entries) {
        if (entry->dialog && entry->dialog == dialog)
            refreshEntry(*entry);
    }
}

void LiveDialogs::refreshEntry(Entry& entry)
{
    // Closed (by the very press it waited for, say) and not deleted yet:
    // nothing of it is shown any more.
    if (!ModalLayer::isOpen(entry.dialog)) {
        entry.waiting = false;
        return;
    }
    if (!entry.recompute()) {
        entry.waiting = false;
        return;
    }
    const ModalLayer* layer = ModalLayer::of(entry.dialog);
    if (layer && layer->isHandOn(entry.dialog)) {
        entry.waiting = true;
        watchHand(entry.dialog);
        return;
    }
    entry.waiting = false;
    ++m_updates;
    entry.apply();
}

void LiveDialogs::refreshWaiting()
{
    const QList<std::shared_ptr<Entry>> entries = m_entries;
    for (const std::shared_ptr<Entry>& entry : entries) {
        // The latest model, not the one found while the hand was on it.
        if (entry->dialog && entry->waiting)
            refreshEntry(*entry);
    }
}

void LiveDialogs::watchHand(QWidget* dialog)
{
    ModalLayer* layer = ModalLayer::of(dialog);
    m_watchedLayers.removeIf([](const QPointer<ModalLayer>& watched) { return !watched; });
    if (!layer || m_watchedLayers.contains(layer))
        return;
    m_watchedLayers.append(layer);
    connect(layer, &ModalLayer::handLifted, this, &LiveDialogs::refreshWaiting);
}

} // namespace ov
