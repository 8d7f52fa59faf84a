#pragma once

#include "core/assets/shipped_assets.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/game_asset_images.h"
#include "features/game/presentation/haptics.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/battle_logic/battle_logic_screens.h"
#include "features/home/presentation/character/character_screens.h"
#include "features/home/presentation/client_toast.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/home_toast.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/quest/npc_quest_scene.h"
#include "features/home/presentation/settings/settings_screens.h"
#include "features/home/presentation/travel/travel_screens.h"
#include "support/fake_url_launcher.h"
#include "support/game_session_fixture.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>

namespace ov::test {

// Reaches the home page's state for what a test sets up or looks at.
class HomePageStateProbe {
public:
    static HomePageState& of(HomePage& page) { return *page.state(); }
    static bool& locationTravelInProgress(HomePage& page) { return of(page).travel().m_travelling; }
    static bool& chestTrapShakeActive(HomePage& page) { return of(page).m_battlePresentation->m_chestTrapShakeActive; }
    static HomeToast& toast(HomePage& page) { return *of(page).m_toast; }
    static std::optional<QString>& pendingToastMessage(HomePage& page) { return toast(page).m_pendingToastMessage; }
    static std::optional<GameMessageSeverity>& pendingToastSeverity(HomePage& page)
    {
        return toast(page).m_pendingToastSeverity;
    }
    static void releaseHeldToast(HomePage& page) { toast(page).releaseHeldToast(); }
    static bool hasToastTimers(HomePage& page)
    {
        return toast(page).m_clientToastTimer || toast(page).m_clientToastDelayTimer;
    }
    static bool refreshing(HomePage& page) { return of(page).m_refreshingMessageNotifications; }
    static void setSupportInboxLoads(HomePage& page, std::function<Pending<void>()> reports,
                                     std::function<Pending<void>()> inquiries)
    {
        of(page).m_loadReports = std::move(reports);
        of(page).m_loadContactInquiries = std::move(inquiries);
    }
    static AnimationController& screenShake(HomePage& page)
    {
        return *of(page).m_battlePresentation->m_battleScreenShakeController;
    }
    static AnimationController& connectionRotation(HomePage& page)
    {
        return *of(page).m_connectionRotationController;
    }
    static std::int64_t lastClientMessageVersion(HomePage& page) { return toast(page).m_lastClientMessageVersion; }
    static void showSkillsDialog(HomePage& page) { of(page).character().showSkillsDialog(); }
    static void showStatusDetails(HomePage& page) { of(page).character().showStatusDetails(); }
    static void showSettings(HomePage& page) { of(page).settings().showSettings(); }
    static void showBattleLogicEditor(HomePage& page) { of(page).battleLogic().showBattleLogicEditor(); }
    static QList<QWidget*> openGameDialogs(HomePage& page) { return of(page).openGameDialogs(); }
    static NpcQuestScene& npcQuestScene(HomePage& page) { return of(page).quests(); }
    static NpcSceneMemory& npcSceneMemory(HomePage& page) { return of(page).m_npcSceneMemory; }
};

// The words `widget` shows, as the player reads them: a one-line text, a
// plain text block or a label (the marks that hold words together left out).
inline QString shownText(const QWidget* widget)
{
    QString text;
    if (const auto* line = qobject_cast<const OneLineText*>(widget))
        text = line->text();
    else if (const auto* block = qobject_cast<const PlainTextBlock*>(widget))
        text = block->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    return text.remove(QChar(0x2060)).replace(QChar(0x00A0), u' ');
}

// Game pictures for the home page: ids mapped per category to pictures the
// test draws, every other path read from the shipped assets.
class HomeTestImages final : public GameImageSource {
public:
    void map(const QString& category, const QString& id, const QString& path, const QImage& image = {})
    {
        m_paths[category][id] = path;
        if (!image.isNull())
            m_images[path] = image;
    }
    QString assetPathFor(const QString& category, const QString& id) const override
    {
        return m_paths.value(category).value(id);
    }
    QImage image(const QString& path) const override
    {
        if (m_images.contains(path))
            return m_images.value(path);
        return m_files.image(shippedAssetFile(path));
    }

private:
    QHash<QString, QHash<QString, QString>> m_paths;
    QHash<QString, QImage> m_images;
    // Each shipped file decoded once, as the client does.
    mutable DecodedPictureFiles m_files;
};

// A figure of our own: a robed silhouette on a transparent ground.
inline QImage standInFigure(const QColor& robe, int width = 240, int height = 360)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(robe);
    painter.drawRoundedRect(QRectF(width * 0.22, height * 0.28, width * 0.56, height * 0.72), 40, 40);
    painter.setBrush(QColor(0xF2, 0xD2, 0xB6));
    painter.drawEllipse(QRectF(width * 0.34, height * 0.06, width * 0.32, width * 0.32));
    return image;
}

