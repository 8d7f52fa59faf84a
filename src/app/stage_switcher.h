#pragma once

#include "core/platform/clock.h"
#include "core/presentation/clock_animation.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace ov {

#include <optional>

// Holds the one page on screen, keyed by its stage. A page of a new key
// replaces the old one with a cross-fade: the old page's last picture fades
// out while the new page fades in, over the same time; the same key keeps
// the page, which the owner then updates with new fields. With a backdrop
// colour the new page rises from that colour; without one it shows through
// the fading picture of the old.
class StageSwitcher final : public QWidget {
public:
    static constexpr std::chrono::milliseconds kCrossFade{420};

    explicit StageSwitcher(Clock& clock, std::chrono::milliseconds fade = kCrossFade,
                           std::optional<QColor> backdrop = std::nullopt, QWidget* parent = nullptr);
    ~StageSwitcher() override;

    int currentKey() const { return m_key; }
    QWidget* currentPage() const { return m_page; }
    // Shows `page` under `key`; the page shown before goes (later, so that a
    // page may switch itself away from inside its own handler). The first
    // page appears without a fade.
    void switchTo(int key, QWidget* page);
    bool isFading() const { return m_fade.isRunning(); }
    // The new page's opacity in the running fade; 1 when none runs.
    double incomingOpacity() const { return m_fade.value(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class FadeVeil;

    // Where `page` draws: the whole switcher, or for a plain container the
    // part its children cover.
    QRect pictureArea(QWidget* page) const;
    // Readies the cross-fade picture for leaving the page on screen, a slice
    // a turn.
    void prepareVeil();

    Clock& m_clock;
    std::optional<QColor> m_backdrop;
    int m_key = -1;
    QPointer<QWidget> m_page;
    FadeVeil* m_veil;
    ClockAnimation m_fade;
    std::chrono::milliseconds m_fadeDuration;
    std::unique_ptr<ScheduledCall> m_reserve;
};

} // namespace ov
