#pragma once

#include "../fake_feature_host.h"
#include "../kit_test_images.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/modal_layer.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/quest/npc_quest_scene.h"
#include "quest_fixture.h"
#include "support/direct_input.h"
#include "support/game_session_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>
#include <QPointer>

#include <memory>
#include <utility>

namespace ov::test {

// A quest state as the server writes it.
inline QuestStateModel questStateFrom(const char* text)
{
    return QuestStateModel::fromJson(json::parse(QByteArrayView(text)));
}

// A real game client whose room, quests and shop the test sets, a canvas to
// open dialogs on, and an NPC scene whose quest commands are written down
// as "type:quest id" instead of going out.
class NpcSceneHarness {
public:
    NpcSceneHarness()
    {
        applyAppTheme(*qApp);
        client = session.makeClient();
        GameClientProbe::character(*client) = GameSessionFixture::character();
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        view = new CanvasView(session.clock(), window.get());
        view->setGeometry(window->rect());
        page = new QWidget;
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, QColor::fromRgba(0xFF1B263D));
        page->setPalette(palette);
        view->setContent(page);
        window->show();

        QuestCommands commands;
        commands.syncQuests = [this] { sent.append(QStringLiteral("quest.sync")); };
        commands.talkToQuestNpc = [this] { sent.append(QStringLiteral("quest.talk")); };
        commands.acceptQuest = [this](const QuestDefinitionModel& quest) {
            sent.append(QStringLiteral("quest.accept:") + quest.id);
            openAtSend.append(openDialogs());
        };
        commands.declineQuest = [this](const QuestDefinitionModel& quest) {
            sent.append(QStringLiteral("quest.decline:") + quest.id);
            openAtSend.append(openDialogs());
        };
        commands.completeQuest = [this](const QuestDefinitionModel& quest) {
            sent.append(QStringLiteral("quest.complete:") + quest.id);
            openAtSend.append(openDialogs());
        };
        commands.clearQuestObjectiveDialogue = [this] {
            GameClientProbe::pushQuestObjectiveDialogue(*client, {}, {}, {});
            Q_EMIT client->changed();
        };
        host = std::make_unique<FakeFeatureHost>(*client, kit, page);
        NpcQuestScene::Actions actions;
        actions.strongHaptic = [this] { ++haptics; };
        scene = std::make_unique<NpcQuestScene>(*host, memory, actions, commands);
        // As the home page does: the live dialogs follow the client.
        QObject::connect(client.get(), &GameClient::changed, scene.get(), [this] {
            scene->syncSceneMessageState();
            scene->maybeReturnToQuestBoardAfterAccept();
            host->liveDialogs().refresh();
        });
    }

    // The character stands in `subLocationId` with `npc`; `activityType`
    // "shop" or "market" makes it a counter or a market.
    void enter(const QString& subLocationId, const std::optional<NPCModel>& npc,
               const QString& activityType = QStringLiteral("dialogue"))
    {
        SubLocationModel sub;
        sub.id = subLocationId;
        sub.locationId = QStringLiteral("loc-1");
        sub.name = subLocationId;
        sub.activityType = activityType;
        sub.npc = npc;
        GameClientProbe::subLocation(*client) = sub;
        changed();
    }

    void useQuests(const QuestStateModel& state)
    {
        GameClientProbe::questState(*client) = state;
        changed();
    }

    void useQuests(const QuestFixture& fixture)
    {
        GameClientProbe::questState(*client) = fixture.questState;
        GameClientProbe::inventoryItems(*client) = fixture.bag;
        changed();
    }

    void changed()
    {
        Q_EMIT client->changed();
        GameSessionFixture::drainEvents();
    }

    // The options of the window as built now.
    MessageWindowOptions windowNow()
    {
        std::optional<MessageWindowOptions> options = scene->npcMessageWindowOptions();
        if (!options)
            qFatal("no NPC window");
        return std::move(*options);
    }

    // Taps the window as built now, then lets deferred openers run.
    void tapWindow()
    {
        MessageWindowOptions options = windowNow();
        qDeleteAll(options.actions);
        if (options.onTap)
            options.onTap();
        GameSessionFixture::drainEvents();
    }

    QWidget* topDialog() const { return view->modalLayer()->topContent(); }
    int openDialogs() const { return view->modalLayer()->openCount(); }

    // The visible button with `key` in the top dialog, pressed.
    bool press(const QString& key)
    {
        QWidget* dialog = topDialog();
        auto* button = dialog ? dialog->findChild<QWidget*>(key) : nullptr;
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        sendClick(button);
        GameSessionFixture::drainEvents();
        return true;
    }

    GameSessionFixture session;
    std::unique_ptr<GameClient> client;
    FakeClock& clock = session.clock();
    QList<QString> sent;
    QList<int> openAtSend; // dialogs still open as each answer went out
    int haptics = 0;
    std::unique_ptr<QWidget> window;
    CanvasView* view = nullptr;
    QWidget* page = nullptr;
    ShippedGameImages shippedImages;
    KitServices kit{shippedImages, session.clock()};
    NpcSceneMemory memory;
    std::unique_ptr<FakeFeatureHost> host;
    std::unique_ptr<NpcQuestScene> scene;
};

} // namespace ov::test
