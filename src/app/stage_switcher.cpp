#include "app/stage_switcher.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace ov {

// Lies over the incoming page while the fade runs: the page background and
// the outgoing picture, both fading away. Clicks pass through to the new page.
class StageSwitcher::FadeVeil final : public QWidget {
public:
    explicit FadeVeil(StageSwitcher* switcher) : QWidget(switcher), m_switcher(switcher)
    {
        setObjectName(u"stage-cross-fade"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void setOutgoing(QPixmap picture) { m_outgoing = std::move(picture); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double incoming = m_switcher->incomingOpacity();
        QPainter painter(this);
        painter.setOpacity(1 - incoming);
        if (m_switcher->m_backdrop)
            painter.fillRect(rect(), *m_switcher->m_backdrop);
        if (!m_outgoing.isNull())
            painter.drawPixmap(0, 0, m_outgoing);
    }

private:
    StageSwitcher* m_switcher;
    QPixmap m_outgoing;
};

StageSwitcher::StageSwitcher(Clock& clock, std::chrono::milliseconds fade, std::optional<QColor> backdrop,
                             QWidget* parent)
    : QWidget(parent), m_clock(clock), m_backdrop(std::move(backdrop)), m_veil(new FadeVeil(this)),
      m_fade(clock, m_veil, fade, QEasingCurve::Linear, 1)
{
    setObjectName(u"stage-switcher"_s);
    m_fade.setOnFinished([this] {
        m_veil->hide();
        m_veil->setOutgoing({});
    });
}

void StageSwitcher::switchTo(int key, QWidget* page)
{
    QPixmap outgoing;
    if (m_page) {
        outgoing = QPixmap(size());
        outgoing.fill(Qt::transparent);
        m_page->render(&outgoing);
        m_page->hide();
        m_page->deleteLater();
    }
    m_key = key;
    m_page = page;
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
    if (outgoing.isNull()) {
        m_fade.jumpTo(1);
        return;
    }
    m_veil->setOutgoing(std::move(outgoing));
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
