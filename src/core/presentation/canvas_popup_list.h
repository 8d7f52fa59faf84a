#pragma once

#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_popup.h"

#include <functional>
#include <optional>

namespace ov {

// One line of a popup list. Its text is shown as plain text, cut with an
// ellipsis when it is wider than the list.
struct PopupRow {
    QString text;
    bool enabled = true;
    std::optional<TextStyle> style; // the list's own style when none
};

// A list of one-line rows in a canvas popup: the mouse and Up, Down, Home,
// End highlight a row, a click or Enter chooses it. A list longer than its
// box scrolls and shows a scroll indicator.
class CanvasPopupList : public CanvasPopup {
public:
    static constexpr int kPadding = 16;
    static constexpr int kBorder = 1;

    CanvasPopupList(QWidget* owner, QList<PopupRow> rows, TextStyle style, int rowHeight,
                    bool pressesOnOwnerPassThrough);

    // Runs after the popup has closed, with the chosen row's index.
    void setOnChosen(std::function<void(int)> onChosen) { m_onChosen = std::move(onChosen); }

    const QList<PopupRow>& rows() const { return m_rows; }
    int rowHeight() const { return m_rowHeight; }
    // The box height that shows `visibleRows` rows.
    int heightFor(int visibleRows) const;
    // The width the widest row needs.
    int naturalWidth() const;

    int highlighted() const { return m_highlighted; }
    // Highlights `row` (none when it is not an enabled row) and scrolls it
    // into view.
    void setHighlighted(int row);
    int scrollOffset() const { return m_scroll; }
    int maxScroll() const;
    // The row under a point of the list, -1 when none.
    int rowAt(QPoint point) const;
    void choose(int row);

protected:
    bool handleKey(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int nextEnabled(int from, int step) const;
    void scrollTo(int offset);
    QRect viewRect() const;

    QList<PopupRow> m_rows;
    TextStyle m_style;
    int m_rowHeight;
    int m_highlighted = -1;
    int m_scroll = 0;
    std::function<void(int)> m_onChosen;
};

} // namespace ov
