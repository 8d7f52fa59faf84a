#pragma once

#include <QLabel>

namespace ov {

// One line of plain text in a colour over a dark shadow two pixels below it,
// for text that lies on a picture.
class ShadowedLabel final : public QLabel {
public:
    ShadowedLabel(const QString& text, const QFont& font, QColor color, Qt::Alignment alignment,
                  QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace ov
