/*
 * Tests the form that makes a link stone out of a raw stone in the bag, and the list from which a
 * managed stone is given to another player. A test on the page first fills the bag or delivers a
 * social state, then opens the dialog and settles, so that the widgets can be looked up by object
 * name. Results are read from the texts and toasts shown, the number of open dialogs and the
 * frames the client sent. Reading a frame takes it out, so a following check that nothing was sent
 * proves there was no second one.
 */
#include "core/presentation/decorated_text_field.h"
#include "features/home/presentation/character/character_profile_card.h"
#include "features/home/presentation/client_toast.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/social/link_stone_dialogs.h"
#include "social_harness.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Raw stones differ only in instance id and quantity, so the id in a sent frame tells which stack
// was used. A quantity of 0 gives a stack that lies in the bag with nothing in it.
Json rawStoneJson(const QString& instanceId, std::int64_t quantity = 1)
{
    return itemJson(instanceId, u"link-stone-raw"_s, u"リンクストーン原石"_s, u"link_stone_raw"_s, quantity);
}

// One harness with the page shown and `bag` in the bag.
void showWithBag(SocialHarness& harness, const Json& bag)
{
    harness.show();
    harness.holdInBag(bag);
}

QString shownToast(const SocialHarness& harness)
{
    // No toast gives a null string, which compares equal to an empty one.
    const ClientToast* toast = harness.toast();
    return toast ? toast->message() : QString();
}

// Frames of the page until the toast says `text`, for at most a second of
// the page's time.
bool toastSays(SocialHarness& harness, const QString& text)
{
    // The text is checked before each frame, so a toast already on show costs no time. The loop
    // can also end by running out of frames, which is why the text is compared once more below.
    for (int frame = 0; frame < 50 && shownToast(harness) != text; ++frame)
        harness.frame();
    return shownToast(harness) == text;
}

// Takes a string as its unit, not a single QChar, because the tests repeat characters that need
// two UTF-16 units.
QString repeated(const QString& unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

} // namespace

// The link stone creation form and the grant list.
class TestLinkStoneForms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the theme is in place before any test
    // builds a widget.
    void initTestCase() { applyAppTheme(*qApp); }
    void blanksAreRefusedWithoutSending();
    void createsFromTheFirstStackAndCloses();
    void aDoubleClickCreatesOnce();
    void aRefusalKeepsWhatWasTyped();
    void fieldsHoldTheirLimit_data();
    void fieldsHoldTheirLimit();
    void theStonesAreThoseOfTheOpening();
    void theFocusedFieldScrollsIntoView();
    void grantListsManagedStonesNotHeld();
    void grantFollowsTheClient();
    void aPickClosesEvenWhenRefused();
    void pictures();
};

// One blank field is enough for a refusal, even with the other filled in. The form shows its
// error, stays open and sends nothing.
void TestLinkStoneForms::blanksAreRefusedWithoutSending()
{
    SocialHarness harness;
    showWithBag(harness, Json::array({rawStoneJson(u"raw-1"_s)}));
    harness.social().showLinkStoneRawCreationDialog();
    harness.settle();
    auto* form = harness.inDialog<LinkStoneCreationForm>(u"link-stone-creation-form"_s);
    QVERIFY(form);
    // Two plain spaces and a full-width one (U+3000): the full-width space has to count as blank
    // too.
    form->nameField()->setText(u"  \u3000"_s);
    form->descriptionField()->setText(u"説明"_s);
    QVERIFY(harness.pressInDialog(u"link-stone-create-button"_s));
    QCOMPARE(form->errorText(), std::optional(u"リンクストーン名と説明を入力してください"_s));
    QCOMPARE(harness.textOf(u"link-stone-creation-error"_s), u"リンクストーン名と説明を入力してください"_s);
    QVERIFY(harness.nothingSent());
    QCOMPARE(harness.openDialogs(), 1);
    // The error line grows the view: 作成 stays whole in sight.
    harness.settle();
    auto* scroll = harness.inDialog<QScrollArea>(u"link-stone-creation-scroll"_s);
    QWidget* create = harness.inDialog(u"link-stone-create-button"_s);
    QVERIFY(scroll && create);
    // The button's lower edge is mapped into the viewport, so scrolling is already included; a
    // value beyond the viewport's height would mean the button is cut off. mapTo needs the
    // viewport to be an ancestor of the button.
    QVERIFY(create->mapTo(scroll->viewport(), QPoint(0, create->height())).y() <= scroll->viewport()->height());
    // "説明" is the label's alone.
    QVERIFY(form->descriptionField()->editor()->placeholderText().isEmpty());
}

