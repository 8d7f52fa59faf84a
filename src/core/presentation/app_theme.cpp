/*
 * Builds the application's two looks and hands the standard one to Qt. The standard theme is
 * filled from a fixed colour scheme and size table, and the onboarding theme is a copy of it with
 * other colours and buttons; both are built on first use and then shared as constants.
 * applyAppTheme() installs AppStyle for measurements and scroll bars, a palette for colours and a
 * default font. The chat font family is kept apart from the themes, in one stored string that
 * loadChatFont() sets and chatFontFamily() reads.
 */
#include "core/presentation/app_theme.h"

#include "core/presentation/focus_visibility.h"
#include "core/presentation/scroll_indicator.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Tones of the amber seed 0xFFD97706 for a dark scheme: light accents on
// near-black surfaces of the same hue.
ColorScheme seededDarkScheme()
{
    ColorScheme scheme;
    scheme.primary = QColor::fromRgba(0xFFFFB77D);
    scheme.onPrimary = QColor::fromRgba(0xFF4D2700);
    scheme.primaryContainer = QColor::fromRgba(0xFF6F3800);
    scheme.onPrimaryContainer = QColor::fromRgba(0xFFFFDCC2);
    scheme.secondary = QColor::fromRgba(0xFFDEC1AC);
    scheme.onSecondary = QColor::fromRgba(0xFF402C1C);
    scheme.surface = QColor::fromRgba(0xFF18120D);
    scheme.onSurface = QColor::fromRgba(0xFFE9E1DC);
    scheme.surfaceContainer = QColor::fromRgba(0xFF241F1B);
    scheme.onSurfaceVariant = QColor::fromRgba(0xFFD3C4B9);
    scheme.outline = QColor::fromRgba(0xFF9C8E84);
    scheme.outlineVariant = QColor::fromRgba(0xFF50443C);
    scheme.error = QColor::fromRgba(0xFFF2B8B5);
    scheme.onError = QColor::fromRgba(0xFF601410);
    scheme.disabled = QColor::fromRgba(0x61E9E1DC); // on-surface at 38 %
    return scheme;
}

// Twice the usual type scale, because the canvas is 1280x720.
constexpr std::array<double, 15> kTextSizes = {
    114, 90, 72, // display
    64, 56, 48,  // headline
    44, 32, 28,  // title
    32, 28, 24,  // body
    28, 24, 22,  // label
};

// Runs while the static in AppTheme::standard() is being initialised, so nothing called from here
// may call standard(): re-entering that initialisation is undefined behaviour. The start screen
// and onboarding style functions do call it, or build on ones that do. Colours are set first
// because the button and text field styles below copy them.
AppTheme makeStandardTheme()
{
    AppTheme theme;
    theme.colors = seededDarkScheme();
    theme.pageBackground = QColor::fromRgba(0xFF090D1A);

    // The shared measurements of the text, filled and outlined buttons, copied into each before
    // its colours are added. AppStyle relies on this: it sizes every push button from filledButton
    // alone.
    ButtonStyle button;
    button.minimumHeight = 36;
    button.paddingX = 12;
    button.paddingY = 6;
    button.fontPixels = appTextSize(TextRole::labelLarge);
    button.cornerRadius = 18;
    theme.textButton = button;
    theme.textButton.foreground = theme.colors.primary;
    theme.filledButton = button;
    theme.filledButton.foreground = theme.colors.onPrimary;
    theme.filledButton.background = theme.colors.primary;
    theme.outlinedButton = button;
    theme.outlinedButton.foreground = theme.colors.primary;
    theme.outlinedButton.border = theme.colors.outline;
    theme.outlinedButton.borderWidth = 1;
    theme.iconButton.minimumHeight = 36;
    theme.iconButton.minimumWidth = 36;
    theme.iconButton.paddingX = 6;
    theme.iconButton.paddingY = 6;
    theme.iconButton.foreground = theme.colors.onSurfaceVariant;

    // textStyle() reads the family, size factor and colours as they stand now and returns a copy,
    // so later changes to the theme would not reach this label.
    theme.textField.label = theme.textStyle(TextRole::bodyLarge);
    theme.textField.border = theme.colors.outline;
    theme.textField.focusedBorder = theme.colors.primary;
    theme.textField.floatingLabelColor = theme.colors.primary;
    theme.textField.contentPaddingX = 12;
    theme.textField.contentPaddingY = 8;
    return theme;
}

