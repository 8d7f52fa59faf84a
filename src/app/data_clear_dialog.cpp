/*
 * Fills in the texts, widget names, paddings and button style of one yes-or-no question and leaves
 * the dialog and its answer to showOnboardingConfirmation(); clearing the data is up to the
 * callback.
 */
#include "app/data_clear_dialog.h"

#include "app/onboarding_confirmation.h"
#include "core/presentation/app_theme.h"

using namespace Qt::StringLiterals;

namespace ov {

void showDataClearDialog(QWidget* context, Clock& clock, std::function<void(bool clear)> answered)
{
    OnboardingConfirmation question;
    question.panelKey = u"data-clear-onboarding-panel"_s;
    question.symbol = Symbol::openBook;
    question.symbolColor = onboardingTheme().colors.primary;
    question.heading = u"ダウンロードデータをクリアしますか？"_s;
    question.headingKey = u"data-clear-title"_s;
    question.paragraphs = {
        {u"ダウンロード済みのゲームデータを削除し、現在のデータを再取得します。"_s, u"data-clear-message"_s}};
    question.outerPadding = QMargins(10, 10, 10, 10);
    question.innerPadding = QMargins(24, 22, 24, 22);
    question.cancelKey = u"data-clear-cancel"_s;
    question.confirmText = u"クリアして再取得"_s;
    question.confirmKey = u"data-clear-confirm"_s;
    question.confirmStyle = onboardingPrimaryButtonStyle();
    // `question` may be a local because it is only read during this call. Without a modal layer
    // for `context`, the callback gets false before this returns.
    showOnboardingConfirmation(context, clock, question, std::move(answered));
}

} // namespace ov
