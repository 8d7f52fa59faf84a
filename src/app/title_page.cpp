/*
 * Builds the title screen as a stack of background, logo, changing middle, footer, version and
 * data-clear button under a white veil that clears. The constructor makes the lasting parts;
 * setFields then stores new fields, derives the middle's state from them and either builds a new
 * middle page or refreshes the present one. The build methods leave guarded pointers to the
 * widgets later updates need, which are tested for null before use. Button callbacks look their
 * action up in m_fields when pressed. layoutParts places the parts by hand after construction,
 * after each setFields and on resize.
 */
#include "app/title_page.h"

#include "app/plain_label.h"
#include "app/scaled_picture.h"
#include "app/shadowed_label.h"
#include "app/stage_switcher.h"
#include "app/title_asset_download_status.h"
#include "app/title_image_button.h"
#include "app/town_background.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/progress_ring.h"
#include "core/presentation/theme_button.h"
#include "features/game/presentation/game_image_source.h"
#include "features/game/presentation/plain_text_block.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr std::chrono::milliseconds kFadeIn{600};
constexpr std::chrono::milliseconds kMiddleFade{240};
constexpr int kSide = 24;
constexpr int kTop = 16;
constexpr double kLogoMaxWidth = 930;
// Height over width: at the full 930 px the logo comes out 453 px high.
constexpr double kLogoAspect = 875.0 / 1798.0;
constexpr int kLogoRaise = 10;
constexpr int kMiddleRaise = 20;
constexpr int kFooterRaise = 20;
constexpr int kStatusMaxWidth = 640;
constexpr int kButtonMaxWidth = 360;
constexpr int kPageErrorGap = 18;
// Added both above and below the room between logo and footer, so a room of 221 px gives the
// middle an area of 341.
constexpr int kMiddleOverreach = 60;
// The least room kept between the middle's content and the footer line.
constexpr int kFooterGap = 8;

// A column centred in its area.
QVBoxLayout* centredColumn(QWidget* area)
{
    // This only strips margins and spacing; the centring comes from the equal stretches the
    // callers put first and last.
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

ButtonStyle dataClearStyle()
{
    ButtonStyle style = AppTheme::standard().textButton;
    style.fontPixels = 20;
    style.foreground = Qt::white;
    // fromRgba reads the top byte as alpha: 0x99 is 153 of 255, or 60 %, and the disabled 0x66 is
    // 40 %.
    style.background = QColor::fromRgba(0x99142050);
    style.border = QColor(255, 255, 255, 0x8A);
    style.borderWidth = 1;
    style.disabledForeground = QColor(255, 255, 255, 138); // white at 54 %
    style.disabledBackground = QColor::fromRgba(0x66142050);
    return style;
}

// A widget that draws an image scaled to its own box.
class PictureBox final : public QWidget {
public:
    PictureBox(QImage image, QWidget* parent) : QWidget(parent), m_picture(std::move(image))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        // The fill stretches the picture to the box, so its proportions depend on layoutParts
        // applying kLogoAspect.
        painter.drawPixmap(0, 0, m_picture.at(size(), BoxFit::fill));
    }

private:
    ScaledPicture m_picture;
};

} // namespace

// The page's first fade-in: white over everything, clearing over 600 ms.
class TitlePage::FadeVeil final : public QWidget {
public:
    // The animated value is the page's opacity, not the veil's, so it runs from 0 up to 1 while
    // the white fades out.
    FadeVeil(Clock& clock, QWidget* parent)
        : QWidget(parent), m_opacity(clock, this, kFadeIn, QEasingCurve::InOutCubic, 0)
    {
        setObjectName(u"title-fade-opacity"_s);
        // The veil covers the whole page, so without this it would swallow clicks during the fade.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_opacity.animate(0, 1);
        // Once hidden, the veil costs no more painting over the page.
        m_opacity.setOnFinished([this] { hide(); });
    }

