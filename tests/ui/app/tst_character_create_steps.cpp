/*
 * Exercises the appearance and abilities steps of character creation, along with the plain
 * functions that settle stat changes, layout sizes and offered colours. The widget tests share one
 * pattern: fields are built with callbacks that write into a Choices record, the step is shown in
 * a window, input is sent, and then the record and the child widgets are checked. A step reports a
 * choice but does not apply it, so the tests play the owner and hand back new fields through
 * setFields. Most cases are table driven, and the picture tests at the end also save a rendering
 * named after the data row.
 */
#include "app/character_create_abilities_step.h"
#include "app/character_create_appearance_step.h"
#include "app/onboarding_panel.h"
#include "app/town_background.h"
#include "core/assets/asset_mapping_catalog.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/canvas_tooltip.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/theme_button.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/game_asset_images.h"
#include "features/game/presentation/image_asset_icon.h"
#include "support/await_result.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"
#include "support/fake_audio.h"
#include "support/fake_clock.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QWindow>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// The step inside the onboarding panel over the town, as the wizard frames
// it, with the panel as large as `panelSize`.
struct Framed {
    // Takes the step as a raw pointer and places it in a widget tree under `root`. Tests declare
    // the image source and the Choices record before the Framed, so the widgets are destroyed
    // before the objects they refer to.
    Framed(const GameImageSource& images, QWidget* step, QSize panelSize)
    {
        // The full canvas size is set before showing, so the panel is centred in the same room it
        // gets in the application.
        root.resize(kCanvasWidth, kCanvasHeight);
        auto* holder = new QWidget;
        auto* centre = new QHBoxLayout(holder);
        centre->setContentsMargins(0, 0, 0, 0);
        auto* panel = new OnboardingPanel(step, QMargins(14, 14, 14, 14), QMargins(10, 10, 10, 10));
        panel->setFixedSize(panelSize);
        centre->addWidget(panel, 0, Qt::AlignCenter);
        auto* layout = new QHBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new TownBackground(images, holder, &root));
        // Showing the window and draining the event queue lets the nested layouts assign real
        // sizes. Without this, clicks and grabs made right after construction could act on widgets
        // that have no final geometry yet.
        root.show();
        QCoreApplication::processEvents();
        // The window hands its first control the focus; a press of the
        // pointer ends the Tab moves an earlier test made, so that control
        // shows no ring in a picture.
        test::sendClick(&root);
    }

    // Held by value, so leaving the test function tears down the background, the panel and the
    // step with it, including after a failed check returns early.
    QWidget root;
};

// A failed check returns from this helper only, not from the calling test. Both callers therefore
// make it their last statement, where nothing can run on after a failure.
void checkPicture(QWidget* root, const QString& name)
{
    const QImage picture = root->grab().toImage();
    OV_VERIFY_PAINTED(picture);
    OV_VERIFY_TEXTS_FIT(root);
    OV_VERIFY_WRAPS_BALANCED(root);
    QVERIFY(!test::savePagePicture(root, name).isEmpty());
}

// Searches the descendants recursively by object name and type, without looking at `root` itself.
// The result is null when the name is missing or belongs to a widget of another type, and several
// tests use that null as proof that a control is absent.
template <typename T> T* child(const QWidget* root, const QString& key)
{
    return root->findChild<T*>(key);
}

// The key holds the colour text exactly as it was listed, so `#FFE082` and `#ffe082` name
// different discs. A colour that is not offered gives null.
QAbstractButton* disc(const QWidget* root, const QString& colorText)
{
    return child<QAbstractButton>(root, u"character-create-icon-color-"_s + colorText);
}

// A missing label gives an empty string, so a comparison with the expected text fails cleanly
// instead of dereferencing null.
QString labelText(const QWidget* root, const QString& key)
{
    const auto* label = child<QLabel>(root, key);
    return label ? label->text() : QString();
}

// Keeps the order of the built-in list. The step filled from this list is expected to show three
// portraits.
QList<CharacterImageOptionModel> maleImages()
{
    QList<CharacterImageOptionModel> images;
    for (const CharacterImageOptionModel& image : builtInCharacterImageOptions()) {
        if (image.gender == u"male"_s)
            images.append(image);
    }
    return images;
}

QList<CharacterIconOptionModel> maleIcons()
{
    QList<CharacterIconOptionModel> icons;
    for (const CharacterIconOptionModel& icon : builtInCharacterIconOptions()) {
        if (icon.gender == u"male"_s)
            icons.append(icon);
    }
    return icons;
}

