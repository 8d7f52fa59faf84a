/*
 * Tests the list of the player's link stones and the detail of a single stone, with its
 * description, its members and the commands sent from there. All tests but panesFollowTheWidth
 * start from openManagement or openDetail, which deliver a social state, open the dialogs and take
 * out the sync frame, so that the next frame read belongs to the test's own action. From there a
 * test presses a button and compares the frame as text, or delivers another state and checks how
 * the open dialogs follow it. A pressed button is held for the double-click time, so a test that
 * needs the same button again has to let that time pass.
 */
#include "core/presentation/decorated_text_field.h"
#include "core/presentation/modal_layer.h"
#include "features/home/presentation/character/character_profile_card.h"
#include "features/home/presentation/client_toast.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/social/link_stone_management.h"
#include "features/home/presentation/social/social_chip.h"
#include "features/home/presentation/social/social_player_row.h"
#include "social_harness.h"
#include "support/canvas_input.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <algorithm>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Repeats a whole string, so units of several characters or of two UTF-16 units stay intact.
QString repeated(const QString& unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// The own player is "player-1"; p2 holds the right, p3 does not.
Json holders()
{
    return Json::array({holderJson(u"player-1"_s, true), holderJson(u"p2"_s, true), holderJson(u"p3"_s, false)});
}

// One stone with three holders, one with the player alone and one the player is not in.
// `canManage` applies to s1 and s2; s3 is never managed. `description` applies to s1 only.
Json stones(bool canManage = true, const QString& description = u"狩りの仲間"_s)
{
    Json second = stoneJson(u"s2"_s, u"商人組合"_s, canManage, Json::array({holderJson(u"player-1"_s, false)}));
    Json outsider = stoneJson(u"s3"_s, u"見学中"_s, false);
    // stoneJson marks each stone as joined, so the outsider has to be changed after it is built.
    outsider["is_member"] = false;
    return Json::array({stoneJson(u"s1"_s, u"狩り仲間"_s, canManage, holders(), description), second, outsider});
}

QString shownToast(const SocialHarness& harness)
{
    const ClientToast* toast = harness.toast();
    return toast ? toast->message() : QString();
}

bool toastSays(SocialHarness& harness, const QString& text)
{
    // At most 50 frames, so a toast that never comes ends in a failed check instead of an endless
    // loop.
    for (int frame = 0; frame < 50 && shownToast(harness) != text; ++frame)
        harness.frame();
    return shownToast(harness) == text;
}

// Past the double-click interval, so a held button is free again.
void waitPastDoubleClick(SocialHarness& harness)
{
    // The interval is a platform setting, so it is read and not assumed: at 400 ms the harness's
    // clock moves on by 500 ms, in steps of 50.
    harness.fixture.advance(std::chrono::milliseconds(QApplication::doubleClickInterval() + 100),
                            std::chrono::milliseconds(50));
    harness.settle();
}

// The management dialog over `state`; its first frame is the sync.
void openManagement(SocialHarness& harness, const Json& state)
{
    // The order matters: the state has to arrive before the selection is cleared, because its
    // arrival is what lets the client pick a stone, and the dialog opens only after that.
    harness.show();
    harness.socialState(state);
    // The client sets a stone of its own accord; these tests start from none.
    GameClientProbe::selectedLinkStoneId(*harness.client).reset();
    (void)harness.social().showLinkStoneDialog();
    harness.settle();
    // Reading the sync here takes it out of the way; left in place, it would be the frame a test
    // reads in place of its own command.
    QCOMPARE(harness.nextFrame(), uR"({"type":"social.sync","payload":{}})"_s);
}

// Leaves two dialogs open, the list and the detail over it, which is why later checks count 2
// while the detail is up.
void openDetail(SocialHarness& harness, const Json& state, const QString& id = u"s1"_s)
{
    openManagement(harness, state);
    // A failed QVERIFY returns only from this helper; the calling test runs on.
    QVERIFY(harness.tapCard(u"link-stone-management-"_s + id));
    QCOMPARE(harness.topDialog()->objectName(), u"link-stone-detail-dialog"_s);
}

// Ids of the stones that wear the selected badge, in the fixed order s1, s2, s3. Stones with other
// ids are not looked for.
QStringList badges(const SocialHarness& harness)
{
    QStringList shown;
    for (const char* id : {"s1", "s2", "s3"}) {
        if (harness.inDialog<SocialChip>(u"link-stone-management-selected-badge-"_s + QLatin1String(id)))
            shown.append(QLatin1String(id));
    }
    return shown;
}

} // namespace

