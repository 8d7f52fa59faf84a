#pragma once

#include <QWidget>

namespace ov::runner {

// The program's one top-level window. It is created hidden, with its outer
// corner at (10, 10) and a 1920×1080 client area in logical pixels, shrunk to
// the largest 16:9 area that fits the screen there; the application fills it
// and shows it.
class RunnerWindow final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("OSTRELL VELMORA");
    static constexpr QPoint kOrigin{10, 10};
    static constexpr QSize kClientSize{1920, 1080};

    explicit RunnerWindow(QWidget* parent = nullptr);

protected:
    // On Windows: the 16:9 rule while the frame is dragged, and the title
    // bar following the app theme; Qt handles each message afterwards too.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
};

} // namespace ov::runner
