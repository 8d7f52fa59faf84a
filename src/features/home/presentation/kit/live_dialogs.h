#pragma once

#include "features/home/presentation/kit/list_rows.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace ov {

class ModalLayer;

// A live dialog is a model and a view. `model` computes what the dialog
// shows from the client (and from the opener's own choices) as plain data
// compared by value; `build` makes the dialog from a model; `update` brings a
// shown dialog to a new model, in place where that is simple (texts, counts,
// enabled states). Without `update` the dialog is built again from the new
// model and the shown frame takes over its heading, content and actions
// (FramedDialog::takeOver), keeping the player's place: a builder that keeps
// a pointer to its dialog keeps the first one it built; its lists stay and
// take the rebuilt ones' rows.
//
// A model whose lists' rows are members of it (ListRows, a KeyedListView
// each) names them in a static `lists()`, a tuple of pointers to them. A
// change of those rows alone goes to the lists shown, and nothing is built.
template <typename Model>
struct LiveDialogParts {
    std::function<Model()> model;
    std::function<QWidget*(const Model&)> build;
    std::function<void(QWidget* dialog, const Model& model)> update;
};

// Brings the live dialogs of a page up to date after a change. Each refresh
// computes every dialog's model again and touches only the dialogs whose
// model changed, so a chat line or a presence update builds nothing. A
// dialog the player's hand is on (a held press, an open pop-up, an input
// method composing: ModalLayer::isHandOn) is never changed under it; it
// follows with the latest model once the hand lifts.
class LiveDialogs final : public QObject {
public:
    explicit LiveDialogs(QObject* parent = nullptr);
    ~LiveDialogs() override;

    // Follows `dialog` until it goes; `shown` is the model it was built from.
    template <typename Model>
    void follow(QWidget* dialog, LiveDialogParts<Model> parts, Model shown);

    // Every followed dialog whose model changed is brought up to date (or
    // waits for the hand to lift).
    void refresh();
    // The same for one dialog only: after a choice of its own (a tab, a
    // page) that its model reads.
    void refresh(const QWidget* dialog);
    // Nothing is followed any more.
    void clear();

    // How many times a dialog was brought to a new model (tests and
    // benchmarks count the builds a change causes).
    int updateCount() const { return m_updates; }
    // The dialogs waiting for the hand to lift.
    int waitingCount() const;

private:
    struct Entry {
        QPointer<QWidget> dialog;
        // Computes the model now; true when it differs from the shown one.
        std::function<bool()> recompute;
        // Shows the model the last recompute found.
        std::function<void()> apply;
        bool waiting = false;
    };

    void add(Entry entry);
    void refreshEntry(Entry& entry);
    void refreshWaiting();
    void watchHand(QWidget* dialog);

    QList<std::shared_ptr<Entry>> m_entries;
    QList<QPointer<ModalLayer>> m_watchedLayers;
    int m_updates = 0;
};

// Runs `apply` on `dialog` now, or, while the player's hand is on it, once
// the hand lifts (nothing if the dialog is gone by then). For a dialog that
// follows something else than the client (a re-fetch of its own).
void applyWhenHandLifted(QWidget* dialog, std::function<void()> apply);

// Brings the live `dialog` to what `rebuilt` (the same dialog built from a
// new model) shows: a FramedDialog takes over the rebuilt frame's parts.
// `rebuilt` is deleted. What an update does when it has no simpler way.
void takeOverRebuilt(QWidget* dialog, QWidget* rebuilt);

// The list of `dialog` showing `shown` takes `next` (nothing when the two
// are the same rows); false when no list shows them.
bool handRowsTo(QWidget* dialog, const ListRows& shown, const ListRows& next);

template <typename Model>
concept ModelWithLists = requires { Model::lists(); };

// Whether `next` differs from `shown` in the rows of its lists alone, no
// list coming or going empty (a dialog shows a notice for an empty one).
template <ModelWithLists Model>
bool differsInRowsAlone(const Model& shown, const Model& next)
{
    Model masked = next;
    bool sameEmptiness = true;
    std::apply(
        [&](auto... list) {
            ((sameEmptiness = sameEmptiness && (shown.*list).isEmpty() == (next.*list).isEmpty(),
              masked.*list = shown.*list),
             ...);
        },
        Model::lists());
    return sameEmptiness && masked == shown;
}

// Hands `next`'s rows to the lists of `dialog`, which shows `shown`, when
// nothing else differs; false when the dialog must be built again.
template <ModelWithLists Model>
bool handOverRows(QWidget* dialog, const Model& shown, const Model& next)
{
    if (!differsInRowsAlone(shown, next))
        return false;
    bool handed = true;
    std::apply([&](auto... list) { ((handed = handed && handRowsTo(dialog, shown.*list, next.*list)), ...); },
               Model::lists());
    return handed;
}

template <typename Model>
void LiveDialogs::follow(QWidget* dialog, LiveDialogParts<Model> parts, Model shown)
{
    if (!dialog || !parts.model)
        return;
    struct State {
        LiveDialogParts<Model> parts;
        Model shown;
        std::optional<Model> next;
    };
    auto state = std::make_shared<State>(State{std::move(parts), std::move(shown), std::nullopt});
    Entry entry;
    entry.dialog = dialog;
    entry.recompute = [state] {
        Model now = state->parts.model();
        if (now == state->shown) {
            state->next.reset();
            return false;
        }
        state->next = std::move(now);
        return true;
    };
    entry.apply = [state, target = QPointer<QWidget>(dialog)] {
        if (!state->next || !target)
            return;
        const Model before = std::exchange(state->shown, std::move(*state->next));
        state->next.reset();
        if (state->parts.update) {
            state->parts.update(target, state->shown);
            return;
        }
        if constexpr (ModelWithLists<Model>) {
            if (handOverRows(target, before, state->shown))
                return;
        }
        if (state->parts.build)
            takeOverRebuilt(target, state->parts.build(state->shown));
    };
    add(std::move(entry));
}

} // namespace ov
