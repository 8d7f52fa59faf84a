/*
 * Drives the character selection page and its card as real widgets and checks their texts, sizes,
 * enabled states and drawn pixels. Data goes in as one set of fields, given to the constructor or
 * to setFields, and comes back through callbacks that the tests record in a Calls object. Most
 * tests place a page on a Canvas, let pending events run where layout matters, click widgets found
 * by object name, and then compare the chosen id, the recorded calls or the open dialog. The theme
 * and the asset mapping are loaded once before the first test.
 */
#include "app/character_select_card.h"
#include "app/character_select_page.h"
#include "core/assets/asset_mapping_catalog.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/modal_layer.h"
#include "core/presentation/theme_button.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/game_asset_images.h"
#include "support/await_result.h"
#include "support/canvas_picture.h"
#include "support/fake_audio.h"
#include "support/fake_clock.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Shows the view at the full canvas size, so a page is laid out and drawn as on the real canvas.
struct Canvas {
    explicit Canvas(test::FakeClock& clock) : view(clock)
    {
        view.resize(kCanvasWidth, kCanvasHeight);
        view.show();
    }
    // Hands the pointer back with its own type, so a page can be created and placed in one
    // expression.
    template <typename Page> Page* place(Page* page)
    {
        view.setContent(page);
        return page;
    }
    QWidget* canvas() const { return view.canvas(); }

    CanvasView view;
};

// Fills what the tests rely on and leaves the rest at its defaults. The player id is derived from
// the id: c1 gives player-c1.
CharacterModel character(const QString& id, const QString& name, std::int64_t gold = 0, bool active = true)
{
    CharacterModel c;
    c.id = id;
    c.playerId = u"player-"_s + id;
    c.name = name;
    c.gold = gold;
    c.isActive = active;
    c.battleLevel = 12;
    c.craftLevel = 3;
    c.locationId = u"sande-town"_s;
    return c;
}

// The live character in each page built here. Her 1200 gold and the 34 of kBen add up to the 1234
// that the account deletion dialog has to show.
const CharacterModel kAlice = character(u"c1"_s, u"アリシア"_s, 1200);
const CharacterModel kBen = [] {
    CharacterModel c = character(u"c2"_s, u"ベルン"_s, 34);
    c.gender = u"female"_s;
    c.characterImageId = u"female-starter-mage"_s;
    c.iconImageId = u"female-starter-mage"_s;
    c.iconBackgroundColor = u"#6A1B9A"_s;
    c.locationId = u"far-away"_s;
    return c;
}();
const CharacterModel kCora = [] {
    CharacterModel c = character(u"c3"_s, u"コーラ"_s);
    c.characterImageId = u"male-starter-artisan"_s;
    c.iconImageId = u"male-starter-artisan"_s;
    c.iconBackgroundColor = u"#2e7d32"_s; // lower case: shown on the default colour
    return c;
}();

// Records what the page reports. Ids are kept in order, so a callback that comes twice or for the
// wrong character shows up in a comparison.
struct Calls {
    QStringList selected;
    QStringList deleted;
    int creates = 0;
    int accountDeletes = 0;
    int logouts = 0;
};

// Fields of an idle page without an error. The callbacks hold a reference to `calls`, so they may
// run only while that object lives. kAlice is the live character whatever `listed` holds, which
// lets a test pass an empty list.
CharacterSelectPageFields pageFields(const QList<CharacterModel>& listed, Calls& calls)
{
    CharacterSelectPageFields fields;
    fields.currentCharacter = kAlice;
    fields.characters = listed;
    // Keyed by character id, not by location id. Only kAlice has an entry, so the card of kBen has
    // no place to show and says that he is not connected.
    fields.locationNames = {{kAlice.id, u"サンデの町"_s}};
    fields.currentLocationName = u"サンデの町"_s;
    // The blanks around the title are deliberate: the card must show it trimmed, which layout()
    // checks.
    fields.selectedTitle = u"  見習い冒険者 "_s;
    fields.onSelectCharacter = [&calls](const CharacterModel& c) { calls.selected.append(c.id); };
    fields.onCreateCharacter = [&calls] { ++calls.creates; };
    fields.onDeleteCharacter = [&calls](const CharacterModel& c) { calls.deleted.append(c.id); };
    fields.onDeleteAccount = [&calls] { ++calls.accountDeletes; };
    fields.onLogout = [&calls] { ++calls.logouts; };
    return fields;
}

