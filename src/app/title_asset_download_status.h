#pragma once

#include "core/assets/asset_distribution_progress.h"
#include "core/platform/clock.h"
#include "core/presentation/clock_animation.h"

#include <QWidget>

class QLabel;

namespace ov {

// The title screen's download bar: a dark blue rounded frame with a pale gold
// border and glow, and inside it the track whose warm gradient fill follows
// the progress, easing over 220 ms from where it was.
class TitleAssetProgressBar final : public QWidget {
public:
    static constexpr int kHeight = 24;

    TitleAssetProgressBar(Clock& clock, AssetDistributionProgress progress, QWidget* parent = nullptr);

    void setProgress(const AssetDistributionProgress& progress);
    // The filled share of the track as drawn now.
    double shownFraction() const { return m_fraction.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ClockAnimation m_fraction;
};

// "Downloading the game data", the bar and the percentage under it.
class TitleAssetDownloadStatus final : public QWidget {
    Q_OBJECT

public:
    TitleAssetDownloadStatus(Clock& clock, int width, AssetDistributionProgress progress, QWidget* parent = nullptr);

    void setProgress(const AssetDistributionProgress& progress);
    QString percentageText() const;
    TitleAssetProgressBar* bar() const { return m_bar; }

private:
    TitleAssetProgressBar* m_bar;
    QLabel* m_percentage;
};

} // namespace ov
