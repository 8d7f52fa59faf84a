/*
 * Shows a download's progress as a heading, a painted bar and a percentage.
 * TitleAssetDownloadStatus passes each new progress to both the bar and the percentage label. The
 * bar moves to the new fraction over 220 ms while the label changes at once, so the two can differ
 * for a moment. The bar is painted in layers from back to front: glow, frame, track, fill and
 * gloss.
 */
#include "app/title_asset_download_status.h"

#include "app/shadowed_label.h"
#include "core/presentation/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr std::chrono::milliseconds kFillTime{220};
constexpr double kFrameRadius = 12;
constexpr double kTrackInset = 3;
// The frame's radius less the inset, 12 - 3 = 9, keeps the track's corners parallel to the
// frame's.
constexpr double kTrackRadius = 9;
constexpr double kBorderWidth = 1.5;
constexpr int kPercentageBox = 72;
const QColor kFrameFill = QColor::fromRgba(0xFF101B3D);
const QColor kTrackFill = QColor::fromRgba(0xFF070D22);
const QColor kGold = QColor::fromRgba(0xFFF3DC9A);
const QColor kPaleYellow = QColor::fromRgba(0xFFFFF1A8);

} // namespace

// The animation starts at the given fraction, so a bar made in the middle of a download does not
// grow from zero.
TitleAssetProgressBar::TitleAssetProgressBar(Clock& clock, AssetDistributionProgress progress, QWidget* parent)
    : QWidget(parent), m_fraction(clock, this, kFillTime, QEasingCurve::OutCubic, progress.fraction())
{
    setObjectName(u"title-asset-progress-bar"_s);
    setFixedHeight(kHeight);
    setAccessibleName(u"%1%"_s.arg(progress.percentage()));
}

void TitleAssetProgressBar::setProgress(const AssetDistributionProgress& progress)
{
    m_fraction.animateTo(progress.fraction());
    // The accessible name gives the new percentage right away, not the value the bar is still
    // moving through.
    setAccessibleName(u"%1%"_s.arg(progress.percentage()));
}

void TitleAssetProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke lies half outside its rectangle, 0.75 px for the border, so without this inset the
    // widget's edge would cut it.
    const QRectF frame = QRectF(rect()).adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth);

    // The soft glow around the frame.
    painter.setBrush(Qt::NoBrush);
    // Three faint strokes, 4.8, 3.2 and 1.6 px wide, lie on top of each other. Their alpha adds up
    // towards the frame line, which makes the glow fade outwards.
    for (int i = 3; i >= 1; --i) {
        painter.setPen(QPen(QColor(kGold.red(), kGold.green(), kGold.blue(), 22), i * 1.6));
        painter.drawRoundedRect(frame, kFrameRadius, kFrameRadius);
    }
    painter.setPen(QPen(kGold, kBorderWidth));
    painter.setBrush(kFrameFill);
    painter.drawRoundedRect(frame, kFrameRadius, kFrameRadius);

    const QRectF track = frame.adjusted(kTrackInset, kTrackInset, -kTrackInset, -kTrackInset);
    QPainterPath trackShape;
    trackShape.addRoundedRect(track, kTrackRadius, kTrackRadius);
    painter.fillPath(trackShape, kTrackFill);

    // Keeps the fill inside the track whatever the animation yields. At exactly 0 neither the fill
    // nor its glow is drawn.
    const double fraction = std::clamp(m_fraction.value(), 0.0, 1.0);
    if (fraction > 0) {
        painter.save();
        // The glow reaches beyond the fill, and a very narrow fill cannot follow the track's round
        // end, so both are cut to the track's shape.
        painter.setClipPath(trackShape);
        const QRectF filled(track.left(), track.top(), track.width() * fraction, track.height());
        // A warm glow under the fill's leading edge.
        QRadialGradient glow(QPointF(filled.right(), filled.center().y()), track.height() * 1.2);
        glow.setColorAt(0, QColor(0xFF, 0xB0, 0x60, 0x90));
        glow.setColorAt(1, QColor(0xFF, 0xB0, 0x60, 0));
        painter.fillRect(track, glow);
        // The gradient spans the whole track, not the filled part, so a given spot keeps its
        // colour as the bar grows. At a fraction of 0.5 the leading edge is orange, and the violet
        // end shows only near completion.
        QLinearGradient warm(track.topLeft(), track.topRight());
        warm.setColorAt(0, QColor::fromRgba(0xFFFFE082));
        warm.setColorAt(0.5, QColor::fromRgba(0xFFFF9B54));
        warm.setColorAt(1, QColor::fromRgba(0xFFC277FF));
        QPainterPath fillShape;
        fillShape.addRoundedRect(filled, kTrackRadius, kTrackRadius);
        painter.fillPath(fillShape, warm);
        // Lifts the clip again before the gloss is painted.
        painter.restore();
    }

    // Gloss over the whole track: a light upper half fading out.
    QLinearGradient gloss(track.topLeft(), track.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, 0x55));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 0x10));
    // A stop this close to the one before gives the gloss a sharp lower edge at mid-height instead
    // of a long fade.
    gloss.setColorAt(0.51, QColor(255, 255, 255, 0));
    painter.fillPath(trackShape, gloss);
}

TitleAssetDownloadStatus::TitleAssetDownloadStatus(Clock& clock, int width, AssetDistributionProgress progress,
                                                   QWidget* parent)
    : QWidget(parent), m_bar(new TitleAssetProgressBar(clock, progress, this))
{
    setObjectName(u"title-asset-download-status"_s);
    setFixedWidth(width);
    QFont heading(AppTheme::kFontFamily);
    heading.setPixelSize(24);
    auto* title = new ShadowedLabel(u"ゲームデータをダウンロードしています"_s, heading, Qt::white, Qt::AlignCenter, this);
    title->setObjectName(u"title-asset-download-text"_s);
    QFont bold(AppTheme::kFontFamily);
    bold.setPixelSize(24);
    bold.setWeight(QFont::Bold);
    m_percentage = new ShadowedLabel({}, bold, kPaleYellow, Qt::AlignRight | Qt::AlignVCenter, this);
    m_percentage->setObjectName(u"title-asset-download-percentage"_s);
    // With a fixed box and right alignment, the percent sign stays put as the text grows from "0%"
    // to "100%".
    m_percentage->setFixedWidth(kPercentageBox);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addSpacing(12);
    layout->addWidget(m_bar);
    layout->addSpacing(4);
    layout->addWidget(m_percentage, 0, Qt::AlignRight);
    // The bar already has this progress from its constructor; the call is needed to fill the
    // percentage label, which was made empty. It must come after both widgets exist.
    setProgress(progress);
}

void TitleAssetDownloadStatus::setProgress(const AssetDistributionProgress& progress)
{
    m_bar->setProgress(progress);
    m_percentage->setText(QString::number(progress.percentage()) + u"%"_s);
}

QString TitleAssetDownloadStatus::percentageText() const
{
    return m_percentage->text();
}

} // namespace ov
