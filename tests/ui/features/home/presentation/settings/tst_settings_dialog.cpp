/*
 * Tests the settings dialog as a player uses it: the login id block, the two volume sliders, the
 * unread dots, the confirmations before leaving, and the licence list. Every test opens the dialog
 * through openSettings(), acts on widgets found by key, and reads the result from the widgets, the
 * fake audio players or the lists that SettingsHarness records. The slider tests separate what
 * must happen at every step from what may happen only at release. The confirmation test also
 * depends on the order of closing and acting, which the harness records with the action's name.
 */
#include "core/presentation/balanced_label.h"
#include "core/audio/audio_volume.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/settings/selectable_text_block.h"
#include "features/home/presentation/settings/settings_dialog.h"
#include "features/home/presentation/settings/volume_setting.h"
#include "features/home/presentation/unread_badge.h"
#include "settings_harness.h"
#include "support/await_result.h"
#include "support/canvas_picture.h"

#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

const QString kSettings = u"settings-dialog"_s;

// Returns null when the menu button is missing or disabled, or when the content is not found.
// Callers verify the pointer first and so stop at the cause.
SettingsDialogContent* openSettings(SettingsHarness& harness)
{
    harness.showPage(&harness.connectClient());
    if (!harness.press(u"settings-menu-button"_s))
        return nullptr;
    return harness.inCanvas<SettingsDialogContent>(u"settings-dialog-content"_s);
}

} // namespace

class TestSettingsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void loginIdBlockOnlyWithAnId();
    void dragAppliesEveryStepAndSavesOnceAtRelease();
    void changeWithoutADragIsSavedAtOnce();
    void reportAnsweredWhileOpenLightsItsDot();
    void confirmations_data();
    void confirmations();
    void licencesNameTheChatFontInUse();
    void pictures();
};

void TestSettingsDialog::loginIdBlockOnlyWithAnId()
{
    // 120 letters without a space give no natural place to break, so the block has to wrap inside
    // the word.
    const QString longId = u"x"_s.repeated(120);
    const QStringList ids{QString(), u"alice"_s, longId};
    QList<int> sliderTops;
    for (const QString& id : ids) {
        SettingsHarness harness;
        // Must be set before openSettings(), because the page takes the id from the harness when
        // it is shown.
        harness.loginId = id;
        SettingsDialogContent* content = openSettings(harness);
        QVERIFY(content);
        auto* value = harness.inCanvas<SelectableTextBlock>(u"settings-login-id-value"_s);
        // An empty id must leave no block at all, not an empty one.
        QCOMPARE(value != nullptr, !id.isEmpty());
        if (value) {
            QCOMPARE(value->toPlainText(), id);
            // Within the left column, however long: one unbroken id wraps.
            QVERIFY(value->mapTo(content, QPoint(value->width(), 0)).x() <= (SettingsDialogContent::kWidth - 24) / 2);
            // The block is exactly as high as its text needs at this width, so no line is cut off
            // and no gap is left.
            QCOMPARE(value->height(), value->heightForWidth(value->width()));
        }
        // The slider's top, measured within the content, shows how much room the block takes: none
        // without an id, some for "alice", more for the wrapped id. The three values must
        // therefore rise in the order of the ids.
        sliderTops << harness.inCanvas(u"settings-bgm-volume-slider"_s)->mapTo(content, QPoint()).y();
    }
    QVERIFY(sliderTops.at(0) < sliderTops.at(1));
    QVERIFY(sliderTops.at(1) < sliderTops.at(2));
}

void TestSettingsDialog::dragAppliesEveryStepAndSavesOnceAtRelease()
{
    SettingsHarness harness;
    QVERIFY(openSettings(harness));
    auto* slider = harness.inCanvas<QSlider>(u"settings-bgm-volume-slider"_s);
    auto* value = harness.inCanvas<QLabel>(u"settings-bgm-volume-value"_s);
    QCOMPARE(value->text(), u"50%"_s);
    // From here on the slider counts as held, so moves are steps of a drag until
    // setSliderDown(false) releases it.
    slider->setSliderDown(true);
    // The dialog opens at 50%, position 5 of 10, so the drag visits 40, 30, 20, 10 and 0 percent.
    for (int step = 4; step >= 0; --step) {
        slider->setSliderPosition(step);
        harness.frame();
        // The music follows at once: the player itself, not only the figure.
        QVERIFY(!harness.players.players.isEmpty());
        // The player does not get the slider's fraction itself but the value that
        // platformVolumeFor() makes of it, so the expectation goes through the same conversion.
        QCOMPARE(harness.players.players.last()->volume, platformVolumeFor(step / 10.0));
        QCOMPARE(value->text(), VolumeSetting::percentText(step / 10.0));
        QVERIFY(harness.inCanvas<QLabel>(u"settings-bgm-volume-slider-label"_s)->isVisible());
    }
    // Five steps have been heard but none saved. Saving at each step would send a request for
    // every position the player passes.
    QVERIFY(harness.savedMusic.isEmpty());
    slider->setSliderDown(false);
    // The list holds one value, the last position. The earlier steps must not be sent late.
    QCOMPARE(harness.savedMusic, QList<double>{0.0});
    QCOMPARE(value->text(), u"0%"_s);
    QVERIFY(!harness.inCanvas<QLabel>(u"settings-bgm-volume-slider-label"_s)->isVisible());
}