// Records what the step reports, in the order it arrives. The callbacks capture this object by
// reference, so it must outlive the step.
struct Choices {
    QStringList appearances;
    QStringList colors;
    QList<std::pair<QString, int>> steps;
    QStringList locations;
};

CharacterAppearanceStepFields appearanceFields(Choices& choices, const QStringList& catalogueColors = {},
                                               const QString& chosenColor = u"#263238"_s)
{
    // With no catalogue colours the step offers the built-in palette. The chosen colour is passed
    // on unchecked, which lets a test choose one that is not among the offered colours.
    CharacterAppearanceStepFields fields;
    fields.images = maleImages();
    fields.icons = maleIcons();
    fields.colors = offeredIconBackgroundColors(catalogueColors);
    fields.characterImageId = u"male-starter-warrior"_s;
    fields.iconImageId = u"male-starter-warrior"_s;
    fields.iconBackgroundColor = chosenColor;
    // Portraits and icons report through this one callback, so their ids land in the same list in
    // click order.
    fields.onChooseAppearance = [&choices](const QString& id) { choices.appearances.append(id); };
    fields.onChooseColor = [&choices](const QString& text) { choices.colors.append(text); };
    return fields;
}

using StatValues = QHash<QString, int>;

// The arguments are positional: strength, agility, intelligence, dexterity. A hash has no order of
// its own, so code that needs the order of the rows takes it from characterCreationStats().
StatValues stats(int strength, int agility, int intelligence, int dexterity)
{
    return {{u"strength"_s, strength}, {u"agility"_s, agility}, {u"intelligence"_s, intelligence},
            {u"dexterity"_s, dexterity}};
}

// The order matters: the first entry is the preselected one, and the keyboard test reaches the
// second with the arrow key.
const QList<StartingLocationOptionModel> kLocations = {{u"sande-town"_s, u"サンデの町"_s},
                                                       {u"ender-town"_s, u"エンダーの町"_s}};

CharacterAbilitiesStepFields abilitiesFields(Choices& choices, QHash<QString, int> values, std::int64_t pool = 15,
                                             bool busy = false,
                                             QList<StartingLocationOptionModel> locations = kLocations)
{
    // The values are not checked against the pool, so rows can describe states such as a pool of
    // -2.
    CharacterAbilitiesStepFields fields;
    fields.stats = std::move(values);
    fields.abilityPoints = pool;
    fields.startingLocations = std::move(locations);
    // Reads the list back from `fields`, because `locations` has just been moved from. An empty
    // list gives an empty id, as first() may not be called on it.
    fields.startLocationId = fields.startingLocations.isEmpty() ? QString() : fields.startingLocations.first().id;
    fields.busy = busy;
    fields.onChangeStat = [&choices](const QString& key, int change) { choices.steps.append({key, change}); };
    fields.onChooseLocation = [&choices](const QString& id) { choices.locations.append(id); };
    return fields;
}

// How the pixels of `picture` inside `box` that are not `background` look:
// their count and their mean lightness.
std::pair<int, double> markPixels(const QImage& picture, const QRect& box, const QColor& background)
{
    int count = 0;
    double lightness = 0;
    // QRect's bottom() and right() name the last pixel inside, so the inclusive bounds are exact:
    // a box at 7 with size 24 covers 7 to 30.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Sum of the three channel differences, from 0 to 765. On #263238 (38, 50, 56) a white
            // pixel scores 217 + 205 + 199 = 621 and counts, while smoothed edge pixels close to
            // the background stay at or below 120 and would otherwise pull the mean towards it.
            const int distance = std::abs(pixel.red() - background.red()) +
                                 std::abs(pixel.green() - background.green()) +
                                 std::abs(pixel.blue() - background.blue());
            if (distance > 120) {
                ++count;
                lightness += pixel.lightness();
            }
        }
    }
    // Without a single mark pixel the mean is given as 0, which avoids a division by zero. Callers
    // must look at the count first, since 0 also reads as very dark.
    return {count, count ? lightness / count : 0};
}

} // namespace

