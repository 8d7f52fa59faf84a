#include "app/data_clear_dialog.h"

#include "app/onboarding_panel.h"
#include "app/shrink_to_fit_text.h"
#include "app/symbol_box.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/modal_layer.h"
#include "core/presentation/symbol_painter.h"
#include "core/presentation/theme_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kMaxPanelWidth = 720;
constexpr int kSymbolSize = 30;

ButtonStyle dialogButton(ButtonStyle style)
{
    style.minimumWidth = 220;
    style.minimumHeight = 64;
    style.fontPixels = 20;
    return style;
}

} // namespace

void showDataClearDialog(QWidget* context, Clock& clock, std::function<void(bool clear)> answered)
{
    ModalLayer* layer = ModalLayer::of(context);
    if (!layer) {
        answered(false);
        return;
    }
    const AppTheme theme = buildOnboardingTheme(AppTheme::standard());

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(12);
    headingRow->addWidget(new SymbolBox(Symbol::openBook, theme.colors.primary, kSymbolSize, body));
    TextStyle headingStyle = theme.textStyle(TextRole::titleSmall); // 28
    auto* heading = new ShrinkToFitText(u"ダウンロードデータをクリアしますか？"_s, headingStyle, Qt::AlignLeft, body);
    heading->setObjectName(u"data-clear-title"_s);
    headingRow->addWidget(heading, 1);
    column->addLayout(headingRow);

    auto* divider = new QFrame(body);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, QColor::fromRgba(0xFF73543D));
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    TextStyle textStyle = theme.textStyle(TextRole::labelSmall); // 22
    auto* text = new QLabel(u"ダウンロード済みのゲームデータを削除し、現在のデータを再取得します。"_s, body);
    text->setObjectName(u"data-clear-message"_s);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(textStyle.font());
    QPalette textPalette = text->palette();
    textPalette.setColor(QPalette::WindowText, textStyle.color);
    text->setPalette(textPalette);
    column->addWidget(text);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* cancel = new ThemeButton(clock, u"キャンセル"_s, dialogButton(onboardingBackButtonStyle()), body);
    cancel->setObjectName(u"data-clear-cancel"_s);
    auto* confirm = new ThemeButton(clock, u"クリアして再取得"_s, dialogButton(onboardingPrimaryButtonStyle()), body);
    confirm->setObjectName(u"data-clear-confirm"_s);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addSpacing(8);
    column->addLayout(buttons);

    auto* panel = new OnboardingPanel(body, QMargins(10, 10, 10, 10), QMargins(24, 22, 24, 22));
    panel->setObjectName(u"data-clear-onboarding-panel"_s);
    panel->setMaximumWidth(kMaxPanelWidth + 2 * OnboardingPanel::kShadowMargin);
    panel->setFixedWidth(kMaxPanelWidth + 2 * OnboardingPanel::kShadowMargin);

    QObject::connect(cancel, &QAbstractButton::clicked, panel, [panel] { ModalLayer::close(panel, false); });
    QObject::connect(confirm, &QAbstractButton::clicked, panel, [panel] { ModalLayer::close(panel, true); });
    layer->open(panel, [answered = std::move(answered)](const QVariant& result) {
        answered(result.isValid() && result.toBool());
    });
}

} // namespace ov
