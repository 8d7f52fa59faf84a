#pragma once

#include <QWidget>

namespace ov::runner {

// The program's one top-level window. It is created hidden, with its outer
// corner at (10, 10) and a 1920×1080 client area in logical pixels, shrunk to
// the largest 16:9 area that fits the screen there; the application fills it
// and shows it. A window manager's frame is only known once the window is
// on screen: then, once, a window whose frame reaches past the screen's
// available area shrinks to fit with it.
class RunnerWindow final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("OSTRELL VELMORA");
    static constexpr QPoint kOrigin{10, 10};
    static constexpr QSize kClientSize{1920, 1080};

    explicit RunnerWindow(QWidget* parent = nullptr);

    // The client size this window can take on its screen: `wanted` when it
    // fits the available area from the window's outer corner together with
    // the frame drawn around it (none known before it is on screen), else
    // the largest 16:9 size that does.
    QSize fittedClientSize(QSize wanted) const;

    // What fittedClientSize works out, for a window whose outer rectangle
    // is `frame` around a client area of `client` size.
    static QSize fitClientArea(QSize wanted, const QRect& frame, QSize client, const QRect& available);

protected:
    // On Windows: the 16:9 rule while the frame is dragged, and the title
    // bar following the app theme; Qt handles each message afterwards too.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    // Once the window has closed the program ends, whatever else is left.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Set once the first exposure has been checked against the screen.
    bool m_fittedOnScreen = false;
};

} // namespace ov::runner
