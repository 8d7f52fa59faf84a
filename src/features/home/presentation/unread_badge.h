#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace ov {

// The small red dot on a control behind which something unread or unspent
// waits: 12x12 at the control's top-right corner (or `inset` in from it),
// keyed `dotKey`. It takes no
// clicks (they reach the control), and without the dot nothing at all is
// added to the control.
class UnreadBadge final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDotSize = 12;
    static inline const QColor kDotColor = QColor::fromRgba(0xFFE53935);

    // Puts the dot on `child` or takes it off; nothing when it already is so.
    // `inset`: how far the dot stands in from the top and right edges.
    static void sync(QWidget* child, bool showDot, const QString& dotKey, QPoint inset = {});
    // The dot `child` carries under `dotKey`, none when it is off.
    static UnreadBadge* dotOf(const QWidget* child, const QString& dotKey);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    UnreadBadge(QWidget* child, const QString& dotKey, QPoint inset);
    void place();

    QPoint m_inset; // x from the right edge, y from the top
};

} // namespace ov
