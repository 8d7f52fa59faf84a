#pragma once

#include <QMargins>
#include <QWidget>

namespace ov {

// The dark rounded card the scene's menus sit on: black at 72 %, corner
// radius 16, a 1 px border of white at 28 % and a shadow of black at 28 %
// (blur 18, 6 below), around one child inside `inset`.
class MenuCard final : public QWidget {
public:
    static constexpr double kRadius = 16;

    MenuCard(QWidget* child, const QString& key, QMargins inset, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_child;
};

} // namespace ov