// Link stone management and the stone's detail.
class TestLinkStoneManagement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void withoutStonesCreationStillOpens();
    void cardsFollowTheSocialState();
    void theBadgeFollowsSetAndUnset();
    void aDoubleClickOnSetSetsOnce();
    void aDoubleClickSendsOneCommand_data();
    void aDoubleClickSendsOneCommand();
    void aNonManagerSeesTextOnly();
    void aBlankDescriptionIsRefused();
    void typingSurvivesUntilTheDescriptionChanges();
    void aLongDescriptionIsCutBeforeItIsLaidOut_data();
    void aLongDescriptionIsCutBeforeItIsLaidOut();
    void discardAsksFirst_data();
    void discardAsksFirst();
    void panesFollowTheWidth_data();
    void panesFollowTheWidth();
    void aDroppedStoneKeepsItsDetail();
    void manyHoldersScrollAlone();
    void aListWheeledToItsEndRestsThere();
    void aMemberOpensThePlayerMenu();
    void pictures();
    void aPressBesideTheDescriptionTakesItsCaret();
};

// Having no stones does not block creation: the creation dialog opens over the list, which stays
// open under it.
void TestLinkStoneManagement::withoutStonesCreationStillOpens()
{
    SocialHarness harness;
    openManagement(harness, socialStateJson());
    QCOMPARE(harness.textOf(u"link-stone-management-empty"_s), u"所持しているリンクストーンはありません"_s);
    QVERIFY(harness.pressInDialog(u"link-stone-management-create-button"_s));
    QCOMPARE(harness.openDialogs(), 2);
    QCOMPARE(harness.topDialog()->objectName(), u"link-stone-creation-dialog"_s);
}

// The dialog opens on an empty state and the stones arrive while it is up, so the cards have to
// appear without reopening it.
void TestLinkStoneManagement::cardsFollowTheSocialState()
{
    SocialHarness harness;
    openManagement(harness, socialStateJson());
    harness.socialState(socialStateJson(Json::array(), Json::array(), stones()));
    QVERIFY(!harness.inDialog(u"link-stone-management-empty"_s));
    QCOMPARE(harness.textOf(u"link-stone-management-name-s1"_s), u"狩り仲間"_s);
    QCOMPARE(harness.textOf(u"link-stone-management-description-s1"_s), u"狩りの仲間"_s);
    // Three holders in the record give 3 here, and the single holder of s2 gives 1 below.
    QCOMPARE(harness.textOf(u"link-stone-management-count-s1"_s), u"現在人数 3人 / 上限 100人"_s);
    QCOMPARE(harness.textOf(u"link-stone-management-count-s2"_s), u"現在人数 1人 / 上限 100人"_s);
    QVERIFY(harness.inDialog(u"link-stone-management-card-s3"_s));
    // The client may select a stone by itself when a state arrives, so the expected badge is read
    // from the client and not written down here.
    const std::optional<QString> selected = harness.client->selectedLinkStoneId();
    QCOMPARE(badges(harness), selected ? QStringList{*selected} : QStringList());
    QWidget* s1 = harness.inDialog(u"link-stone-management-card-s1"_s);
    QWidget* s2 = harness.inDialog(u"link-stone-management-card-s2"_s);
    // Both cards are mapped into the dialog so that their places can be compared: the second
    // starts at least 8 pixels below the end of the first.
    QVERIFY(s1->mapTo(harness.topDialog(), QPoint()).y() + s1->height() + 8
            <= s2->mapTo(harness.topDialog(), QPoint()).y());
}

// At most one stone is selected at a time: setting s2 takes the badge from s1, and pressing the
// toggle of s2 again leaves none selected.
void TestLinkStoneManagement::theBadgeFollowsSetAndUnset()
{
    SocialHarness harness;
    openManagement(harness, socialStateJson(Json::array(), Json::array(), stones()));
    QCOMPARE(harness.textOf(u"link-stone-management-toggle-s1"_s), QString());
    QVERIFY(harness.pressInDialog(u"link-stone-management-toggle-s1"_s));
    QCOMPARE(badges(harness), QStringList{u"s1"_s});
    QCOMPARE(harness.client->selectedLinkStoneId(), std::optional(u"s1"_s));
    waitPastDoubleClick(harness);
    QVERIFY(harness.pressInDialog(u"link-stone-management-toggle-s2"_s));
    QCOMPARE(badges(harness), QStringList{u"s2"_s});
    // The same toggle is pressed next. Without the wait it would still be held, the press would be
    // lost and s2 would keep its badge.
    waitPastDoubleClick(harness);
    QVERIFY(harness.pressInDialog(u"link-stone-management-toggle-s2"_s));
    QVERIFY(badges(harness).isEmpty());
    QCOMPARE(harness.client->selectedLinkStoneId(), std::nullopt);
    waitPastDoubleClick(harness);
    // A stone the player does not belong to changes nothing.
    QVERIFY(harness.pressInDialog(u"link-stone-management-toggle-s3"_s));
    QVERIFY(badges(harness).isEmpty());
    QCOMPARE(harness.openDialogs(), 1);
    // Choosing a stone is the client's own affair: none of the presses above has sent a frame.
    QVERIFY(harness.nothingSent());
}