// Qt Test runs the slots in the order they are declared and calls each test once per row of the
// matching `_data` slot. Both members are shared by all the tests, so time advanced on the clock
// stays advanced for the tests that follow.
class TestCharacterCreateSteps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before the tests: theme and asset mappings are application-wide state that the
        // widgets are built on. If the load fails here, Qt Test runs none of the test functions.
        applyAppTheme(*qApp);
        QVERIFY(test::awaitResult(AssetMappingCatalog::load()).hasValue());
    }
    void statSteps_data();
    void statSteps();
    void appearanceLayout_data();
    void appearanceLayout();
    void offeredColors_data();
    void offeredColors();
    void appearanceReportsChoicesAndShowsThePair();
    void colorMark_data();
    void colorMark();
    void unofferedColorMarksNothingAndStillPaintsTheIcons();
    void statButtons_data();
    void statButtons();
    void keyboardFocusOutlivesTheRebuild();
    void startingLocation();
    void tooltipsInsideTheCanvas();
    void nothingToChooseFrom();
    void appearancePictures_data();
    void appearancePictures();
    void abilitiesPictures_data();
    void abilitiesPictures();

private:
    test::NothingDownloaded m_nothing;
    // Passed to the abilities step and the canvas view, so the hover delay of a tooltip passes by
    // calling advance() instead of waiting.
    test::FakeClock m_clock;
};

// A raise is allowed while the total after it stays within the pool: 14 + 1 = 15 passes with a
// pool of 15, and 15 + 1 does not. Lowering ignores the pool and stops at 0, so points can still
// be taken back under a pool of -3.
void TestCharacterCreateSteps::statSteps_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("change");
    QTest::addColumn<qint64>("allocated");
    QTest::addColumn<qint64>("pool");
    QTest::addColumn<int>("expected"); // -1: refused
    QTest::newRow("raise") << 0 << +1 << qint64(0) << qint64(15) << 1;
    QTest::newRow("raise to the pool") << 3 << +1 << qint64(14) << qint64(15) << 4;
    QTest::newRow("raise at the pool") << 3 << +1 << qint64(15) << qint64(15) << -1;
    QTest::newRow("raise past the pool") << 3 << +1 << qint64(16) << qint64(15) << -1;
    // No limit applies to a single stat besides the pool, so one stat may rise from 14 to 15 and
    // hold all the points.
    QTest::newRow("one stat holds the pool") << 14 << +1 << qint64(14) << qint64(15) << 15;
    QTest::newRow("lower") << 3 << -1 << qint64(15) << qint64(15) << 2;
    QTest::newRow("lower a 0") << 0 << -1 << qint64(5) << qint64(15) << -1;
    QTest::newRow("pool of 0") << 0 << +1 << qint64(0) << qint64(0) << -1;
    QTest::newRow("negative pool") << 0 << +1 << qint64(0) << qint64(-3) << -1;
    QTest::newRow("lower under a negative pool") << 2 << -1 << qint64(2) << qint64(-3) << 1;
}

void TestCharacterCreateSteps::statSteps()
{
    QFETCH(int, current);
    QFETCH(int, change);
    QFETCH(qint64, allocated);
    QFETCH(qint64, pool);
    QFETCH(int, expected);
    const std::optional<int> changed = changedStatValue(current, change, allocated, pool);
    // A refusal is an empty optional, mapped to -1 so that one integer column can describe both
    // outcomes.
    QCOMPARE(changed.value_or(-1), expected);
}

// Both limits are inclusive: 820 by 500 is still roomy, and falling one pixel short on either
// side, as 819 or 499 does, switches the whole step to compact sizes.
void TestCharacterCreateSteps::appearanceLayout_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<double>("titlePixels");
    QTest::addColumn<double>("imageItemWidth");
    QTest::addColumn<double>("iconSize");
    QTest::newRow("roomy") << QSizeF(1040, 560) << false << 24.0 << 250.0 << 132.0;
    // At 500 high the lane under the strips takes 5 px off the portraits.
    QTest::newRow("at both limits") << QSizeF(820, 500) << false << 24.0 << 245.0 << 132.0;
    QTest::newRow("low") << QSizeF(1040, 499) << true << 20.0 << 190.0 << 112.0;
    QTest::newRow("narrow") << QSizeF(819, 600) << true << 20.0 << 190.0 << 112.0;
    // The columns themselves bound the items once they are narrower.
    QTest::newRow("very narrow") << QSizeF(324, 600) << true << 20.0 << 180.0 << 112.0;
    QTest::newRow("narrower than the gap") << QSizeF(10, 10) << true << 20.0 << 0.0 << 0.0;
    // Titles of 29, gaps of 4, 12 above the colours' 38 and the 12 px lane
    // under the strips leave a 382 px step 254 for its strips.
    QTest::newRow("too low for whole portraits") << QSizeF(1022, 382) << true << 20.0 << 174.0 << 112.0;
    // The fixed parts listed above take 128 px (two titles of 29, two gaps of 4, then 12, 38 and
    // 12). At a height of 200 that leaves 72 for the strips, which is what the icons shrink to; at
    // 382 the 254 left is more than the 112 an icon needs.
    QTest::newRow("too low for whole icons") << QSizeF(1022, 200) << true << 20.0 << 53.0 << 72.0;
}

