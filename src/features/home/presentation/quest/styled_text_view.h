#pragma once

#include "core/presentation/device_scaled_image.h"
#include "features/home/presentation/quest/quest_texts.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

namespace ov {

// A line of runs in their own styles, drawn as plain text. It wraps to its
// width, or with a line limit stops there and ends the last line shown in
// "…". The first run's style is the widget's font, so a surrounding text
// scale reaches every run in proportion.
class StyledTextView final : public QWidget {
    Q_OBJECT

public:
    explicit StyledTextView(StyledText text, std::optional<int> maxLines = std::nullopt, QWidget* parent = nullptr);

    const StyledText& styledText() const { return m_text; }
    QString text() const { return m_text.text(); }
    // The text as drawn at `width`, one entry per line, ellipsis included.
    QStringList visibleLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Shown;
    std::shared_ptr<const Shown> shownAt(int width) const;
    std::unique_ptr<Shown> layOut(int width) const;
    double scale() const;

    StyledText m_text;
    std::optional<int> m_maxLines;
    double m_basePixelSize = 24;
    // A paint, the height for a width and the size hint each need the text
    // laid out, at the widget's width and at the widest: the last two are
    // kept until the font changes (the text never does).
    mutable std::pair<int, std::shared_ptr<const Shown>> m_shown[2];

    // What the drawn text depends on: the lines laid out (kept alive here,
    // so a new layout never passes for this one) and the pen.
    struct Look {
        std::shared_ptr<const Shown> shown;
        QRgb color = 0;
        bool operator==(const Look&) const = default;
    };
    DevicePaintCache<Look> m_picture;
};

} // namespace ov
