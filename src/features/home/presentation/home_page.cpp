#include "features/home/presentation/home_page.h"

#include "core/presentation/app_theme.h"
#include "features/home/presentation/home_page_state.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace ov {

HomePage::HomePage(HomePageFields fields, HomePageServices services, QWidget* parent)
    : QWidget(parent), m_fields(std::move(fields))
{
    setObjectName(u"home-page"_s);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Not a child of the page: it must outlive a page deleted in the middle
    // of one of its own calls, and is freed once that call has returned.
    m_state = new HomePageState(*this, m_fields, std::move(services));
}

HomePage::~HomePage()
{
    if (m_state) {
        m_state->dispose();
        m_state->deleteLater();
    }
}

HomePageState* HomePage::state() const
{
    return m_state;
}

void HomePage::resizeEvent(QResizeEvent*)
{
    if (m_state)
        m_state->pageResized();
}

void HomePage::paintEvent(QPaintEvent*)
{
    // What a screen shake uncovers at the edges.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

} // namespace ov