constexpr double kSliderRingRadius = 8;

// Gives standard widgets the measurements of the theme's tables; colours
// come from the palette.
class AppStyle final : public QProxyStyle {
public:
    // The proxy style takes ownership of the Fusion style and passes on to it whatever is not
    // overridden here.
    AppStyle() : QProxyStyle(QStyleFactory::create(u"Fusion"_s)) {}

    // Adds the theme's padding on both sides, then raises the result to the minimum size. A push
    // button with 40x20 contents becomes 64x32 with padding 12 and 6, then 64x36 by the minimum
    // height; a tool button with a 20x20 icon becomes 32x32, then 36x36. The measurements come
    // from the standard theme, whatever theme a screen draws in.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override
    {
        const AppTheme& theme = AppTheme::standard();
        switch (type) {
        case CT_PushButton: {
            const ButtonStyle& style = theme.filledButton;
            QSize size = contents + QSize(style.paddingX * 2, style.paddingY * 2);
            return size.expandedTo(QSize(style.minimumWidth, style.minimumHeight));
        }
        case CT_ToolButton: {
            const ButtonStyle& style = theme.iconButton;
            QSize size = contents + QSize(style.paddingX * 2, style.paddingY * 2);
            return size.expandedTo(QSize(style.minimumWidth, style.minimumHeight));
        }
        // The base style is not asked here, so the padding, 24 across and 16 down, is all that is
        // added to the contents, and no minimum applies.
        case CT_LineEdit:
            return contents + QSize(theme.textField.contentPaddingX * 2, theme.textField.contentPaddingY * 2);
        default:
            return QProxyStyle::sizeFromContents(type, option, contents, widget);
        }
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The extent is the width of a vertical bar and the height of a horizontal one.
        if (metric == PM_ScrollBarExtent)
            return AppTheme::standard().scrollbar.thickness;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // Scroll bars look like the scroll indicator: a rounded track over the
    // whole bar and a rounded thumb in its two colours, without arrow
    // buttons. (The base style's bevelled bar with arrows was also the
    // largest single cost of drawing a scrolled list under the canvas scale.)
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // Null when the option is of another type. Sliders and scroll bars share this option type,
        // so the cast alone can't tell them apart and `control` is checked as well.
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control == CC_Slider) {
            // A slider takes Tab and the arrow keys: it shows the ring
            // every control does while it has them, on its own box.
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            // Painted after the base style has drawn the slider, so the ring lies on top of it.
            if (showsFocusRing(widget))
                paintFocusRing(*painter, QRectF(option->rect), kSliderRingRadius, AppTheme::standard().colors.primary);
            return;
        }
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // barGeometry() is given only the bar's size and so answers relative to the bar's own
        // corner; both parts are moved to where the bar lies in the painter's coordinates.
        ScrollIndicatorGeometry geometry = barGeometry(*bar);
        geometry.track.translate(bar->rect.topLeft());
        geometry.thumb.translate(bar->rect.topLeft());
        paintScrollIndicatorParts(*painter, geometry);
    }

    // Tells Qt which part of a scroll bar lies where, for mouse presses and dragging. It uses the
    // same barGeometry() as the painting, so the thumb that reacts is the thumb that is drawn,
    // apart from rounding to whole pixels.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QRect whole = bar->rect;
        const QRect thumb = barGeometry(*bar).thumb.toRect().translated(whole.topLeft());
        const bool vertical = bar->orientation == Qt::Vertical;
        switch (part) {
        // With no arrow buttons to leave room for, the thumb may travel the whole length of the
        // bar.
        case SC_ScrollBarGroove:
            return whole;
        case SC_ScrollBarSlider:
            return thumb;
        // QRect's corner points are inclusive, hence the steps of one pixel that keep the page
        // areas clear of the thumb. In a vertical bar covering rows 0 to 99 with the thumb on rows
        // 20 to 49, this area is rows 0 to 19 and the one after the thumb is 50 to 99. With the
        // thumb at row 0 this area has height 0.
        case SC_ScrollBarSubPage:
            return vertical ? QRect(whole.topLeft(), QPoint(whole.right(), thumb.top() - 1))
                            : QRect(whole.topLeft(), QPoint(thumb.left() - 1, whole.bottom()));
        case SC_ScrollBarAddPage:
            return vertical ? QRect(QPoint(whole.left(), thumb.bottom() + 1), whole.bottomRight())
                            : QRect(QPoint(thumb.right() + 1, whole.top()), whole.bottomRight());
        default:
            return {}; // no arrow buttons
        }
    }

