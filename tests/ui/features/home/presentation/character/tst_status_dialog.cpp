#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/focus_visibility.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/game/presentation/character_carousels.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/game/presentation/character_visual.h"
#include "features/home/presentation/character/ability_status_tab.h"
#include "features/home/presentation/character/character_appearance_editor.h"
#include "features/home/presentation/character/character_profile_card.h"
#include "features/home/presentation/kit/dialog_tab_bar.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "status_harness.h"
#include "support/canvas_input.h"
#include "support/canvas_picture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
// QCOMPARE on two Json values weighs the qfloat16 overload too, whose
// type must then be complete.
#include <QFloat16>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kCatalogue = R"({"character_images":[{"id":"f-1","name":"町娘","gender":"female","role":"町人"},
    {"id":"f-2","name":"旅人","gender":"female","role":"旅人"}],
    "icon_images":[{"id":"f-1","name":"町娘","gender":"female"},{"id":"f-2","name":"旅人","gender":"female"}]})";

Json femaleCharacter()
{
    Json character = GameSessionFixture::characterJson();
    character["gender"] = "female";
    character["character_image_id"] = "f-1";
    character["icon_image_id"] = "f-1";
    character["icon_background_color"] = "#1565C0";
    return character;
}

// `count` fashion items in the bag, "fashion-<i>", each with a male look
// "look-<i>" unless `looks` gives it another.
void holdFashion(StatusHarness& harness, int count, const QHash<int, QString>& looks = {})
{
    Json items = Json::array();
    for (int i = 0; i < count; ++i) {
        const QString look = looks.value(i, u"look-"_s + QString::number(i));
        Json appearance = Json::object({{"gender", "male"}});
        appearance["character_image_id"] = json::toJsonText(look);
        appearance["icon_image_id"] = json::toJsonText(look);
        Json item = Json::object();
        item["instance_id"] = json::toJsonText(u"fashion-"_s + QString::number(i));
        item["item_id"] = json::toJsonText(u"gown-"_s + QString::number(i));
        item["name"] = json::toJsonText(u"礼服"_s + QString::number(i));
        item["kind"] = "fashion";
        item["quantity"] = 1;
        item["fashion"] = Json::object({{"role", "踊り子"}, {"appearances", Json::array({appearance})}});
        items.push_back(item);
    }
    if (!harness.fixture.deliverEvent(*harness.client, u"inventory.state"_s,
                                      Json::object({{"items", items}, {"capacity", count}})))
        qFatal("the bag did not arrive");
    harness.settle();
}

QString shownTitle(CanvasDropdown* selector)
{
    const int index = selector->shownIndex();
    return index < 0 ? QString() : selector->entries().at(index).text;
}

} // namespace

class TestStatusDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void opensOnTheCharactersLook_data();
    void opensOnTheCharactersLook();
    void pressesWhileOptionsLoadOpenOneDialog();
    void staysClosedWithoutACharacter();
    void allocationButtonsFollowThePoints();
    void buttonsTakeSpaceOnlyWithTheirRing_data();
    void buttonsTakeSpaceOnlyWithTheirRing();
    void figuresFollowTheClient();
    void titleSelector();
    void fameTab();
    void appearanceChoicesAndSave();
    void aChangeOfOneLookMakesThatLookAlone();
    void commentFollowsTheServerNotTheTabs();
    void commentHoldsTwoHundredCodePoints();
};

void TestStatusDialog::opensOnTheCharactersLook_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("selectedIcon");
    QTest::addColumn<QString>("selectedColor");
    QTest::newRow("colour not on offer") << u"male-starter-mage"_s << u"male-starter-mage"_s << u"#123456"_s
                                         << u"male-starter-mage"_s << u"#263238"_s;
    QTest::newRow("lower-case digits are not on offer") << u"male-starter-mage"_s << u"male-starter-mage"_s
                                                        << u"#1565c0"_s << u"male-starter-mage"_s << u"#263238"_s;
    QTest::newRow("empty icon derived") << u"male-starter-mage"_s << QString() << u"#1565C0"_s
                                        << u"male-starter-mage"_s << u"#1565C0"_s;
}

