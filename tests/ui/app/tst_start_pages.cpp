/*
 * Checks the title page, its buttons and download display, the data-clear dialog, the page that
 * demands an update, and the loading and onboarding look. Canvas shows each page in a real view at
 * full canvas size, and a fake clock moves fades and button animations by exact amounts.
 * readyFields describes a title page that can be used, and tests change single fields from there.
 * Many tests end in checkPicture, which checks the painted result and saves it, so the animations
 * have to be finished before it is called.
 */
#include "app/data_clear_dialog.h"
#include "app/onboarding_panel.h"
#include "app/start_pages.h"
#include "app/title_asset_download_status.h"
#include "app/title_image_button.h"
#include "app/title_page.h"
#include "app/town_background.h"
#include "app/update_page_button.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/modal_layer.h"
#include "core/presentation/theme_button.h"
#include "features/game/presentation/game_asset_images.h"
#include "support/canvas_input.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"
#include "support/fake_audio.h"
#include "support/fake_clock.h"
#include "support/fake_url_launcher.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// A canvas in a window at its own size, so pages are shown as on screen.
struct Canvas {
    // The view is shown at once because some tests ask isVisible() or need the focus, and neither
    // works in a window that was never shown.
    explicit Canvas(test::FakeClock& clock) : view(clock)
    {
        view.resize(kCanvasWidth, kCanvasHeight);
        view.show();
    }
    // Hands back the widget it was given, so a test can create a page and keep the pointer in one
    // line. A later call puts another page in its place.
    QWidget* place(QWidget* page)
    {
        view.setContent(page);
        return page;
    }
    QWidget* canvas() const { return view.canvas(); }

    CanvasView view;
};

// The handlers for registering and retrying do nothing but must be set, since a TitleImageButton
// without a handler is disabled. `logins` may be null; otherwise it is kept as a pointer and must
// live as long as the fields.
TitlePageFields readyFields(int* logins = nullptr)
{
    TitlePageFields fields;
    fields.clientVersion = u"1.0.0"_s;
    fields.actionsDisabled = false;
    fields.onLogin = [logins] {
        if (logins)
            ++*logins;
    };
    fields.onRegister = [] {};
    fields.onRetryAssetDownload = [] {};
    fields.onClearAssetData = [](QWidget*) {};
    return fields;
}

// A failing QVERIFY returns from this helper only. The test is marked as failed, but the calling
// function goes on to its next line.
void checkPicture(QWidget* canvas, const QString& name)
{
    const QImage picture = test::grabCanvas(canvas);
    OV_VERIFY_PAINTED(picture);
    OV_VERIFY_TEXTS_FIT(canvas);
    OV_VERIFY_WRAPS_BALANCED(canvas);
    QVERIFY(!test::savePagePicture(canvas, name).isEmpty());
}

} // namespace

class TestStartPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests, so that sizes and text checks are made with the
    // application's theme.
    void initTestCase() { applyAppTheme(*qApp); }
    void titleStates_data();
    void titleStates();
    void titleLayout();
    void pageErrorShowsUnderEnabledButtons();
    void disabledTitleButtonSinksButDoesNothing();
    void enabledTitleButtonGrowsAndRuns();
    void percentage_data();
    void percentage();
    void progressBarEasesToTheNewFraction();
    void dataClearDialog();
    void themeButtonTakesKeysOnlyWithItsRing_data();
    void themeButtonTakesKeysOnlyWithItsRing();
    void updateRequiredPage_data();
    void updateRequiredPage();
    void loadingPageAndOnboardingLook();

private:
    // QtTest runs the tests on one object, so they share this source of assets.
    test::NothingDownloaded m_nothing;
};

// `middle` is the object name of the part expected in the centre of the page. The clear button
// follows `preparing` in these rows: it is off in the three that prepare and on in the other two.
void TestStartPages::titleStates_data()
{
    QTest::addColumn<bool>("preparing");
    QTest::addColumn<bool>("downloading");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<bool>("dataClearEnabled");
    QTest::newRow("downloading") << true << true << false << u"title-asset-downloading"_s << false;
    QTest::newRow("checking") << true << false << false << u"title-asset-loading"_s << false;
    QTest::newRow("ready") << false << false << false << u"title-asset-actions"_s << true;
    QTest::newRow("failed") << false << false << true << u"title-asset-error"_s << true;
    // Preparing wins over an old failure; the failure over the buttons.
    QTest::newRow("retrying after a failure") << true << false << true << u"title-asset-loading"_s << false;
}

