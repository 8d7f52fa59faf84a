#pragma once

// What the UI benchmarks measure with: the paints of one widget as drawn
// frames, the process's CPU time, waiting on the event loop, percentiles.
//
// Frames are only drawn where the window is shown on a screen: run a UI
// benchmark under a virtual X server (xvfb-run -a -s "-screen 0 1920x1080x24").
// A drawn frame is one paint of the view; its time is all the work the UI
// thread did since the previous drawn frame (events, the page's frame, the
// paint), so idle time is not counted.

#include "core/platform/process_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <ctime>
#include <functional>
#include <utility>

namespace ov::bench {

// Frames drawn in the first half second are left out (the first expose
// repaints everything).
constexpr qint64 kWarmUpMs = 500;

inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Watches one widget (the view's viewport, where the whole window is drawn):
// each of its paints is a drawn frame, which costs the time the UI thread
// was busy since the previous one; keeps the area each paint was asked for.
class PaintMeter final : public QApplication {
public:
    // As the client runs: see preparePixelMemory and limitPaintHelperThreads.
    PaintMeter(int& argc, char** argv) : QApplication(argc, argv)
    {
        preparePixelMemory();
        limitPaintHelperThreads();
    }

    QWidget* watched = nullptr;
    QElapsedTimer clock;
    QList<double> frameMs;
    QList<double> paintMs;
    double repaintedArea = 0;
    double wholeArea = 0;
    int wholeRepaints = 0;
    // Every drawn frame, warm-up or not.
    int drawnFrames = 0;
    // Told of the region of every paint of the watched widget.
    std::function<void(const QRegion&)> onPaint;

    // The share of the window an average drawn frame repainted.
    double repaintedShare() const
    {
        return frameMs.isEmpty() || wholeArea <= 0 ? 0 : repaintedArea / wholeArea / double(frameMs.size());
    }

    void reset()
    {
        frameMs.clear();
        paintMs.clear();
        repaintedArea = 0;
        wholeRepaints = 0;
        m_busyNs = 0;
        m_paintNs = 0;
        m_paintedRegion = QRegion();
        m_painted = false;
        clock.start();
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!watched)
            return QApplication::notify(receiver, event);
        // The view is painted inside the window's update request: the busy
        // time is summed over outermost dispatches only, and a frame is
        // counted once the dispatch that painted it is over.
        const bool outermost = m_depth == 0;
        const bool paint = receiver == watched && event->type() == QEvent::Paint;
        if (!outermost && !paint)
            return QApplication::notify(receiver, event);
        const QRegion region = paint ? static_cast<QPaintEvent*>(event)->region() : QRegion();
        ++m_depth;
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        const qint64 spent = timer.nsecsElapsed();
        --m_depth;
        if (paint) {
            if (onPaint)
                onPaint(region);
            m_paintedRegion += region;
            m_paintNs += spent;
            m_painted = true;
        }
        if (outermost) {
            m_busyNs += spent;
            if (std::exchange(m_painted, false))
                countFrame();
        }
        return handled;
    }

private:
    void countFrame()
    {
        const qint64 busyNs = std::exchange(m_busyNs, 0);
        const qint64 paintNs = std::exchange(m_paintNs, 0);
        const QRegion region = std::exchange(m_paintedRegion, QRegion());
        ++drawnFrames;
        if (!clock.isValid() || clock.elapsed() <= kWarmUpMs)
            return;
        frameMs.append(double(busyNs) / 1e6);
        paintMs.append(double(paintNs) / 1e6);
        double area = 0;
        for (const QRect& rect : region)
            area += double(rect.width()) * rect.height();
        repaintedArea += area;
        if (area >= wholeArea * 0.98)
            ++wholeRepaints;
    }

    int m_depth = 0;
    qint64 m_busyNs = 0;
    qint64 m_paintNs = 0;
    QRegion m_paintedRegion;
    bool m_painted = false;
};

inline bool waitFor(const std::function<bool()>& done, int ms = 10'000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

inline double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = qsizetype(std::min<double>(double(values.size() - 1), p * double(values.size() - 1)));
    return values.at(index);
}

} // namespace ov::bench
