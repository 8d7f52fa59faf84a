#pragma once

#include "features/game/application/game_client.h"
#include "features/home/presentation/animation_controller.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/live_dialogs.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ov::test {

// A home page for one feature under test: the client and kit it is given,
// dialogs opened over `page`, its own live dialogs and press guard, and the
// calls into other features written down instead of made. Work after the
// frame waits for frame(); a rebuild is only counted; a battle presentation
// with no sinks is made when first asked for.
class FakeFeatureHost final : public HomeFeatureHost {
public:
    FakeFeatureHost(GameClient& client, const KitServices& kit, QWidget* page)
        : m_client(client), m_kit(kit), m_page(page), m_pressGuard(client, kit.clock)
    {
    }

    GameClient& client() const override { return m_client; }
    const KitServices& kit() const override { return m_kit; }
    CommandPressGuard& pressGuard() const override { return m_pressGuard; }
    bool isMounted() const override { return mounted && m_page; }
    LiveDialogs& liveDialogs() const override { return m_liveDialogs; }
    void afterFrame(std::function<void()> work) override
    {
        if (isMounted())
            m_afterFrame.append(std::move(work));
    }
    void scheduleRebuild() override { ++rebuilds; }
    BattlePresentation& battlePresentation() const override
    {
        if (!m_battlePresentation) {
            m_ticker = std::make_unique<FrameTicker>(m_kit.clock);
            m_battlePresentation = std::make_unique<BattlePresentation>(m_client, *m_ticker, BattlePresentationActions{});
        }
        return *m_battlePresentation;
    }
    UrlLauncher* urlLauncher() const override { return nullptr; }

    void showClientToast(const QString& message, GameMessageSeverity) override { toasts.append(message); }
    std::optional<HeldToast> takeHeldToast() override { return std::exchange(heldToast, std::nullopt); }
    void releaseHeldToast(std::optional<HeldToast> held) override
    {
        if (held)
            toasts.append(held->message);
    }
    void showTradeDialog(const MemberModel& member, bool) override { calls.append(QStringLiteral("trade:") + member.playerId); }
    Pending<std::optional<ChatCharacterAction>> showChatCharacterMenu(const ChatMessageModel& message, bool,
                                                                      const std::optional<LinkStoneModel>&) override
    {
        calls.append(QStringLiteral("character menu:") + message.playerId);
        return Pending<std::optional<ChatCharacterAction>>::settled(
            Result<std::optional<ChatCharacterAction>>::success(std::nullopt));
    }
    void showFriendRequestDialog() override { calls.append(QStringLiteral("friend requests")); }
    void showLinkStoneRawCreationDialog() override { calls.append(QStringLiteral("link stone creation")); }
    bool hasIncomingExchangeOffer() const override { return incomingExchangeOffer; }
    void refreshBattleColumn(ScenePane&) override {}

    // The frame comes: the work waiting for it runs, while the page is shown.
    void frame()
    {
        const QList<std::function<void()>> waiting = std::exchange(m_afterFrame, {});
        for (const auto& work : waiting) {
            if (isMounted())
                work();
        }
    }

    // The page is shown (it never is without a page).
    bool mounted = true;
    int rebuilds = 0;
    QStringList toasts;
    std::optional<HeldToast> heldToast;
    // The calls into the page's other features, in order.
    QStringList calls;
    bool incomingExchangeOffer = false;

protected:
    QWidget* dialogOwner() const override { return m_page; }

private:
    GameClient& m_client;
    KitServices m_kit;
    QPointer<QWidget> m_page;
    mutable CommandPressGuard m_pressGuard;
    mutable LiveDialogs m_liveDialogs;
    QList<std::function<void()>> m_afterFrame;
    mutable std::unique_ptr<FrameTicker> m_ticker;
    mutable std::unique_ptr<BattlePresentation> m_battlePresentation;
};

} // namespace ov::test
