#include "features/home/presentation/quest/quest_offer_dialog.h"

#include "core/presentation/app_theme.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/quest/quest_texts.h"
#include "features/home/presentation/quest/styled_text_view.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kQuestIcon = u"assets/images/actions/quest.png"_s;
const QString kRewardPrefix = u"報酬: "_s;
constexpr int kContentMaxWidth = 600;
constexpr int kContentMaxHeight = 360;
constexpr int kLineGap = 3;

// A button that closes the offer, then runs `then`.
RichImageButton* actionButton(const KitServices& kit, const QString& image, const QString& label,
                              std::function<void()> then, const QString& key)
{
    RichImageButton::Options options;
    options.height = 46;
    options.iconSize = 28;
    options.emphasized = true;
    auto* button = new RichImageButton(kit, image, options, label, {}, key);
    closesOwnDialog(button, {}, std::move(then));
    return button;
}

} // namespace

QWidget* buildQuestOfferContent(const QuestOfferView& view)
{
    const AppTheme& theme = AppTheme::standard();
    const TextStyle body = questDialogBodyTextStyle(theme);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto addLine = [layout](QWidget* line) {
        auto* box = new QWidget;
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, kLineGap, 0, kLineGap);
        boxLayout->addWidget(line);
        layout->addWidget(box);
    };

    StyledText title = questTitleSpan(view.quest, body);
    title.runs.prepend({u"依頼: "_s, body});
    auto* titleView = new StyledTextView(std::move(title));
    titleView->setObjectName(u"quest-offer-title-"_s + view.quest.id);
    addLine(titleView);
    for (const QString& message : view.messages) {
        const bool reward = message.startsWith(kRewardPrefix);
        addLine(new PlainTextBlock(message, reward ? questRewardTextStyle(theme, body) : body));
    }
    layout->addStretch(1);
    // A long offer scrolls inside its own bounds, never growing the frame.
    return boundedScrollView(u"quest-offer-scroll"_s, column, QSize(kContentMaxWidth, kContentMaxHeight));
}

QList<QWidget*> buildQuestOfferActions(const KitServices& kit, const QuestOfferView& view)
{
    QList<QWidget*> actions;
    const QString& id = view.quest.id;
    if (view.accepted) {
        auto* resolve = actionButton(kit, kQuestIcon, u"解決する"_s, view.onResolve, u"quest-offer-resolve-"_s + id);
        resolve->setEnabled(view.completable);
        actions.append(resolve);
    } else {
        actions.append(actionButton(kit, kQuestIcon, u"引き受ける"_s, view.onAccept, u"quest-offer-accept-"_s + id));
        if (view.quest.canDecline)
            actions.append(actionButton(kit, FramedDialog::kCancelImage, u"断る"_s, view.onDecline,
                                        u"quest-offer-decline-"_s + id));
    }
    actions.append(dialogCloseButton(kit));
    return actions;
}

} // namespace ov