void TestCharacterCreateSteps::appearanceLayout()
{
    QFETCH(QSizeF, area);
    QFETCH(bool, compact);
    QFETCH(double, titlePixels);
    QFETCH(double, imageItemWidth);
    QFETCH(double, iconSize);
    const AppearanceStepLayout layout = AppearanceStepLayout::forArea(area);
    QCOMPARE(layout.compact, compact);
    QCOMPARE(layout.titlePixels, titlePixels);
    QCOMPARE(layout.imageItemWidth, imageItemWidth);
    QCOMPARE(layout.iconSize, iconSize);
    // The two columns share what remains beside the 24 px gap: 324 wide gives 300. The floor at 0
    // covers a step narrower than the gap, where 10 - 24 would give a negative width.
    QCOMPARE(layout.imageColumnWidth + layout.iconColumnWidth, std::max(0.0, area.width() - 24));
}

// Colours listed by the catalogue replace the built-in palette instead of adding to it, and keep
// their order. The palette appears when nothing is listed.
void TestCharacterCreateSteps::offeredColors_data()
{
    QTest::addColumn<QStringList>("catalogue");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("none listed") << QStringList{} << characterIconBackgroundColors();
    QTest::newRow("the catalogue's own, in order")
        << QStringList{u"#FFE082"_s, u"#123456"_s, u"#263238"_s}
        << QStringList{u"#FFE082"_s, u"#123456"_s, u"#263238"_s};
    // Only the entries that cannot be read as a colour are dropped; the readable ones around them
    // keep their relative order.
    QTest::newRow("unreadable texts left out")
        << QStringList{u"#GG0000"_s, u"#FFE082"_s, u"#12345678901234567"_s, u"赤"_s, u"#2E7D32"_s}
        << QStringList{u"#FFE082"_s, u"#2E7D32"_s};
}

void TestCharacterCreateSteps::offeredColors()
{
    QFETCH(QStringList, catalogue);
    QFETCH(QStringList, offered);
    QCOMPARE(offeredIconBackgroundColors(catalogue), offered);
}

// Follows one full round: clicks are reported, the test answers with new fields, and the step then
// shows the selection those fields describe.
void TestCharacterCreateSteps::appearanceReportsChoicesAndShowsThePair()
{
    GameAssetImages images(m_nothing.assets());
    Choices choices;
    auto* step = new CharacterCreateAppearanceStep(images, appearanceFields(choices));
    Framed framed(images, step, QSize(1120, 500));

    auto* portraits = child<CharacterImageCarousel>(step, u"character-image-carousel-create"_s);
    auto* icons = child<CharacterIconCarousel>(step, u"character-icon-carousel-create"_s);
    QVERIFY(portraits && icons);
    QCOMPARE(portraits->items().size(), 3);

    test::sendClick(child<QWidget>(step, u"character-image-option-male-starter-mage"_s));
    test::sendClick(child<QWidget>(step, u"character-icon-option-male-starter-artisan"_s));
    test::sendClick(disc(step, u"#FFE082"_s));
    QCOMPARE(choices.appearances, (QStringList{u"male-starter-mage"_s, u"male-starter-artisan"_s}));
    QCOMPARE(choices.colors, QStringList{u"#FFE082"_s});

    // The owner answers a choice with the pair and the colour; both strips
    // then outline the one id and the chosen disc carries the mark.
    CharacterAppearanceStepFields fields = step->fields();
    fields.characterImageId = fields.iconImageId = u"male-starter-artisan"_s;
    fields.iconBackgroundColor = u"#FFE082"_s;
    step->setFields(fields);
    QCoreApplication::processEvents();
    // Looked up again because setFields may rebuild the children, so pointers taken before the
    // call must not be used after it.
    portraits = child<CharacterImageCarousel>(step, u"character-image-carousel-create"_s);
    icons = child<CharacterIconCarousel>(step, u"character-icon-carousel-create"_s);
    QCOMPARE(portraits->selectedId(), u"male-starter-artisan"_s);
    QCOMPARE(icons->selectedId(), u"male-starter-artisan"_s);
    for (auto* item : portraits->items())
        QCOMPARE(item->isSelected(), item->optionId() == u"male-starter-artisan"_s);

    // Iterates over the built-in palette because these fields were made without catalogue colours.
    // The mark is an ImageAssetIcon inside the disc, so its presence shows which one is chosen,
    // and the accessible state has to agree.
    for (const QString& text : characterIconBackgroundColors()) {
        QAbstractButton* button = disc(step, text);
        QVERIFY2(button, qPrintable(text));
        const bool chosen = text == u"#FFE082"_s;
        QCOMPARE(bool(button->findChild<ImageAssetIcon*>()), chosen);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(accessible->text(QAccessible::Name), u"アイコン背景色 "_s + text);
        QCOMPARE(bool(accessible->state().selected), chosen);
    }
}

