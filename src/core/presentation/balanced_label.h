#pragma once

#include <QLabel>

namespace ov {

// A label of our own wording that wraps with its lines balanced: a short
// text broken over two to four lines is drawn at a narrower width that
// keeps its number of lines, so the last line never holds one or two
// characters while the line above is full ("…を送信しま" / "す"). Of those
// widths it takes the narrowest whose breaks all fall between phrases
// (after a mark, or where kana gives way to a kanji, katakana or Latin
// word), else the narrowest when the plain break would strand the end. It
// keeps the label's height for a width; only where the breaks fall changes.
// Plain text only; a longer text wraps as any label does.
class BalancedLabel final : public QLabel {
    Q_OBJECT

public:
    static constexpr int kMostBalancedLines = 4;

    explicit BalancedLabel(const QString& text = {}, QWidget* parent = nullptr);

    // The width the text is drawn at within `width`.
    int balancedWidth(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int computeBalancedWidth(int width) const;

    // The last answer: painting asks again and again for the same one.
    mutable int m_askedWidth = -1;
    mutable int m_answer = -1;
    mutable QString m_answeredText;
    mutable QFont m_answeredFont;
};

} // namespace ov