    double opacity() const { return m_opacity.value(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // At a page opacity of 0.25 the white is still drawn at 75 %.
        painter.setOpacity(1 - opacity());
        painter.fillRect(rect(), Qt::white);
    }

private:
    ClockAnimation m_opacity;
};

// m_state is derived from the member m_fields, since the parameter has been moved from by then;
// this relies on m_fields being declared before m_state. The button picture is kept because middle
// pages are built again later.
TitlePage::TitlePage(Clock& clock, const GameImageSource& images, TitlePageFields fields, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_images(images), m_fields(std::move(fields)),
      m_state(middleStateFor(m_fields)), m_buttonImage(images.image(TitleImageButton::kImage))
{
    setObjectName(u"title-page"_s);
    // The canvas size, so that the middle is built at its final width.
    resize(1280, 720);
    m_content = new QWidget(this);
    m_content->setObjectName(u"title-fade-in"_s);

    // Siblings stack in order of creation, so the background has to be made before the other
    // children of m_content.
    m_background = new CoveringPicture(images.image(kBackgroundImage), QColor::fromRgba(0x660B1020),
                                       QColor::fromRgba(0xB3121B33), m_content);
    m_background->setObjectName(u"title-background-image"_s);
    m_logo = new PictureBox(images.image(kLogoImage), m_content);
    m_logo->setObjectName(u"title-logo-image"_s);
    m_logo->setAccessibleName(u"OSTRELL VELMORA"_s);

    m_middle = new StageSwitcher(clock, kMiddleFade, std::nullopt, m_content);
    m_middle->setObjectName(u"title-middle"_s);
    // Needs m_state and the width set above: buildMiddle chooses by the one and sizes by the
    // other. 1280 px leaves 1232 between the sides, so the buttons get their full 360.
    m_middle->switchTo(int(m_state), buildMiddle());

    m_footer = new ShadowedLabel(kFooter, kleeOneStyle(24, Qt::white).font(), Qt::white, Qt::AlignCenter, m_content);
    m_footer->setObjectName(u"title-footer"_s);
    m_version = plainLabel(u"v"_s + m_fields.clientVersion, kleeOneStyle(16, QColor(255, 255, 255, 179)),
                           u"title-client-version"_s, m_content);
    m_dataClear = new ThemeButton(clock, u"データクリア"_s, dataClearStyle(), m_content);
    m_dataClear->setObjectName(u"title-data-clear-button"_s);
    // The callback is looked up at the click, so setFields can replace it without connecting
    // again; with none set the click does nothing.
    connect(m_dataClear, &QAbstractButton::clicked, this, [this] {
        if (m_fields.onClearAssetData)
            m_fields.onClearAssetData(this);
    });
    m_dataClear->setEnabled(!m_fields.assetPreparing);

    // A child of the page rather than of m_content, so that it can lie over the whole content.
    m_veil = new FadeVeil(clock, this);
    layoutParts();
}

// These are the same keys the constructor asks the image source for; keep the two in step.
QStringList TitlePage::pictures()
{
    return {kBackgroundImage, kLogoImage, TitleImageButton::kImage};
}

// The order of the tests decides: preparing wins over an error message, so a retry under way with
// an old message still set shows checking. assetDownloading counts only together with
// assetPreparing.
TitlePage::MiddleState TitlePage::middleStateFor(const TitlePageFields& fields)
{
    if (fields.assetPreparing && fields.assetDownloading)
        return MiddleState::downloading;
    if (fields.assetPreparing)
        return MiddleState::checking;
    if (!fields.assetErrorMessage)
        return MiddleState::actions;
    // A message that is present but empty still leads here, as only its presence is tested.
    return MiddleState::error;
}

double TitlePage::fadeOpacity() const
{
    return m_veil->opacity();
}

void TitlePage::setFields(TitlePageFields fields)
{
    m_fields = std::move(fields);
    m_version->setText(u"v"_s + m_fields.clientVersion);
    m_dataClear->setEnabled(!m_fields.assetPreparing);
    const MiddleState state = middleStateFor(m_fields);
    if (state != m_state) {
        // Must be set before buildMiddle, which chooses the page by m_state.
        m_state = state;
        m_middle->switchTo(int(state), buildMiddle());
    } else {
        // The same state keeps its widgets, so progress or a page error changes in place without a
        // cross-fade.
        updateMiddle();
    }
    // The version text and the page error may have changed size, and both are placed from their
    // size.
    layoutParts();
}

// A page narrower than the two 24 px sides gives 0 rather than a negative width.
int TitlePage::availableWidth() const
{
    return std::max(0, width() - 2 * kSide);
}

// The page is made without a parent and handed to the caller, which passes it straight to
// m_middle.
QWidget* TitlePage::buildMiddle()
{
    switch (m_state) {
    case MiddleState::downloading:
        return buildDownloading();
    case MiddleState::checking:
        return buildChecking();
    case MiddleState::actions:
        return buildActions();
    case MiddleState::error:
        return buildError();
    }
    return new QWidget;
}

QWidget* TitlePage::buildDownloading()
{
    auto* area = new QWidget;
    area->setObjectName(u"title-asset-downloading"_s);
    auto* layout = centredColumn(area);
    // Progress that has not arrived yet is shown as a default AssetDistributionProgress.
    m_status = new TitleAssetDownloadStatus(m_clock, std::min(availableWidth(), kStatusMaxWidth),
                                            m_fields.assetProgress.value_or(AssetDistributionProgress{}), area);
    layout->addStretch(1);
    layout->addWidget(m_status, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return area;
}

// Nothing here depends on the fields, which is why updateMiddle has no work for this state.
QWidget* TitlePage::buildChecking()
{
    auto* area = new QWidget;
    area->setObjectName(u"title-asset-loading"_s);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    row->addWidget(new ProgressRing(m_clock, 18, 2, Qt::white, area));
    row->addWidget(plainLabel(u"ゲームデータを確認しています"_s, kleeOneStyle(28, Qt::white), u"title-asset-loading-text"_s, area));
    row->addStretch(1);
    auto* layout = centredColumn(area);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    return area;
}

QWidget* TitlePage::buildActions()
{
    auto* area = new QWidget;
    area->setObjectName(u"title-asset-actions"_s);
    const int buttonWidth = std::min(availableWidth(), kButtonMaxWidth);
    // Both buttons start without an action, hence disabled, until updateActions below hands them
    // theirs.
    m_login = new TitleImageButton(m_clock, m_buttonImage, u"ログイン"_s, buttonWidth, {}, area);
    m_register = new TitleImageButton(m_clock, m_buttonImage, u"新規登録"_s, buttonWidth, {}, area);
    m_pageError = plainLabel({}, kleeOneStyle(28, AppTheme::standard().colors.error), u"title-page-error"_s, area, true,
                             Qt::AlignHCenter);
    auto* layout = centredColumn(area);
    layout->addStretch(1);
    layout->addWidget(m_login, 0, Qt::AlignHCenter);
    layout->addWidget(m_register, 0, Qt::AlignHCenter);
    layout->addSpacing(kPageErrorGap);
    layout->addWidget(m_pageError);
    layout->addStretch(1);
    // Comes last because updateActions returns early unless both buttons and the error label
    // exist.
    updateActions();
    return area;
}

QWidget* TitlePage::buildError()
{
    const AppTheme& theme = AppTheme::standard();
    auto* area = new QWidget;
    area->setObjectName(u"title-asset-error"_s);
    auto* heading = plainLabel(u"ゲームデータを取得できませんでした"_s, kleeOneStyle(28, theme.colors.error),
                               u"title-asset-error-text"_s, area);
    TextStyle secondary = theme.textStyle(TextRole::bodyMedium);
    secondary.color = theme.colors.onSurfaceVariant;
    auto* advice = new PlainTextBlock(u"通信環境をご確認のうえ、時間をおいてからもう一度お試しください。"_s, secondary, 2,
                                      TextOverflow::ellipsis, area);
    advice->setObjectName(u"title-asset-error-advice"_s);
    advice->setMaximumWidth(availableWidth());
    // The button always receives a callable, so it stays enabled; whether there is a retry action
    // is tested only at the press.
    m_retry = new TitleImageButton(m_clock, m_buttonImage, u"再試行"_s, std::min(availableWidth(), kButtonMaxWidth),
                                   [this] {
                                       if (m_fields.onRetryAssetDownload)
                                           m_fields.onRetryAssetDownload();
                                   },
                                   area);
    auto* layout = centredColumn(area);
    layout->addStretch(1);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addWidget(advice, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return area;
}

void TitlePage::updateMiddle()
{
    switch (m_state) {
    case MiddleState::downloading:
        // The guarded pointer turns null once the widget is destroyed.
        if (m_status)
            m_status->setProgress(m_fields.assetProgress.value_or(AssetDistributionProgress{}));
        break;
    case MiddleState::actions:
        updateActions();
        break;
    case MiddleState::checking:
    case MiddleState::error:
        break;
    }
}

void TitlePage::updateActions()
{
    if (!m_login || !m_register || !m_pageError)
        return;
    // Takes a pointer to one of the callback fields. An empty result makes setOnPressed disable
    // the button, which happens when actions are disabled or the field holds no callback.
    auto forward = [this](std::function<void()> TitlePageFields::*action) -> std::function<void()> {
        if (m_fields.actionsDisabled || !(m_fields.*action))
            return {};
        // Captures which field to call, not a copy of its callback, so a press runs what m_fields
        // holds at that time.
        return [this, action] {
            if (m_fields.*action)
                (m_fields.*action)();
        };
    };
    m_login->setOnPressed(forward(&TitlePageFields::onLogin));
    m_register->setOnPressed(forward(&TitlePageFields::onRegister));
    m_pageError->setText(m_fields.errorMessage.value_or(QString()));
    // A hidden label takes no height in the column, though the kPageErrorGap above it remains.
    m_pageError->setVisible(m_fields.errorMessage.has_value());
}

int TitlePage::middleContentHeight() const
{
    const QWidget* page = m_middle ? m_middle->currentPage() : nullptr;
    QLayout* layout = page ? page->layout() : nullptr;
    if (!layout)
        return 0;
    // Wrapped text grows taller as the page narrows, so its height must be asked for at the real
    // width. The stretches add nothing to the result.
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(availableWidth())
                                       : layout->totalSizeHint().height();
}

void TitlePage::layoutParts()
{
    const int w = width();
    const int h = height();
    m_content->setGeometry(rect());
    m_veil->setGeometry(rect());
    m_background->setGeometry(rect());

    const double available = availableWidth();
    const double logoWidth = std::min(available, kLogoMaxWidth);
    const double logoHeight = logoWidth * kLogoAspect;
    // At 1280 px the logo is 930 wide and starts at x = 175, y = 6.
    m_logo->setGeometry(int(std::lround((w - logoWidth) / 2)), kTop - kLogoRaise, int(std::lround(logoWidth)),
                        int(std::lround(logoHeight)));

    const int footerHeight = m_footer->sizeHint().height();
    m_footer->setGeometry(kSide, h - footerHeight - kFooterRaise, int(available), footerHeight);

    // Measured from kTop without the logo's raise, so the picture ends 10 px above this line.
    const int middleTop = kTop + int(std::lround(logoHeight));
    const int middleBottom = h - footerHeight;
    // The middle is centred in the room between logo and footer. A state
    // taller than that room (the buttons with a page error under them)
    // rises over the logo's empty lower part rather than onto the footer
    // line, which stays readable.
    const int middleHeight = std::max(0, middleBottom - middleTop);
    const int contentHeight = middleContentHeight();
    // The area reaches past its room on both sides, and a taller content stretches it further so
    // that nothing is cut off.
    const int areaHeight = std::max(middleHeight + 2 * kMiddleOverreach, contentHeight);
    int centre = (middleTop + middleBottom) / 2 - kMiddleRaise;
    // Traced at 1280 by 720 with a footer 30 px high: the room runs from 469 to 690, the centre is
    // 559 and the limit 662. Content 258 px high would end at 688, so the centre moves up to 533.
    // Halves are rounded up so an odd height cannot pass the limit by a pixel.
    const int lowestContentBottom = h - footerHeight - kFooterRaise - kFooterGap;
    if (centre + (contentHeight + 1) / 2 > lowestContentBottom)
        centre = lowestContentBottom - (contentHeight + 1) / 2;
    // The content sits in the middle of its area, so centring the area on this point centres the
    // content there too.
    m_middle->setGeometry(kSide, centre - areaHeight / 2, int(available), areaHeight);
    const int buttonWidth = std::min(availableWidth(), kButtonMaxWidth);
    // Buttons of states that are gone, or were never built, are null and skipped.
    for (TitleImageButton* button : {m_login.data(), m_register.data(), m_retry.data()}) {
        if (button)
            button->setFixedWidth(buttonWidth);
    }
    if (m_status)
        m_status->setFixedWidth(std::min(availableWidth(), kStatusMaxWidth));

    const QSize version = m_version->sizeHint();
    m_version->setGeometry(16, h - 16 - version.height(), version.width(), version.height());
    const QSize clear = m_dataClear->sizeHint();
    m_dataClear->setGeometry(w - 24 - clear.width(), h - 10 - clear.height(), clear.width(), clear.height());
    // Keeps the veil above the content; raising does not show it again once its fade has hidden
    // it.
    m_veil->raise();
}

void TitlePage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

// The constructor's own resize happens while the page is hidden, and Qt holds that event back
// until it is shown, when the parts layoutParts needs exist.
void TitlePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

} // namespace ov