// `dark` describes the mark and not the disc: a light background needs a dark mark, and a dark
// background a light one.
void TestCharacterCreateSteps::colorMark_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << u"#FFE082"_s << true;
    QTest::newRow("another light") << u"#D7CCC8"_s << true;
    QTest::newRow("dark default") << u"#263238"_s << false;
    QTest::newRow("dark") << u"#8D6E63"_s << false;
    // Matched as written: the same colour in lower case counts as dark.
    QTest::newRow("lower case") << u"#ffe082"_s << false;
}

void TestCharacterCreateSteps::colorMark()
{
    QFETCH(QString, color);
    QFETCH(bool, dark);
    GameAssetImages images(m_nothing.assets());
    Choices choices;
    // A colour that the palette lacks is appended so that it gets a disc. The comparison is case
    // sensitive, so `#ffe082` is added as an entry of its own next to any upper-case spelling.
    QStringList catalogue = characterIconBackgroundColors();
    if (!catalogue.contains(color))
        catalogue.append(color);
    auto* step = new CharacterCreateAppearanceStep(images, appearanceFields(choices, catalogue, color));
    Framed framed(images, step, QSize(1120, 500));

    QAbstractButton* button = disc(step, color);
    QVERIFY(button);
    // These sizes fix the box measured below: a 24 px mark centred in a 38 px disc starts at (38 -
    // 24) / 2 = 7.
    QCOMPARE(button->size(), QSize(38, 38));
    QCOMPARE(button->findChild<ImageAssetIcon*>()->size(), QSize(24, 24));
    const QImage picture = button->grab().toImage();
    const auto [count, lightness] = markPixels(picture, QRect(7, 7, 24, 24), *colorFromHex(color));
    // Must come before the lightness checks. If no mark were painted, markPixels would return a
    // mean of 0, and the rows expecting a dark mark would pass without one.
    QVERIFY2(count > 40, qPrintable(QString::number(count)));
    if (dark)
        QVERIFY2(lightness < 70, qPrintable(QString::number(lightness)));
    else
        QVERIFY2(lightness > 200, qPrintable(QString::number(lightness)));
}

// The chosen colour is absent from the catalogue, so no disc can carry the mark, yet the same
// colour must still fill the icons.
void TestCharacterCreateSteps::unofferedColorMarksNothingAndStillPaintsTheIcons()
{
    GameAssetImages images(m_nothing.assets());
    Choices choices;
    CharacterAppearanceStepFields fields =
        appearanceFields(choices, {u"#455A64"_s, u"#FFE082"_s, u"#xyz"_s}, u"#263238"_s);
    // An icon without a picture shows its background alone.
    fields.icons.append({u"plain-face"_s, u"無地"_s, u"male"_s, u"young"_s});
    auto* step = new CharacterCreateAppearanceStep(images, fields);
    Framed framed(images, step, QSize(1120, 500));

    QVERIFY(!disc(step, u"#263238"_s));
    QVERIFY(!disc(step, u"#xyz"_s));
    QVERIFY(disc(step, u"#455A64"_s) && disc(step, u"#FFE082"_s));
    // Searches the whole step, so it shows that no disc took the mark in place of the missing one.
    QVERIFY(step->findChildren<ImageAssetIcon*>().isEmpty());
    auto* plain = child<QWidget>(step, u"character-icon-option-plain-face"_s)->findChild<CharacterFaceIcon*>();
    QVERIFY(plain);
    const QImage icon = plain->grab().toImage();
    // The icon has no picture over its centre, so that pixel is the background. rgb() reports both
    // colours as opaque, which leaves only red, green and blue to compare.
    QCOMPARE(icon.pixelColor(icon.rect().center()).rgb(), QColor::fromRgb(0x263238).rgb());
}

