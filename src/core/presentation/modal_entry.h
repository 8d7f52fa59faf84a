#pragma once

#include "core/presentation/modal_layer.h"

#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace ov {

// What the modal layer and its dialogs ask of any widget.
bool isWithin(const QWidget* widget, const QWidget* ancestor);
// A field the player types in.
bool isTypingField(const QWidget* widget);
bool canTakeFocus(const QWidget* widget);

// One open dialog of the modal layer: the barrier over the canvas with the
// content centred on it. Only the layer makes and knows them.
class ModalEntry final : public QWidget {
public:
    // How the dialog takes the keyboard focus as it opens.
    enum class OpeningFocus { none, firstControl, firstField };

    // `focusBefore`: where the keyboard goes back to when the dialog
    // closes. With OpeningFocus::none the keyboard stays where it is (a
    // field the player types in), and may stay there while it is open.
    ModalEntry(QWidget* canvas, QWidget* content, ModalLayer::ClosedCallback onClosed, const QObject* owner,
               OpeningFocus focus, QWidget* focusBefore);

    // None once the content is gone.
    QWidget* content() const { return m_content; }
    // Compared only: who the dialog belongs to.
    const QObject* owner() const { return m_owner; }

    void finish(const QVariant& result);
    bool isFinished() const { return m_finished; }

    QWidget* focusBefore() const { return m_focusBefore; }
    // The field the dialog left the keyboard to as it opened, while it
    // still may have it; none when the dialog took the keyboard.
    QWidget* leftKeysTo() const { return m_leftKeysTo; }
    // The keyboard came into the dialog: the field it was left to no longer
    // keeps it while the dialog is open.
    void keysTaken() { m_leftKeysTo = nullptr; }
    // A dialog beneath closes: what pointed into it points where its own
    // way back leads (`before`), and the keyboard it left to a field in it
    // goes to that field only if it is one the player types in, as it
    // would have had this dialog opened alone.
    void outliveDialogBeneath(const ModalEntry& closing, QWidget* before);

    // The first control of the dialog takes the focus while the player moves
    // through controls with the keyboard; otherwise its first text field
    // does, or the dialog itself, which takes every key and does nothing
    // with it: no command control waits for a Space or an Enter the player
    // did not aim at it.
    void takeFocus(bool firstControl);
    bool holdsFocus(const QWidget* widget) const { return widget == this || isAncestorOf(widget); }
    // Tab (or Shift+Tab) from outside: its first (or last) control, or the
    // dialog itself when it has none.
    void enterByTab(bool next);

    // The control holding the keyboard goes for now (disabled while its
    // command is out, hidden, or replaced): the keyboard rests on the
    // dialog itself, never on a neighbour the player did not aim at, and
    // goes back to a control with its key that comes back while it rests.
    void restFrom(const QWidget* leaving);
    const QString& awaitedKey() const { return m_awaitedKey; }
    // `widget` (in this dialog) was shown or enabled: it takes the keyboard
    // back if it is the one awaited and the keyboard still rests here.
    void offerFocusBack(QWidget* widget);
    void stopAwaiting() { m_awaitedKey.clear(); }

    // The player's hand is on the dialog or a field in it takes the keys:
    // every press and key may change it, so it is drawn directly.
    bool isWorkedOn() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Everything that reaches the barrier stops here: nothing beneath it may
    // react, and Escape does not close the dialog.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Another open dialog lies above this one.
    bool isCovered() const;
    // An open dialog lies beneath this one.
    bool isStacked() const;
    // The scroll bar of the dialog's list: its first scroll view that can
    // scroll (a text field aside).
    QScrollBar* listScrollBar() const;
    static void scrollByKey(QScrollBar& bar, int key);
    QList<QWidget*> focusChain() const;
    void placeContent();

    QPointer<QWidget> m_content;
    // Compared only, never used: it names the content while it is deleted.
    const QObject* m_contentObject;
    ModalLayer::ClosedCallback m_onClosed;
    // Where the keyboard focus goes back to when the dialog closes.
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_leftKeysTo;
    QString m_awaitedKey;
    const QObject* m_owner;
    bool m_seen = false; // painted at least once
    bool m_finished = false;
};

} // namespace ov
