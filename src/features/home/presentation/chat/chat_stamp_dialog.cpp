/*
 * Builds the stamp picker from the stamps available for the player's inventory. The model is a
 * snapshot taken from the client, and build() lays its stamps out as a grid of option buttons
 * inside a scrollable framed dialog. A picked stamp leaves as the dialog's result, not through a
 * callback.
 */
#include "features/home/presentation/chat/chat_stamp_dialog.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/chat/chat_stamp_buttons.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"

#include <QGridLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kColumns = 4;
constexpr int kColumnGap = 12;
constexpr int kRowGap = 8;
const QString kChatIcon = u"assets/images/actions/chat.png"_s;

} // namespace

ChatStampDialogModel chatStampDialogModel(const GameClient& client)
{
    return {chatStampsAvailableForInventory(client.inventoryItems())};
}

ChatStampDialog::ChatStampDialog(const KitServices& kit, ChatStampDialogModel model)
    : m_kit(kit), m_model(std::move(model))
{
}

// Makes a new, parentless grid at each call, so the caller has to give it an owner. With no stamps
// the grid is simply empty.
QWidget* ChatStampDialog::buildContent() const
{
    const QList<ChatStampDefinition>& stamps = m_model.stamps;
    auto* grid = new QWidget;
    grid->setObjectName(u"chat-stamp-grid"_s);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(kColumnGap);
    layout->setVerticalSpacing(kRowGap);
    // All four columns get the same stretch even when some stay empty, so two stamps take a
    // quarter of the width each instead of half.
    for (int column = 0; column < kColumns; ++column)
        layout->setColumnStretch(column, 1);
    for (qsizetype i = 0; i < stamps.size(); ++i) {
        // Created without an action of its own; closesOwnDialog gives it the stamp to close with.
        auto* option = new ChatStampOptionButton(m_kit, stamps[i], {});
        closesOwnDialog(option, QVariant::fromValue(stamps[i]));
        // Filled row by row: index 5 lands in row 1, column 1.
        layout->addWidget(option, int(i / kColumns), int(i % kColumns));
    }
    return grid;
}

FramedDialog* ChatStampDialog::build() const
{
    FramedDialogOptions options;
    options.width = 960;
    options.maxWidth = 960;
    options.maxHeightFactor = 0.82;
    options.scrollable = true;
    options.key = u"chat-stamp-dialog"_s;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"スタンプ"_s, kChatIcon, Qt::AlignVCenter),
                            buildContent(), {dialogCloseButton(m_kit)}, options);
}

} // namespace ov