// The form passes over the potion and the raw stack with quantity 0 and uses the first stack that
// holds something: raw-1 with 2 stones, though raw-2 has 5.
void TestLinkStoneForms::createsFromTheFirstStackAndCloses()
{
    SocialHarness harness;
    showWithBag(harness, Json::array({itemJson(u"potion"_s, u"potion"_s, u"ポーション"_s, u"consumable"_s),
                                      rawStoneJson(u"raw-empty"_s, 0), rawStoneJson(u"raw-1"_s, 2),
                                      rawStoneJson(u"raw-2"_s, 5)}));
    harness.social().showLinkStoneRawCreationDialog();
    harness.settle();
    auto* form = harness.inDialog<LinkStoneCreationForm>(u"link-stone-creation-form"_s);
    QVERIFY(form);
    // Plain and full-width spaces surround the texts here; the expected frame has neither, so both
    // kinds are trimmed before sending.
    form->nameField()->setText(u" 狩り仲間 "_s);
    form->descriptionField()->setText(u"\u3000週末に集まります "_s);
    QVERIFY(harness.pressInDialog(u"link-stone-create-button"_s));
    QCOMPARE(harness.openDialogs(), 0);
    QCOMPARE(harness.nextFrame(),
             uR"({"type":"link_stone.create","payload":{"item_instance_id":"raw-1","name":"狩り仲間","description":"週末に集まります"}})"_s);
}

void TestLinkStoneForms::aDoubleClickCreatesOnce()
{
    SocialHarness harness;
    showWithBag(harness, Json::array({rawStoneJson(u"raw-1"_s)}));
    harness.social().showLinkStoneRawCreationDialog();
    harness.settle();
    auto* form = harness.inDialog<LinkStoneCreationForm>(u"link-stone-creation-form"_s);
    form->nameField()->setText(u"狩り仲間"_s);
    form->descriptionField()->setText(u"週末に集まります"_s);
    QWidget* create = harness.inDialog(u"link-stone-create-button"_s);
    // Both clicks go to the same button with no settling between them, so the form gets no frame
    // in which to close first. One create frame may come out, and the check after it shows there
    // is no second.
    sendClick(create);
    sendClick(create);
    harness.settle();
    QVERIFY(harness.nextFrame().contains(u"\"link_stone.create\""_s));
    QVERIFY(harness.nothingSent());
}

// A refusal by the client differs from a blank field: the reason appears as a toast, the form's
// own error line stays empty, and the dialog keeps its texts so that the player can try again.
void TestLinkStoneForms::aRefusalKeepsWhatWasTyped()
{
    SocialHarness harness;
    showWithBag(harness, Json::array({rawStoneJson(u"raw-1"_s)}));
    harness.social().showLinkStoneRawCreationDialog();
    harness.settle();
    auto* form = harness.inDialog<LinkStoneCreationForm>(u"link-stone-creation-form"_s);
    form->nameField()->setText(u"狩り仲間"_s);
    form->descriptionField()->setText(u"週末に集まります"_s);
    // The flag is raised only after the form is open and filled in, so it is the create command
    // that meets it and not the opening.
    GameClientProbe::isJoiningRoom(*harness.client) = true;
    QVERIFY(harness.pressInDialog(u"link-stone-create-button"_s));
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(form->nameField()->text(), u"狩り仲間"_s);
    QCOMPARE(form->descriptionField()->text(), u"週末に集まります"_s);
    QVERIFY(!form->errorText());
    QVERIFY(toastSays(harness, u"移動中はリンクストーンを作成できません"_s));
    GameClientProbe::isJoiningRoom(*harness.client) = false;
    QVERIFY(harness.nothingSent());
}

// Two fields times three ways of entering text make six rows, named like "name typed" or
// "description composed".
void TestLinkStoneForms::fieldsHoldTheirLimit_data()
{
    QTest::addColumn<bool>("description");
    QTest::addColumn<QString>("way");
    for (const bool description : {false, true}) {
        for (const QString& way : {u"typed"_s, u"pasted"_s, u"composed"_s}) {
            const QString row = (description ? u"description "_s : u"name "_s) + way;
            QTest::newRow(row.toUtf8().constData()) << description << way;
        }
    }
}

