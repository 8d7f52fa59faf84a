#pragma once

#include "core/presentation/app_theme.h"

#include <QWidget>

namespace ov {

// One line of plain text drawn at its style's size, or smaller when that is
// needed to fit the width; never cut, never wrapped.
class ShrinkToFitText final : public QWidget {
    Q_OBJECT

public:
    ShrinkToFitText(QString text, TextStyle style, Qt::Alignment alignment, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    // The pixel size the text is drawn at in the current width.
    double drawnPixelSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    TextStyle m_style;
    Qt::Alignment m_alignment;
};

} // namespace ov
