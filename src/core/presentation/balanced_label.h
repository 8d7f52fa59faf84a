#pragma once

#include <QLabel>

namespace ov {

// A label of our own wording that wraps with balanced lines that break
// between phrases (balancedLines): never "…を送信しま" / "す". Only where
// the breaks fall changes; the label is as tall as a plain one for every
// width. Plain text only.
class BalancedLabel final : public QLabel {
public:
    explicit BalancedLabel(const QString& text = {}, QWidget* parent = nullptr);

    // Each paragraph of the text as the lines it is drawn in at `width`.
    const QList<QStringList>& shownLines(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The last answer: painting asks again and again for the same one.
    mutable int m_askedWidth = -1;
    mutable QString m_askedText;
    mutable QFont m_askedFont;
    mutable QList<QStringList> m_answer;
};

} // namespace ov
