/*
 * Tests the wizard page alone on a canvas, without a server: its three steps, the rules that
 * enable the continue button, and the data handed over at the end. Wizard plays the page's owner.
 * It records the names the page asks about and keeps one promise per question, which a test
 * settles by index, so answers can come late, fail or overtake one another. A fake clock drives
 * the fade between steps; finishStepChange() has to run before a test relies on the old step's
 * widgets being gone. Theme and asset mapping are loaded once, ahead of the tests.
 */
#include "app/character_create_appearance_step.h"
#include "app/character_create_identity_step.h"
#include "app/character_create_page.h"
#include "app/character_create_step_progress.h"
#include "app/onboarding_panel.h"
#include "core/assets/asset_mapping_catalog.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/decorated_text_field.h"
#include "core/presentation/theme_button.h"
#include "features/game/presentation/character_carousels.h"
#include "features/game/presentation/game_asset_images.h"
#include "features/game/presentation/image_asset_icon.h"
#include "support/await_result.h"
#include "support/canvas_picture.h"
#include "support/fake_audio.h"
#include "support/fake_clock.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// `id` fills the first two fields alike and the rest is fixed, so two portraits differ in id and
// gender alone.
CharacterImageOptionModel portrait(const QString& id, const QString& gender)
{
    return {id, id, gender, u"戦士"_s, u"young"_s};
}

// An icon belongs to the portrait with the same id: portrait("a", ...) and icon("a", ...) make a
// pair, and the appearance is valid just for such a pair.
CharacterIconOptionModel icon(const QString& id, const QString& gender)
{
    return {id, id, gender, u"young"_s};
}

// The image lists stay empty, for which the page offers its built-in looks. abilityPoints keeps
// the default of the model, with which the last step is still blocked; a test that wants to finish
// the wizard sets the pool itself.
CharacterCreationOptionsModel catalogue()
{
    CharacterCreationOptionsModel options;
    options.genders = {{u"male"_s, u"男性"_s}, {u"female"_s, u"女性"_s}};
    options.startingLocations = {{u"sande-town"_s, u"サンデの町"_s}};
    return options;
}

// The page on a canvas with name checks the test answers by hand.
struct Wizard {
    // The callbacks capture `this`, so a Wizard has to stay where it was built and must not be
    // copied or moved.
    explicit Wizard(CharacterCreationOptionsModel options = catalogue()) : view(clock)
    {
        view.resize(kCanvasWidth, kCanvasHeight);
        view.show();
        // Focus leaves a field only in an active window.
        view.activateWindow();
        // Each test checks this with QVERIFY first, since a QVERIFY in here would leave the
        // constructor and not the test.
        active = QTest::qWaitForWindowActive(&view);
        CharacterCreatePageFields fields;
        fields.options = std::move(options);
        // Entry i of `checked` and entry i of `answers` belong to the same question. The list
        // holds a copy of the promise that shares its state with the one whose pending side is
        // returned, so settling the copy later resolves what the page is waiting for.
        fields.onCheckName = [this](const QString& name) {
            checked.append(name);
            Promise<bool> answer;
            answers.append(answer);
            return answer.pending();
        };
        fields.onSubmit = [this](const CharacterCreationData& data) { submitted.append(data); };
        fields.onBack = [this] { ++backs; };
        fields.onLogout = [this] { ++logouts; };
        page = new CharacterCreatePage(clock, images, std::move(fields));
        view.setContent(page);
        QCoreApplication::processEvents();
    }

