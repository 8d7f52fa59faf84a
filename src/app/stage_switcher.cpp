#include "app/stage_switcher.h"

#include <QLayout>
#include <QPainter>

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
// memory the size of a page costs more than drawing the page into it.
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
        reserve(area.size());
        m_picture.fill(Qt::transparent);
        page->render(&m_picture, QPoint(), QRegion(area));
    }

    void reserve(QSize size)
    {
        if (m_picture.size() == size)
            return;
        m_picture = QPixmap(size);
        m_picture.fill(Qt::transparent);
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
            painter.drawPixmap(m_area.topLeft(), m_picture);
    }

private:
    StageSwitcher* m_switcher;
    QPixmap m_picture;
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
        m_reserve = m_clock.callOnce(m_fadeDuration, [this] {
            if (m_page)
                m_veil->reserve(pictureArea(m_page).size());
        });
        return;
    }
    m_veil->setGeometry(rect());
    m_veil->raise();
    m_veil->show();
    m_fade.animate(0, 1);
}

void StageSwitcher::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_page)
        m_page->setGeometry(rect());
    m_veil->setGeometry(rect());
}

} // namespace ov
