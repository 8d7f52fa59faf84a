#include "features/home/presentation/chat/chat_pane.h"

#include "features/home/presentation/home_page_state.h"

namespace ov {

ChatPane::ChatPane(HomePageState& state) : QObject(&state), m_state(state) {}

ChatPane::~ChatPane() = default;

void ChatPane::dispose()
{
    m_disposed = true;
}

} // namespace ov