void TestStartPages::titleStates()
{
    QFETCH(bool, preparing);
    QFETCH(bool, downloading);
    QFETCH(bool, failed);
    QFETCH(QString, middle);
    QFETCH(bool, dataClearEnabled);

    test::FakeClock clock;
    // Declared before the canvas and so destroyed after it, which keeps the images alive as long
    // as the page that refers to them.
    GameAssetImages images(m_nothing.assets());
    TitlePageFields fields = readyFields();
    fields.assetPreparing = preparing;
    fields.assetDownloading = downloading;
    // Set in every row, also where nothing is downloading, and read back only in the downloading
    // one, as 37 of 100 giving "37%".
    fields.assetProgress = AssetDistributionProgress{37, 100};
    // Deliberately unlike the text that is checked further down: the page has to show its own
    // wording and not this message.
    if (failed)
        fields.assetErrorMessage = u"外部アセット配布設定を確認できませんでした"_s;
    Canvas canvas(clock);
    auto* page = new TitlePage(clock, images, fields);
    canvas.place(page);
    // The page fades in over 600 ms, so 700 ms leaves it fully opaque for the picture.
    clock.advance(700ms);
    QCOMPARE(page->fadeOpacity(), 1.0);

    QVERIFY(page->findChild<QWidget*>(middle));
    QCOMPARE(page->findChild<ThemeButton*>(u"title-data-clear-button"_s)->isEnabled(), dataClearEnabled);
    QCOMPARE(page->findChild<QLabel*>(u"title-client-version"_s)->text(), u"v1.0.0"_s);
    if (failed && !preparing) {
        // The fixed texts, whatever the controller kept.
        QCOMPARE(page->findChild<QLabel*>(u"title-asset-error-text"_s)->text(), u"ゲームデータを取得できませんでした"_s);
        QVERIFY(page->findChild<TitleImageButton*>(u"title-button-再試行"_s)->isEnabled());
    }
    if (downloading)
        QCOMPARE(page->findChild<TitleAssetDownloadStatus*>()->percentageText(), u"37%"_s);
    // Turns the row's name into a file name: "retrying after a failure" becomes
    // title-retrying-after-a-failure.
    QString name = u"title-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
    checkPicture(canvas.canvas(), name);
}

void TestStartPages::titleLayout()
{
    test::FakeClock clock;
    GameAssetImages images(m_nothing.assets());
    Canvas canvas(clock);
    auto* page = new TitlePage(clock, images, readyFields());
    canvas.place(page);
    // Read before the clock moves, so the layout must be in place from the start. The logo is
    // centred: (1280 - 930) / 2 = 175.
    QCOMPARE(page->findChild<QWidget*>(u"title-logo-image"_s)->geometry(), QRect(175, 6, 930, 453));
    auto* login = page->findChild<TitleImageButton*>(u"title-button-ログイン"_s);
    QCOMPARE(login->size(), QSize(360, 100));
    auto* version = page->findChild<QLabel*>(u"title-client-version"_s);
    QCOMPARE(version->geometry().left(), 16);
    // QRect's bottom() and right() name the last pixel inside the rectangle, so adding 1 gives the
    // real edge. The version text ends at y 704, the clear button at x 1256 and y 710.
    QCOMPARE(version->geometry().bottom() + 1, 720 - 16);
    auto* clear = page->findChild<ThemeButton*>(u"title-data-clear-button"_s);
    QCOMPARE(clear->geometry().right() + 1, 1280 - 24);
    QCOMPARE(clear->geometry().bottom() + 1, 720 - 10);
    // The page fades in from white over 600 ms.
    auto* fresh = new TitlePage(clock, images, readyFields());
    canvas.place(fresh);
    QCOMPARE(fresh->fadeOpacity(), 0.0);
    clock.advance(300ms);
    // Half of the 600 ms gives half the opacity; the small tolerance allows for rounding.
    QVERIFY(qAbs(fresh->fadeOpacity() - 0.5) < 0.01);
    clock.advance(300ms);
    QCOMPARE(fresh->fadeOpacity(), 1.0);
}