// A full field must turn away new text whichever way it comes in, because typing, inserting and
// input methods reach the editor by different routes.
void TestLinkStoneForms::fieldsHoldTheirLimit()
{
    QFETCH(bool, description);
    QFETCH(QString, way);
    SocialHarness harness;
    showWithBag(harness, Json::array({rawStoneJson(u"raw-1"_s)}));
    harness.social().showLinkStoneRawCreationDialog();
    harness.settle();
    auto* form = harness.inDialog<LinkStoneCreationForm>(u"link-stone-creation-form"_s);
    QVERIFY(form);
    // The limit counts characters, not UTF-16 units. For the description it is 200, so the text
    // below is 400 units long and a limit counted in units would cut it in half.
    const int limit = description ? ProfileCommentField::kMaxLength : LinkStoneCreationForm::kMaxNameLength;
    // Full to the limit with characters of two UTF-16 units each.
    const QString full = repeated(u"𠮷"_s, limit);
    // The two editors are of unrelated widget types, so the conditional needs both cast to their
    // common base.
    QWidget* editor = description ? static_cast<QWidget*>(form->descriptionField()->editor())
                                  : static_cast<QWidget*>(form->nameField()->lineEdit());
    const auto text = [&] { return description ? form->descriptionField()->text() : form->nameField()->text(); };
    if (description)
        form->descriptionField()->setText(full);
    else
        form->nameField()->setText(full);
    // Makes sure that filling the field has cut nothing; otherwise the comparison after the input
    // would prove little.
    QCOMPARE(text(), full);
    editor->setFocus();
    if (way == u"typed"_s) {
        QTest::keyClicks(editor, u"a"_s);
    } else if (way == u"pasted"_s) {
        // What a paste inserts at the caret.
        if (description)
            form->descriptionField()->editor()->insertPlainText(u"あいう"_s);
        else
            form->nameField()->lineEdit()->insert(u"あいう"_s);
    } else {
        // An input method delivers finished text in one event with no key presses, so a limit that
        // only watched keys would miss it.
        QInputMethodEvent committed;
        committed.setCommitString(u"漢字"_s);
        QCoreApplication::sendEvent(editor, &committed);
    }
    // Nothing of the new text gets in, and nothing already there is pushed out to make room.
    QCOMPARE(text(), full);
    if (description)
        QCOMPARE(form->descriptionField()->counter()->text(), u"200/200"_s);
}

// The form looks at the bag when it opens. A raw stone that arrives later does not turn the empty
// notice into a form; the dialog has to be opened again for that.
void TestLinkStoneForms::theStonesAreThoseOfTheOpening()
{
    SocialHarness harness;
    showWithBag(harness, Json::array());
    harness.social().showLinkStoneRawCreationDialog();
    harness.settle();
    QCOMPARE(harness.textOf(u"link-stone-creation-empty"_s), u"リンクストーン原石を持っていません。"_s);
    QVERIFY(!harness.inDialog(u"link-stone-create-button"_s));
    harness.holdInBag(Json::array({rawStoneJson(u"raw-1"_s)}));
    QCOMPARE(harness.textOf(u"link-stone-creation-empty"_s), u"リンクストーン原石を持っていません。"_s);
    QVERIFY(!harness.inDialog(u"link-stone-name-field"_s));
}

