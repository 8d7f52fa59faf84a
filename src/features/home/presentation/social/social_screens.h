#pragma once

#include <QObject>

namespace ov {

class HomePageState;

// The social menu, friends, blocks and link stones, and the player action menu. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through the state that owns it.
class SocialScreens final : public QObject {
    Q_OBJECT

public:
    explicit SocialScreens(HomePageState& state);
    ~SocialScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

private:
    HomePageState& m_state;
    bool m_disposed = false;
};

} // namespace ov
