/*
 * Covers the page with black while the player travels and shows a centred panel with a picture and
 * the destination's name. Construction blocks the input of the page below and destruction lifts
 * that block, so the overlay's lifetime is the blocked time. The children get their geometry from
 * place(), which runs on each resize and derives all sizes from the overlay's own.
 */
#include "features/home/presentation/travel/location_travel_overlay.h"

#include "core/presentation/app_theme.h"
#include "core/text/unicode_text.h"
#include "features/game/presentation/fitted_image.h"
#include "features/home/presentation/input_block.h"
#include "features/home/presentation/kit/framed_surface.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kScreenMargin = 24;
constexpr double kPanelMaxWidth = 760;
constexpr double kPanelMaxHeightShare = 0.82;
constexpr double kPictureMaxWidth = 720;
constexpr double kPictureMaxHeightShare = 0.54;
// Width over height: a picture 720 wide is 480 high.
constexpr double kPictureAspect = 1.5;
constexpr int kPictureGap = 12;
const QMargins kPanelInset(24, 20, 24, 22);

} // namespace

QString travelingLabelText(const QString& destinationName)
{
    const QString name = destinationName.trimmed();
    // A name that is empty or only spaces gives the bare text without a destination.
    return name.isEmpty() ? u"移動中"_s : isolated(name) + u"に移動中"_s;
}

TravelPicture::TravelPicture(QImage picture, QWidget* parent) : QWidget(parent), m_picture(std::move(picture))
{
    setObjectName(u"location-travel-image"_s);
}

void TravelPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The black stays visible beside a picture of another shape than the area, and alone when
    // there is no picture.
    painter.fillRect(rect(), Qt::black);
    if (!m_picture.isNull())
        paintFittedImage(painter, QRectF(rect()), m_picture, BoxFit::contain, Qt::AlignCenter);
}

LocationTravelOverlay::LocationTravelOverlay(const KitServices& kit, QWidget* blocked, const QString& destinationName,
                                             QImage picture, QWidget* parent)
    : QWidget(parent), m_block(InputBlock::of(blocked))
{
    setObjectName(u"location-travel-overlay"_s);
    // Promises Qt that paintEvent covers every pixel, which its full black fill keeps.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);

    m_column = new QWidget;
    m_picture = new TravelPicture(std::move(picture), m_column);
    m_label = new QLabel(travelingLabelText(destinationName), m_column);
    m_label->setObjectName(u"location-traveling-label"_s);
    // A name containing markup characters is shown as written instead of being read as rich text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    QFont font(AppTheme::kFontFamily);
    font.setPixelSize(28);
    font.setWeight(QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(palette);
    m_panel = new FramedSurface(kit, m_column, kPanelInset, FramedSurface::kDefaultFillOpacity,
                                u"location-travel-dialog"_s, this);
    // The page under it keeps its look but takes no input of any kind.
    if (m_block)
        m_block->setBlocked(true);
}

// Nothing else in this class lifts the block, so the page takes input again only once the overlay
// is destroyed.
LocationTravelOverlay::~LocationTravelOverlay()
{
    if (m_block)
        m_block->setBlocked(false);
}

// Works from the outside in: screen margin, panel limit, inset, then picture and label. For 1280
// by 800 the panel may be 760 by 656 and its inside 712 wide. With a label 40 high the picture may
// be 432 high, so it becomes 648 by 432.
void LocationTravelOverlay::place()
{
    const QRect safe = rect().marginsRemoved(QMargins(kScreenMargin, kScreenMargin, kScreenMargin, kScreenMargin));
    // The clamps to zero here and below keep a very small overlay from producing negative lengths.
    const double panelMaxWidth = std::min<double>(kPanelMaxWidth, std::max(0, safe.width()));
    const double panelMaxHeight = std::min<double>(kPanelMaxHeightShare * height(), std::max(0, safe.height()));
    const int insetWidth = kPanelInset.left() + kPanelInset.right();
    const int insetHeight = kPanelInset.top() + kPanelInset.bottom();
    const double innerMaxWidth = std::max(0.0, panelMaxWidth - insetWidth);
    // The label wraps a long name at the widest the panel allows.
    const int labelHeight = m_label->heightForWidth(int(innerMaxWidth));
    // The label's height is set aside first, so a long name shrinks the picture instead of pushing
    // the panel past its limit. The final 1 makes up for rounding the picture's height up later.
    const double pictureMaxHeight = std::max(
        0.0, std::min(kPictureMaxHeightShare * height(), panelMaxHeight - insetHeight - kPictureGap - labelHeight - 1));
    // The tightest of the three limits sets the width and the height follows from it, so the
    // aspect holds in every case.
    const double pictureWidth =
        std::min({kPictureMaxWidth, innerMaxWidth, pictureMaxHeight * kPictureAspect});
    const double pictureHeight = pictureWidth / kPictureAspect;
    // A name longer than the picture is wide wraps at the widest the panel allows, the height the
    // picture left room for.
    const double oneLine = QFontMetricsF(m_label->font()).horizontalAdvance(m_label->text()) + 2 * m_label->text().size();
    // In the example above a name wider than 648 widens the column to 712, the width its height
    // was measured at.
    const int columnWidth = int(std::ceil(oneLine > pictureWidth ? innerMaxWidth : pictureWidth));
    const int shownLabelHeight = m_label->heightForWidth(columnWidth);
    // Centres the picture when the label made the column wider: (712 - 648) / 2 = 32 at each side.
    m_picture->setGeometry(QRectF((columnWidth - pictureWidth) / 2, 0, pictureWidth, pictureHeight).toAlignedRect());
    m_label->setGeometry(0, int(std::ceil(pictureHeight)) + kPictureGap, columnWidth, shownLabelHeight);
    const QSize column(columnWidth, int(std::ceil(pictureHeight)) + kPictureGap + shownLabelHeight);
    m_column->setFixedSize(column);
    const QSize panel(column.width() + insetWidth, column.height() + insetHeight);
    // QRect::center() rounds down for even sizes, hence the added 1. A panel 696 wide on a 1280
    // wide screen starts at 639 + 1 - 348 = 292 and leaves 292 on the right.
    m_panel->setGeometry(QRect(QPoint(safe.center().x() + 1 - panel.width() / 2, safe.center().y() + 1 - panel.height() / 2),
                               panel));
}

void LocationTravelOverlay::resizeEvent(QResizeEvent*)
{
    place();
}

void LocationTravelOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

// Accepting the event stops Qt from passing it on to the parent widget; the wheel and key handlers
// do the same.
void LocationTravelOverlay::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LocationTravelOverlay::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void LocationTravelOverlay::keyPressEvent(QKeyEvent* event)
{
    event->accept();
}

} // namespace ov