// A field below the fold that takes the focus comes into sight one frame
// later, its lower edge at the bottom of the view, over 180 ms; a field
// already in sight moves nothing.
void TestLinkStoneForms::theFocusedFieldScrollsIntoView()
{
    SocialHarness harness;
    showWithBag(harness, Json::array({rawStoneJson(u"raw-1"_s)}));
    harness.social().showLinkStoneRawCreationDialog();
    harness.settle();
    auto* form = harness.inDialog<LinkStoneCreationForm>(u"link-stone-creation-form"_s);
    auto* scroll = harness.inDialog<QScrollArea>(u"link-stone-creation-scroll"_s);
    QVERIFY(form && scroll);
    // A view short enough that the description starts below the fold.
    scroll->setFixedHeight(160);
    harness.settle();
    QScrollBar* bar = scroll->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    // Lower edge of a field in the form's own coordinates, which scrolling does not change. Less
    // the viewport's height it is the bar value that puts the edge at the bottom: an edge at 300
    // in a view 160 high needs 140.
    const auto bottomOf = [&](QWidget* field) { return field->mapTo(form, QPoint(0, field->height())).y(); };
    QVERIFY(bottomOf(form->descriptionField()) > scroll->viewport()->height());

    form->nameField()->lineEdit()->setFocus();
    harness.frame();
    QCOMPARE(bar->value(), 0);

    form->descriptionField()->editor()->setFocus();
    // The focus change itself moves nothing; the scroll starts only when time goes on.
    QCOMPARE(bar->value(), 0);
    // 100 ms fall inside the 180 ms run, so the bar has to be strictly between its start and its
    // goal.
    harness.fixture.advance(100ms, 20ms);
    QVERIFY(bar->value() > 0);
    QVERIFY(bar->value() < bottomOf(form->descriptionField()) - scroll->viewport()->height());
    // 300 ms in all, enough for the one frame of delay and the whole run.
    harness.fixture.advance(200ms, 20ms);
    QCOMPARE(bar->value(), bottomOf(form->descriptionField()) - scroll->viewport()->height());

    // Back to the name, whose lower edge is above the bottom: nothing moves.
    const int value = bar->value();
    form->nameField()->lineEdit()->setFocus();
    harness.fixture.advance(300ms, 20ms);
    QCOMPARE(bar->value(), value);
}

// Four cases for the player p2: managed and not held, already held, not managed, and held by
// somebody else. The first and the last remain, in the order they came in.
void TestLinkStoneForms::grantListsManagedStonesNotHeld()
{
    const QList<LinkStoneModel> stones = {
        LinkStoneModel::fromJson(stoneJson(u"managed"_s, u"狩り仲間"_s, true)),
        LinkStoneModel::fromJson(stoneJson(u"held"_s, u"商人組合"_s, true, Json::array({holderJson(u"p2"_s, false)}))),
        LinkStoneModel::fromJson(stoneJson(u"unmanaged"_s, u"釣り部"_s, false)),
        LinkStoneModel::fromJson(stoneJson(u"other-holder"_s, u"鍛冶場"_s, true, Json::array({holderJson(u"p3"_s, true)}))),
    };
    QStringList offered;
    for (const LinkStoneModel& stone : linkStonesToGrant(stones, u"p2"_s))
        offered.append(stone.id);
    // The outer parentheses keep the macro from taking the comma inside the braces as an argument
    // separator.
    QCOMPARE(offered, (QStringList{u"managed"_s, u"other-holder"_s}));
}

// The open list follows each new state: a stone leaves it once the player holds it or once the
// right to manage it is lost, and the empty notice appears when none remain.
void TestLinkStoneForms::grantFollowsTheClient()
{
    SocialHarness harness;
    harness.show();
    harness.socialState(socialStateJson(Json::array(), Json::array(),
                                        Json::array({stoneJson(u"s1"_s, u"狩り仲間"_s, true),
                                                     stoneJson(u"s2"_s, u"商人組合"_s, true)})));
    MemberModel bob;
    // This id is what the holders in the later states are matched against.
    bob.playerId = u"p2"_s;
    bob.displayName = u"ボブ"_s;
    harness.social().showLinkStoneGrantDialog(bob);
    harness.settle();
    QVERIFY(harness.inDialog(u"link-stone-grant-s1"_s));
    QVERIFY(harness.inDialog(u"link-stone-grant-s2"_s));
    // Bob received s1 meanwhile.
    harness.socialState(socialStateJson(
        Json::array(), Json::array(),
        Json::array({stoneJson(u"s1"_s, u"狩り仲間"_s, true, Json::array({holderJson(u"p2"_s, false)})),
                     stoneJson(u"s2"_s, u"商人組合"_s, true)})));
    QVERIFY(!harness.inDialog(u"link-stone-grant-s1"_s));
    QVERIFY(harness.inDialog(u"link-stone-grant-s2"_s));
    // The right lost on s2: nothing left to give.
    harness.socialState(socialStateJson(
        Json::array(), Json::array(),
        Json::array({stoneJson(u"s1"_s, u"狩り仲間"_s, true, Json::array({holderJson(u"p2"_s, false)})),
                     stoneJson(u"s2"_s, u"商人組合"_s, false)})));
    QCOMPARE(harness.textOf(u"link-stone-grant-empty"_s), u"渡せるリンクストーンはありません"_s);
}

