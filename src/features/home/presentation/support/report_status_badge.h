#pragma once

#include <QWidget>

namespace ov {

// The status of a report or contact inquiry as a small rounded label in the
// status's tone: the tone at 18 % behind, at 68 % around, the text in it.
class ReportStatusBadge final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kRadius = 12;
    static constexpr int kInsetX = 10;
    static constexpr int kInsetY = 4;
    static constexpr double kFontSize = 20;

    explicit ReportStatusBadge(QString status, QWidget* parent = nullptr);

    const QString& status() const { return m_status; }
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    QString m_status;
};

} // namespace ov
