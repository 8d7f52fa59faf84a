#pragma once

#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace ov {

// The widget in-canvas popups are children of: the top-level widget that
// holds `widget`, which is the canvas when it is inside one.
QWidget* popupHostOf(const QWidget* widget);

// `box` moved (and, when larger, shrunk) so that it lies wholly inside
// `bounds`.
QRect placeInside(const QRect& box, const QRect& bounds);

// A popup drawn inside the canvas instead of as a window of its own: a child
// of the canvas, above everything on it, dialogs included. It belongs to an
// owner widget that keeps the keyboard focus while it is open; the owner's
// key presses go to the popup first. A press anywhere else in the canvas, the
// owner losing the focus or going away, Escape and Tab close it; the press
// that closes it goes nowhere else. A closed popup deletes itself.
class CanvasPopup : public QWidget {
    Q_OBJECT

public:
    ~CanvasPopup() override;

    QWidget* owner() const { return m_owner; }
    bool isOpen() const { return m_open; }
    // Puts the popup at `box` (canvas coordinates), kept inside the canvas,
    // and shows it over everything.
    void open(const QRect& box);
    // Closes and deletes the popup; nothing when it is already closed.
    void dismiss();

Q_SIGNALS:
    void dismissed();

protected:
    // `pressesOnOwnerPassThrough`: a press on the owner reaches the owner
    // (which may close the popup itself) rather than closing the popup.
    CanvasPopup(QWidget* owner, bool pressesOnOwnerPassThrough);

    // A key pressed on the owner while the popup is open; true when it was
    // used. Escape is handled before this is asked.
    virtual bool handleKey(QKeyEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isInside(const QWidget* widget, const QWidget* area) const;

    QPointer<QWidget> m_owner;
    bool m_pressesOnOwnerPassThrough;
    bool m_open = false;
};

} // namespace ov