// Picking a stone closes the dialog before it is known whether the grant is possible. A refusal
// therefore shows as a toast on the page and leaves no dialog to retry in.
void TestLinkStoneForms::aPickClosesEvenWhenRefused()
{
    SocialHarness harness;
    harness.show();
    harness.socialState(socialStateJson(Json::array(), Json::array(),
                                        Json::array({stoneJson(u"s1"_s, u"狩り仲間"_s, true)})));
    MemberModel bob;
    bob.playerId = u"p2"_s;
    bob.displayName = u"ボブ"_s;
    harness.social().showLinkStoneGrantDialog(bob);
    harness.settle();
    QVERIFY(harness.tapCard(u"link-stone-grant-s1"_s));
    QCOMPARE(harness.openDialogs(), 0);
    // A grant from this list hands over the stone without the right to manage it.
    QCOMPARE(harness.nextFrame(),
             uR"({"type":"link_stone.grant","payload":{"link_stone_id":"s1","player_id":"p2","can_manage":false}})"_s);

    MemberModel self;
    // player-1 is the client's own id, so this pick is one the client refuses.
    self.playerId = u"player-1"_s;
    self.displayName = u"アリス"_s;
    harness.social().showLinkStoneGrantDialog(self);
    harness.settle();
    QVERIFY(harness.tapCard(u"link-stone-grant-s1"_s));
    QCOMPARE(harness.openDialogs(), 0);
    QVERIFY(toastSays(harness, u"リンクストーンを渡す相手のIDが不正です"_s));
    QVERIFY(harness.nothingSent());
}

// Saves pictures of the dialogs in their less usual states; the pictures are not compared with
// anything here.
void TestLinkStoneForms::pictures()
{
    SocialHarness harness;
    showWithBag(harness, Json::array({rawStoneJson(u"raw-1"_s)}));
    harness.social().showLinkStoneRawCreationDialog();
    harness.settle();
    auto* form = harness.inDialog<LinkStoneCreationForm>(u"link-stone-creation-form"_s);
    form->nameField()->setText(u"狩り仲間"_s);
    // The description is still empty, so the press brings up the error line and the dialog stays
    // open. It has to be removed by hand before the next one is opened.
    QVERIFY(harness.pressInDialog(u"link-stone-create-button"_s));
    harness.savePicture(u"link_stone_creation_error"_s);
    removeGameDialogRoute(harness.topDialog());
    // The bag must be emptied before the form opens, since the form does not follow it afterwards.
    harness.holdInBag(Json::array());
    harness.social().showLinkStoneRawCreationDialog();
    harness.settle();
    harness.savePicture(u"link_stone_creation_without_stone"_s);
    removeGameDialogRoute(harness.topDialog());

    // Ten characters repeated twenty times: 200 characters, used both as a name and as a
    // description. The third stone has no description at all, so one picture shows both extremes.
    const QString longText = repeated(u"とても長い名前と説明"_s, 20);
    harness.socialState(socialStateJson(
        Json::array(), Json::array(),
        Json::array({stoneJson(u"s1"_s, u"狩り仲間"_s, true), stoneJson(u"s2"_s, longText, true, Json::array(), longText),
                     stoneJson(u"s3"_s, u"商人組合"_s, true, Json::array(), QString())})));
    MemberModel bob;
    bob.playerId = u"p2"_s;
    bob.displayName = u"ボブ"_s;
    harness.social().showLinkStoneGrantDialog(bob);
    harness.settle();
    harness.savePicture(u"link_stone_grant_list"_s);
    removeGameDialogRoute(harness.topDialog());
    harness.socialState(socialStateJson());
    harness.social().showLinkStoneGrantDialog(bob);
    harness.settle();
    harness.savePicture(u"link_stone_grant_empty"_s);
}

// Supplies main with an application object. The moc file has to be included after the class,
// because a Q_OBJECT class defined in a source file has no header for moc to work from.
QTEST_MAIN(TestLinkStoneForms)
#include "tst_link_stone_forms.moc"