// Minus is enabled when the stat is above 0, plus when the sum is below the pool, and busy turns
// both off. With 14 of 15 spent on the first stat, only its minus works but all four plus buttons
// do. The points text shows the sum and the pool as they are, even for a negative pool.
void TestCharacterCreateSteps::statButtons_data()
{
    QTest::addColumn<StatValues>("values");
    QTest::addColumn<qint64>("pool");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("points");
    // One character per stat in table order: 1 enabled, 0 disabled.
    QTest::addColumn<QString>("minus");
    QTest::addColumn<QString>("plus");
    QTest::newRow("nothing spent") << stats(0, 0, 0, 0) << qint64(15) << false << u"0/15"_s << u"0000"_s << u"1111"_s;
    QTest::newRow("all on one") << stats(15, 0, 0, 0) << qint64(15) << false << u"15/15"_s << u"1000"_s << u"0000"_s;
    QTest::newRow("one back") << stats(14, 0, 0, 0) << qint64(15) << false << u"14/15"_s << u"1000"_s << u"1111"_s;
    QTest::newRow("spread and spent") << stats(4, 4, 4, 3) << qint64(15) << false << u"15/15"_s << u"1111"_s
                                      << u"0000"_s;
    QTest::newRow("busy") << stats(3, 0, 2, 0) << qint64(15) << true << u"5/15"_s << u"0000"_s << u"0000"_s;
    QTest::newRow("pool of 0") << stats(0, 0, 0, 0) << qint64(0) << false << u"0/0"_s << u"0000"_s << u"0000"_s;
    QTest::newRow("negative pool") << stats(0, 0, 0, 0) << qint64(-2) << false << u"0/-2"_s << u"0000"_s
                                   << u"0000"_s;
}

void TestCharacterCreateSteps::statButtons()
{
    QFETCH(StatValues, values);
    QFETCH(qint64, pool);
    QFETCH(bool, busy);
    QFETCH(QString, points);
    QFETCH(QString, minus);
    QFETCH(QString, plus);
    Choices choices;
    auto* step = new CharacterCreateAbilitiesStep(m_clock, abilitiesFields(choices, values, pool, busy));
    GameAssetImages images(m_nothing.assets());
    Framed framed(images, step, QSize(1120, 500));

    QCOMPARE(labelText(step, u"character-creation-ability-points-text"_s), points);
    const QList<CharacterStatEntry>& table = characterCreationStats();
    // The index walks the stat table and the two flag strings together, so the strings need one
    // character for each stat, in table order.
    for (int i = 0; i < table.size(); ++i) {
        const QString row = u"character-creation-stat-"_s + table[i].key;
        QCOMPARE(child<QWidget>(step, row)->height(), CharacterCreateAbilitiesStep::kRowHeight);
        QCOMPARE(labelText(step, row + u"-label"_s), table[i].label);
        QCOMPARE(labelText(step, row + u"-value"_s), QString::number(values.value(table[i].key)));
        auto* decrease = child<ThemeButton>(step, row + u"-decrease"_s);
        auto* increase = child<ThemeButton>(step, row + u"-increase"_s);
        QCOMPARE(decrease->size(), QSize(44, 44));
        QCOMPARE(decrease->isEnabled(), minus[i] == u'1');
        QCOMPARE(increase->isEnabled(), plus[i] == u'1');
        QCOMPARE(decrease->toolTip(), table[i].label + u"を減らす"_s);
        QCOMPARE(increase->toolTip(), table[i].label + u"を増やす"_s);
        // The clicks do not disturb the rows still to come, because the step only reports them. In
        // the "one back" row an applied raise would fill the pool and disable the remaining plus
        // buttons.
        test::sendClick(decrease);
        test::sendClick(increase);
    }
    // Only enabled buttons report, each with its stat and direction.
    QList<std::pair<QString, int>> expected;
    // Builds the list in the order the loop above clicked, minus before plus within each stat. The
    // "one back" row gives five entries: -1 and +1 for the first stat, then +1 for each of the
    // other three.
    for (int i = 0; i < table.size(); ++i) {
        if (minus[i] == u'1')
            expected.append({table[i].key, -1});
        if (plus[i] == u'1')
            expected.append({table[i].key, +1});
    }
    QCOMPARE(choices.steps, expected);
    // Busy holds back the stat buttons only.
    QVERIFY(child<CanvasDropdown>(step, u"character-create-starting-location"_s)->isInteractive());
}