private:
    // Restates the bar's value range as a scroll position starting at zero. Minimum 10, maximum
    // 110, position 35 and page step 50 give 25 pixels scrolled of 100, with a viewport of 50.
    static ScrollIndicatorGeometry barGeometry(const QStyleOptionSlider& bar)
    {
        ScrollMetrics metrics;
        metrics.pixels = double(bar.sliderPosition) - bar.minimum;
        metrics.maxScrollExtent = std::max(0.0, double(bar.maximum) - bar.minimum);
        metrics.viewportDimension = bar.pageStep;
        // An upside-down bar has its minimum at the far end, so the offset is counted from the
        // other side: 25 of 100 becomes 75.
        if (bar.upsideDown)
            metrics.pixels = metrics.maxScrollExtent - metrics.pixels;
        return scrollBarGeometry(QSizeF(bar.rect.size()), metrics, bar.orientation);
    }
};

// Holds the one chat family in use, starting with the fallback so that reading it before
// loadChatFont() has run still gives a name. The returned reference is writable and no lock guards
// it, so reads and writes belong on one thread.
QString& chatFamilyStore()
{
    static QString family = u"Noto Sans Mono CJK JP"_s;
    return family;
}

} // namespace

// QFont carries no colour, so whoever paints with the result must set `color` on the painter
// separately.
QFont TextStyle::font() const
{
    QFont result(family);
    // Qt wants a whole pixel size above zero: 22.4 becomes 22, and a size that would round to 0
    // becomes 1.
    result.setPixelSize(std::max(1, qRound(pixelSize)));
    result.setWeight(weight);
    return result;
}

// The role's place in the enum is its index in kTextSizes, so the two must keep the same order:
// bodyMedium is the eleventh role, index 10, and gives 28. A value beyond the table makes at()
// throw std::out_of_range.
double appTextSize(TextRole role)
{
    return kTextSizes.at(static_cast<std::size_t>(role));
}

// Initialised on the first call, which C++ makes thread-safe; the reference stays valid for as
// long as the program runs normally.
const AppTheme& AppTheme::standard()
{
    static const AppTheme theme = makeStandardTheme();
    return theme;
}

// With a factor of 1.25, bodyMedium's 28 becomes 35.
double AppTheme::textSize(TextRole role) const
{
    return appTextSize(role) * fontSizeFactor;
}

// Gives a copy with the theme's family, scaled size and text colour; the weight stays at
// TextStyle's normal default.
TextStyle AppTheme::textStyle(TextRole role) const
{
    TextStyle style;
    style.family = fontFamily;
    style.pixelSize = textSize(role);
    style.color = textColor.value_or(colors.onSurface);
    return style;
}

