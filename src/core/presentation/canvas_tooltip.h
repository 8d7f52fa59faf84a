#pragma once

#include <QWidget>

#include <chrono>

namespace ov {

class Clock;

// The tooltip of a widget, drawn in the canvas instead of as a window of its
// own: plain text in a small box beside its widget (below it, or above it
// when there is no room), wholly inside the canvas and never taking the
// mouse. One is shown per canvas at a time.
class CanvasToolTip final : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kHoverDelay{500};
    static constexpr int kMaxWidth = 560;

    // Shows `text` for `target` in its canvas, in place of any other.
    static CanvasToolTip* showFor(QWidget* target, const QString& text);
    // The tooltip shown in `canvas`, none when none is.
    static CanvasToolTip* shownIn(const QWidget* canvas);
    static void hideIn(const QWidget* canvas);

    const QString& text() const { return m_text; }
    QWidget* target() const { return m_target; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CanvasToolTip(QWidget* canvas, QWidget* target, QString text);

    QWidget* m_target;
    QString m_text;
};

// Shows the tooltip (QWidget::toolTip) of every widget under `canvas` as a
// CanvasToolTip once the pointer has rested on it for the hover delay,
// measured on `clock`; the toolkit's own tooltip window never appears. A
// press, a key or the pointer leaving hides it.
void installCanvasToolTips(QWidget* canvas, Clock& clock);

} // namespace ov
