#pragma once

#include "core/presentation/app_theme.h"
#include "core/presentation/measured_paragraph.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QTextLayout;

namespace ov {

// What happens to text that does not fit its line limit.
enum class TextOverflow {
    clip,     // the lines past the limit are left out
    ellipsis, // the last line shown ends in "…"
};

// Lines of text as a player or the server wrote them: never read as markup,
// wrapped to the width with balanced lines that break between phrases
// (balancedLines), or, with a line limit, filled line by line and cut at it.
class PlainTextBlock final : public QWidget {
    Q_OBJECT

public:
    PlainTextBlock(QString text, TextStyle style, std::optional<int> maxLines = std::nullopt,
                   std::optional<TextOverflow> overflow = std::nullopt, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    // The pen the text is drawn with (invalid: the palette's text colour).
    QColor color() const { return m_style.color; }
    void setColor(const QColor& color);
    // Lines `factor` times the font's pixel size apart; none: the font's own
    // line spacing.
    void setLineHeight(std::optional<double> factor);
    // The lines as drawn at `width`, ellipsis included.
    QStringList visibleLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    double lineAdvance() const;
    int shownLineCount(int width) const;
    // Whether the text holds a paragraph too long to shape whole and the
    // block is not shown yet: see estimatedLineCount.
    bool measuresWhenShown() const;
    int estimatedLineCount(int width) const;
    int rememberLineCount(int width, int lines) const;
    QStringList balancedShownLines(int width) const;
    int balancedLineCount(int width) const;
    std::unique_ptr<QTextLayout> wrappedLayout(int width) const;
    const QList<QStringList>& balancedParagraphs(int width) const;
    const QList<MeasuredParagraph>& longParagraphs() const;
    QStringList shownLines(const QTextLayout& layout, int width) const;
    QString m_text;
    TextStyle m_style;
    std::optional<int> m_maxLines;
    TextOverflow m_overflow;
    std::optional<double> m_lineHeight;
    // The last balanced breaks: layouts ask for the same width many times.
    mutable int m_balancedWidth = -1;
    mutable QFont m_balancedFont;
    mutable QList<QStringList> m_balanced;
    mutable QStringList m_balancedShown; // m_balanced as drawn; empty until asked

    // The paragraphs too long to shape whole, measured.
    bool m_hasLong = false;
    mutable bool m_longMeasured = false;
    mutable QFont m_longFont;
    mutable QList<MeasuredParagraph> m_long;
    // The number of lines shown at the last few widths asked (none: lines 0).
    struct LineCount {
        int width = 0;
        int lines = 0;
    };
    mutable QFont m_countsFont;
    mutable std::array<LineCount, 4> m_counts{};
    // The width sizeHint prefers, for the widest width it was worked out at.
    mutable int m_hintWidest = -1;
    mutable QFont m_hintFont;
    mutable int m_hintWidth = 0;
};

} // namespace ov