void TestStartPages::pageErrorShowsUnderEnabledButtons()
{
    test::FakeClock clock;
    GameAssetImages images(m_nothing.assets());
    TitlePageFields fields = readyFields();
    fields.errorMessage = u"ゲームへの接続に失敗しました"_s;
    Canvas canvas(clock);
    auto* page = new TitlePage(clock, images, fields);
    canvas.place(page);
    clock.advance(700ms);
    auto* login = page->findChild<TitleImageButton*>(u"title-button-ログイン"_s);
    auto* registration = page->findChild<TitleImageButton*>(u"title-button-新規登録"_s);
    auto* error = page->findChild<QLabel*>(u"title-page-error"_s);
    QVERIFY(login->isEnabled() && registration->isEnabled());
    // Looks at visibility inside the page. The same label is asked again after setFields, so it
    // has to be hidden there and not deleted.
    QVERIFY(error->isVisibleTo(page));
    QCOMPARE(error->text(), u"ゲームへの接続に失敗しました"_s);
    // The error starts 18 pixels under the registration button's lower edge. Both points are
    // mapped to the page, because positions within different parents could not be compared.
    QCOMPARE(error->mapTo(page, QPoint(0, 0)).y(),
             registration->mapTo(page, QPoint(0, registration->height())).y() + 18);
    // The error line stays clear of the footer line under it, and the
    // buttons clear of the logo's lettering.
    auto* footer = page->findChild<QWidget*>(u"title-footer"_s);
    QVERIFY2(error->mapTo(page, QPoint(0, error->height())).y() <= footer->geometry().top(),
             qPrintable(u"error line ends at %1, footer starts at %2"_s
                            .arg(error->mapTo(page, QPoint(0, error->height())).y())
                            .arg(footer->geometry().top())));
    // The logo image reaches down to y 459 (6 + 453), so the buttons may lie over its lower part,
    // but not above y 360.
    QVERIFY(login->mapTo(page, QPoint(0, 0)).y() >= 360);
    checkPicture(canvas.canvas(), u"title-ready-with-page-error"_s);

    // New fields without the error hide it and keep the same buttons.
    page->setFields(readyFields());
    QVERIFY(!error->isVisibleTo(page));
    // The same pointer shows that setFields updates the existing button. A rebuilt one would lose
    // its focus and hover state.
    QCOMPARE(page->findChild<TitleImageButton*>(u"title-button-ログイン"_s), login);
}

void TestStartPages::disabledTitleButtonSinksButDoesNothing()
{
    test::FakeClock clock;
    Canvas canvas(clock);
    auto* page = canvas.place(new QWidget);
    // The empty handler is what disables the button; the fifth argument stands for what a press
    // runs.
    auto* button = new TitleImageButton(clock, {}, u"ログイン"_s, 360, {}, page);
    button->move(100, 100);
    button->show();
    QVERIFY(!button->isEnabled());
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(button->isPressedDown());
    // The scale changes over 140 ms, so after this step it can be compared with the exact end
    // value.
    clock.advance(140ms);
    QCOMPARE(button->scale(), TitleImageButton::kPressedScale);
    QTest::mouseRelease(button, Qt::LeftButton);
    QVERIFY(!button->isPressedDown());
    clock.advance(140ms);
    QCOMPARE(button->scale(), 1.0);
    // Hovering a disabled button does not grow it.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(button, &enter);
    QVERIFY(button->isHovered());
    // The target is read here, because the clock has not moved since the event and scale() would
    // still be 1.0 even if the button were about to grow.
    QCOMPARE(button->targetScale(), 1.0);
}