// The toggle works both ways, so a second click that got through would take the stone off again.
// The hold keeps the stone set after a double click.
void TestLinkStoneManagement::aDoubleClickOnSetSetsOnce()
{
    SocialHarness harness;
    openManagement(harness, socialStateJson(Json::array(), Json::array(), stones()));
    QWidget* toggle = harness.inDialog(u"link-stone-management-toggle-s1"_s);
    sendClick(toggle);
    harness.settle();
    // The rebuilt button is held as well.
    QWidget* again = harness.inDialog(u"link-stone-management-toggle-s1"_s);
    // The button is looked up afresh because the list may have replaced the widget once the
    // selection changed. The new one must be disabled too, or replacing it would let the second
    // click through.
    QVERIFY(again && !again->isEnabled());
    sendClick(again);
    harness.settle();
    // The held button keeps the click: the card under it opens nothing.
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(badges(harness), QStringList{u"s1"_s});
    waitPastDoubleClick(harness);
    QVERIFY(harness.inDialog(u"link-stone-management-toggle-s1"_s)->isEnabled());
}

// Each row names a button and the exact frame it sends. The same kind of button grants or revokes
// depending on the member: p3 lacks the right and p2 has it. The description is saved as it
// stands, so unchanged text is sent as well.
void TestLinkStoneManagement::aDoubleClickSendsOneCommand_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("frame");
    QTest::newRow("description")
        << u"link-stone-description-save-s1"_s
        << uR"({"type":"link_stone.description.update","payload":{"link_stone_id":"s1","description":"狩りの仲間"}})"_s;
    QTest::newRow("grant the right")
        << u"link-stone-member-permission-s1-p3"_s
        << uR"({"type":"link_stone.permission.grant","payload":{"link_stone_id":"s1","player_id":"p3"}})"_s;
    QTest::newRow("take the right away")
        << u"link-stone-member-permission-s1-p2"_s
        << uR"({"type":"link_stone.permission.revoke","payload":{"link_stone_id":"s1","player_id":"p2"}})"_s;
}

void TestLinkStoneManagement::aDoubleClickSendsOneCommand()
{
    QFETCH(QString, button);
    QFETCH(QString, frame);
    SocialHarness harness;
    openDetail(harness, socialStateJson(Json::array(), Json::array(), stones()));
    QWidget* target = harness.inDialog(button);
    QVERIFY(target && target->isVisible());
    sendClick(target);
    sendClick(target);
    // Whatever the clicks have queued is worked off before the frames are read; a second command
    // still waiting would otherwise slip past the check.
    GameSessionFixture::drainEvents();
    harness.settle();
    QCOMPARE(harness.nextFrame(), frame);
    QVERIFY(harness.nothingSent());
    // No member menu opened from under a held button.
    QCOMPARE(harness.topDialog()->objectName(), u"link-stone-detail-dialog"_s);
}

// The detail opens for a plain member and then, while still open, gets a state with the right to
// manage. The editing controls must be missing at first and appear with the new state.
void TestLinkStoneManagement::aNonManagerSeesTextOnly()
{
    SocialHarness harness;
    openDetail(harness, socialStateJson(Json::array(), Json::array(), stones(false)));
    QCOMPARE(harness.textOf(u"link-stone-detail-description"_s), u"狩りの仲間"_s);
    QVERIFY(!harness.inDialog(u"link-stone-description-field-s1"_s));
    QVERIFY(!harness.inDialog(u"link-stone-description-save-s1"_s));
    QVERIFY(!harness.inDialog(u"link-stone-member-permission-s1-p2"_s));
    QVERIFY(!harness.inDialog(u"link-stone-member-permission-s1-p3"_s));
    QCOMPARE(harness.textOf(u"link-stone-detail-right"_s), u"会話のみ"_s);
    QCOMPARE(harness.textOf(u"link-stone-detail-count"_s), u"現在人数 3人 / 上限 100人"_s);
    auto* self = harness.inDialog<SocialChip>(u"link-stone-member-self-s1-player-1"_s);
    QVERIFY(self);
    QCOMPARE(self->text(), u"自分"_s);

    // A manager sees the field and the right buttons, but still none on the own row.
    harness.socialState(socialStateJson(Json::array(), Json::array(), stones(true)));
    QVERIFY(harness.inDialog(u"link-stone-description-field-s1"_s));
    QCOMPARE(harness.textOf(u"link-stone-detail-right"_s), u"管理権限あり"_s);
    QCOMPARE(harness.textOf(u"link-stone-member-permission-s1-p2"_s), QString());
    QVERIFY(harness.inDialog(u"link-stone-member-permission-s1-p3"_s));
    // The right cannot be changed on one's own row, even by a manager; the row carries only the
    // chip that marks it as one's own.
    QVERIFY(!harness.inDialog(u"link-stone-member-permission-s1-player-1"_s));
    QVERIFY(harness.inDialog<SocialChip>(u"link-stone-member-self-s1-player-1"_s));
    // A holder without a profile: the starter face on the default colour and the holder's name.
    auto* row = harness.inDialog<SocialCharacterListTile>(u"link-stone-member-s1-p3"_s);
    QVERIFY(row);
    QCOMPARE(row->fullName(), u"p3"_s);
}

