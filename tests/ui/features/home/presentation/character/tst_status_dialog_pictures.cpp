/*
 * Renders the status dialog and the character profile card, checks the painted result and saves a
 * picture of each state. For a tab run, tabs() fills a StatusHarness with figures, a character and
 * quest state before showing it; picture() then opens the dialog, switches the tab and grabs the
 * canvas. The card tests do without that harness and build CharacterProfileCard directly from test
 * images and a fake clock. They cover a very long title, an absent comment and widths too small
 * for two columns.
 */
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/character_profile_card.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "status_harness.h"
#include "support/canvas_picture.h"

#include <QLabel>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

const QStringList kLooks{u"male-starter-warrior"_s, u"male-starter-mage"_s, u"male-starter-artisan"_s};

// Our own figures for the three male starter looks.
void mapLooks(HomeTestImages& images)
{
    // The robes pair with kLooks by index, so a look added there needs a colour here, or robes[i]
    // runs past the end.
    const QList<QColor> robes{QColor(0x8E, 0x3B, 0x2E), QColor(0x2E, 0x4A, 0x8E), QColor(0x5B, 0x7A, 0x2E)};
    for (qsizetype i = 0; i < kLooks.size(); ++i) {
        // Each look is mapped twice under the same id, as the full figure and as the face icon, in
        // one robe colour.
        images.map(u"characters"_s, kLooks[i], u"test/figure-"_s + kLooks[i], standInFigure(robes[i]));
        images.map(u"character_icons"_s, kLooks[i], u"test/face-"_s + kLooks[i], standInFace(robes[i]));
    }
}

Json richCharacter()
{
    Json character = GameSessionFixture::characterJson();
    // Both ids have to be among kLooks, since mapLooks() maps only those.
    character["character_image_id"] = "male-starter-mage";
    character["icon_image_id"] = "male-starter-mage";
    character["icon_background_color"] = "#2E7D32";
    character["available_stat_points"] = 3;
    character["strength"] = 12;
    character["agility"] = 9;
    character["intelligence"] = 15;
    character["dexterity"] = 7;
    character["battle_level"] = 4;
    character["battle_experience"] = 21;
    character["craft_level"] = 2;
    character["craft_experience"] = 3;
    character["gold"] = 120;
    character["silver"] = 45800;
    character["comment"] = "よろしくお願いします。素材集めを手伝ってくれる仲間を探しています。";
    character["battle_stats"] = {{"attack_power", 34}, {"defense_power", 21}, {"force_power", 18},
                                 {"weight", 12}, {"delay_ms", 1450}};
    return character;
}

void useQuestState(StatusHarness& harness)
{
    // Writes the parsed state straight into the client, so no quest event has to be delivered. The
    // current region's fame of 42 is a field of its own, apart from the list that holds the other
    // region's 7.
    GameClientProbe::questState(*harness.client) = QuestStateModel::fromJson(json::parse(QByteArrayLiteral(
        R"({"titles":[{"id":"hero","name":"駆け出しの勇者"},{"id":"sage","name":"森の賢者"}],
            "selected_title_id":"hero","current_region_id":"elte-region","current_fame":42,
            "fame":[{"region_id":"magia-region","fame":7}]})")));
}

void picture(StatusHarness& harness, const QString& tab, const QString& name,
             const std::function<void(StatusDialog&)>& before = {})
{
    QVERIFY(harness.openStatus());
    if (!tab.isEmpty())
        QVERIFY(harness.showTab(tab));
    // Runs after the tab is shown and before settling, so whatever the hook changes is laid out by
    // the time the canvas is grabbed. An empty function is skipped.
    if (before)
        before(*harness.statusDialog());
    harness.settle();
    const QImage image = grabCanvas(harness.canvas());
    OV_VERIFY_PAINTED(image);
    OV_VERIFY_TEXTS_FIT(harness.statusDialog());
    OV_VERIFY_WRAPS_BALANCED(harness.statusDialog());
    QVERIFY(!savePagePicture(harness.canvas(), name).isEmpty());
}

} // namespace

class TestStatusDialogPictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void tabs_data();
    void tabs();
    void readOnlyCard();
    void cardColumns_data();
    void cardColumns();
};

