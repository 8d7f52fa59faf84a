#include "features/home/presentation/chat/chat_pane.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/chat/chat_rules.h"
#include "features/home/presentation/chat/chat_stamp_dialog.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"

#include <QApplication>
#include <QPointer>

namespace ov {

ChatPane::ChatPane(HomePageState& state) : QObject(&state), m_state(state) {}

ChatPane::~ChatPane() = default;

void ChatPane::dispose()
{
    m_disposed = true;
}

bool ChatPane::isShown() const
{
    return !m_disposed && m_state.isMounted();
}

void ChatPane::showChatStampDialog()
{
    if (!isShown() || !canSendCurrentChat(m_state.client()))
        return;
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    m_state.client().syncInventory();
    const QPointer<ChatPane> self(this);
    const auto stamps = [self] { return chatStampsAvailableForInventory(self->m_state.client().inventoryItems()); };
    m_state
        .showLiveGameDialog<ChatStampDefinition>(
            [self, stamps]() -> QWidget* { return buildChatStampDialog(self->m_state.kit(), stamps()); },
            [self, stamps](QWidget* content) {
                auto* frame = qobject_cast<FramedDialog*>(content);
                if (self && self->isShown() && frame)
                    frame->refreshContent(buildChatStampGrid(self->m_state.kit(), stamps()));
            })
        .then(this, [self](Result<std::optional<ChatStampDefinition>> result) {
            if (!self || !result.hasValue() || !result.get())
                return;
            // The right to send may have gone while the picker was open: the
            // pick is dropped then.
            GameClient& client = self->m_state.client();
            if (self->isShown() && canSendCurrentChat(client))
                client.sendChat(result.get()->messageText());
        });
}

} // namespace ov
