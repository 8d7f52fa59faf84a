#pragma once

#include "features/home/presentation/kit/self_placing_widget.h"

#include <QMargins>

namespace ov {

// A title row that opens and closes the children below it, with a mark on
// the right that points down while closed and up while open. The whole row
// takes the click (and Space or Enter while it shows its focus ring, once
// however long the key is held); a title with controls of its own
// (titleTakesClicks) keeps their clicks, the rest of the row still opens
// and closes.
class CollapsibleTile final : public SelfPlacingWidget {
    Q_OBJECT

public:
    static constexpr int kMarkSize = 24;
    static constexpr int kMarkGap = 16;

    struct Options {
        bool initiallyExpanded = false;
        QMargins titleInset{12, 4, 12, 4};
        QMargins childrenInset{12, 0, 12, 10};
        bool titleTakesClicks = false;
    };

    CollapsibleTile(QWidget* title, QWidget* children, Options options, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QWidget* title() const { return m_title; }
    QWidget* children() const { return m_children; }
    QRect titleRowRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // Opened or closed, by the player or by setExpanded.
    void expandedChanged(bool expanded);

protected:
    void placeChildren() override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int titleRowHeight(int width) const;
    int childrenHeight(int width) const;

    QWidget* m_title;
    QWidget* m_children;
    Options m_options;
    bool m_expanded;
};

} // namespace ov