void TestLinkStoneManagement::aBlankDescriptionIsRefused()
{
    SocialHarness harness;
    openDetail(harness, socialStateJson(Json::array(), Json::array(), stones()));
    auto* field = harness.inDialog<ProfileCommentField>(u"link-stone-description-field-s1"_s);
    // A space, a full-width space and a line break: text that is not empty but still counts as
    // blank.
    field->setText(u" \u3000\n"_s);
    QVERIFY(harness.pressInDialog(u"link-stone-description-save-s1"_s));
    QVERIFY(toastSays(harness, u"リンクストーンの説明を入力してください"_s));
    QVERIFY(harness.nothingSent());
    // The refusal leaves the field exactly as typed; the text is not trimmed behind the player's
    // back.
    QCOMPARE(field->text(), u" \u3000\n"_s);
    QCOMPARE(harness.openDialogs(), 2);
}

// A new state reaches the open detail whenever anything social changes. The field is refilled only
// when this stone's description differs from the one before, so unsaved typing survives all other
// changes.
void TestLinkStoneManagement::typingSurvivesUntilTheDescriptionChanges()
{
    SocialHarness harness;
    openDetail(harness, socialStateJson(Json::array(), Json::array(), stones()));
    // A QPointer turns null when its widget is destroyed, so the later checks on it prove that
    // this very field was kept and not replaced by a new one.
    const QPointer<ProfileCommentField> field = harness.inDialog<ProfileCommentField>(u"link-stone-description-field-s1"_s);
    QCOMPARE(field->text(), u"狩りの仲間"_s);
    field->setText(u"書きかけ"_s);
    // Another stone and the member list change; this description does not.
    Json changed = stones();
    // Index 1 is s2 and index 0 is the stone on show. The added holder must turn up as a row,
    // which proves that the state was taken in while the typed text was left alone.
    changed[1]["name"] = "商人組合・改";
    changed[0]["holders"].push_back(holderJson(u"p4"_s, false));
    harness.socialState(socialStateJson(Json::array(), Json::array(), changed));
    QVERIFY(field);
    QCOMPARE(field->text(), u"書きかけ"_s);
    QVERIFY(harness.inDialog(u"link-stone-member-s1-p4"_s));
    // The stone's own description changed: the field takes it.
    harness.socialState(socialStateJson(Json::array(), Json::array(), stones(true, u"週末に集まります"_s)));
    QVERIFY(field);
    // Here the unsaved text is lost: a changed description from the server wins over typing.
    QCOMPARE(field->text(), u"週末に集まります"_s);
}

