#pragma once

#include "core/presentation/device_scaled_image.h"
#include "features/home/presentation/kit/fitted_line.h"
#include "features/home/presentation/kit/tab_bar_frame_painter.h"

#include <QAbstractButton>
#include <QPicture>
#include <QWidget>

#include <functional>

namespace ov {

// One tab of a dialog tab bar: the key its button carries and its label.
struct DialogTab {
    QString key;
    QString label;
};

// A tab's button: its label in "Klee One" (24 unless the bar says
// otherwise), primary when selected, else on-surface variant; Tab focus,
// Space and Enter like any button.
class DialogTabButton final : public QAbstractButton {
    Q_OBJECT

public:
    DialogTabButton(const DialogTab& tab, int height, double labelSize, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What the drawn tab depends on besides its size.
    struct Look {
        QString shown;
        QRgb color = 0;
        bool focusRing = false;
        bool operator==(const Look&) const = default;
    };

    bool m_selected = false;
    int m_height;
    FittedLine m_label;
    DevicePaintCache<Look> m_picture;
};

// The tab bar of tabbed dialogs: equal, non-scrolling tabs over a painted
// frame (TabBarFramePainter), no indicator line and no divider. Tapping tab
// i runs onTap(i); the owner tells the bar which tab to mark. The frame is
// painted again only when an input that changes its look changes.
class DialogTabBar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultHeight = 38;
    static constexpr double kDefaultLabelSize = 24;

    DialogTabBar(std::function<void(int)> onTap, int selectedIndex, QList<DialogTab> tabs,
                 int height = kDefaultHeight, double labelSize = kDefaultLabelSize, QWidget* parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_painter.selectedIndex; }
    int tabCount() const { return int(m_tabs.size()); }
    int barHeight() const { return m_height; }
    DialogTabButton* tabButton(int index) const { return m_tabs.value(index); }
    const TabBarFramePainter& framePainter() const { return m_painter; }
    // How many times the frame has been painted (not replayed).
    int framePaintCount() const { return m_framePaints; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeTabs();

    std::function<void(int)> m_onTap;
    int m_height;
    QList<DialogTabButton*> m_tabs;
    TabBarFramePainter m_painter;
    QPicture m_frame;
    bool m_frameValid = false;
    int m_framePaints = 0;
    DevicePicture m_pixels;
};

// The tab bar of a tabbed dialog with `tabs`, marking `selectedIndex`: tabs
// `height` high with labels of `labelSize`.
DialogTabBar* buildDialogTabBar(std::function<void(int)> onTap, int selectedIndex, QList<DialogTab> tabs,
                                int height = DialogTabBar::kDefaultHeight,
                                double labelSize = DialogTabBar::kDefaultLabelSize);

} // namespace ov
