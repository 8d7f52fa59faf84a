#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QStringList>

namespace ov {

// A wrapped label that chooses where its lines break. Of all the narrower
// widths that keep the paragraph to the same number of lines, it takes the
// one whose breaks read best in Japanese: after punctuation or a space,
// then where a particle ends a phrase, never leaving one or two characters
// alone on the last line; among equals, the most even lines. It narrows
// only its text box (by its contents margins), never its own size.
class BalancedWrapLabel final : public QLabel {
    Q_OBJECT

public:
    explicit BalancedWrapLabel(const QString& text, QWidget* parent = nullptr);

    // As high and wide as the plain label: balancing keeps the lines, and
    // the margins it takes are its own business.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The text box width for `text` in `font` within `available` pixels.
    static int balancedWidth(const QString& text, const QFont& font, int available);
    // The lines one paragraph breaks into at `width`, as a wrapped label
    // breaks them.
    static QStringList linesAt(const QString& paragraph, const QFont& font, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebalance();

    // What the margins were worked out for.
    QString m_balancedText;
    QFont m_balancedFont;
    int m_balancedWidth = -1;
};

} // namespace ov