void TestLinkStoneManagement::aLongDescriptionIsCutBeforeItIsLaidOut_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("kept");
    // The unit has 19 characters, so 6,000 of them make 114,000, enough for the 100,000 cut out
    // below.
    const QString words = repeated(u"とても長い文章が続きます words "_s, 6000);
    QTest::newRow("100,000 characters") << words.left(100'000) << words.left(200);
    // Each row keeps 200 characters, though not the same number of units: 200 emoji are 400 UTF-16
    // units, while 100 lines of one character and a line break are 200.
    QTest::newRow("emoji") << repeated(u"😀"_s, 50'000) << repeated(u"😀"_s, 200);
    // The document makes one character of each CR LF pair.
    QTest::newRow("CR LF lines") << repeated(u"行\r\n"_s, 30'000) << repeated(u"行\n"_s, 100);
}

// A description far past what the field holds (the server sets no bound)
// reaches the field's editor only as far as the field keeps it: the editor
// lays out and measures whatever it is given, and 100,000 characters took a
// tenth of a second or more to open the detail or follow the stone.
void TestLinkStoneManagement::aLongDescriptionIsCutBeforeItIsLaidOut()
{
    QFETCH(QString, description);
    QFETCH(QString, kept);
    // The most the field's editor took in at once; it outlives the editor.
    int takenIn = 0;
    SocialHarness harness;
    openDetail(harness, socialStateJson(Json::array(), Json::array(), stones()));
    const QPointer<ProfileCommentField> field = harness.inDialog<ProfileCommentField>(u"link-stone-description-field-s1"_s);
    QVERIFY(field);
    // Connected after the detail has opened, so only the text brought by the next state is
    // measured. The signal reports position, removed and added; the largest addition counts, since
    // the text may go in by several steps.
    connect(field->editor()->document(), &QTextDocument::contentsChange, this,
            [&takenIn](int, int, int added) { takenIn = std::max(takenIn, added); });
    harness.socialState(socialStateJson(Json::array(), Json::array(), stones(true, description)));
    QVERIFY(field);
    QCOMPARE(field->text(), kept);
    // With a limit of 200 the bound below comes to 4 * 200 + 1 = 801 units, while the descriptions
    // are 90,000 units or longer.
    QCOMPARE(field->counter()->text(), u"200/200"_s);
    // In UTF-16 units and with the document's end: what it keeps at two
    // units a character, a CR LF pair for each at most; never the whole text.
    QVERIFY2(takenIn <= 4 * ProfileCommentField::kMaxLength + 1, qPrintable(QString::number(takenIn)));
}

void TestLinkStoneManagement::discardAsksFirst_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

// Leaving a stone takes a confirmation. Confirming sends the leave command and closes both the
// question and the detail, down to the list; cancelling closes the question alone and sends
// nothing.
void TestLinkStoneManagement::discardAsksFirst()
{
    QFETCH(bool, confirm);
    SocialHarness harness;
    openDetail(harness, socialStateJson(Json::array(), Json::array(), stones()));
    QVERIFY(harness.pressInDialog(u"link-stone-discard-s1"_s));
    // The list, the detail and the question over them.
    QCOMPARE(harness.openDialogs(), 3);
    QVERIFY(harness.pressInDialog(confirm ? u"link-stone-discard-confirm"_s : u"link-stone-discard-cancel"_s));
    GameSessionFixture::drainEvents();
    harness.settle();
    if (confirm) {
        QCOMPARE(harness.nextFrame(), uR"({"type":"link_stone.leave","payload":{"link_stone_id":"s1"}})"_s);
        QCOMPARE(harness.openDialogs(), 1);
        QCOMPARE(harness.topDialog()->objectName(), u"link-stone-management-dialog"_s);
    } else {
        QCOMPARE(harness.openDialogs(), 2);
        QCOMPARE(harness.topDialog()->objectName(), u"link-stone-detail-dialog"_s);
    }
    QVERIFY(harness.nothingSent());
}

// Rows on both sides of the two limits. Up to 767 the panes are stacked and the discard button
// sits in the compact layout; from 768 it moves to a row beside the texts. From 820 the panes
// stand side by side, and the info pane, now only about four ninths of the width, goes back to the
// compact layout.
void TestLinkStoneManagement::panesFollowTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::addColumn<QString>("discardIn");
    QTest::newRow("767") << 767 << false << u"link-stone-detail-info-compact-layout"_s;
    QTest::newRow("768") << 768 << false << u"link-stone-detail-info-row"_s;
    QTest::newRow("819") << 819 << false << u"link-stone-detail-info-row"_s;
    QTest::newRow("820") << 820 << true << u"link-stone-detail-info-compact-layout"_s;
    QTest::newRow("1000") << 1000 << true << u"link-stone-detail-info-compact-layout"_s;
}

void TestLinkStoneManagement::panesFollowTheWidth()
{
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    QFETCH(QString, discardIn);
    SocialHarness harness;
    // The guard and the kit are declared before the content that uses them, so they are destroyed
    // after it.
    CommandPressGuard guard(*harness.client, harness.fixture.clock());
    const KitServices kit{harness.images, harness.fixture.clock()};
    LinkStoneDetailContent content(kit, guard, {});
    content.setStone(LinkStoneModel::fromJson(stones().at(0)), u"player-1"_s);
    content.resize(width, LinkStoneDetailContent::kHeight);
    content.show();
    // Layout requests wait as posted events; they are delivered here so that the sizes measured
    // below are the final ones.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(content.isSideBySide(), sideBySide);
    QWidget* discard = content.findChild<QWidget*>(u"link-stone-discard-s1"_s);
    QVERIFY(discard);
    // The name of the button's parent tells which of the two info layouts is in use.
    QCOMPARE(discard->parentWidget()->objectName(), discardIn);
    QVERIFY(discard->isVisible());
    QWidget* info = content.findChild<QWidget*>(u"link-stone-detail-info-scroll"_s);
    QWidget* members = content.findChild<QWidget*>(u"link-stone-detail-members"_s);
    if (sideBySide) {
        QCOMPARE(info->y(), members->y());
        // The panes share the width 4 to 5. Moving one pixel from one pane to the other changes
        // this difference by 9, so the bound allows for one pixel of rounding: 444 and 555 give 0,
        // 445 and 554 give 9.
        QVERIFY2(qAbs(info->width() * 5 - members->width() * 4) <= 9,
                 qPrintable(QString::number(info->width()) + u" "_s + QString::number(members->width())));
        QCOMPARE(members->x() - (info->x() + info->width()), LinkStoneDetailContent::kDividerSize);
    } else {
        QCOMPARE(info->x(), members->x());
        // The same 4 to 5 share, now of the height.
        QVERIFY2(qAbs(info->height() * 5 - members->height() * 4) <= 9,
                 qPrintable(QString::number(info->height()) + u" "_s + QString::number(members->height())));
        QCOMPARE(members->y() - (info->y() + info->height()), LinkStoneDetailContent::kDividerSize);
    }
}

// When the open stone vanishes from the state, the detail keeps the last name, field and members
// it had instead of closing or going blank under the player's hands.
void TestLinkStoneManagement::aDroppedStoneKeepsItsDetail()
{
    SocialHarness harness;
    openDetail(harness, socialStateJson(Json::array(), Json::array(), stones()));
    const QPointer<QWidget> field = harness.inDialog(u"link-stone-description-field-s1"_s);
    harness.socialState(socialStateJson());
    QCOMPARE(harness.openDialogs(), 2);
    QCOMPARE(harness.topDialog()->objectName(), u"link-stone-detail-dialog"_s);
    QVERIFY(field);
    QCOMPARE(harness.textOf(u"link-stone-detail-name"_s), u"狩り仲間"_s);
    QVERIFY(harness.inDialog(u"link-stone-member-s1-p2"_s));
    removeGameDialogRoute(harness.topDialog());
    harness.settle();
    // The list under the detail did follow the state, as shows once the detail is gone.
    QCOMPARE(harness.textOf(u"link-stone-management-empty"_s), u"所持しているリンクストーンはありません"_s);
}

// A stone with 100 holders: the player and p2 to p100. The member list has to scroll by itself
// while the info pane stays still and the dialog keeps its height.
void TestLinkStoneManagement::manyHoldersScrollAlone()
{
    SocialHarness harness;
    Json many = Json::array({holderJson(u"player-1"_s, true)});
    for (int i = 0; i < 99; ++i)
        many.push_back(holderJson(u"p"_s + QString::number(i + 2), i % 3 == 0));
    openDetail(harness, socialStateJson(Json::array(), Json::array(),
                                        Json::array({stoneJson(u"s1"_s, u"大所帯"_s, true, many)})));
    auto* members = harness.inDialog<KeyedListView>(u"link-stone-detail-member-scroll"_s);
    auto* info = harness.inDialog<QScrollArea>(u"link-stone-detail-info-scroll"_s);
    QVERIFY(members && info);
    QVERIFY(members->verticalScrollBar()->maximum() > 0);
    // Neither scroll area may lie inside the other, or scrolling one would carry the other along.
    QVERIFY(!info->isAncestorOf(members) && !members->isAncestorOf(info));
    members->verticalScrollBar()->setValue(members->verticalScrollBar()->maximum());
    QCOMPARE(info->verticalScrollBar()->value(), 0);
    auto* frame = qobject_cast<FramedDialog*>(harness.topDialog());
    QVERIFY(frame->height() <= 720);
    // The last of the 99 added holders is p100, since the ids start at p2.
    QWidget* last = harness.inDialog(u"link-stone-member-card-s1-p100"_s);
    QVERIFY(last && last->isVisible());
}

// Forty stones, the last eight with a description of two lines where the
// others have one: the tail is taller than the rows above count it. Wheeled
// to the end and left, the list rests there (no range or place moving over
// idle turns of the loop), and a notch up moves up and stays.
void TestLinkStoneManagement::aListWheeledToItsEndRestsThere()
{
    SocialHarness harness;
    Json held = Json::array();
    for (int i = 1; i <= 40; ++i) {
        const QString id = u"s"_s + QString::number(i);
        held.push_back(stoneJson(id, u"石"_s + QString::number(i), true, Json::array({holderJson(u"player-1"_s, true)}),
                                 i <= 32 ? u"狩りの仲間"_s : repeated(u"狩りの仲間と語らう場所。"_s, 4)));
    }
    openManagement(harness, socialStateJson(Json::array(), Json::array(), held));
    auto* list = harness.inDialog<QAbstractScrollArea>(u"link-stone-management-dialog-content"_s);
    QVERIFY(list);
    QScrollBar* bar = list->verticalScrollBar();
    QWidget* viewport = list->viewport();
    // Twenty rounds of events and frames with no input, enough for a late layout correction to
    // show itself as movement.
    const auto idle = [&harness] {
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::processEvents();
            harness.frame();
        }
    };
    // The maximum is read anew for each notch, because the range may change while the list
    // scrolls. The cap of 200 ends the loop if the bar never catches up with it.
    for (int notch = 0; notch < 200 && bar->value() < bar->maximum(); ++notch) {
        QVERIFY(turnWheel(*harness.view, viewport, viewport->rect().center(), -1));
        harness.settle();
    }
    idle();
    QCOMPARE(bar->value(), bar->maximum());
    QWidget* last = harness.inDialog(u"link-stone-management-card-s40"_s);
    QVERIFY(last && last->isVisible());

    // The spies are set up only once the list has come to rest, so a single signal from here on
    // means that the range or the place moved by itself.
    QSignalSpy ranges(bar, &QScrollBar::rangeChanged);
    QSignalSpy values(bar, &QScrollBar::valueChanged);
    idle();
    QCOMPARE(ranges.count(), 0);
    QCOMPARE(values.count(), 0);

    const int end = bar->value();
    QVERIFY(turnWheel(*harness.view, viewport, viewport->rect().center(), 1));
    harness.settle();
    // The place after one notch up is noted and compared again after the idle rounds, so a list
    // that slipped back to its end would be caught.
    const int up = bar->value();
    QVERIFY2(up < end, qPrintable(QString::number(up) + u" / "_s + QString::number(end)));
    idle();
    QCOMPARE(bar->value(), up);
}

