#pragma once

#include <QObject>

namespace ov {

class HomePageState;

// The entry dialogs of chests and collection points, and the players present at a location. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through the state that owns it.
class ResourceEntryScreens final : public QObject {
    Q_OBJECT

public:
    explicit ResourceEntryScreens(HomePageState& state);
    ~ResourceEntryScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

private:
    HomePageState& m_state;
    bool m_disposed = false;
};

} // namespace ov
