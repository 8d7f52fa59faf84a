#pragma once

#include "core/presentation/app_theme.h"

#include <QWidget>

namespace ov {

class OneLineText;

// A small labelled meter (CP and the like): the label taking the free width
// and the value at the right, both in the given style, then 2 below a bar 3
// high filled to the fraction (kept within 0..1) in the given colour.
class CompactStatusMeter final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBarHeight = 3;
    static constexpr int kGap = 2;

    CompactStatusMeter(const QString& label, const QString& value, double fraction, QColor color,
                       const TextStyle& textStyle, QString key = {}, QWidget* parent = nullptr);

    // New values for a live meter; what did not change is not repainted.
    void setValue(const QString& value);
    void setFraction(double fraction);
    void setColor(const QColor& color);

    // The filled part of the bar, 0..1 (0 for a fraction that is no number).
    double shownFraction() const { return m_fraction; }
    const QColor& color() const { return m_color; }
    OneLineText* labelText() const { return m_label; }
    OneLineText* valueText() const { return m_value; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static double keptFraction(double fraction);
    int textHeight() const;

    OneLineText* m_label;
    OneLineText* m_value;
    double m_fraction;
    QColor m_color;
};

} // namespace ov
