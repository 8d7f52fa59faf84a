/*
 * Sets up a connected home page with painted pictures and moves it between scenes: a bare
 * location, a room, a battle, another CP. The constructor fills the image map, and start() must
 * come next, because the other steps use the client and the page it brings up. From there enter
 * and deliver go through the client as server events, while setCp writes into the client and has
 * to nudge the page. Time is virtual, so fades and flashes advance only when a step moves the
 * fixture's clock.
 */
#pragma once

#include "../battle/battle_stage.h"
#include "../home_page_harness.h"
#include "features/home/presentation/input_block.h"
#include "features/home/presentation/scene/scene_content.h"
#include "features/home/presentation/scene/scene_view.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace ov::test {

// A backdrop of our own: a sky from `sky` down to a lighter horizon over
// two rows of hills in `ground`.
inline QImage standInBackdrop(const QColor& sky, const QColor& ground, int width = 1280, int height = 720)
{
    // The format has no alpha, and the sky fills the whole image first, so no pixel is left unset.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient air(0, 0, 0, height);
    air.setColorAt(0, sky);
    air.setColorAt(0.6, sky.lighter(170));
    air.setColorAt(1, sky.lighter(200));
    painter.fillRect(image.rect(), air);
    // The nearer row is drawn second and covers the foot of the first. At height 720 the base
    // lines are 446.4 and 532.8.
    for (int row = 0; row < 2; ++row) {
        QPainterPath hills;
        const double base = height * (0.62 + 0.12 * row);
        hills.moveTo(0, height);
        // The width must be at least 8, or the whole-number step would be 0. At 1280 the step is
        // 160, giving nine points. They lie 10 and 60 above the base in turn, and the row number
        // shifts the pattern so that the peaks alternate.
        for (int x = 0; x <= width; x += width / 8)
            hills.lineTo(x, base - (((x / (width / 8)) + row) % 2 ? 60.0 : 10.0));
        hills.lineTo(width, height);
        painter.fillPath(hills, row == 0 ? ground.lighter(125) : ground);
    }
    return image;
}

// The home page in the rooms of loc-1, with backgrounds for the location,
// some rooms and the battle's cave, the warrior's shipped figure and NPC
// stand-ins.
class SceneHarness : public HomePageHarness {
public:
    // Tests compare the backdrop's path with these three, so each path stands for one kind of
    // background.
    static inline const QString kLocationPicture = QStringLiteral("test/backgrounds/loc-1.png");
    static inline const QString kRoomPicture = QStringLiteral("test/backgrounds/room.png");
    static inline const QString kCavePicture = QStringLiteral("test/backgrounds/cave.png");

    SceneHarness()
    {
        images.map(u"location_backgrounds"_qs, u"loc-1"_qs, kLocationPicture,
                   standInBackdrop(QColor(0x2E, 0x4A, 0x7A), QColor(0x3E, 0x5E, 0x3A)));
        // The rooms share one path, which tells a room from the location but not one room from
        // another.
        for (const char* room : {"sub-field", "sub-square", "sub-shop", "sub-market", "sub-tavern"})
            images.map(u"sublocation_backgrounds"_qs, QString::fromUtf8(room), kRoomPicture,
                       standInBackdrop(QColor(0x6A, 0x4A, 0x32), QColor(0x4A, 0x36, 0x28)));
        images.map(u"battle_backgrounds"_qs, u"cave"_qs, kCavePicture,
                   standInBackdrop(QColor(0x1E, 0x1A, 0x2A), QColor(0x3A, 0x30, 0x44)));
        // The battle room itself has a mapped path whose picture is missing.
        images.map(u"sublocation_backgrounds"_qs, battle::kArena, u"test/backgrounds/missing.png"_qs);
        images.map(u"characters"_qs, u"male-starter-warrior"_qs, u"assets/images/characters/male-starter-warrior.png"_qs);
        images.map(u"character_icons"_qs, u"male-starter-warrior"_qs,
                   u"assets/images/character_icons/male-starter-warrior.png"_qs);
        images.map(u"npcs"_qs, u"elder"_qs, u"test/npcs/elder.png"_qs, standInFigure(QColor(0x5B, 0x3F, 0x8C), 300, 420));
        images.map(u"npcs"_qs, u"merchant"_qs, u"test/npcs/merchant.png"_qs,
                   standInFigure(QColor(0x8E, 0x2B, 0x2B), 300, 420));
    }

