#pragma once

#include <QWidget>

namespace ov {

// The one-line error toast of the start, account and character screens. It
// lives in window space above the canvas, so it keeps its pixel size whatever
// the canvas scale, and it never takes a click: what lies beneath gets it.
class AppErrorToast final : public QWidget {
public:
    explicit AppErrorToast(QWidget* parent = nullptr);

    void setMessage(const QString& message);
    QString message() const { return m_message; }

    // Places the toast at the top of a window of this width: 18 px down,
    // centred, at least 16 px from either side.
    void placeIn(const QSize& window);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_message;
};

} // namespace ov
