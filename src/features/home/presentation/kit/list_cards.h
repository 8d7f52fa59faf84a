#pragma once

#include "core/presentation/device_scaled_image.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/self_placing_widget.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

namespace ov {

enum class ListTitleAlignment {
    top,    // leading and trailing line up with the top of the title
    center, // everything centred on the tallest part
};

// One row of a dialog list: a leading mark, a title (usually a label) with
// an optional subtitle under it, and a trailing mark. The widgets are taken
// over by the tile built from it.
struct ListRow {
    QString key;
    QWidget* leading = nullptr;
    QWidget* title = nullptr;
    QWidget* subtitle = nullptr;
    QWidget* trailing = nullptr;
    bool enabled = true;
    bool selected = false;
    std::function<void()> onTap;
    // When set, a tap closes the dialog that holds the row with this value
    // (an invalid one: no value) before the action, if any, runs: a choice
    // that answers its dialog or opens the next one in its place.
    std::optional<QVariant> closesDialogWith;
    std::optional<int> titleGap;      // between the marks and the titles; 16 when none
    ListTitleAlignment titleAlignment = ListTitleAlignment::top;
    std::optional<QMargins> contentInset; // 16 left, 24 right, 8 (4 dense) above and below when none
    bool dense = false;
};

// A list row laid out by its content: titles and subtitles wrap and the row
// grows with them. Texts are primary when selected, the disabled colour when
// disabled; the marks follow, else on-surface variant. A click, Space or
// Enter runs the row's action when it is enabled.
class ContentSizedCardTile final : public SelfPlacingWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumLeadingWidth = 24;

    explicit ContentSizedCardTile(ListRow row, QWidget* parent = nullptr);

    const ListRow& row() const { return m_row; }
    // A new action for the row (none: not tappable). The row owns it, so
    // an action may reach the dialog it stands in through the row itself.
    void setOnTap(std::function<void()> onTap);
    // A tap or a key acts on it.
    bool isTappable() const { return m_row.enabled && (m_row.onTap || m_row.closesDialogWith); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void placeChildren() override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Layout {
        QRect leading;
        QRect title;
        QRect subtitle;
        QRect trailing;
        int height = 0;
    };
    Layout layoutFor(int width) const;
    QMargins inset() const;
    int gap() const;
    void applyColors();
    void activate();

    ListRow m_row;
    bool m_pressed = false;
};

ContentSizedCardTile* buildContentSizedCardTile(ListRow row);

struct ListCardOptions {
    bool centerTrailingChevron = false;
    QWidget* centerTrailingIndicator = nullptr; // before the chevron when given
    std::optional<QColor> enabledColor;
    QString key;
};

// The card around one list entry: a 4 margin, the card colour (or
// enabledColor), and an optional indicator laid over the entry at its right
// edge (6 from it, vertically centred) that lets clicks through to the
// entry. A disabled entry without an indicator is the entry alone.
class ListCard final : public SelfPlacingWidget {
    Q_OBJECT

public:
    static constexpr int kMargin = 4;
    static constexpr int kIndicatorInset = 6;

    ListCard(QWidget* entry, bool enabled, QWidget* indicator, std::optional<QColor> color, QWidget* parent = nullptr);

    QWidget* entry() const { return m_entry; }
    QWidget* indicator() const { return m_indicator; }
    bool isEntryEnabled() const { return m_enabled; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void placeChildren() override;

private:
    QWidget* m_entry;
    QWidget* m_indicator;
    bool m_enabled;
    QColor m_color;
    // The rounded card, copied once steady: a list over a battle is painted
    // again at every frame of it.
    DevicePaintCache<QRgb> m_card;
};

QWidget* buildInteractiveListCard(QWidget* child, bool enabled, ListCardOptions options = {});
QWidget* buildInteractiveListCard(ListRow row, bool enabled, ListCardOptions options = {});

// The standard leading icon of a dialog list card: a 32x36 box with the
// picture at 32, 4 below its top.
QWidget* buildDialogCardIcon(const KitServices& kit, const QString& assetPath);

// The trailing mark of a list card: chevron-right at 24 with 6 to its right.
QWidget* buildTrailingChevron();

} // namespace ov