// Pressing a member's row opens the player menu with entries for this stone. The entry named
// revoke-link-stone takes the stone itself from the player, so it sends a kick; taking away only
// the right to manage is a different command.
void TestLinkStoneManagement::aMemberOpensThePlayerMenu()
{
    SocialHarness harness;
    openDetail(harness, socialStateJson(Json::array(), Json::array(), stones()));
    auto* row = harness.inDialog<SocialCharacterListTile>(u"link-stone-member-s1-p3"_s);
    QVERIFY(row);
    sendClick(row);
    GameSessionFixture::drainEvents();
    harness.settle();
    QCOMPARE(harness.topDialog()->objectName(), u"chat-character-menu-dialog"_s);
    const QStringList keys = harness.menuKeys();
    QVERIFY2(keys.contains(u"revoke-link-stone"_s), qPrintable(keys.join(u',')));
    // Offered because p3 does not have the right yet.
    QVERIFY(keys.contains(u"grant-link-stone-permission"_s));
    QVERIFY(harness.pressInDialog(u"chat-character-action-revoke-link-stone"_s));
    GameSessionFixture::drainEvents();
    harness.settle();
    QCOMPARE(harness.nextFrame(), uR"({"type":"link_stone.kick","payload":{"link_stone_id":"s1","player_id":"p3"}})"_s);
}

