#pragma once

#include <QObject>

namespace ov {

class HomePageState;

// The bag, equipment, crafting and direct trade screens. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through the state that owns it.
class ItemScreens final : public QObject {
    Q_OBJECT

public:
    explicit ItemScreens(HomePageState& state);
    ~ItemScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

private:
    HomePageState& m_state;
    bool m_disposed = false;
};

} // namespace ov
