/*
 * Shows an amount of money as a coin picture followed by one line of text, at a scale that can
 * change. CurrencyBalance hands the scale to its icon, gives its label a font of the scaled size
 * and then tells the layout that its size hint has changed. sizeHint() and resizeEvent() work out
 * the gap and the drop alike, so the two children fit the box that was asked for.
 */
#include "features/home/presentation/currency_balance.h"

#include "core/assets/shipped_assets.h"
#include "core/presentation/device_scaled_image.h"
#include "features/home/presentation/kit/one_line_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

QString coinImagePath(CurrencyCoinType type)
{
    return type == CurrencyCoinType::gold ? u"assets/images/ui/goldCoin.png"_s : u"assets/images/ui/silverCoin.png"_s;
}

// Whole pixels, never more than the scaled size, so a shrunk row fits.
int scaledPixels(double pixels, double scale)
{
    // At 0.9 a size of 16 becomes 14.4 and then 14. The floor of 1 matters for fonts too, since
    // QFont takes no pixel size of 0.
    return std::max(1, int(std::floor(pixels * scale)));
}

} // namespace

QString currencyCoinName(CurrencyCoinType type)
{
    return type == CurrencyCoinType::gold ? u"gold"_s : u"silver"_s;
}

CurrencyCoinIcon::CurrencyCoinIcon(CurrencyCoinType type, QWidget* parent)
    : QWidget(parent), m_type(type), m_image(shippedAssetFile(coinImagePath(type)))
{
    const QString name = currencyCoinName(type);
    setObjectName(u"currency-coin-"_s + name);
    // This child draws nothing: it carries the key and the accessible name of the picture, while
    // paintEvent() of the icon draws the coin itself.
    m_imageArea = new QWidget(this);
    m_imageArea->setObjectName(u"currency-coin-image-"_s + name);
    m_imageArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageArea->setAccessibleName(type == CurrencyCoinType::gold ? u"ゴールド"_s : u"シルバー"_s);
    m_imageArea->setVisible(hasImage());
    // Needs m_imageArea, whose geometry it sets, so it comes after the child is made.
    setScale(1);
}

void CurrencyCoinIcon::setScale(double scale)
{
    m_scale = scale;
    const int size = scaledPixels(kSize, scale);
    setFixedSize(size, size);
    m_imageArea->setGeometry(0, 0, size, size);
    update();
}

QSize CurrencyCoinIcon::sizeHint() const
{
    // setScale() fixes the size, so the current size is already the scaled one.
    return size();
}

void CurrencyCoinIcon::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF target(rect());
    // The picture keeps its proportions and is centred: one of 32x24 in a box of 16x16 is drawn
    // 16x12, with 2 free above and below.
    const QSizeF fitted = QSizeF(m_image.size()).scaled(target.size(), Qt::KeepAspectRatio);
    drawDeviceScaledImage(painter, QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                          m_image);
}

CurrencyBalance::CurrencyBalance(CurrencyCoinType type, const QString& text, const TextStyle& textStyle,
                                 QWidget* parent)
    : QWidget(parent), m_style(textStyle)
{
    setObjectName(u"currency-balance-"_s + currencyCoinName(type));
    m_icon = new CurrencyCoinIcon(type, this);
    m_label = new OneLineText(text, textStyle, false, this);
    m_label->setObjectName(u"currency-balance-text-"_s + currencyCoinName(type));
    // A layout gives a fixed widget just its size hint, which is why each change of text or scale
    // must call updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

const QString& CurrencyBalance::text() const
{
    return m_label->text();
}

void CurrencyBalance::setText(const QString& text)
{
    if (text == m_label->text())
        return;
    m_label->setText(text);
    updateGeometry();
}

void CurrencyBalance::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    m_icon->setScale(scale);
    // The font starts from the unscaled style each time, so repeated calls do not shrink it
    // further and further.
    QFont font = m_style.font();
    font.setPixelSize(scaledPixels(m_style.pixelSize, scale));
    m_label->setFont(font);
    updateGeometry();
}

int CurrencyBalance::drop() const
{
    return int(std::round(CurrencyCoinIcon::kDrop * m_scale));
}

double CurrencyBalance::naturalWidth() const
{
    // Measured with the style's own font and the unscaled coin and gap, so the result does not
    // depend on the scale now set.
    return CurrencyCoinIcon::kSize + kGap + std::ceil(QFontMetricsF(m_style.font()).horizontalAdvance(m_label->text()));
}

QSize CurrencyBalance::sizeHint() const
{
    const QSize label = m_label->sizeHint();
    const int gap = int(std::floor(kGap * m_scale));
    // The drop counts twice because the coin is centred first and then moved down. At scale 1 the
    // height is at least 16 + 2 * 2 = 20: the coin starts at 2 + 2 = 4 and ends exactly at 20.
    return {m_icon->width() + gap + label.width(), std::max(m_icon->height() + 2 * drop(), label.height())};
}

void CurrencyBalance::resizeEvent(QResizeEvent*)
{
    const QSize label = m_label->sizeHint();
    const int gap = int(std::floor(kGap * m_scale));
    // The icon and the text are centred against each other, the coin a
    // little lower.
    m_icon->move(0, (height() - m_icon->height()) / 2 + drop());
    m_label->setGeometry(m_icon->width() + gap, (height() - label.height()) / 2, label.width(), label.height());
}

} // namespace ov