// A button pressed beside the description takes the caret out of it: the
// dialog holds the keyboard then, never a scroll view nobody sees, so the
// caret shows only where keys go.
void TestLinkStoneManagement::aPressBesideTheDescriptionTakesItsCaret()
{
    SocialHarness harness;
    openDetail(harness, socialStateJson(Json::array(), Json::array(), stones()));
    // hasFocus is true only in the active window, so the window has to be active before focus can
    // be checked at all.
    harness.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(harness.window.get()));
    QPlainTextEdit* editor = harness.inDialog<ProfileCommentField>(u"link-stone-description-field-s1"_s)->editor();
    // Clicks carry their own timestamps, each 1,000 ms after the last, so that two of them are not
    // joined into a double click.
    quint64 time = directInputTime() + 10'000;
    const auto click = [&](QWidget* widget) {
        // The click goes in through the view at the widget's centre and not straight to the
        // widget, so focus moves as it would for a real pointer.
        clickThroughView(*harness.view, QPointF(widget->mapTo(harness.canvas(), widget->rect().center())), time += 1000);
        GameSessionFixture::drainEvents();
        harness.settle();
    };
    click(editor->viewport());
    QVERIFY(editor->hasFocus());
    // The key is sent to the view, not to the editor, so it lands wherever the focus really is.
    // The click has put the caret behind the short text, hence the letter at its end.
    QTest::keyClick(harness.view, Qt::Key_A);
    QCOMPARE(editor->toPlainText(), u"狩りの仲間a"_s);

    click(harness.inDialog(u"link-stone-description-save-s1"_s));
    QVERIFY(harness.nextFrame().contains(u"link_stone.description.update"_s));
    QVERIFY(!editor->hasFocus());
    // The focus must now rest on an open modal layer and not on some widget inside the dialog; the
    // failure message names the class that has it instead.
    QWidget* holder = harness.canvas()->focusWidget();
    QVERIFY2(holder && ModalLayer::isOpen(holder) && !harness.topDialog()->isAncestorOf(holder),
             holder ? holder->metaObject()->className() : "nothing");
    // A second key through the view must leave the text as it was, which shows that the editor no
    // longer receives the keyboard.
    QTest::keyClick(harness.view, Qt::Key_B);
    QCOMPARE(editor->toPlainText(), u"狩りの仲間a"_s);
}