void TestStartPages::enabledTitleButtonGrowsAndRuns()
{
    test::FakeClock clock;
    Canvas canvas(clock);
    auto* page = canvas.place(new QWidget);
    int runs = 0;
    auto* button = new TitleImageButton(clock, {}, u"ログイン"_s, 360, [&runs] { ++runs; }, page);
    button->show();
    // The enter event is built by hand and sent directly, so the result does not depend on where
    // the real pointer is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(button, &enter);
    // Half of the 140 ms: the scale must be on its way, neither at 1.0 nor at its end, which shows
    // that the button does not jump.
    clock.advance(70ms);
    QVERIFY(button->scale() > 1.0 && button->scale() < TitleImageButton::kHoveredScale);
    clock.advance(70ms);
    QCOMPARE(button->scale(), TitleImageButton::kHoveredScale);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(runs, 1);
    QCOMPARE(button->accessibleName(), u"ログイン"_s);
    // Taking the handler away from a living button has to stop later clicks, so the count stays at
    // 1.
    button->setOnPressed({});
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(runs, 1);
}

// The share is rounded to a whole percent: 1 of 200 is 0.5% and gives 1%, while 99 of 40000 is
// 0.2475% and gives 0%. A total of zero has to give 0% without a division by it.
void TestStartPages::percentage_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("shown");
    QTest::newRow("nothing reported") << qint64(0) << qint64(0) << u"0%"_s;
    QTest::newRow("half a percent") << qint64(1) << qint64(200) << u"1%"_s;
    QTest::newRow("just under half") << qint64(99) << qint64(40'000) << u"0%"_s;
    QTest::newRow("done") << qint64(500) << qint64(500) << u"100%"_s;
}

void TestStartPages::percentage()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(QString, shown);
    test::FakeClock clock;
    TitleAssetDownloadStatus status(clock, 640, AssetDistributionProgress{done, total});
    QCOMPARE(status.percentageText(), shown);
    QCOMPARE(status.objectName(), u"title-asset-download-status"_s);
    QCOMPARE(status.bar()->height(), TitleAssetProgressBar::kHeight);
}

void TestStartPages::progressBarEasesToTheNewFraction()
{
    test::FakeClock clock;
    TitleAssetProgressBar bar(clock, AssetDistributionProgress{0, 100});
    // A new value sets only the goal. The shown fraction stays at 0.0 until the clock moves.
    bar.setProgress(AssetDistributionProgress{80, 100});
    QCOMPARE(bar.shownFraction(), 0.0);
    clock.advance(110ms);
    // Ease-out: well past halfway at half the time.
    QVERIFY(bar.shownFraction() > 0.6 && bar.shownFraction() < 0.8);
    // The change takes 220 ms in all. At its middle a steady movement would show 0.4, and the
    // check above demands more than 0.6.
    clock.advance(110ms);
    QCOMPARE(bar.shownFraction(), 0.8);
}

