#pragma once

#include <QMargins>
#include <QWidget>

namespace ov {

// The framed brown card of the start, account and character screens: a deep
// shadow, a rounded gold-brown border, a diagonal brown fill and, inside the
// outer padding, a thin darker frame around the inner padding and the child.
// The widget keeps a margin of kShadowMargin around the card for its shadow.
class OnboardingPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kShadowMargin = 24;
    static constexpr double kElevation = 18;
    static constexpr double kRadius = 12;
    static constexpr double kFrameRadius = 6;

    OnboardingPanel(QWidget* child, QMargins outerPadding, QMargins innerPadding, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // The card itself, without the shadow margin.
    QRect cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_child;
    QMargins m_outerPadding;
};

} // namespace ov