void TestLinkStoneManagement::pictures()
{
    SocialHarness harness;
    const QString longText = repeated(u"とても長い説明文です。"_s, 20);
    Json state = stones();
    // Index 1 is s2: it gets a description of 220 characters and a name of 48, to show how a card
    // copes with long text beside ordinary ones.
    state[1]["description"] = json::toJsonText(longText);
    state[1]["name"] = json::toJsonText(repeated(u"長い名前"_s, 12));
    openManagement(harness, socialStateJson(Json::array(), Json::array(), state));
    QVERIFY(harness.pressInDialog(u"link-stone-management-toggle-s2"_s));
    // Lets the hold run out, so that the picture shows the toggle in its usual state and not
    // disabled.
    waitPastDoubleClick(harness);
    harness.savePicture(u"link_stone_management"_s);
    removeGameDialogRoute(harness.topDialog());
    harness.settle();
    harness.socialState(socialStateJson());
    (void)harness.social().showLinkStoneDialog();
    harness.savePicture(u"link_stone_management_empty"_s);
    removeGameDialogRoute(harness.topDialog());

    harness.socialState(socialStateJson(Json::array(), Json::array(), stones()));
    (void)harness.social().showLinkStoneDetailDialog(harness.client->linkStones().at(0));
    harness.savePicture(u"link_stone_detail_manager"_s);
    QVERIFY(harness.pressInDialog(u"link-stone-discard-s1"_s));
    harness.savePicture(u"link_stone_discard_confirmation"_s);
    // Two removals: the question lies on top and goes first, then the detail under it.
    removeGameDialogRoute(harness.topDialog());
    removeGameDialogRoute(harness.topDialog());
    harness.settle();
    // The same stones without the right to manage, for the picture of a plain member's detail.
    harness.socialState(socialStateJson(Json::array(), Json::array(), stones(false)));
    (void)harness.social().showLinkStoneDetailDialog(harness.client->linkStones().at(0));
    harness.savePicture(u"link_stone_detail_member"_s);
    removeGameDialogRoute(harness.topDialog());
    harness.settle();

    // The same content in a narrower frame: the panes stacked, 捨てる beside the texts.
    HomePageState& pageState = HomePageStateProbe::of(*harness.page);
    const KitServices& kit = pageState.kit();
    CommandPressGuard& guard = pageState.pressGuard();
    const LinkStoneModel stone = harness.client->linkStones().at(0);
    for (const bool manager : {true, false}) {
        // Only this copy has its right changed, so both pictures show the same stone although the
        // client's state gives no right to manage it.
        LinkStoneModel shown = stone;
        shown.canManage = manager;
        (void)pageState.showGameDialog<bool>([&]() -> QWidget* {
            auto* content = new LinkStoneDetailContent(kit, guard, {});
            content->setStone(shown, u"player-1"_s);
            FramedDialogOptions options;
            // The content is narrower than the frame around it. It has to come out between 768 and
            // 819 for the stacked panes with the button beside the texts; a wider frame could tip
            // it into the side by side layout.
            options.width = 860;
            options.maxWidth = 860;
            options.key = u"link-stone-detail-dialog"_s;
            return new FramedDialog(kit, new DialogHeading(kit, u"リンクストーン詳細"_s, u"assets/images/actions/friendLink.png"_s),
                                    content, {}, options);
        });
        harness.savePicture(manager ? u"link_stone_detail_stacked_manager"_s : u"link_stone_detail_stacked_member"_s);
        // Each round removes its own dialog, so topDialog means the one just opened and the
        // dialogs do not pile up.
        removeGameDialogRoute(harness.topDialog());
        harness.settle();
    }
}

QTEST_MAIN(TestLinkStoneManagement)
#include "tst_link_stone_management.moc"