// Starts from a full copy, so whatever is not replaced below keeps the value it has in `base`.
AppTheme buildOnboardingTheme(const AppTheme& base, double fontSizeFactor)
{
    AppTheme theme = base;
    theme.colors.primary = QColor::fromRgba(0xFFE0B765);
    theme.colors.onPrimary = QColor::fromRgba(0xFFF7F3E8);
    theme.colors.surface = QColor::fromRgba(0xFF35251D);
    theme.colors.onSurface = QColor::fromRgba(0xFFF5EEE7);
    theme.colors.error = QColor::fromRgba(0xFFFFB4AB);
    theme.fontFamily = AppTheme::kFontFamily;
    // Multiplied rather than replaced, so a base that is already scaled keeps its scale: 1.5 in
    // the base and 0.5 here give 0.75.
    theme.fontSizeFactor = base.fontSizeFactor * fontSizeFactor;
    theme.textColor = QColor::fromRgba(0xFFF5EEE7);
    theme.filledButton = onboardingPrimaryButtonStyle();
    theme.outlinedButton = onboardingBackButtonStyle();
    theme.textField.border = QColor::fromRgba(0xFF8B6A4D);
    theme.textField.borderWidth = 1;
    theme.textField.focusedBorder = QColor::fromRgba(0xFFE0B765);
    theme.textField.focusedBorderWidth = 2;
    theme.textField.floatingLabelColor = theme.colors.primary;
    // Must follow the family, factor and text colour set above, since textStyle() reads all three;
    // any earlier and the label would keep the base's look.
    theme.textField.label = theme.textStyle(TextRole::bodyLarge);
    return theme;
}

ButtonStyle startScreenFilledButtonStyle()
{
    const AppTheme& theme = AppTheme::standard();
    ButtonStyle style;
    style.minimumHeight = 56;
    style.paddingX = 18;
    style.paddingY = 8;
    style.fontPixels = 32;
    style.iconSize = 32;
    // Half the minimum height of 56, so at that height the ends are full half circles.
    style.cornerRadius = 28;
    style.foreground = theme.colors.onPrimary;
    style.background = theme.colors.primary;
    return style;
}

// Built on the filled style, so both kinds of button keep the same height, padding and text size
// side by side; a change to those measurements there carries over here and to the two onboarding
// styles.
ButtonStyle startScreenOutlinedButtonStyle()
{
    const AppTheme& theme = AppTheme::standard();
    ButtonStyle style = startScreenFilledButtonStyle();
    style.foreground = theme.colors.primary;
    style.background = Qt::transparent;
    style.border = theme.colors.outline;
    style.borderWidth = 1;
    return style;
}

// Height, padding, text size and icon size come from the start screen's filled button; only the
// colours, border, elevation and corners differ.
ButtonStyle onboardingPrimaryButtonStyle()
{
    ButtonStyle style = startScreenFilledButtonStyle();
    style.foreground = QColor::fromRgba(0xFFF7F3E8);
    style.background = QColor::fromRgba(0xFF785936);
    style.border = QColor::fromRgba(0xFFC7A76A);
    style.borderWidth = 1;
    style.elevation = 2;
    style.cornerRadius = 6;
    return style;
}

// The transparent fill comes from the outlined style, so the page shows through this button.
ButtonStyle onboardingBackButtonStyle()
{
    ButtonStyle style = startScreenOutlinedButtonStyle();
    style.foreground = QColor::fromRgba(0xFFF5EEE7);
    style.border = QColor::fromRgba(0xFF8B6A4D);
    style.borderWidth = 1;
    style.cornerRadius = 6;
    return style;
}