void TestStatusDialog::opensOnTheCharactersLook()
{
    QFETCH(QString, image);
    QFETCH(QString, icon);
    QFETCH(QString, color);
    QFETCH(QString, selectedIcon);
    QFETCH(QString, selectedColor);
    StatusHarness harness;
    Json character = GameSessionFixture::characterJson();
    character["character_image_id"] = json::toJsonText(image);
    character["icon_image_id"] = json::toJsonText(icon);
    character["icon_background_color"] = json::toJsonText(color);
    harness.useCharacter(character);
    harness.show();
    QVERIFY(harness.openStatus());
    StatusDialog* dialog = harness.statusDialog();
    QCOMPARE(dialog->selectedTab(), 0);
    QCOMPARE(dialog->tabContents()->objectName(), u"status-tab-content-0"_s);
    QCOMPARE(dialog->selection(), (AppearanceSelection{image, selectedIcon, selectedColor}));

    // Saving the unchanged choice sends what the dialog shows.
    QVERIFY(harness.showTab(u"status-tab-image"_s));
    QVERIFY(harness.pressInDialog(u"status-image-save"_s));
    const Json sent = harness.fixture.nextFrameJson();
    QCOMPARE(sent.value("type", ""), "character.appearance.update");
    QCOMPARE(sent["payload"].value("icon_background_color", ""), selectedColor.toStdString());
    QCOMPARE(sent["payload"].value("icon_image_id", ""), selectedIcon.toStdString());
    QCOMPARE(harness.openDialogs(), 1);
}

void TestStatusDialog::pressesWhileOptionsLoadOpenOneDialog()
{
    StatusHarness harness;
    harness.useCharacter(femaleCharacter());
    harness.answerOptions(kCatalogue, std::chrono::milliseconds(500));
    harness.show();
    QVERIFY(harness.press(harness.page, u"status-menu-button"_s));
    QVERIFY(harness.press(harness.page, u"status-menu-button"_s));
    QCOMPARE(harness.openDialogs(), 0); // nothing before the options
    for (int i = 0; i < 100 && harness.openDialogs() == 0; ++i) {
        QTest::qWait(5);
        harness.frame();
    }
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(harness.statusDialog());
    QVERIFY(harness.showTab(u"status-tab-image"_s));
    QVERIFY(harness.inDialog(u"character-image-option-status-f-2"_s));
    const auto& requests = harness.fixture.http().requests();
    QCOMPARE(std::count_if(requests.begin(), requests.end(),
                           [](const RecordedRequest& request) {
                               return request.target.startsWith("/api/v1/character-options");
                           }),
             1);
}

void TestStatusDialog::staysClosedWithoutACharacter()
{
    StatusHarness harness;
    harness.show();
    GameClientProbe::character(*harness.client).reset();
    QVERIFY(!harness.openStatus());
    QCOMPARE(harness.openDialogs(), 0);
}

void TestStatusDialog::allocationButtonsFollowThePoints()
{
    const QStringList stats{u"strength"_s, u"agility"_s, u"intelligence"_s, u"dexterity"_s};
    StatusHarness harness;
    harness.show();
    QVERIFY(harness.openStatus());
    for (const QString& stat : stats)
        QVERIFY(!harness.inDialog(u"status-allocate-"_s + stat));

    harness.deliverCharacter([](Json& character) { character["available_stat_points"] = 1; });
    for (const QString& stat : stats) {
        auto* plus = harness.inDialog(u"status-allocate-"_s + stat);
        QVERIFY(plus);
        QCOMPARE(plus->toolTip(), u"能力値を1点増やす"_s);
    }
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    QVERIFY(harness.pressInDialog(u"status-allocate-agility"_s));
    const Json sent = harness.fixture.nextFrameJson();
    QCOMPARE(sent.value("type", ""), "character.stat.allocate");
    QCOMPARE(sent["payload"], Json({{"stat", "agility"}}));
    // Still there while the command travels.
    QVERIFY(harness.inDialog(u"status-allocate-agility"_s));

    harness.deliverCharacter([](Json& character) { character["agility"] = 6; });
    for (const QString& stat : stats)
        QVERIFY(!harness.inDialog(u"status-allocate-"_s + stat));
}