    DecoratedTextField* nameField() const
    {
        return page->findChild<DecoratedTextField*>(u"character-create-name-field"_s);
    }
    ThemeButton* button(const QString& key) const { return page->findChild<ThemeButton*>(key); }
    ThemeButton* continueButton() const { return button(u"character-create-continue-button"_s); }
    // Text as an input method commits it: katakana comes from no key.
    void type(const QString& text) const
    {
        // Focus set from code does not select the text as tabbing into the field would, so a
        // second call appends: "アオイ" and "ミ" become "アオイミ".
        nameField()->lineEdit()->setFocus();
        QInputMethodEvent committed;
        committed.setCommitString(text);
        QCoreApplication::sendEvent(nameField()->lineEdit(), &committed);
    }
    void leaveField() const
    {
        // Return ends the edit. If the name passes the page's own rules, this is the moment at
        // which onCheckName is called.
        QTest::keyClick(nameField()->lineEdit(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The value says whether the name is forbidden, so success(false) is the good case and
    // success(true) the refusal.
    void answer(int index, Result<bool> result)
    {
        // On a wrong index this marks the test as failed but leaves just the helper; the calling
        // test runs on.
        QVERIFY(index >= 0 && index < answers.size());
        answers[index].settle(std::move(result));
        QCoreApplication::processEvents();
    }
    // A name the server has accepted.
    void acceptName(const QString& name)
    {
        type(name);
        leaveField();
        // The newest question is the one leaveField() has just caused. This holds for names that
        // pass the local rules; any other name adds no question, and the index would point to an
        // older one or to -1.
        answer(int(answers.size()) - 1, Result<bool>::success(false));
    }
    // The cross-fade ends and the step that left is gone.
    void finishStepChange()
    {
        // All three steps are needed. The clock ends the fade, the event pass lets the page react
        // to it, and the last call carries out the deferred deletes, which processEvents() leaves
        // waiting here. Without it findChild() could still return a widget of the step that left.
        clock.advance(CharacterCreatePage::kStepFade);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString hint() const { return page->findChild<QLabel*>(u"character-create-name-hint"_s)->text(); }
    // Past the name to `step`, the step changes faded out.
    void reach(CharacterCreationStep step)
    {
        // The name is typed into what the field already holds, so a call from the identity step
        // expects an empty field.
        if (page->step() == CharacterCreationStep::identity)
            acceptName(u"アオイ"_s);
        // The loop also ends at a blocked continue button, so a caller that depends on the step
        // compares step() afterwards. `step` must not lie before the current one, as this goes
        // forward only.
        while (page->step() != step && continueButton()->isEnabled()) {
            QTest::mouseClick(continueButton(), Qt::LeftButton);
            finishStepChange();
        }
    }
    void click(const QString& key) const
    {
        // Looked up as a plain button, so that carousel options, colour discs and stat buttons can
        // be pressed as well as the ThemeButtons. The button has to exist on the step shown.
        QTest::mouseClick(page->findChild<QAbstractButton*>(key), Qt::LeftButton);
    }
    bool enabled(const QString& key) const { return page->findChild<QAbstractButton*>(key)->isEnabled(); }
    std::optional<QString> error() const { return nameField()->decoration().errorText; }

    // The order counts: `images` takes its assets from `nothing` and `view` is built with `clock`,
    // so both must be declared before their users and are destroyed after them.
    test::NothingDownloaded nothing;
    test::FakeClock clock;
    GameAssetImages images{nothing.assets()};
    CanvasView view;
    // Handed to the view with setContent() and not deleted here.
    CharacterCreatePage* page = nullptr;
    bool active = false;
    QStringList checked;
    QList<Promise<bool>> answers;
    QList<CharacterCreationData> submitted;
    int backs = 0;
    int logouts = 0;
};

// Nothing is compared with a stored picture. The checks are that something was painted, that texts
// fit and wrap evenly, and that the picture could be saved under `name`.
void checkPicture(QWidget* root, const QString& name)
{
    const QImage picture = test::grabCanvas(root);
    OV_VERIFY_PAINTED(picture);
    OV_VERIFY_TEXTS_FIT(root);
    OV_VERIFY_WRAPS_BALANCED(root);
    QVERIFY(!test::savePagePicture(root, name).isEmpty());
}

// Also false for a widget without an accessible interface, so a negative result alone does not
// prove that there is one.
bool isSelectedForAccessibility(QWidget* widget)
{
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
    return element && element->state().selected;
}

} // namespace

Q_DECLARE_METATYPE(ov::CharacterCreationOptionsModel)

class TestCharacterCreatePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test function. The load is awaited, so no Wizard is
    // built before the mapping is there.
    void initTestCase()
    {
        applyAppTheme(*qApp);
        QVERIFY(test::awaitResult(AssetMappingCatalog::load()).hasValue());
    }
    void setUp_data();
    void setUp();
    void changeGender_data();
    void changeGender();
    void nameCheck_data();
    void nameCheck();
    void lateAnswerChangesNothing();
    void nameFieldTakesEightCodePoints();
    void continueNeedsTheAcceptedNameOnEveryStep();
    void portraitAndIconMoveTogether();
    void appearanceNeedsOnePair_data();
    void appearanceNeedsOnePair();
    void pointsOfThePool_data();
    void pointsOfThePool();
    void iconColorIsSentAsChosen_data();
    void iconColorIsSentAsChosen();
    void frameAndButtons();
    void pictures();
};

// At the start the page takes the first portrait and the first icon of the first gender, each from
// its own list and without matching them. Whether the two form a pair is a separate question,
// answered by `validAppearance`.
void TestCharacterCreatePage::setUp_data()
{
    QTest::addColumn<CharacterCreationOptionsModel>("options");
    QTest::addColumn<QString>("gender");
    QTest::addColumn<QString>("imageId");
    QTest::addColumn<QString>("iconId");
    QTest::addColumn<bool>("validAppearance");
    QTest::addColumn<QString>("startLocation");

    QTest::newRow("built-in looks") << catalogue() << u"male"_s << u"male-starter-warrior"_s
                                    << u"male-starter-warrior"_s << true << u"sande-town"_s;
    CharacterCreationOptionsModel reordered = catalogue();
    // Both lists hold "a" and "b", but their heads differ: the portrait becomes "a" and the icon
    // "b". That is no pair, so the appearance starts out invalid although a valid choice exists.
    reordered.characterImages = {portrait(u"a"_s, u"male"_s), portrait(u"b"_s, u"male"_s)};
    reordered.iconImages = {icon(u"b"_s, u"male"_s), icon(u"a"_s, u"male"_s)};
    reordered.startingLocations.clear();
    QTest::newRow("icons in another order, no location")
        << reordered << u"male"_s << u"a"_s << u"b"_s << false << QString();
    // Nothing to choose from: the wizard shows and can never be passed.
    CharacterCreationOptionsModel empty;
    QTest::newRow("no genders") << empty << QString() << QString() << QString() << false << QString();
    CharacterCreationOptionsModel unknownGender = catalogue();
    // The built-in looks have none for this gender, so both ids stay empty, while the starting
    // location is still preselected.
    unknownGender.genders = {{u"other"_s, u"その他"_s}};
    QTest::newRow("no looks for the first gender")
        << unknownGender << u"other"_s << QString() << QString() << false << u"sande-town"_s;
}

void TestCharacterCreatePage::setUp()
{
    QFETCH(CharacterCreationOptionsModel, options);
    QFETCH(QString, gender);
    QFETCH(QString, imageId);
    QFETCH(QString, iconId);
    QFETCH(bool, validAppearance);
    QFETCH(QString, startLocation);
    Wizard wizard(options);
    QVERIFY(wizard.active);
    CharacterCreatePage& page = *wizard.page;

    QCOMPARE(page.gender(), gender);
    QCOMPARE(page.characterImageId(), imageId);
    QCOMPARE(page.iconImageId(), iconId);
    QCOMPARE(page.hasValidAppearance(), validAppearance);
    QCOMPARE(page.iconBackgroundColor(), u"#263238"_s);
    QCOMPARE(page.startLocationId(), startLocation);
    // The list is compared together with its order, so the sequence of the four stats is fixed as
    // well as their values.
    const QList<std::pair<QString, int>> zero{
        {u"strength"_s, 0}, {u"agility"_s, 0}, {u"intelligence"_s, 0}, {u"dexterity"_s, 0}};
    QCOMPARE(page.stats(), zero);
    QCOMPARE(page.allocatedPoints(), 0);
    QCOMPARE(page.step(), CharacterCreationStep::identity);
    QCOMPARE(page.nameCheckGeneration(), 0);
    auto* selector = page.findChild<CanvasDropdown*>(u"character-create-gender"_s);
    QCOMPARE(selector->entries().size(), options.genders.size());
    // Without genders the selector is still there but cannot be opened.
    QCOMPARE(selector->isInteractive(), !options.genders.isEmpty());
    // Holds in each row, even with a valid appearance, because no name has been accepted yet.
    QVERIFY(!wizard.continueButton()->isEnabled());
}

// A change of gender looks for a matching pair, unlike the start, which takes the head of each
// list. If there is no match, the ids may still change, but the appearance then counts as invalid.
void TestCharacterCreatePage::changeGender_data()
{
    QTest::addColumn<CharacterCreationOptionsModel>("options");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("imageId"); // portrait and icon afterwards
    QTest::addColumn<QString>("iconId");
    QTest::addColumn<bool>("validAppearance");

    QTest::newRow("built-in, to female") << catalogue() << u"female"_s << u"female-starter-warrior"_s
                                         << u"female-starter-warrior"_s << true;
    // An id that is not among the options is ignored, so gender and looks stay as they were.
    QTest::newRow("a gender not listed") << catalogue() << u"elf"_s << u"male-starter-warrior"_s
                                         << u"male-starter-warrior"_s << true;
    CharacterCreationOptionsModel reordered = catalogue();
    reordered.characterImages = {portrait(u"m"_s, u"male"_s), portrait(u"f1"_s, u"female"_s),
                                 portrait(u"f2"_s, u"female"_s)};
    reordered.iconImages = {icon(u"n"_s, u"male"_s), icon(u"f2"_s, u"female"_s), icon(u"f1"_s, u"female"_s)};
    // The pair follows the first portrait, whatever order the icons have.
    QTest::newRow("icons in another order") << reordered << u"female"_s << u"f1"_s << u"f1"_s << true;
    // There is no female portrait, so the first female icon gives the id for both sides. No
    // portrait "f" exists, hence the invalid appearance.
    CharacterCreationOptionsModel iconsOnly = catalogue();
    iconsOnly.characterImages = {portrait(u"m"_s, u"male"_s)};
    iconsOnly.iconImages = {icon(u"m"_s, u"male"_s), icon(u"f"_s, u"female"_s)};
    QTest::newRow("icons only for the new gender") << iconsOnly << u"female"_s << u"f"_s << u"f"_s << false;
    // Neither list has anything female. The ids keep their old value "m", but these looks belong
    // to the other gender and no longer count as valid.
    CharacterCreationOptionsModel nothingFemale = catalogue();
    nothingFemale.characterImages = {portrait(u"m"_s, u"male"_s)};
    nothingFemale.iconImages = {icon(u"m"_s, u"male"_s)};
    QTest::newRow("nothing for the new gender") << nothingFemale << u"female"_s << u"m"_s << u"m"_s << false;
}

void TestCharacterCreatePage::changeGender()
{
    QFETCH(CharacterCreationOptionsModel, options);
    QFETCH(QString, to);
    QFETCH(QString, imageId);
    QFETCH(QString, iconId);
    QFETCH(bool, validAppearance);
    Wizard wizard(options);
    QVERIFY(wizard.active);
    // Typed but not yet checked: the change of gender must leave an unfinished name alone too.
    wizard.type(u"アオイ"_s);
    const auto statsBefore = wizard.page->stats();

    auto* selector = wizard.page->findChild<CanvasDropdown*>(u"character-create-gender"_s);
    selector->setFocus();
    selector->openList();
    // For a gender that is not listed, find_if returns the end and the index equals the size of
    // the list. Such an id cannot be picked in the dropdown, so changeGender() is called directly
    // instead.
    const int index = int(std::find_if(options.genders.cbegin(), options.genders.cend(),
                                       [&to](const auto& g) { return g.id == to; })
                          - options.genders.cbegin());
    if (index < options.genders.size()) {
        // The list opens on the current gender, the first one, so the number of key presses equals
        // the index: "female" at index 1 takes one.
        for (int i = 0; i < index; ++i)
            QTest::keyClick(selector, Qt::Key_Down);
        QTest::keyClick(selector, Qt::Key_Return);
    } else {
        wizard.page->changeGender(to);
    }
    QCoreApplication::processEvents();

    QCOMPARE(wizard.page->gender(), index < options.genders.size() ? to : options.genders.first().id);
    QCOMPARE(wizard.page->characterImageId(), imageId);
    QCOMPARE(wizard.page->iconImageId(), iconId);
    QCOMPARE(wizard.page->hasValidAppearance(), validAppearance);
    QCOMPARE(wizard.page->nameText(), u"アオイ"_s);
    QCOMPARE(wizard.page->iconBackgroundColor(), u"#263238"_s);
    QCOMPARE(wizard.page->stats(), statsBefore);
    QCOMPARE(wizard.page->step(), CharacterCreationStep::identity);
    QCOMPARE(selector->shownValue(), wizard.page->gender());
}

// `none` goes with the rows that send no question. `refused` is an answer that arrived and said
// true; `failed` is one that brought an error instead of a value.
enum class Answer { none, accepted, refused, failed };

// `asked` tells apart the names the page settles by itself from those it has to ask about. Just an
// accepted answer opens the continue button.
void TestCharacterCreatePage::nameCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<std::optional<QString>>("error");
    QTest::addColumn<bool>("canContinue");

    QTest::newRow("empty") << QString() << Answer::none << false << std::optional<QString>() << false;
    // An ideographic and a plain space: nothing is left after trimming, so the name counts as
    // empty and gets no error.
    QTest::newRow("blank") << u"\u3000 "_s << Answer::none << false << std::optional<QString>() << false;
    QTest::newRow("hiragana") << u"あおい"_s << Answer::none << false
                              << std::optional<QString>(u"使用できない文字が含まれています"_s) << false;
    // Spaces at both ends fall away before the rules apply, so "アオイ・ミ" is what is asked and
    // accepted.
    QTest::newRow("accepted, trimmed") << u" アオイ・ミ\u3000"_s << Answer::accepted << true
                                       << std::optional<QString>() << true;
    QTest::newRow("refused") << u"アオイ"_s << Answer::refused << true
                             << std::optional<QString>(u"この名前には使用できない語句が含まれています"_s) << false;
    QTest::newRow("failed") << u"アオイ"_s << Answer::failed << true
                            << std::optional<QString>(u"名前を確認できませんでした。通信状態を確認してください"_s)
                            << false;
}

void TestCharacterCreatePage::nameCheck()
{
    QFETCH(QString, typed);
    QFETCH(Answer, answer);
    QFETCH(bool, asked);
    QFETCH(std::optional<QString>, error);
    QFETCH(bool, canContinue);
    Wizard wizard;
    QVERIFY(wizard.active);
    const QString idleHint = u"全角カタカナと「ー」「・」「＝」のみ、8文字以内で入力してください"_s;
    QCOMPARE(wizard.hint(), idleHint);

    wizard.type(typed);
    // Typing alone never asks the server.
    QVERIFY(wizard.checked.isEmpty());
    wizard.leaveField();
    QCOMPARE(wizard.checked.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(wizard.checked.first(), typed.trimmed());
        QCOMPARE(wizard.hint(), u"名前を確認しています"_s);
        QVERIFY(!wizard.continueButton()->isEnabled());
        // A failed check arrives as an exception and not as a value, so the page can tell it from
        // a refusal and show a different text.
        wizard.answer(0, answer == Answer::failed
                             ? Result<bool>::failure(std::make_exception_ptr(std::runtime_error("down")))
                             : Result<bool>::success(answer == Answer::refused));
    }
    // The idle hint is back after each outcome; in the rows without a question it has not changed
    // at all.
    QCOMPARE(wizard.hint(), idleHint);
    QCOMPARE(wizard.error(), error);
    QCOMPARE(wizard.continueButton()->isEnabled(), canContinue);
    QCOMPARE(wizard.page->canContinue(), canContinue);
}

// Answers arrive here for questions that no longer count. Question 0 is for "アオイ"; questions 1 and
// 2 are both for "アオイミ".
void TestCharacterCreatePage::lateAnswerChangesNothing()
{
    Wizard wizard;
    QVERIFY(wizard.active);
    wizard.type(u"アオイ"_s);
    wizard.leaveField();
    QCOMPARE(wizard.hint(), u"名前を確認しています"_s);

    // An edit while the check is out clears the hint; its late answer is
    // dropped.
    wizard.type(u"ミ"_s);
    QVERIFY(!wizard.page->isCheckingName());
    QVERIFY(wizard.hint() != u"名前を確認しています"_s);
    // A refusal of the old text. It must leave no trace: no error, no forbidden flag and no
    // checked name.
    wizard.answer(0, Result<bool>::success(true));
    QCOMPARE(wizard.error(), std::nullopt);
    QVERIFY(!wizard.page->nameForbidden());
    QVERIFY(wizard.page->checkedName().isEmpty());

    // Checking again applies the new answer, and only the newest one.
    wizard.leaveField();
    QCOMPARE(wizard.checked, (QStringList{u"アオイ"_s, u"アオイミ"_s}));
    // Asks about the same text again while question 1 is still open. From here on question 2 is
    // the current one, so comparing the text would not be enough to recognise the outdated answer.
    wizard.page->checkCurrentCharacterName();
    // The overtaken question says forbidden, yet the check stays open and it is question 2 that
    // decides.
    wizard.answer(1, Result<bool>::success(true));
    QVERIFY(wizard.page->isCheckingName());
    wizard.answer(2, Result<bool>::success(false));
    QCOMPARE(wizard.page->checkedName(), u"アオイミ"_s);
    QVERIFY(wizard.continueButton()->isEnabled());
}

void TestCharacterCreatePage::nameFieldTakesEightCodePoints()
{
    Wizard wizard;
    QVERIFY(wizard.active);
    // A character outside the BMP is one code point and two UTF-16 units.
    wizard.type(u"アイウエオカキ\U00020BB7ク"_s);
    QCOMPARE(wizard.page->nameText(), u"アイウエオカキ\U00020BB7"_s);
    QCOMPARE(wizard.nameField()->decoration().counterText, std::optional<QString>(u"8/8"_s));
    wizard.leaveField();
    // The local rule refuses it: no request.
    QVERIFY(wizard.checked.isEmpty());
    QCOMPARE(wizard.error(), std::optional<QString>(u"使用できない文字が含まれています"_s));
}

// Goes to the last step, back to the first and then edits the name. The acceptance survives the
// way there and back, but not the edit.
void TestCharacterCreatePage::continueNeedsTheAcceptedNameOnEveryStep()
{
    Wizard wizard;
    QVERIFY(wizard.active);
    wizard.acceptName(u"アオイ"_s);
    // step() changes with the click itself; the fade concerns just the widgets, so the next press
    // need not wait for it.
    QTest::mouseClick(wizard.continueButton(), Qt::LeftButton);
    QCOMPARE(wizard.page->step(), CharacterCreationStep::appearance);
    QVERIFY(wizard.page->findChild<QWidget*>(u"character-create-appearance-step"_s));
    QVERIFY(wizard.continueButton()->isEnabled());
    QVERIFY(wizard.button(u"character-create-previous-button"_s));
    QTest::mouseClick(wizard.continueButton(), Qt::LeftButton);
    QCOMPARE(wizard.page->step(), CharacterCreationStep::abilities);
    QCOMPARE(wizard.continueButton()->text(), u"この内容で作成"_s);
    // The points are not spent yet.
    QVERIFY(!wizard.continueButton()->isEnabled());

    QTest::mouseClick(wizard.button(u"character-create-previous-button"_s), Qt::LeftButton);
    QTest::mouseClick(wizard.button(u"character-create-previous-button"_s), Qt::LeftButton);
    QCOMPARE(wizard.page->step(), CharacterCreationStep::identity);
    // nameField() searches by object name. The fades have to end first, so that it cannot find an
    // identity step that is on its way out.
    wizard.finishStepChange();
    QCOMPARE(wizard.nameField()->text(), u"アオイ"_s);
    QVERIFY(wizard.continueButton()->isEnabled());
    // The field now says "アオイミ", which has not been accepted.
    wizard.type(u"ミ"_s);
    QVERIFY(!wizard.continueButton()->isEnabled());
    // Called past the button, the page has to hold to the same rule and stay on this step.
    wizard.page->goToNextStep();
    QCOMPARE(wizard.page->step(), CharacterCreationStep::identity);
    // The previous button moves within the wizard; onBack, which belongs to the back button, must
    // not have been called by it.
    QCOMPARE(wizard.backs, 0);
}

void TestCharacterCreatePage::portraitAndIconMoveTogether()
{
    Wizard wizard;
    QVERIFY(wizard.active);
    wizard.reach(CharacterCreationStep::appearance);
    QCOMPARE(wizard.page->step(), CharacterCreationStep::appearance);
    // Finds the carousels anew at each call, because a step's widgets are gone after it has been
    // left and pointers kept from before would dangle.
    const auto strips = [&wizard] {
        return std::pair{
            wizard.page->findChild<CharacterImageCarousel*>(u"character-image-carousel-create"_s)->selectedId(),
            wizard.page->findChild<CharacterIconCarousel*>(u"character-icon-carousel-create"_s)->selectedId()};
    };
    QCOMPARE(strips(), std::pair(u"male-starter-warrior"_s, u"male-starter-warrior"_s));

    wizard.click(u"character-image-option-male-starter-mage"_s);
    QCOMPARE(wizard.page->characterImageId(), u"male-starter-mage"_s);
    QCOMPARE(wizard.page->iconImageId(), u"male-starter-mage"_s);
    QCOMPARE(strips(), std::pair(u"male-starter-mage"_s, u"male-starter-mage"_s));
    // The other direction: a press in the icon strip moves the portrait too.
    wizard.click(u"character-icon-option-male-starter-artisan"_s);
    QCOMPARE(strips(), std::pair(u"male-starter-artisan"_s, u"male-starter-artisan"_s));
    QVERIFY(wizard.continueButton()->isEnabled());

    // Going on and back keeps the pair.
    wizard.click(u"character-create-continue-button"_s);
    wizard.finishStepChange();
    wizard.click(u"character-create-previous-button"_s);
    wizard.finishStepChange();
    QCOMPARE(strips(), std::pair(u"male-starter-artisan"_s, u"male-starter-artisan"_s));
}

// In both rows "a" is a complete pair and "b" exists on one side only.
void TestCharacterCreatePage::appearanceNeedsOnePair_data()
{
    QTest::addColumn<QStringList>("portraits");
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QString>("chosen"); // the option pressed
    QTest::newRow("a portrait without its icon")
        << QStringList{u"a"_s, u"b"_s} << QStringList{u"a"_s} << u"character-image-option-b"_s;
    QTest::newRow("an icon without its portrait")
        << QStringList{u"a"_s} << QStringList{u"a"_s, u"b"_s} << u"character-icon-option-b"_s;
}

void TestCharacterCreatePage::appearanceNeedsOnePair()
{
    QFETCH(QStringList, portraits);
    QFETCH(QStringList, icons);
    QFETCH(QString, chosen);
    CharacterCreationOptionsModel options = catalogue();
    for (const QString& id : portraits)
        options.characterImages.append(portrait(id, u"male"_s));
    for (const QString& id : icons)
        options.iconImages.append(icon(id, u"male"_s));
    Wizard wizard(options);
    QVERIFY(wizard.active);
    wizard.reach(CharacterCreationStep::appearance);
    QVERIFY(wizard.continueButton()->isEnabled());

    wizard.click(chosen);
    // Both ids move to "b" although one of the lists lacks it. The choice is thus not half applied
    // but invalid as a whole, and the step cannot be left.
    QCOMPARE(wizard.page->characterImageId(), u"b"_s);
    QCOMPARE(wizard.page->iconImageId(), u"b"_s);
    QVERIFY(!wizard.page->hasValidAppearance());
    QVERIFY(!wizard.continueButton()->isEnabled());
    wizard.page->goToNextStep();
    QCOMPARE(wizard.page->step(), CharacterCreationStep::appearance);

    // Portrait "a" has its icon in both rows, so this choice repairs the pair and opens the way
    // again.
    wizard.click(u"character-image-option-a"_s);
    QVERIFY(wizard.continueButton()->isEnabled());
}

void TestCharacterCreatePage::pointsOfThePool_data()
{
    QTest::addColumn<qint64>("pool");
    QTest::addColumn<bool>("withLocation");
    QTest::newRow("15") << qint64(15) << true;
    // All 15 points can be spent here, but without a starting location the wizard still cannot be
    // finished.
    QTest::newRow("15, no starting location") << qint64(15) << false;
    // Nothing to spend: every stat stays 0 and the wizard may finish.
    QTest::newRow("0") << qint64(0) << true;
    // Nothing can be spent, as with 0, but a negative pool does not let the wizard finish.
    QTest::newRow("negative") << qint64(-2) << true;
}

void TestCharacterCreatePage::pointsOfThePool()
{
    QFETCH(qint64, pool);
    QFETCH(bool, withLocation);
    CharacterCreationOptionsModel options = catalogue();
    options.abilityPoints = pool;
    if (!withLocation)
        options.startingLocations.clear();
    Wizard wizard(options);
    QVERIFY(wizard.active);
    wizard.reach(CharacterCreationStep::abilities);
    QCOMPARE(wizard.page->step(), CharacterCreationStep::abilities);
    const auto points = [&wizard] {
        return wizard.page->findChild<QLabel*>(u"character-creation-ability-points-text"_s)->text();
    };
    // Tells whether any stat can still be raised. Once the pool is used up, all the plus buttons
    // have to be disabled.
    const auto anyPlus = [&wizard] {
        for (const QString& key : CharacterCreatePage::kStatKeys) {
            if (wizard.enabled(u"character-creation-stat-"_s + key + u"-increase"_s))
                return true;
        }
        return false;
    };
    const QString strength = u"character-creation-stat-strength"_s;
    const QString poolText = QString::number(pool);
    // For a pool of -2 nothing can be spent, while the label still shows the number as it came:
    // "0/-2".
    const qint64 spendable = std::max<qint64>(pool, 0);
    // The pool is tested itself, because -2 and 0 both give 0 spendable points and only 0 may
    // finish.
    const bool completable = withLocation && pool >= 0;
    QCOMPARE(points(), u"0/"_s + poolText);
    QCOMPARE(bool(wizard.page->findChild<QLabel*>(u"character-create-starting-location-missing"_s)), !withLocation);
    QVERIFY(!wizard.enabled(strength + u"-decrease"_s));
    QCOMPARE(wizard.continueButton()->isEnabled(), completable && spendable == 0);

    for (qint64 i = 0; i < spendable; ++i) {
        // Checked ahead of each press: with a pool of 15 the button must be blocked at 0 to 14
        // points and open at the fifteenth.
        QVERIFY(!wizard.continueButton()->isEnabled());
        wizard.click(strength + u"-increase"_s);
    }
    QCOMPARE(points(), QString::number(spendable) + u"/"_s + poolText);
    QCOMPARE(wizard.page->statValue(u"strength"_s), int(spendable));
    QVERIFY(!anyPlus());
    // Goes past the disabled plus buttons: the limit must hold in the page itself, so agility
    // stays at 0.
    wizard.page->changeStat(u"agility"_s, +1);
    QCOMPARE(wizard.page->statValue(u"agility"_s), 0);
    QVERIFY(!wizard.enabled(u"character-creation-stat-agility-decrease"_s));
    QCOMPARE(wizard.continueButton()->isEnabled(), completable);

    if (spendable > 0) {
        // One point back leaves 14 of 15 and blocks the button; the same point given to dexterity
        // completes the sum again. What counts is the total and not how it is spread.
        wizard.click(strength + u"-decrease"_s);
        QVERIFY(anyPlus());
        QVERIFY(!wizard.continueButton()->isEnabled());
        wizard.click(u"character-creation-stat-dexterity-increase"_s);
        QCOMPARE(wizard.continueButton()->isEnabled(), completable);
    }
    // Pressed in each row, so that the blocked ones show that nothing is submitted.
    wizard.click(u"character-create-continue-button"_s);
    QCOMPARE(wizard.submitted.size(), completable ? 1 : 0);
    if (completable) {
        const CharacterCreationData& sent = wizard.submitted.constFirst();
        QCOMPARE(sent.strength + sent.agility + sent.intelligence + sent.dexterity, spendable);
        QCOMPARE(sent.startLocationId, u"sande-town"_s);
    }
}

// The default colour is sent even though it is not among those offered, as long as the player
// picks none.
void TestCharacterCreatePage::iconColorIsSentAsChosen_data()
{
    QTest::addColumn<QString>("pressed"); // none: the player never chooses
    QTest::addColumn<QString>("sent");
    QTest::newRow("never chosen, not offered") << QString() << u"#263238"_s;
    QTest::newRow("chosen") << u"#FFE082"_s << u"#FFE082"_s;
}

void TestCharacterCreatePage::iconColorIsSentAsChosen()
{
    QFETCH(QString, pressed);
    QFETCH(QString, sent);
    CharacterCreationOptionsModel options = catalogue();
    // With no points to spend the last step can be passed without touching the stats.
    options.abilityPoints = 0;
    // Three entries but two discs: "G" is no hexadecimal digit, so the last one is left out.
    options.iconBackgroundColors = {u"#455A64"_s, u"#FFE082"_s, u"#12345G"_s};
    Wizard wizard(options);
    QVERIFY(wizard.active);
    wizard.reach(CharacterCreationStep::appearance);
    const auto discs = [&wizard] { return wizard.page->findChildren<IconColorDisc*>(); };
    QCOMPARE(discs().size(), 2);
    // No disc carries the mark yet, because the current colour, "#263238", is not on offer.
    QVERIFY(wizard.page->findChildren<ImageAssetIcon*>(imageAssetIconKey(IconColorDisc::kMarkImage)).isEmpty());

    if (!pressed.isEmpty()) {
        wizard.click(u"character-create-icon-color-"_s + pressed);
        // The mark has to sit on the pressed disc and on no other.
        for (IconColorDisc* disc : discs())
            QCOMPARE(bool(disc->findChild<ImageAssetIcon*>()), disc->optionId() == pressed);
    }
    wizard.reach(CharacterCreationStep::abilities);
    wizard.click(u"character-create-continue-button"_s);
    QCOMPARE(wizard.submitted.size(), 1);
    QCOMPARE(wizard.submitted.constFirst().iconBackgroundColor, sent);
}

void TestCharacterCreatePage::frameAndButtons()
{
    Wizard wizard;
    QVERIFY(wizard.active);
    auto* panel = wizard.page->findChild<OnboardingPanel*>(u"character-create-onboarding-panel"_s);
    QVERIFY(panel);
    // The card is 704 high: 720 less 8 above and 8 below, which agrees with its top edge at y = 8.
    QCOMPARE(panel->cardRect().size(), QSize(1120, 720 - 16));
    QCOMPARE(panel->mapTo(wizard.page, panel->cardRect().topLeft()), QPoint(80, 8));
    auto* progress = wizard.page->findChild<CharacterCreateStepProgress*>();
    QCOMPARE(progress->indicator(0)->height(), 72);
    QCOMPARE(progress->indicator(0)->width(), progress->indicator(2)->width());
    // QRect::right() is x + width - 1, so another 1 is taken off to get the free space of 12
    // between the two indicators.
    QCOMPARE(progress->indicator(1)->x() - progress->indicator(0)->geometry().right() - 1, 12);
    QVERIFY(isSelectedForAccessibility(progress->indicator(0)));
    QVERIFY(!isSelectedForAccessibility(progress->indicator(1)));
    QCOMPARE(wizard.page->findChild<QWidget*>(u"character-create-name-description-gap"_s)->height(), 24);
    QCOMPARE(wizard.page->findChild<QWidget*>(u"character-create-name-gender-gap"_s)->height(), 48);
    QVERIFY(wizard.page->findChild<CharacterCreateIdentityStep*>()->width() >= 820);

    QTest::mouseClick(wizard.button(u"character-create-back-button"_s), Qt::LeftButton);
    QTest::mouseClick(wizard.button(u"character-create-logout"_s), Qt::LeftButton);
    QCOMPARE(wizard.backs, 1);
    QCOMPARE(wizard.logouts, 1);

    // setFields() takes a whole set, so the current one is copied and just `busy` changed. Options
    // and callbacks stay as they were.
    CharacterCreatePageFields busy = wizard.page->fields();
    busy.busy = true;
    wizard.page->setFields(busy);
    for (const QString& key : {u"character-create-back-button"_s, u"character-create-logout"_s,
                               u"character-create-continue-button"_s})
        QVERIFY2(!wizard.button(key)->isEnabled(), qPrintable(key));
    QVERIFY(wizard.continueButton()->isBusy());
}

// Goes through the looks of the name field and the later steps in one run. The answers are
// numbered by the questions really sent: 0 is refused, 1 fails and 2 is accepted.
void TestCharacterCreatePage::pictures()
{
    Wizard wizard;
    QVERIFY(wizard.active);
    QWidget* canvas = wizard.view.canvas();
    checkPicture(canvas, u"character-create-identity-empty"_s);
    wizard.type(u"アオイ"_s);
    wizard.leaveField();
    checkPicture(canvas, u"character-create-identity-checking"_s);
    wizard.answer(0, Result<bool>::success(true));
    checkPicture(canvas, u"character-create-identity-forbidden"_s);
    wizard.type(u"ミ"_s);
    wizard.leaveField();
    wizard.answer(1, Result<bool>::failure(std::make_exception_ptr(std::runtime_error("down"))));
    checkPicture(canvas, u"character-create-identity-check-failed"_s);
    // A Latin letter breaks the local rule, so no question is sent and the next one is still
    // number 2.
    wizard.type(u"a"_s);
    wizard.leaveField();
    checkPicture(canvas, u"character-create-identity-invalid"_s);

    wizard.nameField()->lineEdit()->setFocus();
    // Takes the "a" away again. What remains is "アオイミ", whose check had failed, so leaving the
    // field asks about it once more.
    wizard.nameField()->lineEdit()->backspace();
    wizard.leaveField();
    wizard.answer(2, Result<bool>::success(false));
    wizard.page->goToNextStep();
    wizard.finishStepChange();
    checkPicture(canvas, u"character-create-progress-appearance"_s);
    // Possible without a choice on this step, since the built-in looks start out as a valid pair.
    wizard.page->goToNextStep();
    wizard.finishStepChange();
    checkPicture(canvas, u"character-create-progress-abilities"_s);
}

QTEST_MAIN(TestCharacterCreatePage)
#include "tst_character_create_page.moc"