void TestSettingsDialog::changeWithoutADragIsSavedAtOnce()
{
    SettingsHarness harness;
    QVERIFY(openSettings(harness));
    auto* slider = harness.inCanvas<QSlider>(u"settings-sound-effects-volume-slider"_s);
    // A single step, as an arrow key makes it, has no release to wait for. The volume goes up to
    // 0.6 and has to be applied and saved right away.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(harness.effects.volume(), 0.6);
    QCOMPARE(harness.savedEffects, QList<double>{0.6});
    QCOMPARE(harness.inCanvas<QLabel>(u"settings-sound-effects-volume-value"_s)->text(), u"60%"_s);
}

void TestSettingsDialog::reportAnsweredWhileOpenLightsItsDot()
{
    SettingsHarness harness;
    QVERIFY(openSettings(harness));
    const QStringList buttons{u"settings-announcement-button"_s, u"settings-report-button"_s,
                              u"settings-contact-inquiries-button"_s};
    const QStringList dots{u"settings-announcement-unread-badge"_s, u"settings-report-unread-badge"_s,
                           u"settings-contact-inquiries-unread-badge"_s};
    // A QPointer turns null when its widget is deleted, so the later comparison fails if the
    // dialog rebuilds the button when it should only mark it.
    const QPointer<QWidget> report = harness.inCanvas(buttons.at(1));
    QVERIFY(report);
    QVERIFY(!UnreadBadge::dotOf(report, dots.at(1)));

    // An operator answers a report; the client hears of it on its next load.
    harness.fixture.http().answer(
        "GET", "/api/v1/reports",
        ScriptedAnswer::json(200, R"({"reports":[{"id":"r1","last_admin_message_id":"m1",
            "messages":[{"id":"m1","author_type":"admin"}]}]})"));
    // Loads the reports again and waits for the result. The prepared answer has one report whose
    // last message is by an admin, which the client then counts as unread.
    QVERIFY(awaitResult(harness.client->loadReports(true)).hasValue());
    QVERIFY(harness.client->hasUnreadReportMessages());
    harness.frame();

    // Marked in place: the same button, now with its dot, and no other dot.
    QCOMPARE(harness.inCanvas(buttons.at(1)), report.data());
    // Only index 1, the report button, may have a dot. This also catches a dot put on the wrong
    // button.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(UnreadBadge::dotOf(harness.inCanvas(buttons.at(i)), dots.at(i)) != nullptr, i == 1);
    // The dot sits at the column's right edge, which the frame's scroll lane
    // must not cut off.
    QWidget* viewport = harness.inCanvas<FramedDialog>(kSettings)->scrollArea()->viewport();
    // The dot's rectangle is moved into the viewport's coordinates, since the viewport is what
    // clips it. Visibility alone would not reveal a dot that is partly cut off.
    const QRect dot(UnreadBadge::dotOf(report, dots.at(1))->mapTo(viewport, QPoint()),
                    UnreadBadge::dotOf(report, dots.at(1))->size());
    QVERIFY2(viewport->rect().contains(dot),
             qPrintable(u"dot at %1,%2 in %3 wide"_s.arg(dot.x()).arg(dot.y()).arg(viewport->width())));
}

void TestSettingsDialog::confirmations_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("action");
    const QString select = u"settings-character-select"_s;
    const QString logout = u"settings-logout"_s;
    // Gives six rows, three ways to answer for each of the two kinds. The keys are built from the
    // kind: "settings-logout" leads to "settings-logout-button", "settings-logout-confirm-dialog"
    // and "settings-logout-confirm". An empty action means that nothing may happen.
    for (const QString& kind : {select, logout}) {
        const QString action = kind == select ? u"character-select"_s : u"logout"_s;
        QTest::addRow("%s cancelled", qPrintable(kind))
            << kind + u"-button"_s << kind + u"-confirm-dialog"_s << kind + u"-cancel"_s << QString();
        QTest::addRow("%s closed", qPrintable(kind))
            << kind + u"-button"_s << kind + u"-confirm-dialog"_s << u"corner"_s << QString();
        QTest::addRow("%s confirmed", qPrintable(kind))
            << kind + u"-button"_s << kind + u"-confirm-dialog"_s << kind + u"-confirm"_s << action;
    }
}

