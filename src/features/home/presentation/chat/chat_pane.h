#pragma once

#include <QObject>

namespace ov {

class HomePageState;

// The chat pane, its input and stamps, and the conversation choices. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through the state that owns it.
class ChatPane final : public QObject {
    Q_OBJECT

public:
    explicit ChatPane(HomePageState& state);
    ~ChatPane() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // The stamp picker: while the player may send, shows the stamps the bag
    // unlocks (following the bag while open) and sends the one picked, if
    // sending is still allowed then. The chat field is left as it is.
    void showChatStampDialog();

private:
    bool isShown() const;

    HomePageState& m_state;
    bool m_disposed = false;
};

} // namespace ov