// The caller's label style supplies the family, size and weight, but its colour is replaced. The
// content padding keeps the struct's defaults, and errorText stays unset for the caller to fill in
// when there is an error.
InputDecorationStyle onboardingInputDecoration(const TextStyle& labelStyle, const QString& labelText,
                                               std::optional<QString> counterText)
{
    InputDecorationStyle decoration;
    decoration.label = labelStyle;
    decoration.label.color = QColor::fromRgba(0xFFE8DCCB); // light beige
    decoration.labelText = labelText;
    decoration.floatingLabelColor = QColor::fromRgba(0xFFE0B765);
    decoration.fill = QColor::fromRgba(0xFF241811);
    decoration.border = QColor::fromRgba(0xFF8B6A4D);
    decoration.borderWidth = 1;
    decoration.focusedBorder = QColor::fromRgba(0xFFE0B765);
    decoration.focusedBorderWidth = 2;
    decoration.cornerRadius = 6;
    decoration.counterText = std::move(counterText);
    decoration.errorColor = QColor::fromRgba(0xFFFFB4AB);
    decoration.helper = labelStyle;
    // Helper text is three quarters of the label size: a label of 32 gives 24.
    decoration.helper.pixelSize = labelStyle.pixelSize * 0.75;
    decoration.helper.color = decoration.label.color;
    return decoration;
}

void applyAppTheme(QApplication& application)
{
    const AppTheme& theme = AppTheme::standard();
    // QApplication takes ownership of the style and deletes it when another replaces it, so it
    // must come from `new` and must not be kept or deleted here.
    QApplication::setStyle(new AppStyle);

    const ColorScheme& c = theme.colors;
    QPalette palette;
    palette.setColor(QPalette::Window, theme.pageBackground);
    palette.setColor(QPalette::WindowText, c.onSurface);
    palette.setColor(QPalette::Base, c.surfaceContainer);
    palette.setColor(QPalette::AlternateBase, c.surface);
    palette.setColor(QPalette::Text, c.onSurface);
    palette.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
    palette.setColor(QPalette::Button, c.surfaceContainer);
    // Push button text is drawn in the accent colour on the container surface, unlike other text,
    // which uses onSurface.
    palette.setColor(QPalette::ButtonText, c.primary);
    palette.setColor(QPalette::Highlight, c.primary);
    palette.setColor(QPalette::HighlightedText, c.onPrimary);
    palette.setColor(QPalette::Link, c.primary);
    palette.setColor(QPalette::ToolTipBase, c.surfaceContainer);
    palette.setColor(QPalette::ToolTipText, c.onSurface);
    palette.setColor(QPalette::Mid, c.outlineVariant);
    palette.setColor(QPalette::Dark, c.outline);
    // The calls above name no colour group and so set the active, inactive and disabled colours
    // alike. This loop must come after them, or they would overwrite the disabled colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c.disabled);
    QApplication::setPalette(palette);

    application.setFont(theme.textStyle(TextRole::bodyMedium).font());
}

// The shipped font is chosen only if the file exists, Qt accepts it and it really contains the
// expected family. Should any of these fail, the stored family goes back to the fallback, even if
// an earlier call had succeeded. Qt's font database needs the application object to exist before
// this is called.
QString loadChatFont(const QString& assetsFolder)
{
    const QString path = assetsFolder + u"/fonts/SarasaMonoJ-Light.ttf"_s;
    if (QFile::exists(path)) {
        const int id = QFontDatabase::addApplicationFont(path);
        // addApplicationFont() answers -1 when it cannot load the file; the empty list then leads
        // to the fallback.
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.contains(u"Sarasa Mono J"_s)) {
            chatFamilyStore() = u"Sarasa Mono J"_s;
            return chatFamilyStore();
        }
    }
    chatFamilyStore() = u"Noto Sans Mono CJK JP"_s;
    return chatFamilyStore();
}

// Returns a copy, so text set up before loadChatFont() keeps the family it read then and has to
// ask again.
QString chatFontFamily()
{
    return chatFamilyStore();
}

const AppTheme& onboardingTheme()
{
    static const AppTheme theme = buildOnboardingTheme(AppTheme::standard());
    return theme;
}

} // namespace ov
