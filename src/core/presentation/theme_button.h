#pragma once

#include "core/platform/clock.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/symbol_painter.h"

#include <QAbstractButton>
#include <QImage>

#include <memory>
#include <optional>

namespace ov {

// A button drawn from a theme ButtonStyle: filled (a background colour),
// outlined (a border) or text only (neither), with an optional leading
// symbol. While busy a spinning ring stands where the symbol is, and the
// button takes no clicks. Disabled, it keeps its shape in faded colours.
class ThemeButton final : public QAbstractButton {
    Q_OBJECT

public:
    ThemeButton(Clock& clock, const QString& text, ButtonStyle style, QWidget* parent = nullptr);

    void setButtonStyle(const ButtonStyle& style);
    const ButtonStyle& buttonStyle() const { return m_style; }
    void setSymbol(std::optional<Symbol> symbol);
    // A picture drawn where a symbol would be, in its own colours; a symbol
    // wins when both are set.
    void setLeadingImage(const QImage& image);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int leadingSize() const;
    QFont labelFont() const;

    Clock& m_clock;
    ButtonStyle m_style;
    std::optional<Symbol> m_symbol;
    QImage m_leadingImage;
    bool m_busy = false;
    bool m_hovered = false;
    std::unique_ptr<ScheduledCall> m_ticker;
};

// The soft shadow of a raised surface of this elevation under `box`.
void paintElevationShadow(QPainter& painter, const QRectF& box, double radius, double elevation);

} // namespace ov
