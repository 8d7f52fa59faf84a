#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace ov {

// How a card's shadow looks: its corner radius, blur, offset and colour.
struct DropShadowStyle {
    double radius = 0;
    double blur = 0;
    QPointF offset;
    QColor color;
};

// The shadow of a widget, drawn just under it in the same parent, because it
// reaches past the widget's box. It follows the widget's geometry,
// visibility and stacking, never takes input and goes with the widget.
class DropShadow final : public QWidget {
public:
    static DropShadow* attach(QWidget* owner, const DropShadowStyle& style);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DropShadow(QWidget* owner, const DropShadowStyle& style);
    void follow();

    QPointer<QWidget> m_owner;
    DropShadowStyle m_style;
    QImage m_image;
    QPointF m_imageOffset;
    QSize m_imageFor;
};

} // namespace ov