void TestStartPages::dataClearDialog()
{
    test::FakeClock clock;
    Canvas canvas(clock);
    auto* page = canvas.place(new QWidget);
    // Three states are needed: empty while the dialog is open, false for cancel and true for
    // confirm. The callbacks below write to it by reference.
    std::optional<bool> answer;
    showDataClearDialog(page, clock, [&answer](bool clear) { answer = clear; });
    ModalLayer* layer = canvas.view.modalLayer();
    QCOMPARE(layer->openCount(), 1);
    auto* panel = layer->topContent();
    QCOMPARE(panel->objectName(), u"data-clear-onboarding-panel"_s);
    // The cast is unchecked and rests on the object name compared just before it.
    QVERIFY(static_cast<OnboardingPanel*>(panel)->cardRect().width() <= 720);
    auto* cancel = panel->findChild<ThemeButton*>(u"data-clear-cancel"_s);
    auto* confirm = panel->findChild<ThemeButton*>(u"data-clear-confirm"_s);
    QVERIFY(cancel->width() >= 220 && cancel->height() >= 64);
    QVERIFY(confirm->width() >= 220 && confirm->height() >= 64);
    // right() is the last pixel inside the button, so 1 more is taken off to get the true gap of
    // 12 pixels.
    QCOMPARE(confirm->x() - cancel->geometry().right() - 1, 12);
    checkPicture(canvas.canvas(), u"data-clear-dialog"_s);

    // Escape and a click on the barrier leave it open.
    QTest::keyClick(panel, Qt::Key_Escape);
    // The point (5, 5) is in the corner of the barrier, away from the card, so the click does not
    // land on the dialog itself.
    QTest::mouseClick(canvas.canvas()->findChild<QWidget*>(u"modal-barrier"_s), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(layer->openCount(), 1);
    QVERIFY(!answer);
    cancel->click();
    // The answer may come after click() has returned, so the test waits for it.
    QTRY_COMPARE(answer, std::optional<bool>(false));

    // Emptied so that the second dialog's answer cannot be confused with the first one's.
    answer.reset();
    showDataClearDialog(page, clock, [&answer](bool clear) { answer = clear; });
    // The button is looked up again because `panel`, `cancel` and `confirm` belong to the dialog
    // that was answered before.
    layer->topContent()->findChild<ThemeButton*>(u"data-clear-confirm"_s)->click();
    QTRY_COMPARE(answer, std::optional<bool>(true));
}

void TestStartPages::themeButtonTakesKeysOnlyWithItsRing_data()
{
    QTest::addColumn<bool>("byTab"); // else a click through the view focused it
    QTest::addColumn<bool>("pressBeside"); // a press of the pointer beside it after the Tab
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("repeats"); // auto-repeats while held
    QTest::addColumn<int>("clicks");
    QTest::newRow("clicked: Space passes") << false << false << int(Qt::Key_Space) << 0 << 0;
    QTest::newRow("clicked: Enter passes") << false << false << int(Qt::Key_Return) << 0 << 0;
    QTest::newRow("clicked: a held Space passes") << false << false << int(Qt::Key_Space) << 8 << 0;
    QTest::newRow("Tab: Space") << true << false << int(Qt::Key_Space) << 0 << 1;
    QTest::newRow("Tab: a held Space clicks once") << true << false << int(Qt::Key_Space) << 8 << 1;
    QTest::newRow("Tab, then a press beside: Space passes") << true << true << int(Qt::Key_Space) << 0 << 0;
}

// An onboarding button takes Space only while it shows its ring, and clicks
// once however long the key is held.
void TestStartPages::themeButtonTakesKeysOnlyWithItsRing()
{
    QFETCH(bool, byTab);
    QFETCH(bool, pressBeside);
    QFETCH(int, key);
    QFETCH(int, repeats);
    QFETCH(int, clicks);
    test::FakeClock clock;
    Canvas canvas(clock);
    auto* page = canvas.place(new QWidget);
    auto* button = new ThemeButton(clock, u"次へ"_s, onboardingPrimaryButtonStyle(), page);
    button->move(100, 100);
    button->show();
    canvas.view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&canvas.view));
    test::WindowKeys keys(canvas.view);
    const auto pressAt = [&](QPoint at) {
        // The shared input time is moved on before each click, so a second click carries a clearly
        // later time than the first.
        test::clickThroughView(canvas.view, QPointF(at), test::directInputTime() += 10'000);
    };
    if (byTab) {
        // Four steps are more than a page with one button should need; the check below fails if
        // they do not reach it.
        for (int step = 0; step < 4 && !button->hasFocus(); ++step)
            keys.click(Qt::Key_Tab);
    } else {
        pressAt(button->geometry().center());
    }
    QVERIFY(button->hasFocus());
    // Both ways give the focus, but only Tab brings the ring. The rest of the test depends on this
    // difference.
    QCOMPARE(showsFocusRing(button), byTab);
    if (pressBeside) {
        // The page takes no focus: the button keeps it, without its ring.
        pressAt(QPoint(600, 400));
        QVERIFY(button->hasFocus());
        QVERIFY(!showsFocusRing(button));
    }

    // Created after the focusing click, which would otherwise be counted as well and give 1 where
    // 0 is expected.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    if (repeats > 0)
        keys.hold(Qt::Key(key), repeats);
    else
        keys.click(Qt::Key(key));
    // A held key with 8 repeats still counts as one click when the ring shows, and as none when it
    // does not.
    QCOMPARE(clicked.count(), clicks);
}

