#include "app/stage_switcher.h"

#include <QLayout>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// A plain container draws nothing of its own, only its children; a picture
// of it need hold no more than they cover.
bool drawsOnlyChildren(const QWidget* page)
{
    return typeid(*page) == typeid(QWidget) && !page->autoFillBackground()
           && !page->testAttribute(Qt::WA_StyledBackground);
}

} // namespace

// Lies over the incoming page while the fade runs: the page background and
// the outgoing picture, both fading away. Clicks pass through to the new page.
// The picture's memory is kept from one fade to the next: filling fresh
// memory the size of a page costs more than drawing the page into it, and in
// one turn it would stall the loop, so it is cleared a slice at a time while
// the page before is on screen.
class StageSwitcher::FadeVeil final : public QWidget {
public:
    explicit FadeVeil(StageSwitcher* switcher) : QWidget(switcher), m_switcher(switcher)
    {
        setObjectName(u"stage-cross-fade"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void capture(QWidget* page, const QRect& area)
    {
        m_area = area;
        if (area.isEmpty())
            return;
        // The fill also readies whatever memory was not ready yet.
        fitTo(area.size());
        m_picture.fill(Qt::transparent);
        m_preparedRows = m_picture.height();
        page->render(&m_picture, QPoint(), QRegion(area));
    }

    // Clears the next rows of the picture memory for `size`; true once all
    // of it is ready.
    bool prepareSlice(QSize size)
    {
        fitTo(size);
        if (m_picture.isNull() || m_preparedRows >= m_picture.height())
            return true;
        const qsizetype rowBytes = m_picture.bytesPerLine();
        const int rows = std::min(m_picture.height() - m_preparedRows, int(std::max<qsizetype>(1, kSliceBytes / rowBytes)));
        std::memset(m_picture.scanLine(m_preparedRows), 0, std::size_t(rowBytes) * std::size_t(rows));
        m_preparedRows += rows;
        return m_preparedRows >= m_picture.height();
    }

    void release() { m_area = {}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double incoming = m_switcher->incomingOpacity();
        QPainter painter(this);
        painter.setOpacity(1 - incoming);
        if (m_switcher->m_backdrop)
            painter.fillRect(rect(), *m_switcher->m_backdrop);
        if (!m_area.isEmpty())
            painter.drawImage(m_area.topLeft(), m_picture);
    }

private:
    // New memory when the size changes; it is cleared before it is used.
    void fitTo(QSize size)
    {
        if (m_picture.size() == size)
            return;
        m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_preparedRows = 0;
    }

    // A few milliseconds of first writes even where fresh memory is slow.
    static constexpr qsizetype kSliceBytes = 256 * 1024;

    StageSwitcher* m_switcher;
    QImage m_picture;
    int m_preparedRows = 0;
    QRect m_area;
};

StageSwitcher::StageSwitcher(Clock& clock, std::chrono::milliseconds fade, std::optional<QColor> backdrop,
                             QWidget* parent)
    : QWidget(parent), m_clock(clock), m_backdrop(std::move(backdrop)), m_veil(new FadeVeil(this)),
      m_fade(clock, m_veil, fade, QEasingCurve::Linear, 1), m_fadeDuration(fade)
{
    setObjectName(u"stage-switcher"_s);
    m_fade.setOnFinished([this] {
        m_veil->hide();
        m_veil->release();
    });
}

StageSwitcher::~StageSwitcher() = default;

QRect StageSwitcher::pictureArea(QWidget* page) const
{
    if (!drawsOnlyChildren(page))
        return rect();
    if (QLayout* layout = page->layout())
        layout->activate();
    return page->childrenRect().intersected(rect());
}

void StageSwitcher::switchTo(int key, QWidget* page)
{
    m_reserve.reset();
    const bool fades = !m_page.isNull();
    if (fades) {
        m_veil->capture(m_page, pictureArea(m_page));
        m_page->hide();
        m_page->deleteLater();
    }
    m_key = key;
    m_page = page;
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
    if (!fades) {
        m_fade.jumpTo(1);
        // A page stays a while (a splash, a form being read): the picture
        // memory for leaving it is made ready meanwhile, not in the turn that
        // switches, and not in the busy turns that show the first page.
        m_reserve = m_clock.callOnce(m_fadeDuration, [this] { prepareVeil(); });
        return;
    }
    m_veil->setGeometry(rect());
    m_veil->raise();
    m_veil->show();
    m_fade.animate(0, 1);
}

void StageSwitcher::prepareVeil()
{
    if (!m_page || m_veil->prepareSlice(pictureArea(m_page).size()))
        return;
    m_reserve = m_clock.callOnce(std::chrono::milliseconds(0), [this] { prepareVeil(); });
}

void StageSwitcher::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_page)
        m_page->setGeometry(rect());
    m_veil->setGeometry(rect());
}

} // namespace ov
