#pragma once

#include "core/platform/clock.h"

#include <QWidget>

#include <optional>

class QCoreApplication;

namespace ov {

class AppErrorToast;
class CanvasView;

// The application window's frame: the scaled canvas filling the window with
// the tap listener over it (focus and haptics) and, above it in window space,
// the app error toast.
class AppFrame final : public QWidget {
public:
    static inline const QString kTitle = QStringLiteral("OSTRELL VELMORA");

    explicit AppFrame(Clock& clock = Clock::system(), QWidget* parent = nullptr);

    CanvasView* canvasView() const { return m_view; }
    // The navigator's content (pages), filling the canvas; none leaves the
    // canvas empty.
    void setContent(QWidget* content);

    // Shows the error toast with `message`, or hides it for none.
    void setErrorToastMessage(const std::optional<QString>& message);
    AppErrorToast* errorToast() const { return m_toast; }

    // Japanese is the only locale: number and date formats, and the toolkit's
    // own texts when its translations are installed.
    static void installJapaneseLocale(QCoreApplication& application);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CanvasView* m_view;
    AppErrorToast* m_toast;
};

} // namespace ov
