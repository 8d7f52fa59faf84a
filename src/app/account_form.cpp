/*
 * Supplies the parts account pages are put together from: a theme, a scrolling frame around a
 * panel, helpers for headings, texts and fields, and a row with a back and a primary button. A
 * page creates the frame, makes its widgets as children of body() and adds them to column(). The
 * frame can then change its bottom padding and animate a scroll to one of those widgets. The
 * button row passes clicks on as its own signals and recomputes its font sizes whenever its width
 * or texts change.
 */
#include "app/account_form.h"

#include "app/onboarding_panel.h"
#include "app/plain_label.h"
#include "app/symbol_box.h"
#include "app/town_background.h"
#include "core/presentation/decorated_text_field.h"
#include "core/presentation/progress_ring.h"
#include "core/presentation/scroll_indicator.h"
#include "core/presentation/theme_button.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kFontSizeFactor = 0.9;
constexpr int kSymbolSize = 40;
// Lower limit for the back button's font in resizeEvent. The primary button shrinks by the same
// number of steps, so its own size may end at another value.
constexpr int kSmallestButtonFont = 20;
const QMargins kPanelOuterPadding(10, 10, 10, 10);
const QMargins kPanelInnerPadding(24, 22, 24, 22);

// The panel keeps a margin for its shadow; the scroll padding is measured to
// the card, so the shadow takes that much of it.
int paddingBesideShadow()
{
    // A shadow margin of 24 or more leaves a layout margin of 0, not a negative one.
    return std::max(0, AccountFormFrame::kPadding - OnboardingPanel::kShadowMargin);
}

} // namespace

const AppTheme& accountFormTheme()
{
    // Built on the first call and kept for the rest of the run, so callers may hold on to the
    // reference.
    static const AppTheme theme = buildOnboardingTheme(AppTheme::standard(), kFontSizeFactor);
    return theme;
}

AccountFormFrame::AccountFormFrame(Clock& clock, const GameImageSource& images, int maxPanelWidth,
                                   const QString& panelKey, QWidget* parent)
    : QWidget(parent), m_clock(clock)
{
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(u"account-form-scroll"_s);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow to the viewport's height, which gives the stretches above and below
    // the panel room to centre it. Content taller than the viewport scrolls instead.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);

    m_content = new QWidget;
    m_contentLayout = new QVBoxLayout(m_content);
    const int padding = paddingBesideShadow();
    m_contentLayout->setContentsMargins(padding, padding, padding, padding);
    m_contentLayout->setSpacing(0);

    m_body = new QWidget;
    m_body->setObjectName(panelKey + u"-body"_s);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_panel = new OnboardingPanel(m_body, kPanelOuterPadding, kPanelInnerPadding, m_content);
    m_panel->setObjectName(panelKey);
    // The shadow margin on both sides is added, so that the card itself, not card plus shadow, can
    // reach maxPanelWidth.
    m_panel->setMaximumWidth(maxPanelWidth + 2 * OnboardingPanel::kShadowMargin);
    m_panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // Below its maximum width the panel gets about 100 of 102 parts of the row. Once it reaches
    // the maximum, the two equal stretches share what is left and keep it centred.
    row->addWidget(m_panel, 100);
    row->addStretch(1);
    m_contentLayout->addStretch(1);
    m_contentLayout->addLayout(row);
    m_contentLayout->addStretch(1);
    // setWidget takes ownership of m_content and switches its background fill on, so the fill can
    // only be switched off after this call.
    m_scroll->setWidget(m_content);
    // The scroll area fills what it is given; the town must show through.
    m_content->setAutoFillBackground(false);

    auto* indicator = new AlwaysVisibleScrollIndicator(Qt::Vertical, m_scroll);
    auto* background = new TownBackground(images, indicator, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(background);
}

AccountFormFrame::~AccountFormFrame() = default;

// Changes the bottom margin alone. The value is measured to the card, as for the other sides, so
// the shadow's share is taken off here and added back in bottomPadding. A value smaller than the
// shadow margin therefore reads back as the shadow margin.
void AccountFormFrame::setBottomPadding(int padding)
{
    const QMargins margins = m_contentLayout->contentsMargins();
    m_contentLayout->setContentsMargins(margins.left(), margins.top(), margins.right(),
                                        std::max(0, padding - OnboardingPanel::kShadowMargin));
}

int AccountFormFrame::bottomPadding() const
{
    return m_contentLayout->contentsMargins().bottom() + OnboardingPanel::kShadowMargin;
}

void AccountFormFrame::scrollIntoView(QWidget* widget)
{
    if (!widget || !m_content->isAncestorOf(widget))
        return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Measured in the content's coordinates, so the result does not depend on how far the view is
    // scrolled now.
    const int bottom = widget->mapTo(m_content, QPoint(0, widget->height())).y();
    const int viewport = m_scroll->viewport()->height();
    const int from = bar->value();
    // Only a lower edge below the view starts a scroll.
    if (bottom <= from + viewport)
        return;
    // Puts the widget's lower edge at the view's lower edge, as far as the bar's range allows.
    // With a viewport of 400, a position of 0 and a lower edge at 520, the target is 120.
    const int to = std::clamp(bottom - viewport, bar->minimum(), bar->maximum());
    const Instant start = m_clock.now();
    QPointer<QScrollBar> target(bar);
    // Each tick works out the position from the time passed, so late ticks make the motion coarser
    // but not longer. From 0 to 120, after 90 of the 180 ms, t is 0.5, the eased progress 0.75 and
    // the position 90. A new scroll replaces the ticker and starts from the current position.
    m_scrollTicker = m_clock.callEvery(std::chrono::milliseconds(16), [this, target, start, from, to] {
        const double elapsed =
            double(m_clock.now().microsecondsSinceEpoch() - start.microsecondsSinceEpoch()) / 1000.0;
        const double t = std::clamp(elapsed / double(kScrollTime.count()), 0.0, 1.0);
        if (target)
            target->setValue(int(std::lround(from + (to - from) * QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t))));
        // Dropping the handle ends the ticking, either at the target or when the scroll bar no
        // longer exists. It comes last because nothing captured may be needed after it.
        if (t >= 1.0 || !target)
            m_scrollTicker.reset();
    });
}

