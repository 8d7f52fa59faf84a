#pragma once

#include "core/platform/clock.h"
#include "core/presentation/clock_animation.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace ov {

// One step of the creation wizard as its progress row shows it: a numbered
// badge, then a title over a subtitle, each cut with an ellipsis. The current
// step stands out in gold on a lighter brown; the change of background and
// border eases over 220 ms. It takes no clicks.
class CharacterCreateStepIndicator final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 72;
    static constexpr double kRadius = 6;
    static constexpr double kBadgeRadius = 16;
    static constexpr int kPadding = 12;
    static constexpr int kGap = 12;
    static constexpr std::chrono::milliseconds kChangeTime{220};

    CharacterCreateStepIndicator(Clock& clock, int number, QString title, QString subtitle, bool current,
                                 QWidget* parent = nullptr);

    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    const QString& title() const { return m_title; }
    const QString& subtitle() const { return m_subtitle; }

    QSize sizeHint() const override { return {240, kHeight}; }
    QSize minimumSizeHint() const override { return {0, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_number;
    QString m_title;
    QString m_subtitle;
    bool m_current;
    ClockAnimation m_emphasis; // 0 plain, 1 current
};

// The three steps of the wizard side by side, of equal width and 12 apart,
// named "character-create-step-indicator-" and their index.
class CharacterCreateStepProgress final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGap = 12;

    CharacterCreateStepProgress(Clock& clock, int currentIndex, QWidget* parent = nullptr);

    void setCurrentIndex(int index);
    CharacterCreateStepIndicator* indicator(int index) const { return m_indicators.value(index); }

private:
    QList<CharacterCreateStepIndicator*> m_indicators;
};

} // namespace ov
