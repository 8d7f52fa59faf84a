/*
 * Turns the description of a yes-or-no question into a dialog and reports the answer once it
 * closes. The contents are stacked in a body widget, an OnboardingPanel draws the card around it,
 * and the modal layer found from the context shows the panel. Both buttons close the panel with a
 * bool, and the layer's result handler passes that on to the caller.
 */
#include "app/onboarding_confirmation.h"

#include "app/onboarding_panel.h"
#include "app/plain_label.h"
#include "app/shrink_to_fit_text.h"
#include "app/symbol_box.h"
#include "core/presentation/modal_layer.h"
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

QLabel* paragraphLabel(const ConfirmationParagraph& paragraph, const TextStyle& style, QWidget* parent)
{
    return plainLabel(paragraph.text, style, paragraph.key, parent, true);
}

} // namespace

// Works on its own copy, so a caller's style stays as it was; colours and borders are kept.
ButtonStyle confirmationButtonStyle(ButtonStyle style)
{
    style.minimumWidth = 220;
    style.minimumHeight = 64;
    style.fontPixels = 20;
    return style;
}

void showOnboardingConfirmation(QWidget* context, Clock& clock, const OnboardingConfirmation& question,
                                std::function<void(bool confirmed)> answered)
{
    ModalLayer* layer = ModalLayer::of(context);
    if (!layer) {
        // With nowhere to show the question it counts as refused. The callback then runs before
        // this function returns, so callers must be ready for an immediate answer.
        answered(false);
        return;
    }
    const AppTheme& theme = onboardingTheme();

    // Has no parent yet; the panel's layout adopts it below, and from then on the panel owns the
    // body and everything in it.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(12);
    headingRow->addWidget(new SymbolBox(question.symbol, question.symbolColor, kSymbolSize, body));
    auto* heading = new ShrinkToFitText(question.heading, theme.textStyle(TextRole::titleSmall), Qt::AlignLeft, body);
    heading->setObjectName(question.headingKey);
    headingRow->addWidget(heading, 1);
    column->addLayout(headingRow);

    auto* divider = new QFrame(body);
    divider->setFixedHeight(1);
    // A plain widget paints its Window colour only with this switched on; without it the line
    // would be invisible.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, QColor::fromRgba(0xFF73543D));
    divider->setPalette(dividerPalette);
    column->addWidget(divider);

    const TextStyle textStyle = theme.textStyle(TextRole::labelSmall); // 22
    auto* texts = new QVBoxLayout;
    texts->setSpacing(question.paragraphGap);
    for (const ConfirmationParagraph& paragraph : question.paragraphs)
        texts->addWidget(paragraphLabel(paragraph, textStyle, body));
    column->addLayout(texts);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* cancel = new ThemeButton(clock, u"キャンセル"_s, confirmationButtonStyle(onboardingBackButtonStyle()), body);
    cancel->setObjectName(question.cancelKey);
    auto* confirm = new ThemeButton(clock, question.confirmText, confirmationButtonStyle(question.confirmStyle), body);
    confirm->setObjectName(question.confirmKey);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addSpacing(8);
    column->addLayout(buttons);

    auto* panel = new OnboardingPanel(body, question.outerPadding, question.innerPadding);
    panel->setObjectName(question.panelKey);
    // The fixed width includes the shadow margin on both sides: 720 + 2 * 24 = 768, which leaves
    // the card itself 720 wide.
    panel->setFixedWidth(kMaxPanelWidth + 2 * OnboardingPanel::kShadowMargin);

    // With the panel as context object, the connections end together with it.
    QObject::connect(cancel, &QAbstractButton::clicked, panel, [panel] { ModalLayer::close(panel, false); });
    QObject::connect(confirm, &QAbstractButton::clicked, panel, [panel] { ModalLayer::close(panel, true); });
    layer->open(panel, [answered = std::move(answered)](const QVariant& result) {
        // A close without a value counts as a refusal.
        answered(result.isValid() && result.toBool());
    });
}

} // namespace ov