// A face icon of our own.
inline QImage standInFace(const QColor& hair)
{
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hair);
    painter.drawEllipse(QRectF(24, 14, 80, 70));
    painter.setBrush(QColor(0xF2, 0xD2, 0xB6));
    painter.drawEllipse(QRectF(34, 34, 60, 64));
    return image;
}

// One live session and a canvas the home page can be shown on.
class HomePageHarness {
public:
    HomePageHarness()
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        view = new CanvasView(fixture.clock(), window.get());
        view->setGeometry(window->rect());
        // As the program's frame has it: a press on no text field takes
        // the keyboard away.
        framePressRule = new InteractiveHapticListener(view, [] {});
        window->show();
        // Keys from the window system reach the window that is active.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the test window did not become active");
    }

    ~HomePageHarness()
    {
        view->setContent(nullptr);
        client.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget* canvas() const { return view->canvas(); }

    // A connected client with the fixture's character.
    GameClient& connectClient(const Json& payload = GameSessionFixture::connectedPayload())
    {
        client = fixture.makeClient();
        const bool connected = fixture.connect(*client, payload);
        if (!connected)
            qFatal("the test client did not connect");
        return *client;
    }

    HomePageFields fields(GameClient* lent)
    {
        HomePageFields fields;
        fields.client = lent;
        fields.loginId = QStringLiteral("alice");
        fields.onLogout = [this] { ++logouts; };
        fields.onOpenCharacterSelect = [] {};
        if (adjustFields)
            adjustFields(fields);
        return fields;
    }

    HomePageServices services()
    {
        return HomePageServices{fixture.clock(), images, [this](std::function<void()> onSessionLost) {
                                    made = new GameClient(std::move(onSessionLost), fixture.services());
                                    return std::unique_ptr<GameClient>(made.data());
                                },
                                &launcher};
    }

    // Shows a page over `lent` (none: the page makes its own) in the canvas.
    HomePage* showPage(GameClient* lent)
    {
        auto* shown = new HomePage(fields(lent), services());
        view->setContent(shown);
        page = shown;
        frame();
        return shown;
    }

    // One frame of the page (and whatever the clock runs meanwhile).
    void frame() { fixture.advance(std::chrono::milliseconds(20), std::chrono::milliseconds(20)); }

    // The client's next notification, made by an event of no meaning sent
    // through the server.
    void nudge()
    {
        int changes = 0;
        auto connection = QObject::connect(client.get(), &GameClient::changed, [&changes] { ++changes; });
        fixture.sendEvent(QStringLiteral("test.nudge"));
        const bool arrived = ov::test::waitFor([&] { return changes > 0; }, 10'000);
        QObject::disconnect(connection);
        if (!arrived)
            qFatal("the client heard nothing from the server");
    }

    // A server message that becomes the client's message.
    void serverMessage(const QString& text)
    {
        Json payload = Json::object();
        payload["code"] = "notice";
        payload["message"] = json::toJsonText(text);
        const std::int64_t before = client->lastErrorVersion();
        fixture.sendEvent(QStringLiteral("error"), payload);
        if (!ov::test::waitFor([&] { return client->lastErrorVersion() > before; }, 10'000))
            qFatal("the server's message did not arrive");
    }

    ClientToast* toast() const { return canvas()->findChild<ClientToast*>(QStringLiteral("client-toast")); }

    template <typename T = QWidget>
    T* find(const QString& key) const
    {
        return page ? page->findChild<T*>(key) : nullptr;
    }

    GameSessionFixture fixture;
    HomeTestImages images;
    RecordingUrlLauncher launcher;
    std::unique_ptr<QWidget> window;
    CanvasView* view = nullptr;
    // The program frame's rule on presses, owned by the view; a test that
    // needs a press to leave the keyboard where it is deletes it.
    QObject* framePressRule = nullptr;
    std::unique_ptr<GameClient> client;
    QPointer<HomePage> page;
    QPointer<GameClient> made;
    int logouts = 0;
    // Changes the fields of the next page shown, after the defaults above.
    std::function<void(HomePageFields&)> adjustFields;
};

} // namespace ov::test