void checkPicture(QWidget* root, const QString& name)
{
    // A failing QVERIFY leaves only this helper. The test is marked as failed, but the caller runs
    // on.
    const QImage picture = test::grabCanvas(root);
    OV_VERIFY_PAINTED(picture);
    OV_VERIFY_TEXTS_FIT(root);
    OV_VERIFY_WRAPS_BALANCED(root);
    QVERIFY(!test::savePagePicture(root, name).isEmpty());
}

// How far apart two colours read: the contrast ratio of their relative
// luminances, from 1 (the same) to 21 (black on white).
double contrast(QColor a, QColor b)
{
    // Turns each sRGB channel into linear light, then weighs the three. The weights add up to 1,
    // so white gives 1 and black gives 0.
    auto luminance = [](QColor c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger value first makes the order of the colours irrelevant. White and black
    // give 1.05 / 0.05 = 21, two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The start button on the canvas as drawn: its fill stands out from the
// town around it, and what it draws on the fill (label, play symbol or
// progress ring) stands out from the fill.
void verifyStartButtonReadable(QWidget* canvas, const ThemeButton* start)
{
    const QImage picture = test::grabCanvas(canvas);
    // The button's position is mapped to the canvas because the picture covers the canvas and not
    // the button alone.
    const QRect box(start->mapTo(canvas, QPoint(0, 0)), start->size());
    // One sample is taken inside the button, 8 below its top edge, and one outside, 6 above it,
    // both in the same column. Moving or shrinking the button can make these points hit something
    // else.
    const QColor fill = picture.pixelColor(box.left() + 40, box.top() + 8);
    const QColor town = picture.pixelColor(box.left() + 40, box.top() - 6);
    QVERIFY2(contrast(fill, town) >= 1.6, qPrintable(u"fill %1 on %2"_s.arg(fill.name(), town.name())));
    // Starts at 1, the lowest ratio there is. The margins of 4 and 30 keep the edges and corners
    // of the button out of the search, so the surroundings cannot pass for a label.
    double strongest = 1;
    for (int y = box.top() + 4; y < box.bottom() - 4; ++y) {
        for (int x = box.left() + 30; x < box.right() - 30; ++x)
            strongest = std::max(strongest, contrast(picture.pixelColor(x, y), fill));
    }
    // The strongest pixel decides, as the soft edges of letters are always weaker than their
    // cores.
    QVERIFY2(strongest >= 3, qPrintable(u"drawn at %1:1 on the fill"_s.arg(strongest)));
}

// Collects the labels at any depth below `root`, so a test can look for a text without knowing
// where the dialog puts it.
QStringList labelTexts(const QWidget* root)
{
    QStringList texts;
    for (auto* label : root->findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

// Gives null if no descendant has both this name and this type. The tests use that to check that a
// widget is absent as well as to reach one.
template <typename T> T* child(QWidget* root, const QString& key)
{
    return root->findChild<T*>(key);
}

} // namespace

class TestCharacterSelectPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests: pages and cards built later depend on the theme and on the
    // loaded mapping.
    void initTestCase()
    {
        applyAppTheme(*qApp);
        QVERIFY(test::awaitResult(AssetMappingCatalog::load()).hasValue());
    }
    void layout_data();
    void layout();
    void tappingChoosesOnlyActiveCharacters();
    void rebuildWithoutTheChosenCharacterChoosesTheLiveOne();
    void busyDisablesEverything();
    void compactCard();
    void deleteConfirmation();
    void accountDeleteConfirmationSumsGold();

private:
    // Shared by all tests as the source of assets for their GameAssetImages.
    test::NothingDownloaded m_nothing;
};

void TestCharacterSelectPage::layout_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("firstInactive");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("createShown");
    QTest::addColumn<bool>("startEnabled");
    QTest::addColumn<QString>("firstImageKey");
    // The session lists nobody: the live character stands alone.
    QTest::newRow("one") << QStringList{} << false << u"作成済みキャラクター（1/3）"_s << true << true
                         << u"character-select-character-image"_s;
    // With a filled list the image key gets the character's id and position, here c1 and 0. The
    // row above, with an empty list, expects the plain key.
    QTest::newRow("two") << QStringList{u"c1"_s, u"c2"_s} << false << u"作成済みキャラクター（2/3）"_s << true
                         << true << u"character-select-character-image-c1-0"_s;
    // All three places are taken, so the create button is not there at all, rather than disabled.
    QTest::newRow("three") << QStringList{u"c1"_s, u"c2"_s, u"c3"_s} << false << u"作成済みキャラクター（3/3）"_s
                           << false << true << u"character-select-character-image-c1-0"_s;
    // Only the first character is inactive. She is the one chosen at the start, so the start
    // button is disabled.
    QTest::newRow("inactive") << QStringList{u"c1"_s, u"c2"_s} << true << u"作成済みキャラクター（2/3）"_s << true
                              << false << u"character-select-character-image-c1-0"_s;
}

void TestCharacterSelectPage::layout()
{
    QFETCH(QStringList, ids);
    QFETCH(bool, firstInactive);
    QFETCH(QString, count);
    QFETCH(bool, createShown);
    QFETCH(bool, startEnabled);
    QFETCH(QString, firstImageKey);
    QList<CharacterModel> listed;
    // Every id other than c1 and c2 stands for kCora.
    for (const QString& id : ids)
        listed.append(id == kAlice.id ? kAlice : id == kBen.id ? kBen : kCora);
    // Changes the listed copy only, while currentCharacter in the fields stays active. The page
    // has to go by the list entry to disable the start button.
    if (firstInactive)
        listed.first().isActive = false;

    test::FakeClock clock;
    GameAssetImages images(m_nothing.assets());
    Canvas canvas(clock);
    Calls calls;
    auto* page = canvas.place(new CharacterSelectPage(clock, images, pageFields(listed, calls)));
    // Lets the pending layout run; sizes read before this could still be the initial ones.
    QCoreApplication::processEvents();

    QCOMPARE(child<QLabel>(page, u"character-select-count"_s)->text(), count);
    // An empty list still shows the live character, so at least one place is filled. With two
    // listed, i = 2 is the only empty slot.
    const int shown = int(std::max<qsizetype>(listed.size(), 1));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(bool(child<QWidget>(page, u"character-select-empty-slot-"_s + QString::number(i))), i >= shown);
    QVERIFY(child<CharacterImageView>(page, firstImageKey));
    auto* create = child<ThemeButton>(page, u"character-select-create"_s);
    auto* start = child<ThemeButton>(page, u"character-select-start"_s);
    QCOMPARE(bool(create), createShown);
    QCOMPARE(start->isEnabled(), startEnabled);
    verifyStartButtonReadable(canvas.canvas(), start);
    // Two buttons share the row in equal parts. Without the create button the start button takes
    // the full width, measured here by the count label above.
    if (createShown) {
        QCOMPARE(create->width(), start->width());
    } else {
        QCOMPARE(start->width(), child<QWidget>(page, u"character-select-count"_s)->width());
    }

    // Slots: 12 apart, 420 high, as wide as the row allows up to 400.
    auto* first = child<QWidget>(page, u"character-select-card-c1"_s);
    QCOMPARE(first->height(), CharacterSelectPage::kSlotHeight);
    // The 24 are the two gaps between three slots: (1200 - 24) / 3 = 392, which is below the limit
    // of 400, so 392 is expected.
    QCOMPARE(first->width(), std::min((1200 - 24) / 3, 400));

    // Only the live character's card carries the title; the others show
    // their own place from the client's list, or that they are not connected.
    auto* aliceCard = child<CharacterSelectCard>(page, u"character-select-card-c1"_s);
    auto* aliceIdentity = aliceCard->findChild<CharacterIdentity*>();
    QVERIFY(aliceIdentity->titleLine());
    QCOMPARE(aliceIdentity->titleLine()->text(), u"見習い冒険者"_s);
    QCOMPARE(aliceIdentity->locationLine()->text(), u"現在地: サンデの町"_s);
    // In these rows kAlice is the chosen character, so her card carries the inactive mark exactly
    // when starting is impossible.
    QCOMPARE(bool(aliceCard->findChild<QLabel*>(u"character-select-inactive"_s)), !startEnabled);
    // There is no such card in the row with an empty list, so these checks are skipped there.
    if (auto* benCard = child<CharacterSelectCard>(page, u"character-select-card-c2"_s)) {
        auto* identity = benCard->findChild<CharacterIdentity*>();
        QVERIFY(!identity->titleLine() || identity->titleLine()->text().isEmpty());
        QCOMPARE(identity->locationLine()->text(), u"現在地: 未接続"_s);
        QVERIFY(!benCard->isSelectable() || benCard->fields().character.isActive);
    }
    // The row's tag becomes part of the name, for example character-select-two, so the rows do not
    // overwrite each other's pictures.
    checkPicture(canvas.canvas(), u"character-select-"_s + QString::fromLatin1(QTest::currentDataTag()));
}

// A tap only moves the choice; the page reports a character when start is pressed. The list of
// selected ids must therefore hold kBen once at the end and nothing from the taps before.
void TestCharacterSelectPage::tappingChoosesOnlyActiveCharacters()
{
    test::FakeClock clock;
    GameAssetImages images(m_nothing.assets());
    Canvas canvas(clock);
    Calls calls;
    CharacterModel stopped = kCora;
    stopped.isActive = false;
    auto* page = canvas.place(new CharacterSelectPage(clock, images, pageFields({kAlice, kBen, stopped}, calls)));
    QCoreApplication::processEvents();
    // Before any tap the live character is the chosen one.
    QCOMPARE(page->selectedCharacterId(), kAlice.id);

    auto* stoppedCard = child<CharacterSelectCard>(page, u"character-select-card-c3"_s);
    QCOMPARE(stoppedCard->tapArea()->accessibleName(), u"コーラ 停止中"_s);
    QVERIFY(!stoppedCard->tapArea()->isEnabled());
    // The click is sent although the area is disabled, to show that the choice really stays where
    // it was.
    QTest::mouseClick(stoppedCard->tapArea(), Qt::LeftButton, {}, QPoint(200, 300));
    QCOMPARE(page->selectedCharacterId(), kAlice.id);
    // A stopped character can still be deleted.
    QVERIFY(stoppedCard->deleteButton()->isEnabled());

    auto* benCard = child<CharacterSelectCard>(page, u"character-select-card-c2"_s);
    QCOMPARE(benCard->tapArea()->accessibleName(), u"ベルン"_s);
    // The card's pictures and texts let a click through to the card itself.
    QCOMPARE(benCard->childAt(200, 300), benCard->tapArea());
    // The delete button lies over the tap area and must get its own clicks, or pressing it would
    // choose the card instead.
    QCOMPARE(benCard->childAt(benCard->deleteButton()->geometry().center()), benCard->deleteButton());
    QTest::mouseClick(benCard->tapArea(), Qt::LeftButton, {}, QPoint(200, 300));
    QCOMPARE(page->selectedCharacterId(), kBen.id);
    QCoreApplication::processEvents();
    // Looked up again by name and not through benCard, so the check also holds if the page has
    // built new cards for the new choice.
    QVERIFY(child<CharacterSelectCard>(page, u"character-select-card-c2"_s)->fields().selected);
    child<ThemeButton>(page, u"character-select-start"_s)->click();
    QCOMPARE(calls.selected, QStringList{kBen.id});

    child<ThemeButton>(page, u"character-select-logout"_s)->click();
    QCOMPARE(calls.logouts, 1);
}

// The choice is remembered by id and survives new fields as long as that id is listed. Here c2
// stays chosen with {c1, c2} and falls back to the live c1 with {c1, c3}.
void TestCharacterSelectPage::rebuildWithoutTheChosenCharacterChoosesTheLiveOne()
{
    test::FakeClock clock;
    GameAssetImages images(m_nothing.assets());
    Canvas canvas(clock);
    Calls calls;
    auto* page = canvas.place(new CharacterSelectPage(clock, images, pageFields({kAlice, kBen, kCora}, calls)));
    QTest::mouseClick(child<CharacterSelectCard>(page, u"character-select-card-c2"_s)->tapArea(), Qt::LeftButton,
                      {}, QPoint(200, 300));
    QCOMPARE(page->selectedCharacterId(), kBen.id);

    CharacterSelectPageFields fields = pageFields({kAlice, kBen}, calls);
    fields.errorMessage = u"キャラクターを削除できませんでした"_s;
    page->setFields(fields); // still listed: the choice stays
    QCOMPARE(page->selectedCharacterId(), kBen.id);
    QCOMPARE(child<QLabel>(page, u"character-select-error"_s)->text(), *fields.errorMessage);
    child<ThemeButton>(page, u"character-select-create"_s)->click();
    QCOMPARE(calls.creates, 1);
    // kCora now stands where kBen stood, so a choice kept by position would wrongly move to her.
    page->setFields(pageFields({kAlice, kCora}, calls));
    QCOMPARE(page->selectedCharacterId(), kAlice.id);
    // These fields carry no error, and setFields replaces the old ones completely, so the message
    // has to disappear.
    QVERIFY(!child<QLabel>(page, u"character-select-error"_s));
}

void TestCharacterSelectPage::busyDisablesEverything()
{
    test::FakeClock clock;
    GameAssetImages images(m_nothing.assets());
    Canvas canvas(clock);
    Calls calls;
    CharacterSelectPageFields fields = pageFields({kAlice, kBen}, calls);
    fields.busy = true;
    auto* page = canvas.place(new CharacterSelectPage(clock, images, fields));
    QCoreApplication::processEvents();
    // The key is passed as the failure message, as the loop alone would not tell which widget was
    // still enabled.
    for (const QString& key : {u"character-select-delete-account"_s, u"character-select-logout"_s,
                               u"character-select-create"_s, u"character-select-start"_s,
                               u"character-select-delete-c1"_s, u"character-select-delete-c2"_s})
        QVERIFY2(!child<QWidget>(page, key)->isEnabled(), qPrintable(key));
    QVERIFY(child<ThemeButton>(page, u"character-select-start"_s)->isBusy());
    // The busy button is disabled and draws its progress, and this has to stand out as clearly as
    // the label of an idle one.
    verifyStartButtonReadable(canvas.canvas(), child<ThemeButton>(page, u"character-select-start"_s));
    // Both characters are active, so it is the busy state alone that keeps this tap from choosing
    // kBen.
    QTest::mouseClick(child<CharacterSelectCard>(page, u"character-select-card-c2"_s)->tapArea(), Qt::LeftButton,
                      {}, QPoint(200, 300));
    QCOMPARE(page->selectedCharacterId(), kAlice.id);
    checkPicture(canvas.canvas(), u"character-select-busy"_s);
}

// Tests the card without a page, in a plain frame. The height stays at 300 throughout, so only the
// width can switch the layout: 220 is compact, 300 is not.
void TestCharacterSelectPage::compactCard()
{
    test::FakeClock clock;
    GameAssetImages images(m_nothing.assets());
    CharacterSelectCardFields fields;
    fields.character = kBen;
    fields.character.isActive = false;
    fields.selected = true;
    fields.locationName = u"サンデの町"_s;
    fields.imageKey = u"character-select-character-image"_s;
    // The frame paints its own dark background because there is no canvas behind the card here. It
    // is also the card's parent and deletes it at the end of the test.
    QWidget frame;
    frame.setAutoFillBackground(true);
    frame.setPalette(QPalette(QColor(0x55, 0x44, 0x33)));
    frame.resize(220, 300);
    auto* card = new CharacterSelectCard(clock, images, fields, &frame);
    card->setGeometry(0, 0, 220, 300);
    frame.show();
    QCoreApplication::processEvents();
    QVERIFY(card->isCompact());
    QCOMPARE(card->deleteButton()->size(), QSize(40, 40));
    QCOMPARE(card->findChild<CharacterFaceIcon*>()->iconSize(), 42.0);
    checkPicture(&frame, u"character-select-compact-card"_s);

    // Widening the existing card must bring the large layout back, so the choice is made again on
    // resizing and not just once on creation.
    card->setGeometry(0, 0, 300, 300);
    QCoreApplication::processEvents();
    QVERIFY(!card->isCompact());
    QCOMPARE(card->deleteButton()->size(), QSize(80, 52));
}

void TestCharacterSelectPage::deleteConfirmation()
{
    test::FakeClock clock;
    GameAssetImages images(m_nothing.assets());
    Canvas canvas(clock);
    Calls calls;
    auto* page = canvas.place(new CharacterSelectPage(clock, images, pageFields({kAlice, kBen}, calls)));
    ModalLayer* layer = canvas.view.modalLayer();

    // Deletes kBen, who is neither live nor chosen: the dialog must name the character whose
    // button was pressed.
    child<ThemeButton>(page, u"character-select-delete-c2"_s)->click();
    QCOMPARE(layer->openCount(), 1);
    QWidget* panel = layer->topContent();
    QCOMPARE(panel->objectName(), u"character-delete-onboarding-panel"_s);
    QVERIFY(labelTexts(panel).contains(u"「ベルン」を削除します。"_s));
    checkPicture(canvas.canvas(), u"character-select-delete-dialog"_s);

    // The barrier and Escape leave it open; cancel does nothing.
    QTest::keyClick(panel, Qt::Key_Escape);
    QCOMPARE(layer->openCount(), 1);
    panel->findChild<ThemeButton*>(u"character-delete-cancel"_s)->click();
    // Retried because the dialog need not be gone as soon as the click returns.
    QTRY_COMPARE(layer->openCount(), 0);
    QVERIFY(calls.deleted.isEmpty());

    // Opened a second time, which also shows that cancelling leaves the button usable. Only the
    // confirm button may report the id, and exactly once.
    child<ThemeButton>(page, u"character-select-delete-c2"_s)->click();
    layer->topContent()->findChild<ThemeButton*>(u"character-delete-confirm"_s)->click();
    QTRY_COMPARE(calls.deleted, QStringList{kBen.id});
}

void TestCharacterSelectPage::accountDeleteConfirmationSumsGold()
{
    test::FakeClock clock;
    GameAssetImages images(m_nothing.assets());
    Canvas canvas(clock);
    Calls calls;
    CharacterModel rich = kCora;
    // The largest value the type can hold, so adding the 1200 of kAlice would overflow in a plain
    // sum.
    rich.gold = std::numeric_limits<std::int64_t>::max();
    auto* page = canvas.place(new CharacterSelectPage(clock, images, pageFields({kAlice, kBen}, calls)));
    ModalLayer* layer = canvas.view.modalLayer();

    child<ThemeButton>(page, u"character-select-delete-account"_s)->click();
    QWidget* panel = layer->topContent();
    QCOMPARE(panel->objectName(), u"account-delete-onboarding-panel"_s);
    const QStringList texts = labelTexts(panel);
    // 1200 + 34 = 1234, the gold of all listed characters and not just of the live one. On failure
    // all label texts are printed.
    QVERIFY2(texts.contains(u"削除時点のキャラクター所持ゴールド合計: 1234 G"_s), qPrintable(texts.join(u'|')));
    checkPicture(canvas.canvas(), u"character-select-account-delete-dialog"_s);
    panel->findChild<ThemeButton*>(u"account-delete-cancel"_s)->click();
    // The first dialog has to be gone before the next one opens, so that topContent() below is
    // certain to be the new panel.
    QTRY_COMPARE(layer->openCount(), 0);
    QCOMPARE(calls.accountDeletes, 0);

    // A sum past the integer range stays at its largest value.
    page->setFields(pageFields({kAlice, rich}, calls));
    child<ThemeButton>(page, u"character-select-delete-account"_s)->click();
    QVERIFY(labelTexts(layer->topContent()).contains(u"削除時点のキャラクター所持ゴールド合計: "_s +
                           QString::number(std::numeric_limits<std::int64_t>::max()) + u" G"_s));
    // The confirm button reports once; the cancelled dialog before it must not have counted.
    layer->topContent()->findChild<ThemeButton*>(u"account-delete-confirm"_s)->click();
    QTRY_COMPARE(calls.accountDeletes, 1);
}

// Supplies main(), so these tests run as a program of their own, with the application object that
// initTestCase() hands to the theme.
QTEST_MAIN(TestCharacterSelectPage)
#include "tst_character_select_page.moc"
