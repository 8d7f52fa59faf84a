/*
 * Builds the home page in three states (no character, a poisoned character with names too long for
 * the row, a store with its NPC) and saves a picture of each. Every test maps the images, prepares
 * the client, shows the page and ends in one shared check of painting, text fit and wrapping.
 * State put into the client after the page is shown needs a nudge and a frame before the picture
 * is taken.
 */
#include "features/home/presentation/battle_effect_badges.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/status_values_row.h"
#include "features/home/presentation/status_window.h"
#include "home_page_harness.h"
#include "support/canvas_picture.h"

#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

Json characterJson(std::int64_t cp, std::int64_t poison, std::int64_t gold)
{
    Json character = GameSessionFixture::characterJson(u"char-1"_s, u"player-1"_s, u"loc-1"_s, cp);
    character["name"] = "エルフリーデ・フォン・アーデルハイト";
    character["poison_damage"] = poison;
    character["gold"] = gold;
    character["silver"] = 12345678;
    character["battle_level"] = 27;
    character["craft_level"] = 13;
    character["icon_background_color"] = "#1565C0";
    return character;
}

} // namespace

class TestHomePagePictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void withoutACharacter();
    void poisonedCharacter();
    void storeWithItsNpc();

private:
    // The "merchant" key is the one storeWithItsNpc() gives its room's NPC; the two have to stay
    // equal for the NPC to get this image.
    static void mapPictures(HomePageHarness& harness)
    {
        harness.images.map(u"characters"_s, u"male-starter-warrior"_s, u"assets/images/characters/warrior.png"_s,
                           standInFigure(QColor(0x3A, 0x5F, 0x9E)));
        harness.images.map(u"character_icons"_s, u"male-starter-warrior"_s,
                           u"assets/images/character_icons/warrior.png"_s, standInFace(QColor(0x5A, 0x3A, 0x22)));
        harness.images.map(u"npcs"_s, u"merchant"_s, u"assets/images/npcs/merchant.png"_s,
                           standInFigure(QColor(0x8E, 0x2B, 0x2B), 300, 420));
    }
    // A failing macro in here returns from this helper alone, not from the test that called it, so
    // check() is the last call in each test.
    static void check(HomePageHarness& harness, const QString& name)
    {
        const QImage picture = grabCanvas(harness.canvas());
        OV_VERIFY_PAINTED(picture);
        OV_VERIFY_TEXTS_FIT(harness.canvas());
        OV_VERIFY_WRAPS_BALANCED(harness.canvas());
        QVERIFY(!savePagePicture(harness.canvas(), name).isEmpty());
    }
};

void TestHomePagePictures::withoutACharacter()
{
    HomePageHarness harness;
    mapPictures(harness);
    // The client is made but not connected, which leaves the page without a character. The harness
    // keeps it, since the page is given just a plain pointer.
    harness.client = harness.fixture.makeClient();
    harness.showPage(harness.client.get());
    check(harness, u"home_page_no_character"_s);
}

void TestHomePagePictures::poisonedCharacter()
{
    HomePageHarness harness;
    mapPictures(harness);
    GameClient& client = harness.connectClient(
        GameSessionFixture::connectedPayload(u"loc-1"_s, {}, characterJson(64, 5, 1234567890)));
    // A title far too long for the row: title and name share what is left
    // beside the values, and both end in an ellipsis.
    QString title;
    // The phrase has 15 characters, so 14 rounds give 210 and the cut below brings the title to
    // exactly 200.
    while (title.size() < 200)
        title += u"北の森を越えし駆け出しの冒険者"_s;
    title.truncate(200);
    Json quests = Json::object();
    Json titleJson = Json::object();
    titleJson["id"] = "t-long";
    titleJson["name"] = json::toJsonText(title);
    quests["titles"] = Json::array({titleJson});
    quests["selected_title_id"] = "t-long";
    GameClientProbe::questState(client) = QuestStateModel::fromJson(quests);
    harness.showPage(&client);
    auto* window = harness.find<StatusWindow>(u"status-window"_s);
    // The badge needs poison and some CP left; the 5 and 64 passed above give both.
    QVERIFY(window->status()->effects()->isVisibleTo(window));
    QVERIFY(window->status()->titleText()->shownText().endsWith(u"…"_s));
    const QString name = window->status()->nameText()->shownText();
    // A name cut down to the ellipsis alone would be empty after chopped(1), and every string
    // starts with an empty one. The size check keeps the next line from passing for nothing.
    QVERIFY(name.endsWith(u"…"_s) && name.size() > 1);
    QVERIFY(u"エルフリーデ・フ"_s.startsWith(name.chopped(1)));
    check(harness, u"home_page_poisoned_character"_s);
}

void TestHomePagePictures::storeWithItsNpc()
{
    HomePageHarness harness;
    mapPictures(harness);
    GameClient& client = harness.connectClient();
    harness.showPage(&client);
    SubLocationModel room;
    room.id = u"sub-store"_s;
    room.name = u"道具屋"_s;
    room.activityType = u"shop"_s;
    room.npc = NPCModel{u"npc-1"_s, u"商人"_s, u"merchant"_s, {}, {}, {}};
    // The room is written straight into the client after the page is up, so the nudge and the
    // frame below are what bring the store onto the page.
    GameClientProbe::subLocation(client) = room;
    harness.nudge();
    harness.frame();
    QVERIFY(harness.find(u"store-npc-image"_s));
    check(harness, u"home_page_store_npc"_s);
}

QTEST_MAIN(TestHomePagePictures)
#include "tst_home_page_pictures.moc"