// An address with http gets no button even though a browser is present. The last row keeps the
// button but lets the launcher refuse.
void TestStartPages::updateRequiredPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("button");
    QTest::addColumn<bool>("browser");
    QTest::newRow("https page") << u"https://example.invalid/download"_s << true << true;
    QTest::newRow("http page") << u"http://example.invalid/download"_s << false << true;
    QTest::newRow("https page, no browser") << u"https://example.invalid/download"_s << true << false;
}

void TestStartPages::updateRequiredPage()
{
    QFETCH(QString, page);
    QFETCH(bool, button);
    QFETCH(bool, browser);
    test::FakeClock clock;
    test::RecordingUrlLauncher launcher;
    // Refusing stands for a machine without a browser; the launcher still records what it was
    // asked to open.
    launcher.refuseAll = !browser;
    Canvas canvas(clock);
    QStringList toasts;
    auto* shown = new ClientUpdateRequiredPage(
        clock, launcher,
        {u"1.0.0"_s, u"1.2.0"_s, std::optional<QUrl>(QUrl(page)),
         [&toasts](const QString& message) { toasts.append(message); }});
    canvas.place(shown);
    // Lets pending layout and show events run, so that the isVisible() checks see the settled
    // page.
    QCoreApplication::processEvents();
    QCOMPARE(shown->findChild<QLabel*>(u"client-update-required-message"_s)->text(),
             u"現在のバージョン 1.0.0 は利用できません。バージョン 1.2.0 以上へ更新してください。"_s);
    auto* open = shown->findChild<ThemeButton*>(u"client-update-required-button"_s);
    // The button must be absent, not just disabled, so the pointer itself is compared with the
    // expected flag.
    QCOMPARE(open != nullptr, button);
    auto* address = shown->findChild<QLabel*>(u"client-update-required-address"_s);
    if (open) {
        QVERIFY(!address->isVisible());
        open->click();
        // The request is recorded in both rows that have a button, so a refused address must have
        // been passed on unchanged too.
        QCOMPARE(launcher.requested, QList<QUrl>{QUrl(page)});
        // Without a browser the player is told, and the address shows.
        QCOMPARE(toasts, browser ? QStringList() : QStringList{UpdatePageButton::kNotOpenedText});
        QCOMPARE(address->isVisible(), !browser);
        QCOMPARE(address->text(), page);
    }
    // Each of the three rows gets its own picture name. Without a button the browser flag plays no
    // part in the choice.
    checkPicture(canvas.canvas(), !button    ? u"update-required-without-button"_s
                                  : browser ? u"update-required-with-button"_s
                                            : u"update-required-not-opened"_s);
}

void TestStartPages::loadingPageAndOnboardingLook()
{
    test::FakeClock clock;
    GameAssetImages images(m_nothing.assets());
    Canvas canvas(clock);
    canvas.place(new LoadingPage(clock));
    QVERIFY(canvas.canvas()->findChild<QLabel*>(u"loading-text"_s));
    checkPicture(canvas.canvas(), u"loading"_s);

    // The town picture with an onboarding panel on it, as the account pages
    // will use them.
    auto* text = new QLabel(u"ようこそ"_s);
    text->setTextFormat(Qt::PlainText);
    auto* panel = new OnboardingPanel(text, QMargins(10, 10, 10, 10), QMargins(24, 24, 24, 24));
    auto* holder = new QWidget;
    panel->setParent(holder);
    // Centred across the canvas: 400 + 480 leaves another 400 of the 1280 pixels. The position is
    // set by hand, as `holder` has no layout.
    panel->setGeometry(400, 200, 480, 240);
    // The panel reaches the background through its holder, so placing the background on the canvas
    // brings the panel and its text along.
    auto* background = new TownBackground(images, holder);
    canvas.place(background);
    QVERIFY(background->findChild<QWidget*>(u"town-background-image"_s));
    checkPicture(canvas.canvas(), u"town-background-with-panel"_s);
}

QTEST_MAIN(TestStartPages)
#include "tst_start_pages.moc"
