#pragma once

#include <QColor>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QGraphicsView;
class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace ov {

class Clock;
class ModalEntry;

// The in-canvas stack of modal dialogs. A dialog sits over a dimming barrier
// that covers the whole canvas and takes every click, wheel turn and key
// press meant for what lies beneath, shortcuts of the page included; Tab and
// Shift+Tab cycle inside the dialog; the barrier and Escape never close it.
// Content that closes, hides or deletes itself ends its dialog; the keyboard
// focus then returns to where it was before the dialog opened, never to
// nowhere (docs/code-map.md, "Where the keyboard goes", has every rule the
// layer keeps for the keyboard). The result
// arrives through a callback; nothing here runs a nested event loop. While
// nothing in a dialog changes, it is drawn from one picture (SteadyLayer).
//
// The layer also watches the player's hand on the canvas. While a press is
// held, a pop-up is open or an input method composes in a dialog, the hand
// is on it (isHandOn), and what refreshes dialogs waits for handLifted. A
// press that lands, less than the double-click interval after the last
// press, where that press was but on another widget (the first press
// closed, replaced or moved what it pressed) is dropped with its release:
// the second press of a double click never reaches what took the place of
// the first one's. A press on a held control (setPressHeld) is dropped too.
// A dropped press changes nothing: no focus, no hover, no press on the card
// or row behind. A press held on a control when a dialog opens over it is
// let go without acting.
class ModalLayer final : public QObject {
    Q_OBJECT

public:
    // The value the dialog was closed with; a null QVariant when it was
    // closed without one.
    using ClosedCallback = std::function<void(const QVariant& result)>;

    // Dark enough that the page's text, seen through a dialog's glass,
    // does not cross the dialog's own.
    static inline const QColor kBarrierColor = QColor(0, 0, 0, 0xC0);
    // Over another dialog: dark enough that nothing of the dialog beneath
    // competes with the text of the one on top through its glass.
    static inline const QColor kStackedBarrierColor = QColor(0, 0, 0, 0xF2);

    // One layer per canvas; it lives as a child of the canvas. Its dialogs'
    // timers run on `clock`.
    ModalLayer(QWidget* canvas, Clock& clock);
    Clock& clock() const { return m_clock; }
    // The layer of the canvas that holds `widget` (none outside a canvas).
    static ModalLayer* of(const QWidget* widget);

    // Shows `content` centred above a new barrier, over everything now in the
    // canvas, and moves the keyboard focus into it: to its first control when
    // the player opened it with the keyboard while moving through controls
    // with it, else to its first text field, or to the dialog itself when it
    // has none, so that no command control holds the focus (and takes a
    // Space or Enter) before the player presses Tab. A dialog the player did
    // not open (it opens outside the handling of the player's input, as one
    // the game offers by itself) while a text field outside it holds the
    // canvas's focus leaves the focus there until the player moves into the
    // dialog (Tab, or a focus change in the canvas). The layer takes the
    // content and deletes it when the dialog closes. A content whose size
    // policy expands in a direction fills the canvas in it (less a margin of
    // 40 px at the sides and 24 px above and below); otherwise it gets its
    // size hint within that room. Once shown, a dialog keeps its top edge
    // when its content grows or shrinks, moving up only as far as it must to
    // stay in that room. `opener` is the widget it was opened from: the
    // dialog belongs to the opener's owner (see closeOwnedBy).
    void open(QWidget* content, ClosedCallback onClosed = {}, const QWidget* opener = nullptr);
    // Puts a non-modal entry (a toast) above everything open now; dialogs
    // opened later cover it. The entry keeps its own geometry and is not
    // closed by the layer.
    void insertAbove(QWidget* entry);

    // Closes the dialog that holds `widget`, handing `result` to its callback;
    // false when `widget` is in no open dialog (or it already closed). A
    // dialog whose content closes, hides or deletes itself hands a null
    // result, once.
    static bool close(const QWidget* widget, const QVariant& result = {});
    // Whether `widget` is in a dialog that is still open.
    static bool isOpen(const QWidget* widget);

    // The owner of a dialog opened from `opener`: the owner of the dialog
    // `opener` stands in, else `opener` itself (a page).
    static const QObject* ownerFor(const QWidget* opener);
    // Closes, newest first, every open dialog that belongs to `owner`, also
    // those opened from inside them: a page that goes takes its dialogs with
    // it.
    void closeOwnedBy(const QObject* owner);
    // The open dialogs' contents that belong to `owner`, oldest first.
    QList<QWidget*> openOwnedBy(const QObject* owner) const;

    int openCount() const;
    // The content of the topmost open dialog, none when none is open.
    QWidget* topContent() const;

    // Whether the player's hand is on `dialog` (a widget in an open dialog):
    // a mouse press made in its dialog is still held, a pop-up of a control
    // inside it is open, or an input method composes inside it.
    bool isHandOn(const QWidget* dialog) const;

    // Holds `control` while its command is out, or lets it go: a press on a
    // held control (or on a widget inside it) does nothing at all.
    static void setPressHeld(QWidget* control, bool held);