void TestStatusDialog::buttonsTakeSpaceOnlyWithTheirRing_data()
{
    QTest::addColumn<QString>("tab"); // the tab that shows the button
    QTest::addColumn<QString>("button");
    // Where the ring crosses the button's upright middle line, this far
    // down from its top; none for the stat +, whose ring is a wash.
    QTest::addColumn<int>("ringTop");
    QTest::addColumn<bool>("byTab"); // else a click through the view
    QTest::addColumn<bool>("pressBeside"); // a press of the pointer beside it after the Tab
    QTest::addColumn<int>("repeats"); // auto-repeats of a held Space
    QTest::addColumn<int>("clicks");
    const QList<std::tuple<const char*, QString, QString, int>> buttons{
        {"stat +", u"status-tab-ability"_s, u"status-allocate-agility"_s, -1},
        {"icon colour", u"status-tab-image"_s, u"icon-background-color-#FFE082"_s, 1},
        {"portrait", u"status-tab-image"_s, u"character-image-option-status-f-2"_s, 5},
        {"face icon", u"status-tab-image"_s, u"character-icon-option-status-f-2"_s, 5}};
    for (const auto& entry : buttons) {
        // A lambda may not capture a structured binding in every compiler
        // the project builds with (clang 14 refuses it), so it takes the
        // tuple.
        const auto row = [&entry](const char* what) -> QTestData& {
            const auto& [name, tab, button, ringTop] = entry;
            return QTest::newRow(QByteArray(QByteArray(name) + ", " + what).constData()) << tab << button << ringTop;
        };
        row("clicked: Space passes") << false << false << 0 << 0;
        row("Tab: Space") << true << false << 0 << 1;
        row("Tab: a held Space clicks once") << true << false << 8 << 1;
        row("Tab, then a press beside: Space passes") << true << true << 0 << 0;
    }
}

// The stat "+", an icon colour and the options of the portrait and face
// icon strips take Space only while they show their ring, on the window, and
// click once however long it is held.
void TestStatusDialog::buttonsTakeSpaceOnlyWithTheirRing()
{
    QFETCH(QString, tab);
    QFETCH(QString, button);
    QFETCH(int, ringTop);
    QFETCH(bool, byTab);
    QFETCH(bool, pressBeside);
    QFETCH(int, repeats);
    QFETCH(int, clicks);
    StatusHarness harness;
    Json character = femaleCharacter();
    character["available_stat_points"] = 3;
    harness.useCharacter(character);
    harness.answerOptions(kCatalogue);
    harness.show();
    QVERIFY(harness.openStatus());
    QVERIFY(harness.showTab(tab));
    auto* target = harness.inDialog<QAbstractButton>(button);
    QVERIFY(target);
    // What the window shows where the ring goes.
    const auto ringSpot = [&] {
        const QPoint spot = target->mapTo(harness.canvas(), QPoint(target->width() / 2, ringTop));
        return QColor(grabCanvas(harness.canvas()).pixel(spot));
    };
    const QColor primary = AppTheme::standard().colors.primary;
    const bool ringDrawn = ringTop >= 0;
    const QColor unfocused = ringDrawn ? ringSpot() : QColor();
    QVERIFY(unfocused != primary);
    WindowKeys keys(*harness.view);
    if (byTab) {
        for (int step = 0; step < 40 && !target->hasFocus(); ++step)
            keys.click(Qt::Key_Tab);
        QVERIFY(target->hasFocus());
        QVERIFY(showsFocusRing(target));
        if (ringDrawn)
            QCOMPARE(ringSpot(), primary);
    } else {
        QVERIFY(harness.clickThroughView(target));
        target = harness.inDialog<QAbstractButton>(button);
        QVERIFY(!showsFocusRing(target));
    }
    if (pressBeside) {
        // The program frame moves the keyboard to the dialog after a press
        // on anything but a text field; without that rule a press on the
        // heading, which takes no focus, leaves the button the focus
        // without its ring.
        delete harness.framePressRule;
        QVERIFY(harness.clickThroughView(harness.inDialog(u"dialog-heading-title"_s)));
        QVERIFY(target->hasFocus());
        QVERIFY(!showsFocusRing(target));
    }
    if (ringDrawn && (!byTab || pressBeside))
        QCOMPARE(ringSpot(), unfocused);

    QSignalSpy clicked(target, &QAbstractButton::clicked);
    if (repeats > 0)
        keys.hold(Qt::Key_Space, repeats);
    else
        keys.click(Qt::Key_Space);
    harness.settle();
    QCOMPARE(clicked.count(), clicks);
}

