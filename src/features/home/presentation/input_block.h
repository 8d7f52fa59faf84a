#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ov {

// Takes a widget and everything in it out of the player's reach while on,
// its look unchanged: no mouse, wheel, touch, key or shortcut event reaches
// it, its controls leave the Tab chain (controls built meanwhile too), and
// a focus inside moves out. In Qt a widget that eats the mouse still lets
// keys and shortcuts through; this stops them as well. Off restores what
// the controls had.
class InputBlock final : public QObject {
    Q_OBJECT

public:
    // Lives as long as `target` (a child of it).
    explicit InputBlock(QWidget* target);
    ~InputBlock() override;

    void setBlocked(bool blocked);
    bool isBlocked() const { return m_blocked; }
    QWidget* target() const { return m_target; }

    // The block on `target`, made on first use.
    static InputBlock* of(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isInside(const QObject* object) const;
    void takeOutOfTabChain(QWidget* widget);
    void moveFocusOut();
    void restore();

    QWidget* m_target;
    bool m_blocked = false;
    // The focus policies the controls had before the block, by control (a
    // control gone meanwhile is left out).
    struct Saved {
        QPointer<QWidget> widget;
        Qt::FocusPolicy policy;
    };
    QHash<const QWidget*, Saved> m_policies;
};

} // namespace ov
