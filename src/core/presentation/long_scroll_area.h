#pragma once

#include <QPointer>
#include <QScrollArea>

#include <functional>

namespace ov {

// A scroll view whose content may run further than Qt lets a widget be
// tall (16,777,215 px): one part of the content (a list that makes only the
// rows in view) may stand for a length its widget does not have. The part's
// widget is then a window onto that length, and the scroll bar runs over
// the whole content, the part at its full length. As the view scrolls on,
// the window steps along the part in long strides: the part shows its rows
// that much higher in its widget and the content moves back by as much, so
// what is in view moves by the scroll alone.
//
// Without such a part, or while its widget holds all of it, it is a
// QScrollArea and nothing more. With one, a scroll value is no longer a
// point of the content widget: QScrollArea's ensureWidgetVisible and
// ensureVisible count in the widget's pixels, revealWidget in the scroll.
class LongScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit LongScrollArea(QWidget* parent = nullptr);

    // `part`, inside the content, stands for `length` px of scroll. One part
    // at a time, the last to say so; a length its widget holds makes the
    // view an ordinary one again.
    void setLongPart(QWidget* part, int length);
    // Where `part`'s widget starts along it: its widget's top shows the part
    // this far from its start. 0 unless it is the long part.
    int windowTopOf(const QWidget* part) const;
    // While the view is fitted to its content again the scroll bar may stand
    // anywhere; the part lays out once it is done (partPlaced()).
    bool isFitting() const { return m_fitting; }
    // ensureWidgetVisible, counted in the scroll.
    void revealWidget(QWidget* child, int xmargin, int ymargin);

Q_SIGNALS:
    // The part's window moved along it, or the view was fitted again while
    // a part is long: the part places its rows again.
    void partPlaced();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool isLong() const;
    int partTop() const;
    qint64 beyondWindow() const;
    int windowTopAt(int value) const;
    qint64 scrollOf(int contentY) const;
    void fitAround(const std::function<void()>& update);
    void placeContent(bool fitted);

    QPointer<QWidget> m_part;
    int m_length = 0;
    int m_placedWindowTop = 0;
    bool m_fitting = false;
};

} // namespace ov