void TestStatusDialog::figuresFollowTheClient()
{
    StatusHarness harness;
    harness.show();
    QVERIFY(harness.openStatus());
    auto valueOf = [&harness](const QString& label) {
        QWidget* row = harness.inDialog(u"detail-row-"_s + label);
        auto* value = row ? row->findChild<PlainTextBlock*>(u"detail-value"_s) : nullptr;
        return value ? value->text() : QString();
    };
    QCOMPARE(valueOf(u"戦闘経験値"_s), u"0/10"_s);
    harness.deliverCharacter([](Json& character) {
        character["battle_level"] = 3;
        character["battle_experience"] = 21;
        character["craft_level"] = 10;
        character["artisan_technique"] = 7;
        character["work_stability"] = 4;
        character["artisan_stability"] = 9;
        character["gold"] = 1234567;
    });
    QCOMPARE(valueOf(u"戦闘経験値"_s), u"21/22"_s);
    QCOMPARE(valueOf(u"職人経験値"_s), u"0/384"_s);
    QCOMPARE(valueOf(u"工作技術力"_s), u"7"_s); // no work total: the artisan one
    QCOMPARE(valueOf(u"工作安定性"_s), u"4"_s);
    QCOMPARE(valueOf(u"継戦能力 (CP)"_s), u"10/100"_s);

    // Without a character the dialog keeps the last one it was opened with.
    GameClientProbe::character(*harness.client).reset();
    harness.changed();
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(valueOf(u"戦闘経験値"_s), u"0/10"_s);
}

