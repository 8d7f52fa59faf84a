/*
 * Fills in the two deletion questions, for a character and for an account, and hands them to the
 * shared confirmation dialog. Both start from the same base, then set their own symbol, texts and
 * keys. Nothing is deleted here: the answer goes to the caller's callback, which has to act on it.
 */
#include "app/character_select_dialogs.h"

#include "app/onboarding_confirmation.h"
#include "core/text/unicode_text.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QColor kGold = QColor::fromRgba(0xFFE0B765);

// Holds what both questions share. The heading key is derived from the panel key, so the panel key
// must differ between dialogs.
OnboardingConfirmation deletionQuestion(const QString& panelKey)
{
    OnboardingConfirmation question;
    question.panelKey = panelKey;
    question.headingKey = panelKey + u"-title"_s;
    question.outerPadding = QMargins(24, 24, 24, 24);
    question.innerPadding = QMargins(18, 18, 18, 18);
    question.confirmText = u"削除する"_s;
    question.confirmStyle = onboardingPrimaryButtonStyle();
    return question;
}

} // namespace

void showCharacterDeleteDialog(QWidget* context, Clock& clock, const QString& name,
                               std::function<void(bool confirmed)> answered)
{
    OnboardingConfirmation question = deletionQuestion(u"character-delete-onboarding-panel"_s);
    question.symbol = Symbol::deleteBin;
    question.symbolColor = kGold;
    question.heading = u"キャラクターを削除しますか？"_s;
    question.paragraphs = {{u"「"_s + isolated(name) + u"」を削除します。"_s, u"character-delete-name"_s},
                           {u"このキャラクターのデータは削除すると元に戻せません。"_s, u"character-delete-warning"_s}};
    question.cancelKey = u"character-delete-cancel"_s;
    question.confirmKey = u"character-delete-confirm"_s;
    showOnboardingConfirmation(context, clock, question, std::move(answered));
}

void showAccountDeleteDialog(QWidget* context, Clock& clock, std::int64_t goldTotal,
                             std::function<void(bool confirmed)> answered)
{
    const AppTheme& theme = onboardingTheme();
    OnboardingConfirmation question = deletionQuestion(u"account-delete-onboarding-panel"_s);
    question.symbol = Symbol::deleteForever;
    question.symbolColor = theme.colors.error;
    question.heading = u"アカウントを削除しますか？"_s;
    // The caller supplies the total; it is printed as plain digits without grouping, so 1234567
    // reads "1234567 G".
    question.paragraphs = {
        {u"削除時点のキャラクター所持ゴールド合計: "_s + QString::number(goldTotal) + u" G"_s,
         u"account-delete-gold-total"_s},
        {u"アカウント、キャラクター、所持品、チャット履歴などのゲームデータを削除します。決済記録の一部は保持します。"_s,
         u"account-delete-warning"_s}};
    question.paragraphGap = 12;
    question.cancelKey = u"account-delete-cancel"_s;
    question.confirmKey = u"account-delete-confirm"_s;
    // Replaces the primary button colours set by deletionQuestion(), so it has to come after that
    // call. The character dialog keeps the primary colours.
    question.confirmStyle.background = theme.colors.error;
    question.confirmStyle.foreground = theme.colors.onError;
    showOnboardingConfirmation(context, clock, question, std::move(answered));
}

} // namespace ov
