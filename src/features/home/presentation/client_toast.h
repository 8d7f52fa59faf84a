#pragma once

#include "features/game/application/game_client_types.h"

#include <QColor>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <memory>

namespace ov {

// The colours of a toast, by severity.
struct ClientToastColors {
    QColor fill;
    QColor border;
    QColor text;
};
ClientToastColors clientToastColors(GameMessageSeverity severity);

// The home screen's toast card, keyed "client-toast": 16 from the top and
// right of the canvas, radius 8, a 1 px border, 12 at the sides and 8 above
// and below around the message at 20 px. The message wraps and shows at most
// two lines, cut without an ellipsis; the card is as wide as the message
// needs, up to the canvas width less 16. A click on it does nothing and
// reaches nothing beneath it.
class ClientToast final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMargin = 16;
    static constexpr int kInsetX = 12;
    static constexpr int kInsetY = 8;
    static constexpr double kTextSize = 20;
    static constexpr double kRadius = 8;
    static constexpr int kMaxLines = 2;

    ClientToast(QString message, GameMessageSeverity severity, QWidget* parent = nullptr);

    const QString& message() const { return m_message; }
    GameMessageSeverity severity() const { return m_severity; }
    // The lines drawn, each as its text.
    QStringList shownLines() const;

    // Takes its place at the top right of its parent.
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void layOut(int maxTextWidth);

    QString m_message;
    GameMessageSeverity m_severity;
    std::unique_ptr<QTextLayout> m_layout;
    int m_shownLines = 0;
};

} // namespace ov