void TestStatusDialog::titleSelector()
{
    StatusHarness harness;
    harness.show();
    QVERIFY(harness.openStatus());
    auto* selector = harness.inDialog<CanvasDropdown>(u"status-title-selector"_s);
    QVERIFY(selector);
    QCOMPARE(shownTitle(selector), u"称号なし"_s);
    QVERIFY(!selector->isEnabled());

    QuestStateModel quest = QuestStateModel::fromJson(
        json::parse(QByteArrayLiteral(R"({"titles":[{"id":"hero","name":"勇者"},{"id":"sage","name":"賢者"}],
                        "selected_title_id":"king"})")));
    GameClientProbe::questState(*harness.client) = quest;
    harness.changed();
    selector = harness.inDialog<CanvasDropdown>(u"status-title-selector"_s);
    QCOMPARE(shownTitle(selector), u"称号なし"_s); // not owned
    QVERIFY(selector->isEnabled());

    // A choice shows at once and goes to the server; a rebuild keeps it.
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    selector->setFocus();
    QTest::keyClick(selector, Qt::Key_Down);
    QTest::keyClick(selector, Qt::Key_Down);
    QTest::keyClick(selector, Qt::Key_Return);
    QCOMPARE(shownTitle(selector), u"勇者"_s);
    const Json sent = harness.fixture.nextFrameJson();
    QCOMPARE(sent.value("type", ""), "quest.select_title");
    QCOMPARE(sent["payload"], Json({{"title_id", "hero"}}));
    harness.changed();
    QCOMPARE(harness.inDialog<CanvasDropdown>(u"status-title-selector"_s), selector);
    QCOMPARE(shownTitle(selector), u"勇者"_s);

    // The server's own choice waits while the list is open (nothing moves
    // under the player's hand), then replaces it.
    selector->openList();
    quest.selectedTitleId = u"sage"_s;
    GameClientProbe::questState(*harness.client) = quest;
    harness.changed();
    QVERIFY(selector->isListOpen());
    QCOMPARE(shownTitle(selector), u"勇者"_s);
    selector->closeList();
    harness.settle();
    QCOMPARE(shownTitle(selector), u"賢者"_s);
}

void TestStatusDialog::fameTab()
{
    StatusHarness harness;
    harness.show();
    QVERIFY(harness.openStatus());
    QVERIFY(harness.showTab(u"status-tab-fame"_s));
    QCOMPARE(harness.statusDialog()->tabContents()->objectName(), u"status-tab-content-3"_s);
    // The fixture's two locations lie in the default region.
    QVERIFY(harness.inDialog(u"status-fame-elte-region"_s));
    QVERIFY(!harness.inDialog(u"status-fame-empty"_s));

    GameClientProbe::questState(*harness.client) =
        QuestStateModel::fromJson(json::parse(QByteArrayLiteral(R"({"current_region_id":"a-region","current_fame":5})")));
    harness.changed();
    auto* row = harness.inDialog(u"status-fame-a-region"_s);
    QVERIFY(row);
    QCOMPARE(row->findChild<PlainTextBlock*>(u"detail-value"_s)->text(), u"5"_s);
}

void TestStatusDialog::appearanceChoicesAndSave()
{
    StatusHarness harness;
    harness.useCharacter(femaleCharacter());
    harness.answerOptions(kCatalogue);
    harness.show();
    QVERIFY(harness.openStatus());
    QVERIFY(harness.showTab(u"status-tab-image"_s));
    StatusDialog* dialog = harness.statusDialog();

    // An icon choice sets the portrait too: they change as one set.
    QVERIFY(harness.pressInDialog(u"character-icon-option-status-f-2"_s));
    QCOMPARE(dialog->selection(), (AppearanceSelection{u"f-2"_s, u"f-2"_s, u"#1565C0"_s}));
    auto* images = harness.inDialog<CharacterOptionStrip>(u"character-image-carousel-status"_s);
    QVERIFY(images);
    QCOMPARE(images->selectedId(), u"f-2"_s);

    QVERIFY(harness.pressInDialog(u"icon-background-color-#FFE082"_s));
    QCOMPARE(dialog->selection().iconBackgroundColor, u"#FFE082"_s);
    auto* chosen = harness.inDialog<IconColorSwatch>(u"icon-background-color-#FFE082"_s);
    QVERIFY(chosen->isSelected() && chosen->mark());
    QVERIFY(!harness.inDialog<IconColorSwatch>(u"icon-background-color-#1565C0"_s)->isSelected());

    // A server change elsewhere does not undo the pending choice.
    harness.changed();
    QCOMPARE(dialog->selection(), (AppearanceSelection{u"f-2"_s, u"f-2"_s, u"#FFE082"_s}));

    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    QVERIFY(harness.pressInDialog(u"status-image-save"_s));
    const Json sent = harness.fixture.nextFrameJson();
    QCOMPARE(sent.value("type", ""), "character.appearance.update");
    QCOMPARE(sent["payload"], Json({{"character_image_id", "f-2"},
                                    {"icon_image_id", "f-2"},
                                    {"icon_background_color", "#FFE082"}}));
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(dialog->selection().characterImageId, u"f-2"_s);
}

// 3,000 fashion items, a look each: the 画像 tab's strips make the looks in
// view alone. A server change of one look makes that look and nothing
// else, and a colour chosen draws the icons on it where they stand: the
// strips stay the same widgets, scrolled where the player left them.
void TestStatusDialog::aChangeOfOneLookMakesThatLookAlone()
{
    constexpr int kLooks = 3000;
    StatusHarness harness;
    harness.answerOptions("{}");
    harness.show();
    holdFashion(harness, kLooks);
    // A change elsewhere in the session works none of the looks out again.
    const StatusDialogState state{*harness.client->character(), std::nullopt};
    const StatusDialogModel before = statusDialogModel(*harness.client, state);
    harness.changed();
    QVERIFY(statusDialogModel(*harness.client, state).imageOptions.isSharedWith(before.imageOptions));

    QVERIFY(harness.openStatus());
    QVERIFY(harness.showTab(u"status-tab-image"_s));
    const QPointer<CharacterOptionStrip> portraits =
        harness.inDialog<CharacterOptionStrip>(u"character-image-carousel-status"_s);
    const QPointer<CharacterOptionStrip> icons = harness.inDialog<CharacterOptionStrip>(u"character-icon-carousel-status"_s);
    QVERIFY(portraits && icons);
    // The three starter looks, then the fashion items'.
    QCOMPARE(portraits->count(), kLooks + 3);
    QVERIFY2(portraits->items().size() < 40, qPrintable(QString::number(portraits->items().size())));
    QVERIFY2(icons->items().size() < 40, qPrintable(QString::number(icons->items().size())));
    portraits->scrollArea()->horizontalScrollBar()->setValue(300);
    icons->scrollArea()->horizontalScrollBar()->setValue(250);
    harness.settle();
    QList<QPointer<CarouselOptionButton>> shown;
    for (const CharacterOptionStrip* strip : {portraits.data(), icons.data()}) {
        for (CarouselOptionButton* item : strip->items())
            shown.append(item);
    }
    const int portraitsMade = portraits->itemsMade();
    const int iconsMade = icons->itemsMade();
    // The rest of the tab, which the change does not touch.
    // The editor is no QObject class of its own: findChild would take any
    // widget for it.
    const auto editorShown = [&]() -> QWidget* {
        for (QWidget* widget : harness.topDialog()->findChildren<QWidget*>()) {
            if (dynamic_cast<CharacterAppearanceEditor*>(widget))
                return widget;
        }
        return nullptr;
    };
    const QPointer<QWidget> editor = editorShown();
    const QPointer<QWidget> save = harness.inDialog(u"status-image-save"_s);
    const QPointer<QWidget> tab = harness.inDialog(u"status-image-tab"_s);
    QVERIFY(editor && save && tab);

    // The fifth fashion item, in view, takes another look.
    holdFashion(harness, kLooks, {{4, u"look-new"_s}});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(harness.inDialog<CharacterOptionStrip>(u"character-image-carousel-status"_s), portraits.data());
    QCOMPARE(harness.inDialog<CharacterOptionStrip>(u"character-icon-carousel-status"_s), icons.data());
    QCOMPARE(portraits->itemsMade() - portraitsMade, 1);
    QCOMPARE(icons->itemsMade() - iconsMade, 1);
    for (const QString& key : {u"character-image-option-status-look-new"_s, u"character-icon-option-status-look-new"_s}) {
        QWidget* option = harness.inDialog(key);
        QVERIFY2(option && option->isVisible(), qPrintable(key));
    }
    int kept = 0;
    for (const QPointer<CarouselOptionButton>& item : shown) {
        if (item) {
            QVERIFY(item->optionId() != u"look-4"_s);
            ++kept;
        }
    }
    QCOMPARE(kept, shown.size() - 2);
    QCOMPARE(editorShown(), editor.data());
    QCOMPARE(harness.inDialog(u"status-image-save"_s), save.data());
    QCOMPARE(harness.inDialog(u"status-image-tab"_s), tab.data());
    QCOMPARE(portraits->scrollArea()->horizontalScrollBar()->value(), 300);
    QCOMPARE(icons->scrollArea()->horizontalScrollBar()->value(), 250);

    // A colour chosen: the icons where they stand, drawn on it.
    QVERIFY(harness.pressInDialog(u"icon-background-color-#FFE082"_s));
    QCOMPARE(harness.inDialog<CharacterOptionStrip>(u"character-icon-carousel-status"_s), icons.data());
    QCOMPARE(icons->scrollArea()->horizontalScrollBar()->value(), 250);
    QCOMPARE(icons->itemsMade() - iconsMade, 1);
    auto* face = harness.inDialog<CarouselOptionButton>(u"character-icon-option-status-look-new"_s)
                     ->findChild<CharacterFaceIcon*>();
    QVERIFY(face);
    const QImage drawn = face->grab().toImage();
    QCOMPARE(drawn.pixelColor(drawn.rect().center()), characterIconColor(u"#FFE082"_s));
}

void TestStatusDialog::commentFollowsTheServerNotTheTabs()
{
    StatusHarness harness;
    harness.show();
    QVERIFY(harness.openStatus());
    QVERIFY(harness.showTab(u"status-tab-profile"_s));
    auto field = [&harness] { return harness.inDialog<ProfileCommentField>(u"chat-character-comment-field"_s); };
    QVERIFY(field());
    QCOMPARE(field()->text(), QString());
    field()->editor()->setFocus();
    field()->editor()->insertPlainText(u"よろしく"_s);

    // An unrelated update keeps the typing.
    harness.deliverCharacter([](Json& character) { character["cp"] = 50; });
    QCOMPARE(field()->text(), u"よろしく"_s);

    // Saving sends the typed text as it is; the client trims it.
    QTest::keyClicks(field()->editor(), u"  "_s);
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    QVERIFY(harness.pressInDialog(u"chat-character-comment-save"_s));
    const Json sent = harness.fixture.nextFrameJson();
    QCOMPARE(sent.value("type", ""), "character.profile.update");
    QCOMPARE(sent["payload"], Json({{"comment", "よろしく"}}));

    // A changed comment replaces the field.
    harness.deliverCharacter([](Json& character) { character["comment"] = "こんにちは"; });
    QCOMPARE(field()->text(), u"こんにちは"_s);
    QCOMPARE(field()->editor()->textCursor().position(), 5);

    // A tab switch and back starts from the saved comment.
    QTest::keyClicks(field()->editor(), u"!!"_s);
    QVERIFY(harness.showTab(u"status-tab-ability"_s));
    QVERIFY(harness.showTab(u"status-tab-profile"_s));
    QCOMPARE(field()->text(), u"こんにちは"_s);
}

void TestStatusDialog::commentHoldsTwoHundredCodePoints()
{
    StatusHarness harness;
    harness.show();
    QVERIFY(harness.openStatus());
    QVERIFY(harness.showTab(u"status-tab-profile"_s));
    auto* field = harness.inDialog<ProfileCommentField>(u"chat-character-comment-field"_s);
    QVERIFY(field);
    // 200 emoji are 400 UTF-16 units and fit; one more character does not.
    QString emoji;
    for (int i = 0; i < 200; ++i)
        emoji += u"😀"_s;
    field->editor()->insertPlainText(emoji);
    QCOMPARE(field->text(), emoji);
    QCOMPARE(field->counter()->text(), u"200/200"_s);
    QTest::keyClicks(field->editor(), u"x"_s);
    QCOMPARE(field->text(), emoji);
    // A paste is cut to what fits.
    field->setText(QString(199, u'a'));
    field->editor()->moveCursor(QTextCursor::End);
    field->editor()->insertPlainText(u"bcd"_s);
    QCOMPARE(field->text(), QString(199, u'a') + u"b"_s);
}

QTEST_MAIN(TestStatusDialog)
#include "tst_status_dialog.moc"