// Returns the row, not the label; a caller that wants to change the title later finds the label by
// `key`.
QWidget* accountHeading(Symbol symbol, const QString& title, const QString& key, QWidget* parent)
{
    const AppTheme& theme = accountFormTheme();
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new SymbolBox(symbol, theme.colors.primary, kSymbolSize, row), 0, Qt::AlignVCenter);
    layout->addWidget(plainLabel(title, theme.textStyle(TextRole::titleLarge), key, row), 1);
    return row;
}

QLabel* accountText(const QString& text, const QString& key, QWidget* parent, bool error)
{
    const AppTheme& theme = accountFormTheme();
    TextStyle style = theme.textStyle(TextRole::bodyMedium);
    if (error)
        style.color = theme.colors.error;
    return plainLabel(text, style, key, parent, true);
}

DecoratedTextField* accountField(const QString& label, const QString& key, QWidget* parent)
{
    const AppTheme& theme = accountFormTheme();
    // The decoration and the typed text are given the same body style, so a change of text role
    // has to be made in both places.
    auto* field = new DecoratedTextField(onboardingInputDecoration(theme.textStyle(TextRole::bodyLarge), label),
                                         theme.textStyle(TextRole::bodyLarge), parent);
    field->setObjectName(key);
    return field;
}

AccountFormButtons::AccountFormButtons(Clock& clock, const QString& backText, const QString& primaryText,
                                       const QString& keyPrefix, QWidget* parent)
    : QWidget(parent), m_primaryText(primaryText)
{
    m_back = new ThemeButton(clock, backText, onboardingBackButtonStyle(), this);
    m_back->setObjectName(keyPrefix + u"-back"_s);
    m_back->setSymbol(Symbol::arrowBack);
    m_primary = new ThemeButton(clock, primaryText, onboardingPrimaryButtonStyle(), this);
    m_primary->setObjectName(keyPrefix + u"-submit"_s);
    m_primary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The ring is a child of the primary button and in no layout, so placeRing has to centre it
    // again whenever the button's size may have changed.
    m_ring = new ProgressRing(clock, kRingSize, 2, onboardingPrimaryButtonStyle().foreground, m_primary);
    m_ring->setObjectName(keyPrefix + u"-progress"_s);
    m_ring->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
    layout->addWidget(m_back);
    layout->addWidget(m_primary, 1);
    connect(m_back, &QAbstractButton::clicked, this, &AccountFormButtons::backClicked);
    connect(m_primary, &QAbstractButton::clicked, this, &AccountFormButtons::primaryClicked);
}

void AccountFormButtons::setTexts(const QString& backText, const QString& primaryText)
{
    m_back->setText(backText);
    // Kept apart from the button's own text, which is blank while busy; setBusy(false) restores
    // the label from here.
    m_primaryText = primaryText;
    m_primary->setText(m_busy ? QString() : primaryText);
    // New texts may need another font size although the row's width is unchanged. The event
    // argument is not used, so null will do.
    resizeEvent(nullptr);
}

void AccountFormButtons::setBusy(bool busy)
{
    m_busy = busy;
    m_back->setEnabled(!busy);
    m_primary->setEnabled(!busy);
    m_primary->setText(busy ? QString() : m_primaryText);
    m_ring->setVisible(busy);
    placeRing();
}

void AccountFormButtons::placeRing()
{
    m_ring->setGeometry((m_primary->width() - kRingSize) / 2, (m_primary->height() - kRingSize) / 2, kRingSize,
                        kRingSize);
}

void AccountFormButtons::resizeEvent(QResizeEvent*)
{
    // Both labels stay on one line: on a narrow row they get smaller
    // together rather than cut.
    ButtonStyle back = onboardingBackButtonStyle();
    // Both styles start again from full size on each run, so the labels grow back when the row
    // gets wider.
    ButtonStyle primary = onboardingPrimaryButtonStyle();
    const auto needed = [&] {
        QFont backFont(AppTheme::kFontFamily);
        backFont.setPixelSize(int(back.fontPixels));
        QFont primaryFont(AppTheme::kFontFamily);
        primaryFont.setPixelSize(int(primary.fontPixels));
        const int backWidth = QFontMetrics(backFont).horizontalAdvance(m_back->text()) + 2 * back.paddingX
                              + back.iconSize + 8;
        // Measures m_primaryText, not the button's text, so going busy does not change the font
        // size. The back button's width also counts its arrow.
        const int primaryWidth = QFontMetrics(primaryFont).horizontalAdvance(m_primaryText) + 2 * primary.paddingX;
        return backWidth + kGap + primaryWidth;
    };
    // Takes one pixel off both fonts per step until the row fits or the back font is down to 20.
    // From 24 that is at most four steps, after which the size stays even if the row is still too
    // narrow.
    while (needed() > width() && back.fontPixels > kSmallestButtonFont) {
        back.fontPixels -= 1;
        primary.fontPixels -= 1;
    }
    // Both sizes change in step, so comparing the back button's size is enough to tell whether
    // either style needs setting.
    if (back.fontPixels != m_back->buttonStyle().fontPixels) {
        m_back->setButtonStyle(back);
        m_primary->setButtonStyle(primary);
    }
    placeRing();
}

} // namespace ov