    // Connected at loc-1 with `cp`, the page shown, its first fades over.
    GameClient& start(std::int64_t cp = 10)
    {
        // The CP goes into the connection payload, so the page's first build already sees it.
        GameClient& connected =
            connectClient(GameSessionFixture::connectedPayload(u"loc-1"_qs, {}, characterJson(cp)));
        showPage(&connected);
        // 400 ms in steps of 20, so a test that measures a fade starts from a still picture.
        settle();
        return connected;
    }

    // Also used by setCp, so a later character differs from the first in its CP only.
    static Json characterJson(std::int64_t cp)
    {
        Json character = GameSessionFixture::characterJson(u"char-1"_qs, u"player-1"_qs, u"loc-1"_qs, cp);
        character["name"] = "アリス";
        character["battle_level"] = 12;
        character["craft_level"] = 4;
        character["silver"] = 1250;
        return character;
    }

    // Without an image id the room has no NPC at all. An id that is not in the image map gives an
    // NPC with a name and dialogue but no figure.
    static Json room(const QString& id, const QString& activity, const QString& npcImage = {},
                     const QString& npcName = QStringLiteral("長老"))
    {
        Json room = world::subLocation(id, u"loc-1"_qs, activity);
        room["name"] = "村の広場";
        if (!npcImage.isEmpty()) {
            Json npc = Json::object();
            npc["id"] = json::toJsonText(u"npc-"_qs + npcImage);
            npc["name"] = json::toJsonText(npcName);
            npc["image_id"] = json::toJsonText(npcImage);
            npc["dialogue"] = Json::array({"よく来たな、旅の者よ。"});
            room["npc"] = npc;
        }
        return room;
    }

    void enter(const Json& room)
    {
        if (!world::enterRoom(fixture, *client, room))
            qFatal("the room was not entered");
        settle();
    }

    // The scope is the arena unless told otherwise; an event for another room needs that room's
    // id. The result is returned for the caller to check.
    bool deliver(const QString& type, const Json& payload, const QString& subLocationId = battle::kArena)
    {
        return world::deliver(fixture, *client, type, payload, world::scope(u"sublocation"_qs, u"loc-1"_qs, subLocationId));
    }

    // In the arena, its battle under way against a monster at `enemyCp`.
    void fight(std::int64_t enemyCp = 100)
    {
        // The room comes before the battle, whose state is scoped to it.
        enter(world::subLocation(battle::kArena, u"loc-1"_qs, u"battle"_qs));
        Json state = battle::battleJson(u"b-1"_qs, u"active"_qs, enemyCp);
        // The id mapped in the constructor. The arena's own picture does not load, so the cave
        // shows that the battle's background was chosen.
        state["battle_background_id"] = "cave";
        if (!deliver(u"battle.state"_qs, state))
            qFatal("the battle did not arrive");
        settle();
    }

    // No event announces the new character, hence the nudge. One frame is run, not a whole settle,
    // so a fade that this starts may still be under way.
    void setCp(std::int64_t cp)
    {
        GameClientProbe::character(*client) = CharacterModel::fromJson(characterJson(cp));
        nudge();
        frame();
    }

    // Virtual time runs on until the fades and flashes are over.
    void settle() { fixture.advance(std::chrono::milliseconds(400), std::chrono::milliseconds(20)); }

    SceneView& scene() const { return HomePageStateProbe::of(*page).scene(); }
    ScenePane* pane() const { return scene().pane(); }
    SceneBackdrop* backdrop() const { return scene().content()->backdrop(); }

    // Whether the widget keyed `key` in the page shows.
    bool shows(const QString& key) const
    {
        // Judged relative to the page: a hidden parent inside it counts as not shown, and so does
        // a key that no widget has.
        QWidget* widget = find(key);
        return widget && widget->isVisibleTo(page);
    }
};

} // namespace ov::test