// setFields may replace the buttons, so a keyboard user could lose their place after each press.
// The button is found by key again every time, since the check is about the control in that
// position and not about one widget object.
void TestCharacterCreateSteps::keyboardFocusOutlivesTheRebuild()
{
    Choices choices;
    auto* step = new CharacterCreateAbilitiesStep(m_clock, abilitiesFields(choices, stats(0, 0, 0, 0)));
    GameAssetImages images(m_nothing.assets());
    Framed framed(images, step, QSize(1120, 500));
    framed.root.activateWindow();
    // Keyboard focus is only given to widgets of an active window, so the Tab presses must wait
    // for activation.
    QVERIFY(QTest::qWaitForWindowActive(&framed.root));
    const QString key = u"character-creation-stat-agility-increase"_s;
    QWindow* window = framed.root.windowHandle();
    // Bounded at 12 presses, so an unreachable button ends in a failed comparison instead of an
    // endless loop.
    for (int tab = 0; tab < 12 && QApplication::focusWidget() != child<QWidget>(step, key); ++tab)
        QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(step, key));

    for (int i = 1; i <= 2; ++i) {
        // The key goes to the window, which passes it to whatever holds the focus. The second
        // round therefore reports a step only if the focus survived the first setFields.
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(choices.steps.size(), i);
        step->setFields(abilitiesFields(choices, stats(0, i, 0, 0)));
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(step, key));
    }
    QCOMPARE(labelText(step, u"character-creation-stat-agility-value"_s), u"2"_s);
}

void TestCharacterCreateSteps::startingLocation()
{
    Choices choices;
    auto* step = new CharacterCreateAbilitiesStep(m_clock, abilitiesFields(choices, stats(0, 0, 0, 0)));
    GameAssetImages images(m_nothing.assets());
    Framed framed(images, step, QSize(1120, 500));
    auto* dropdown = child<CanvasDropdown>(step, u"character-create-starting-location"_s);
    QCOMPARE(dropdown->label(), u"スタート地点"_s);
    QCOMPARE(dropdown->shownValue(), u"sande-town"_s);
    // The first Down only opens the list, the second moves from the preselected entry to the next,
    // and Return reports it.
    QTest::keyClick(dropdown, Qt::Key_Down);
    QVERIFY(dropdown->isListOpen());
    QTest::keyClick(dropdown, Qt::Key_Down);
    QTest::keyClick(dropdown, Qt::Key_Return);
    QCOMPARE(choices.locations, QStringList{u"ender-town"_s});
    QVERIFY(!child<QLabel>(step, u"character-create-starting-location-missing"_s));

    // With no locations a message takes the place of the dropdown; the two are never shown
    // together in this test.
    step->setFields(abilitiesFields(choices, stats(0, 0, 0, 0), 15, false, {}));
    QCOMPARE(labelText(step, u"character-create-starting-location-missing"_s),
             u"スタート地点を選択できません"_s);
    QVERIFY(!child<CanvasDropdown>(step, u"character-create-starting-location"_s));
}

// Uses a CanvasView instead of Framed, because the tooltip is looked up in the view's canvas and
// must lie within it.
void TestCharacterCreateSteps::tooltipsInsideTheCanvas()
{
    Choices choices;
    CanvasView view(m_clock);
    view.resize(kCanvasWidth, kCanvasHeight);
    view.show();
    // Agility is 2 so that its minus button is enabled while the pointer hovers over it.
    auto* step = new CharacterCreateAbilitiesStep(m_clock, abilitiesFields(choices, stats(0, 2, 0, 0)));
    view.setContent(step);
    QCoreApplication::processEvents();
    // Taken after the view is shown and before the hover, so the count already includes the view.
    // A tooltip opened as a window of its own would raise it.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();

    auto* decrease = child<QWidget>(step, u"character-creation-stat-agility-decrease"_s);
    test::sendHover(decrease);
    // Moves the clock by exactly the hover delay, which has to be enough for the tooltip to
    // appear.
    m_clock.advance(CanvasToolTip::kHoverDelay);
    CanvasToolTip* tip = CanvasToolTip::shownIn(view.canvas());
    QVERIFY(tip);
    QCOMPARE(tip->text(), u"素早さを減らす"_s);
    QVERIFY(view.canvas()->rect().contains(tip->geometry()));
    QCOMPARE(QApplication::topLevelWidgets().size(), windows.size());
}