void TestSettingsDialog::confirmations()
{
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QFETCH(QString, answer);
    QFETCH(QString, action);
    SettingsHarness harness;
    QVERIFY(openSettings(harness));
    QVERIFY(harness.press(button));
    auto* confirmation = harness.inCanvas<FramedDialog>(dialog);
    QVERIFY(confirmation && confirmation->isVisible());
    // "corner" is not a widget key but a marker for the frame's own close button, which is reached
    // through the frame and not by name.
    if (answer == u"corner"_s) {
        QVERIFY(confirmation->closeButton());
        confirmation->closeButton()->onPressed()();
    } else {
        QVERIFY(harness.press(answer));
    }
    // The corner branch calls the handler directly and runs no frame of its own, so this one gives
    // the dialog time to close in either case.
    harness.frame();
    QVERIFY(!harness.shown(dialog));
    // Backing out must leave the settings dialog open and the list empty. For a confirmed row the
    // exact comparison is what proves the order, because recordAction() would have written "logout
    // over settings" had the dialog still been up.
    if (action.isEmpty()) {
        QVERIFY(harness.actions.isEmpty());
        QVERIFY(harness.shown(kSettings));
    } else {
        // The settings dialog was gone before the action ran.
        QCOMPARE(harness.actions, QStringList{action});
        QVERIFY(!harness.shown(kSettings));
    }
}

void TestSettingsDialog::licencesNameTheChatFontInUse()
{
    SettingsHarness harness;
    QVERIFY(openSettings(harness));
    QVERIFY(harness.press(u"settings-license-button"_s));
    QWidget* chat = harness.inCanvas(u"license-entry-sarasa-mono-j"_s);
    QVERIFY(chat);
    QStringList texts;
    // The entry's labels are collected in order and compared as a whole, so it must show exactly
    // the font's name and its licence.
    for (QLabel* label : chat->findChildren<QLabel*>())
        texts << label->text();
    // Which name is right depends on the chat font in use on the machine running the test. The
    // entry's key stays the same in both cases.
    const QString expected =
        chatFontFamily() == u"Sarasa Mono J"_s ? u"Sarasa Gothic Mono J ExtraLight"_s : u"Noto Sans Mono CJK JP"_s;
    QCOMPARE(texts, (QStringList{expected, u"SIL Open Font License 1.1"_s}));
    QVERIFY(harness.inCanvas(u"license-entry-klee-one"_s));
    // It stacks on the settings dialog, which stays.
    QVERIFY(harness.shown(kSettings));
}

void TestSettingsDialog::pictures()
{
    // Runs no frame itself, so each caller runs one after its last change and before calling this.
    const auto check = [](SettingsHarness& harness, const QString& name) {
        const QImage picture = grabCanvas(harness.canvas());
        OV_VERIFY_PAINTED(picture);
        OV_VERIFY_TEXTS_FIT(harness.canvas());
        OV_VERIFY_WRAPS_BALANCED(harness.canvas());
        QVERIFY(!savePagePicture(harness.canvas(), name).isEmpty());
    };
    {
        SettingsHarness harness;
        SettingsDialogContent* content = openSettings(harness);
        QVERIFY(content);
        // The unread flags are set directly on the content, so all three dots appear in one
        // picture without preparing any server answers.
        SettingsDialogModel unread;
        unread.unreadAnnouncements = unread.unreadReports = unread.unreadContactInquiries = true;
        content->setModel(unread);
        harness.frame();
        check(harness, u"settings_dialog"_s);
    }
    for (const QString& kind : {u"settings-character-select"_s, u"settings-logout"_s}) {
        SettingsHarness harness;
        QVERIFY(openSettings(harness));
        QVERIFY(harness.press(kind + u"-button"_s));
        harness.frame();
        // mid(9) cuts off "settings-", which is nine characters long. "settings-character-select"
        // so becomes "character_select_confirmation".
        check(harness, kind.mid(9).replace(u'-', u'_') + u"_confirmation"_s);
        // The frame takes the width the message asks for, so "戻りますか？"
        // stays whole on its line.
        QWidget* dialog = harness.inCanvas(kind + u"-confirm-dialog"_s);
        QVERIFY(dialog);
        BalancedLabel* body = nullptr;
        // The label is found by a phrase of its text. Both confirmations are expected to contain
        // it, and body stays null if a message is reworded without it.
        for (BalancedLabel* label : dialog->findChildren<BalancedLabel*>()) {
            if (label->text().contains(u"戻りますか？"_s))
                body = label;
        }
        QVERIFY(body);
        // Asks for the lines as they are broken at the label's present width, not for the text as
        // it was set.
        const QStringList lines = body->shownLines(body->width()).first();
        // Exactly two lines are expected, with the question opening the second. A frame that is
        // too narrow would break the message more often or split the question.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.last().startsWith(u"戻りますか？"_s), qPrintable(lines.join(u'|')));
    }
    {
        SettingsHarness harness;
        QVERIFY(openSettings(harness));
        QVERIFY(harness.press(u"settings-license-button"_s));
        harness.frame();
        check(harness, u"licenses_dialog"_s);
    }
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
