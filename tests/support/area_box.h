#pragma once

#include <QWidget>

namespace ov::test {

// A card whose height follows its width: `area` pixels of text.
class AreaBox final : public QWidget {
public:
    explicit AreaBox(int area) : m_area(area) {}
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width > 0 ? (m_area + width - 1) / width : 0; }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }

private:
    int m_area;
};

} // namespace ov::test
