#include "app/character_create_appearance_step.h"
#include "app/character_select_card.h"
#include "app/title_image_button.h"
#include "core/assets/asset_mapping_catalog.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/focus_visibility.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/game/presentation/game_asset_images.h"
#include "support/await_result.h"
#include "support/canvas_input.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"
#include "support/fake_audio.h"
#include "support/fake_clock.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// The options of one gender: the appearance step shows no other.
template <typename Option> QList<Option> male(const QList<Option>& options)
{
    QList<Option> kept;
    for (const Option& option : options) {
        if (option.gender == u"male"_s)
            kept.append(option);
    }
    return kept;
}

// One onboarding control on a page of its own in an active window at the
// canvas's size, with the count of the times it acted.
struct ControlOnPage {
    ControlOnPage(const QString& control, const GameImageSource& images) : view(clock)
    {
        view.resize(kCanvasWidth, kCanvasHeight);
        view.show();
        auto* page = new QWidget;
        view.setContent(page);
        const auto count = [this] { ++acts; };
        if (control == u"title button"_s) {
            auto* button = new TitleImageButton(clock, images.image(TitleImageButton::kImage), u"ログイン"_s, 360,
                                                count, page);
            button->move(460, 420);
            button->show();
            target = button;
        } else if (control == u"character card"_s) {
            CharacterSelectCardFields fields;
            fields.character.id = u"c2"_s;
            fields.character.name = u"ベルン"_s;
            fields.character.isActive = true;
            fields.onSelect = count;
            auto* card = new CharacterSelectCard(clock, images, fields, page);
            card->setGeometry(445, 178, 390, 418);
            card->show();
            target = card->tapArea();
        } else {
            CharacterAppearanceStepFields fields;
            fields.images = male(builtInCharacterImageOptions());
            fields.icons = male(builtInCharacterIconOptions());
            fields.colors = offeredIconBackgroundColors({});
            fields.characterImageId = fields.iconImageId = u"male-starter-warrior"_s;
            fields.iconBackgroundColor = u"#263238"_s;
            fields.onChooseAppearance = [count](const QString&) { count(); };
            fields.onChooseColor = [count](const QString&) { count(); };
            auto* step = new CharacterCreateAppearanceStep(images, fields, page);
            step->setGeometry(64, 80, 1152, 560);
            step->show();
            // Laid out at its size: the step builds its strips for it.
            QCoreApplication::processEvents();
            const QString key = control == u"portrait option"_s    ? u"character-image-option-male-starter-mage"_s
                                : control == u"face icon option"_s ? u"character-icon-option-male-starter-mage"_s
                                                                   : u"character-create-icon-color-#FFE082"_s;
            target = step->findChild<QWidget*>(key);
        }
    }

    // What the window shows at `at` in the control.
    QColor shownAt(QPoint at) const { return test::grabCanvas(view.canvas()).pixel(target->mapTo(view.canvas(), at)); }

    test::FakeClock clock;
    CanvasView view;
    QWidget* target = nullptr;
    int acts = 0;
};

} // namespace

class TestOnboardingFocusRings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        applyAppTheme(*qApp);
        // The portraits and face icons, so the pictures show them.
        QVERIFY(test::awaitResult(AssetMappingCatalog::load()).hasValue());
    }
    void ringShowsWhereSpaceActs_data();
    void ringShowsWhereSpaceActs();
    void appearanceTabStopsAtOptionsOnly();

private:
    test::NothingDownloaded m_nothing;
};

void TestOnboardingFocusRings::ringShowsWhereSpaceActs_data()
{
    QTest::addColumn<QString>("control");
    // The ring crosses the control's upright middle line this far down from
    // its top, in this colour.
    QTest::addColumn<int>("ringTop");
    QTest::addColumn<QColor>("ring");
    QTest::addColumn<bool>("byTab"); // else a click through the view
    const QColor standard = AppTheme::standard().colors.primary;
    const QList<std::tuple<const char*, int, QColor>> controls{
        // Round the plate, in the picture's margin.
        {"title button", 8, standard},
        // Inside the outline a chosen card or option has.
        {"character card", 4, onboardingTheme().colors.primary},
        {"portrait option", 5, standard},
        {"face icon option", 5, standard},
        // On the rim.
        {"icon colour disc", 1, standard}};
    for (const auto& [control, ringTop, ring] : controls) {
        QTest::newRow(QByteArray(QByteArray(control) + ", Tab").constData())
            << QString::fromLatin1(control) << ringTop << ring << true;
        QTest::newRow(QByteArray(QByteArray(control) + ", clicked").constData())
            << QString::fromLatin1(control) << ringTop << ring << false;
    }
}

// Reached by Tab, an onboarding control shows its ring, whole, and a held
// Space makes it act once; clicked, it keeps the focus without a ring, and
// Space does nothing.
void TestOnboardingFocusRings::ringShowsWhereSpaceActs()
{
    QFETCH(QString, control);
    QFETCH(int, ringTop);
    QFETCH(QColor, ring);
    QFETCH(bool, byTab);
    GameAssetImages images(m_nothing.assets());
    ControlOnPage shown(control, images);
    QVERIFY(shown.target);
    shown.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shown.view));
    const QPoint spot(shown.target->width() / 2, ringTop);
    const QColor unfocused = shown.shownAt(spot);
    QVERIFY(unfocused != ring);

    test::WindowKeys keys(shown.view);
    if (byTab) {
        for (int step = 0; step < 60 && !shown.target->hasFocus(); ++step)
            keys.click(Qt::Key_Tab);
        QVERIFY(shown.target->hasFocus());
        QVERIFY(showsFocusRing(shown.target));
        QCOMPARE(shown.shownAt(spot), ring);
        QVERIFY(!test::savePagePicture(shown.view.canvas(), u"focus-ring-"_s + QString(control).replace(u' ', u'-'))
                     .isEmpty());
    } else {
        const QPoint centre = shown.target->mapTo(shown.view.canvas(), shown.target->rect().center());
        test::clickThroughView(shown.view, QPointF(centre), test::directInputTime() += 10'000);
        QVERIFY(shown.target->hasFocus());
        QVERIFY(!showsFocusRing(shown.target));
        QCOMPARE(shown.shownAt(spot), unfocused);
    }

    const int before = shown.acts;
    keys.hold(Qt::Key_Space, 3);
    QCOMPARE(shown.acts - before, byTab ? 1 : 0);
}

// Tab goes from option to option over the appearance step, strip after
// strip: the strips' frames, which show no ring, are no stops.
void TestOnboardingFocusRings::appearanceTabStopsAtOptionsOnly()
{
    GameAssetImages images(m_nothing.assets());
    ControlOnPage shown(u"portrait option"_s, images);
    shown.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&shown.view));
    QStringList expected;
    for (const CharacterImageOptionModel& option : male(builtInCharacterImageOptions()))
        expected.append(u"character-image-option-"_s + option.id);
    for (const CharacterIconOptionModel& option : male(builtInCharacterIconOptions()))
        expected.append(u"character-icon-option-"_s + option.id);
    for (const QString& color : offeredIconBackgroundColors({}))
        expected.append(u"character-create-icon-color-"_s + color);

    test::WindowKeys keys(shown.view);
    QStringList stops;
    for (qsizetype step = 0; step < expected.size(); ++step) {
        keys.click(Qt::Key_Tab);
        const QWidget* focused = shown.view.canvas()->focusWidget();
        stops.append(focused ? focused->objectName() : u"(nothing)"_s);
    }
    QCOMPARE(stops, expected);
}

QTEST_MAIN(TestOnboardingFocusRings)
#include "tst_onboarding_focus_rings.moc"