// Default fields hold no images, icons or colours. The step must still build both strips, empty,
// and offer no discs.
void TestCharacterCreateSteps::nothingToChooseFrom()
{
    GameAssetImages images(m_nothing.assets());
    Choices choices;
    CharacterAppearanceStepFields fields;
    fields.onChooseAppearance = [&choices](const QString& id) { choices.appearances.append(id); };
    auto* step = new CharacterCreateAppearanceStep(images, fields);
    Framed framed(images, step, QSize(1120, 500));
    QVERIFY(child<CharacterImageCarousel>(step, u"character-image-carousel-create"_s)->items().isEmpty());
    QVERIFY(child<CharacterIconCarousel>(step, u"character-icon-carousel-create"_s)->items().isEmpty());
    QVERIFY(step->findChildren<IconColorDisc*>().isEmpty());
    // Below both size limits, so the layout has to turn compact even without any items to size.
    step->resize(200, 100);
    QVERIFY(step->currentLayout().compact);
}

// The row names double as the names of the saved pictures, so they must stay distinct from those
// of the abilities rows. A panel 480 high is already under the 500 limit, which makes the step
// inside it compact.
void TestCharacterCreateSteps::appearancePictures_data()
{
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<bool>("compact");
    QTest::newRow("character-create-appearance") << QSize(1232, 640) << false;
    QTest::newRow("character-create-appearance-compact") << QSize(1120, 480) << true;
}

void TestCharacterCreateSteps::appearancePictures()
{
    QFETCH(QSize, panel);
    QFETCH(bool, compact);
    GameAssetImages images(m_nothing.assets());
    Choices choices;
    CharacterAppearanceStepFields fields = appearanceFields(choices, {}, u"#FFE082"_s);
    fields.characterImageId = fields.iconImageId = u"male-starter-mage"_s;
    auto* step = new CharacterCreateAppearanceStep(images, fields);
    Framed framed(images, step, panel);
    QCOMPARE(step->currentLayout().compact, compact);
    const AppearanceStepLayout& layout = step->currentLayout();
    const auto* portrait = child<QWidget>(step, u"character-image-option-male-starter-mage"_s);
    // The layout works in fractions of a pixel while widgets have whole sizes, hence the rounding.
    QCOMPARE(portrait->width(), qRound(layout.imageItemWidth));
    const auto* icon = child<QWidget>(step, u"character-icon-option-male-starter-mage"_s);
    QCOMPARE(icon->size(), QSize(qRound(layout.iconSize), qRound(layout.iconSize)));
    // Every item shows its whole height (sideways the strip scrolls), with
    // the lane of its strip's indicator under it.
    for (const QString& key : {u"character-image-carousel-create"_s, u"character-icon-carousel-create"_s}) {
        const auto* strip = child<CharacterOptionStrip>(step, key);
        for (const CarouselOptionButton* item : strip->items()) {
            // An item scrolled out of the strip has an empty visible region and is accepted. One
            // that is partly scrolled out may be cut sideways, but its top and full height must
            // show.
            const QRect shown = item->visibleRegion().boundingRect();
            QVERIFY(shown.isEmpty() || (shown.top() == 0 && shown.height() == item->height()));
            // Maps the bottom edge of the item into the strip's coordinates, then requires room
            // for the indicator lane between it and the strip's lower edge.
            QVERIFY(item->mapTo(strip, QPoint(0, item->height())).y() + AppearanceStepLayout::kIndicatorLane <=
                    strip->height());
        }
    }
    checkPicture(&framed.root, QString::fromLatin1(QTest::currentDataTag()));
}

// The rows cover an untouched pool, a fully spent one (5 + 4 + 3 + 3 = 15) and the message shown
// when there are no locations.
void TestCharacterCreateSteps::abilitiesPictures_data()
{
    QTest::addColumn<StatValues>("values");
    QTest::addColumn<bool>("withLocations");
    QTest::newRow("character-create-abilities-empty") << stats(0, 0, 0, 0) << true;
    QTest::newRow("character-create-abilities-full") << stats(5, 4, 3, 3) << true;
    QTest::newRow("character-create-abilities-no-locations") << stats(7, 0, 0, 2) << false;
}

void TestCharacterCreateSteps::abilitiesPictures()
{
    QFETCH(StatValues, values);
    QFETCH(bool, withLocations);
    Choices choices;
    auto* step = new CharacterCreateAbilitiesStep(
        m_clock, abilitiesFields(choices, values, 15, false,
                                 withLocations ? kLocations : QList<StartingLocationOptionModel>{}));
    GameAssetImages images(m_nothing.assets());
    // The room the wizard leaves its step content on the canvas.
    Framed framed(images, step, QSize(1120, 480));
    checkPicture(&framed.root, QString::fromLatin1(QTest::currentDataTag()));
}

// Creates the application object that `qApp` refers to and runs the slots. The moc output is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestCharacterCreateSteps)
#include "tst_character_create_steps.moc"