void TestStatusDialogPictures::tabs_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("name");
    // An empty tab leaves the dialog on the tab it opens with; tabs() also takes it as the sign to
    // go on and open the title list.
    QTest::newRow("ability") << QString() << u"status_dialog_ability"_s;
    QTest::newRow("learned") << u"status-tab-learned"_s << u"status_dialog_learned"_s;
    QTest::newRow("image") << u"status-tab-image"_s << u"status_dialog_image"_s;
    QTest::newRow("fame") << u"status-tab-fame"_s << u"status_dialog_fame"_s;
    QTest::newRow("profile") << u"status-tab-profile"_s << u"status_dialog_profile"_s;
}

void TestStatusDialogPictures::tabs()
{
    QFETCH(QString, tab);
    QFETCH(QString, name);
    StatusHarness harness;
    mapLooks(harness.images);
    harness.useCharacter(richCharacter());
    useQuestState(harness);
    harness.show();
    picture(harness, tab, name);
    // A failed QVERIFY inside picture() returns only from picture(), so the failure has to be
    // asked for here before the dialog is used further.
    if (QTest::currentTestFailed() || !tab.isEmpty())
        return;
    // The title list open over the figures.
    auto* selector = harness.inDialog<CanvasDropdown>(u"status-title-selector"_s);
    QVERIFY(selector);
    selector->openList();
    QVERIFY(selector->isListOpen());
    harness.frame();
    OV_VERIFY_PAINTED(grabCanvas(harness.canvas()));
    QVERIFY(!savePagePicture(harness.canvas(), u"status_dialog_ability_titles"_s).isEmpty());
}

void TestStatusDialogPictures::readOnlyCard()
{
    HomeTestImages images;
    mapLooks(images);
    FakeClock clock;
    const KitServices kit{images, clock};
    ChatCharacterProfileModel profile;
    profile.name = u"ボブ"_s;
    // Two hundred wide characters put the fit and wrap checks under strain. The comment is left
    // unset, so the card has to fall back to its placeholder text.
    profile.title = QString(200, u'長');
    profile.characterImageId = u"male-starter-warrior"_s;
    profile.iconImageId = u"male-starter-warrior"_s;
    profile.currentLocationName = u"エンデルの町"_s;
    CharacterProfileCard card(kit, profile, false, {}, false);
    card.resize(900, 408);
    card.show();
    QVERIFY(!card.findChild<QWidget*>(u"chat-character-comment-field"_s));
    auto* comment = card.findChild<PlainTextBlock*>(u"chat-character-profile-comment"_s);
    QVERIFY(comment);
    QCOMPARE(comment->text(), u"コメントはありません"_s);
    const QImage image = card.grab().toImage();
    OV_VERIFY_PAINTED(image);
    OV_VERIFY_TEXTS_FIT(&card);
    OV_VERIFY_WRAPS_BALANCED(&card);
    QVERIFY(!savePagePicture(&card, u"character_profile_card_read_only"_s).isEmpty());
}

void TestStatusDialogPictures::cardColumns_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("left");
    // The widths step down from 900 to 10. At 52 the left column reaches exactly 0, and below that
    // it stays 0 instead of turning negative.
    QTest::newRow("status dialog") << 900 << 471;
    QTest::newRow("narrow") << 100 << 26;
    QTest::newRow("left column exactly 0") << 52 << 0;
    QTest::newRow("too narrow for a left column") << 40 << 0;
    QTest::newRow("narrower than the gap") << 10 << 0;
}

void TestStatusDialogPictures::cardColumns()
{
    QFETCH(int, width);
    QFETCH(int, left);
    QCOMPARE(CharacterProfileCard::leftColumnWidth(width), left);
    HomeTestImages images;
    FakeClock clock;
    CharacterProfileCard card(KitServices{images, clock}, {}, true, {}, true);
    card.resize(width, 560);
    card.show();
    auto* comments = card.findChild<QWidget*>(u"chat-character-profile-comment-column"_s);
    QCOMPARE(card.findChild<QWidget*>(u"chat-character-profile-left-column"_s)->width(), left);
    // The comment column starts a full gap after the left column even when that is 0 wide. For
    // width 100 this means x = 26 + gap and a width of 74 - gap, clamped at 0.
    QCOMPARE(comments->x(), left + CharacterProfileCard::kColumnGap);
    QCOMPARE(comments->width(), std::max(0, width - left - CharacterProfileCard::kColumnGap));
}

QTEST_MAIN(TestStatusDialogPictures)
#include "tst_status_dialog_pictures.moc"
