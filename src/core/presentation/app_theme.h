#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QApplication;

namespace ov {

// Colours by role, as the screens name them.
struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor surface;
    QColor onSurface;
    QColor surfaceContainer;
    QColor onSurfaceVariant;
    QColor outline;
    QColor outlineVariant;
    QColor error;
    QColor onError;
    QColor disabled;
};

enum class TextRole {
    displayLarge, displayMedium, displaySmall,
    headlineLarge, headlineMedium, headlineSmall,
    titleLarge, titleMedium, titleSmall,
    bodyLarge, bodyMedium, bodySmall,
    labelLarge, labelMedium, labelSmall,
};

// A text style in canvas pixels.
struct TextStyle {
    QString family;
    double pixelSize = 28;
    QColor color;
    QFont::Weight weight = QFont::Normal;

    QFont font() const;
    bool operator==(const TextStyle&) const = default;
};

// How a button looks and measures, in canvas pixels. No background colour
// (alpha 0) means a transparent button; a border width of 0 means none.
struct ButtonStyle {
    int minimumHeight = 36;
    int minimumWidth = 0;
    int paddingX = 12;
    int paddingY = 6;
    double fontPixels = 28;
    int iconSize = 0;
    QColor foreground;
    QColor background = Qt::transparent;
    QColor border = Qt::transparent;
    int borderWidth = 0;
    double cornerRadius = 18;
    double elevation = 0;
    // What a disabled button draws its text in; by default the foreground
    // faded to 38 %.
    std::optional<QColor> disabledForeground;
    // Its fill when disabled; by default a faint wash of the foreground.
    std::optional<QColor> disabledBackground;
};

// Text field decoration in canvas pixels: an outlined, filled box whose label
// sits inside while the field is empty and unfocused and floats onto the top
// edge otherwise, with an error line or a counter under the box.
struct InputDecorationStyle {
    TextStyle label;
    QString labelText;
    QColor floatingLabelColor;
    QColor fill = Qt::transparent;
    QColor border;
    int borderWidth = 1;
    QColor focusedBorder;
    int focusedBorderWidth = 2;
    double cornerRadius = 4;
    int contentPaddingX = 12;
    int contentPaddingY = 8;
    std::optional<QString> counterText;
    // Shown under the box in the error colour, which then also draws the
    // border.
    std::optional<QString> errorText;
    QColor errorColor = QColor::fromRgba(0xFFFFB4AB);
    // The error and counter text; its colour is the counter's.
    TextStyle helper;
};

struct ScrollbarStyle {
    int thickness = 8;
    QColor track = QColor::fromRgba(0x333A4046);
    QColor thumb = QColor::fromRgba(0x99586068);
    bool alwaysVisible = true;
};

// The look of every page and dialog: a dark scheme from an amber seed, one
// font family for every text, and text sizes twice the usual type scale
// because the canvas is 1280x720.
struct AppTheme {
    static inline const QString kFontFamily = QStringLiteral("Klee One");

    ColorScheme colors;
    QColor pageBackground;
    QString fontFamily = kFontFamily;
    double fontSizeFactor = 1;
    std::optional<QColor> textColor; // every text in one colour, when set
    ButtonStyle textButton;
    ButtonStyle filledButton;
    ButtonStyle outlinedButton;
    ButtonStyle iconButton;
    InputDecorationStyle textField;
    ScrollbarStyle scrollbar;

    static const AppTheme& standard();

    double textSize(TextRole role) const;
    TextStyle textStyle(TextRole role) const;
};

// Text sizes of the app theme, by role.
double appTextSize(TextRole role);

// The gold-and-brown look of the start, account and character screens,
// derived from `base`; `fontSizeFactor` scales every text size.
AppTheme buildOnboardingTheme(const AppTheme& base, double fontSizeFactor = 1);
// The onboarding look over the standard theme, built once for every screen
// that draws in it.
const AppTheme& onboardingTheme();

ButtonStyle startScreenFilledButtonStyle();
ButtonStyle startScreenOutlinedButtonStyle();
ButtonStyle onboardingPrimaryButtonStyle();
ButtonStyle onboardingBackButtonStyle();
InputDecorationStyle onboardingInputDecoration(const TextStyle& labelStyle, const QString& labelText,
                                               std::optional<QString> counterText = std::nullopt);

// Applies the app theme to the application: its style, palette and "Klee
// One" as the font of every widget.
void applyAppTheme(QApplication& application);

// Registers the chat font from the shipped asset file when it is there and
// answers the family to draw chat text in; without the file, a CJK monospace
// family with the same half- and full-width grid.
QString loadChatFont(const QString& assetsFolder);
QString chatFontFamily();

} // namespace ov
