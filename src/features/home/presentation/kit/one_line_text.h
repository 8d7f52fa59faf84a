#pragma once

#include "core/presentation/app_theme.h"
#include "core/presentation/device_scaled_image.h"
#include "features/home/presentation/kit/fitted_line.h"

#include <QWidget>

namespace ov {

// One line of plain text in a style (never read as markup). With `elide`, a
// text wider than its box ends in an ellipsis; without, it is cut at the box
// and the picture checks report it. The style's size is the widget's font,
// so a surrounding text scale reaches it; with no colour in the style the
// palette's text colour is used.
class OneLineText final : public QWidget {
    Q_OBJECT

public:
    OneLineText(QString text, const TextStyle& style, bool elide, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    // The text as drawn in the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const FittedLine::Shown& measured() const;

    QString m_text;
    QColor m_color;
    bool m_elide;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    mutable FittedLine m_line;

    // What the drawn text depends on besides its box.
    struct Look {
        QString shown;
        QFont font;
        QRgb color = 0;
        QPointF at;
        bool operator==(const Look&) const = default;
    };
    DevicePaintCache<Look> m_picture;
};

} // namespace ov