    // Takes the keyboard focus from `focused` to the dialog that holds it,
    // or to its canvas: the field is told it lost the focus, so its caret
    // stops, and Tab goes on from there. (Qt's clearFocus() on a widget in
    // the canvas tells it nothing, and leaves no widget to take a Tab.)
    static void releaseFocus(QWidget* focused, Qt::FocusReason reason = Qt::OtherFocusReason);
    // `control`, holding the keyboard, can take no key for now (it lost its
    // action): the keyboard rests on its dialog, or on the canvas for a
    // control of the page, never on a neighbour the player did not aim at,
    // and comes back to a control of the same key when one can take keys
    // again while it rests there. Disabled controls step aside by
    // themselves, and so do hidden ones in a dialog.
    static void stepAside(QWidget* control);
    // `control` can take keys again (shown, enabled, given its action): it
    // takes back the keyboard its dialog keeps for it.
    static void offerFocusBack(QWidget* control);

Q_SIGNALS:
    // A held press was released, a pop-up closed or a composition ended; it
    // comes after the event that lifted the hand has been handled.
    void handLifted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ModalEntry;

    ModalEntry* topEntry() const;
    QList<ModalEntry*> openEntries() const;
    // Inside the canvas, but neither in `entry` nor in what is stacked above it.
    bool isBeneathTopEntry(const QWidget* widget) const;
    bool isStackedAbove(const QWidget* widget, const QWidget* entry) const;
    // The shortcuts, actions and mnemonics in `entry` and what is stacked
    // above it that answer `pressed`.
    QList<QObject*> shortcutsAbove(QWidget* entry, const QKeySequence& pressed) const;
    void keepFocusInside();
    // `closing` has just finished: the keyboard goes back where it was when
    // it opened, or into the dialog now on top.
    void handFocusOn(const ModalEntry& closing);
    // The keyboard rests: on no widget, the canvas, or a dialog itself.
    bool isResting(const QWidget* focused) const;
    // Whether the keyboard can be given to `widget` now.
    bool canRestore(const QWidget* widget) const;
    static inline const char* const kPressHeldProperty = "ovPressHeld";
    // A widget of a dialog moved, was resized, shown or hidden: the control
    // now under a still pointer is hovered, not the one that moved away
    // (Qt tells a widget in the canvas only when the pointer moves).
    void queueHoverRefresh();
    void refreshHover();
    void bringIntoSight(QWidget* widget);
    // The open dialog that holds `widget`, if any.
    static ModalEntry* entryHolding(const QWidget* widget);
    void restFocusFromHidden(QWidget* hidden);
    // The keyboard leaves `leaving` to rest on its dialog, or on the canvas.
    static void restFrom(QWidget* leaving);
    void restOnPage(const QWidget* leaving);
    // `control` of the page takes back the keyboard resting on the canvas
    // for it.
    void offerPageFocusBack(QWidget* control);
    // Tab or Shift+Tab pressed on a widget beneath the top dialog moves into
    // the dialog; true when it did.
    bool tabIntoTopEntry(QWidget* receiver, const QKeyEvent* event);
    // The pointer side of the event filter; true when the event is dropped.
    bool filterPointer(QWidget* widget, QMouseEvent* event);
    void liftHand();

    // One press in the canvas: the widget it landed on, the dialog that
    // held it (none on the page), where (canvas coordinates), when, and
    // where the keyboard was when it came (a press on no field rests it).
    struct Press {
        QPointer<QWidget> target;
        QPointer<QWidget> entry;
        QPoint at;
        quint64 time = 0;
        QPointer<QWidget> focus;
    };
    // Where a pointer event meant for the canvas lands: the deepest widget
    // there and the point on the canvas; none for an event meant elsewhere.
    struct Landing {
        QWidget* widget = nullptr;
        QPoint at;
    };
    std::optional<Landing> landingOf(QWidget* watched, const QMouseEvent* event) const;
    // The view of the canvas whose viewport `viewport` is, if any.
    const QGraphicsView* viewThrough(const QWidget* viewport) const;
    // Within the canvas, or the viewport of a view of it.
    bool isCanvasInput(const QWidget* watched) const;
    bool isPressHeld(const QWidget* widget) const;

    Clock& m_clock;
    QWidget* m_canvas;
    bool m_refocusQueued = false;
    std::optional<Press> m_held;
    // The last press released: a press on another widget at its place
    // soon after it is the second half of a double click.
    std::optional<Press> m_released;
    // The last release is still being handled (its lift is queued).
    bool m_releasing = false;
    // A control pressed when a dialog opened over it: its release is made
    // one away from it.
    QPointer<QWidget> m_voided;
    // The time of a dropped press: its release and moves are dropped too.
    std::optional<quint64> m_dropping;
    QPointer<QWidget> m_composing;
    // A dialog, or the page, waits for a control to come back and take the
    // keyboard.
    bool m_focusAwaited = false;
    // The key of the control of the page the keyboard rests on the canvas
    // for; empty when it does not.
    QString m_pageAwaitedKey;
    // Where the pointer stands over a view of the canvas, while it does.
    QPointer<QWidget> m_pointerViewport;
    QPointF m_pointerAt;
    bool m_hoverRefreshQueued = false;
    bool m_liftQueued = false;
    // An input event of the player's (a press, a release, a key) is being
    // handled in this turn of the event loop: what opens now, the player
    // opened, with the pointer or with the keyboard.
    enum class InputTurn { none, pointer, keyboard };
    InputTurn m_inputTurn = InputTurn::none;
};

} // namespace ov
