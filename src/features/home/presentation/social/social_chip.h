#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace ov {

// A short word of ours on a rounded light tint of its tone, the word in the
// tone itself ("セット中", "自分").
class SocialChip final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kRadius = 12;
    static constexpr int kInsetX = 10;
    static constexpr int kInsetY = 3;
    static constexpr double kFontSize = 18;

    SocialChip(QString text, QColor tone, const QString& key = {}, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    const QColor& tone() const { return m_tone; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_tone;
};

} // namespace ov
