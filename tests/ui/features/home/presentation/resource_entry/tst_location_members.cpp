/*
 * Drives the dialog that lists the players at a location, through a page built by the test
 * harness. A typical test shows the page, sets the members, opens the list, then finds widgets by
 * object names that contain the player id and sends them clicks or wheel events. Members replaced
 * while the list is open are followed by `changed()` before the cards are checked. The meter
 * values and the chat message made from a member are also checked directly, without a page. Each
 * test that needs a page builds its own harness, so no dialog or member carries over.
 */
#include "../social/social_harness.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/compact_status_meter.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/location_members/location_member_dialog.h"
#include "features/home/presentation/resource_entry/resource_entry_screens.h"
#include "features/home/presentation/social/social_player_row.h"
#include "features/home/presentation/status_styles.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Sets only the id, the name and the CP values. The other fields keep their defaults, and tests
// that depend on them fill them in afterwards.
MemberModel present(const QString& id, const QString& name, std::int64_t cp, std::int64_t maxCp)
{
    MemberModel entry;
    entry.playerId = id;
    entry.displayName = name;
    entry.currentCp = cp;
    entry.maxCp = maxCp;
    return entry;
}

// Adds what the list needs to the social harness: a way to open it and a lookup for a player's CP
// meter.
class MemberHarness : public SocialHarness {
public:
    ResourceEntryScreens& screens() const { return HomePageStateProbe::of(*page).resourceEntry(); }
    // Call it after `show()` and `useMembers()`. It settles the page itself, so callers can look
    // up cards straight away.
    void openList()
    {
        screens().showLocationMemberDialog();
        settle();
    }
    CompactStatusMeter* meter(const QString& id) const
    {
        return inDialog<CompactStatusMeter>(u"location-member-cp-meter-"_s + id);
    }
};

} // namespace

// 在室者一覧: the players present, their CP meters, and the menu each opens.
class TestLocationMembers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The theme belongs to the application, so applying it once before the first test serves every
    // harness built later.
    void initTestCase() { applyAppTheme(*qApp); }
    void meterValues_data();
    void meterValues();
    void emptyList();
    void cardsFollowThePlayersPresent();
    void fallbacksForEmptyFields();
    void madeUpMessage();
    void directChatClosesTheList();
    void otherChoicesKeepTheList();
    void thirtyMembersScrollToTheLast();
    void pictures();
};

// The text shows the current value as sent, but a maximum below 1 is shown as 1. The fraction is
// limited to the range 0 to 1 so that the bar neither overflows nor turns negative.
void TestLocationMembers::meterValues_data()
{
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<qint64>("maxCp");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("fraction");
    // The maximum of 0 is raised to 1, which gives `0/1` and avoids a division by zero.
    QTest::newRow("no maximum") << qint64(0) << qint64(0) << u"0/1"_s << 0.0;
    QTest::newRow("half") << qint64(700) << qint64(1400) << u"700/1400"_s << 0.5;
    // 3000 / 1400 is about 2.14, so the fraction is held at 1.0 while the text still shows 3000.
    QTest::newRow("over the maximum") << qint64(3000) << qint64(1400) << u"3000/1400"_s << 1.0;
    // -9 becomes 1 and the text reads `-5/1`. The fraction of -5 is raised to 0.
    QTest::newRow("negative") << qint64(-5) << qint64(-9) << u"-5/1"_s << 0.0;
    QTest::newRow("largest") << qint64(std::numeric_limits<qint64>::max()) << qint64(1)
                             << u"9223372036854775807/1"_s << 1.0;
}

void TestLocationMembers::meterValues()
{
    QFETCH(qint64, cp);
    QFETCH(qint64, maxCp);
    QFETCH(QString, value);
    QFETCH(double, fraction);
    const MemberCpMeterValues shown = memberCpMeterValues(cp, maxCp);
    QCOMPARE(shown.value, value);
    QCOMPARE(shown.fraction, fraction);
}

void TestLocationMembers::emptyList()
{
    MemberHarness harness;
    harness.show();
    harness.useMembers({});
    harness.openList();
    QCOMPARE(harness.textOf(u"location-member-list-empty"_s), u"このLocationにいるプレイヤーはいません"_s);
    auto* frame = qobject_cast<FramedDialog*>(harness.topDialog());
    QVERIFY(frame);
    // An empty list offers no row actions, so the close button checked next has to be there as the
    // way out.
    QVERIFY(frame->rowActions().isEmpty());
    QVERIFY(frame->closeButton() && frame->closeButton()->isVisible());
}

void TestLocationMembers::cardsFollowThePlayersPresent()
{
    MemberHarness harness;
    harness.show();
    harness.useMembers({present(u"p2"_s, u"ボブ"_s, 0, 0), present(u"p3"_s, u"カイ"_s, 3000, 1400)});
    harness.openList();
    QVERIFY(harness.inDialog(u"location-member-card-p2"_s));
    QCOMPARE(harness.meter(u"p2"_s)->valueText()->text(), u"0/1"_s);
    QCOMPARE(harness.meter(u"p2"_s)->shownFraction(), 0.0);
    QCOMPARE(harness.meter(u"p3"_s)->valueText()->text(), u"3000/1400"_s);
    QCOMPARE(harness.meter(u"p3"_s)->shownFraction(), 1.0);
    // The colour depends on the CP amount itself, not on the filled fraction.
    QCOMPARE(harness.meter(u"p3"_s)->color(), cpGaugeColorForValue(3000));
    // The meter stands where the presence line would.
    QVERIFY(!harness.inDialog<SocialPresenceLabel>(QString()));

    // One arrives, one leaves: the list follows while open.
    harness.useMembers({present(u"p3"_s, u"カイ"_s, 3000, 1400), present(u"p4"_s, u"ミナ"_s, 700, 1400)});
    harness.changed();
    // `p2` is missing from the new members, `p3` is in both sets and `p4` is new, so removal,
    // keeping and adding are all covered without reopening the list.
    QVERIFY(!harness.inDialog(u"location-member-card-p2"_s));
    QVERIFY(harness.inDialog(u"location-member-card-p3"_s));
    QVERIFY(harness.inDialog(u"location-member-card-p4"_s));
}

// A member with nothing but an id still gets a complete row: place, icon image and background
// colour each have a fallback.
void TestLocationMembers::fallbacksForEmptyFields()
{
    MemberHarness harness;
    harness.show();
    MemberModel bare;
    bare.playerId = u"p9"_s;
    harness.useMembers({bare});
    harness.openList();
    auto* row = harness.inDialog<SocialCharacterListTile>(u"location-member-p9"_s);
    QVERIFY(row);
    auto* icon = harness.inDialog(u"location-member-icon-p9"_s);
    QVERIFY(icon);
    // The client may have no location, so the pointer is tested before the name is read.
    const QString locationName = harness.client->location() ? harness.client->location()->name : QString();
    const QString shownPlace = row->identity()->locationLine()->text();
    // A member without a place is shown at the client's own location, or as not connected when
    // that has no name either. The expected text is built from the client's current state, so it
    // holds in both cases.
    QCOMPARE(shownPlace, u"現在地: "_s + (locationName.isEmpty() ? u"未接続"_s : locationName));
    const ChatMessageModel message = locationMemberMessage(bare);
    QCOMPARE(message.iconImageId, u"male-starter-warrior"_s);
    QCOMPARE(message.iconBackgroundColor, u"#263238"_s);
}

// A member is turned into a chat message with a character profile, though nobody wrote it: the
// text is empty and the time is a default Instant. The id is built from the player id.
void TestLocationMembers::madeUpMessage()
{
    MemberModel member = present(u"p2"_s, u"ボブ"_s, 10, 20);
    member.iconImageId = u"female-starter-mage"_s;
    member.iconBackgroundColor = u"#1B5E20"_s;
    member.title = u"剣士"_s;
    member.currentLocationName = u"港町"_s;
    const ChatMessageModel message = locationMemberMessage(member);
    QCOMPARE(message.messageId, u"location-member-p2"_s);
    QCOMPARE(message.playerId, u"p2"_s);
    QCOMPARE(message.displayName, u"ボブ"_s);
    QVERIFY(message.text.isEmpty());
    QCOMPARE(message.occurredAt, Instant());
    QVERIFY(!message.isSubLocation);
    QCOMPARE(message.channel, u"location"_s);
    // The member's own icon does not replace the character image, which stays at the starter image
    // while `iconImageId` carries the chosen one.
    QCOMPARE(message.characterImageId, u"male-starter-warrior"_s);
    QCOMPARE(message.iconImageId, u"female-starter-mage"_s);
    QCOMPARE(message.iconBackgroundColor, u"#1B5E20"_s);
    // The profile is optional and is dereferenced on the next line, so this check has to come
    // first.
    QVERIFY(message.characterProfile);
    const ChatCharacterProfileModel& card = *message.characterProfile;
    QCOMPARE(card.name, u"ボブ"_s);
    QCOMPARE(card.characterImageId, u"male-starter-warrior"_s);
    // The member built here sets no levels, so both are expected as 1.
    QCOMPARE(card.battleLevel, std::int64_t(1));
    QCOMPARE(card.craftLevel, std::int64_t(1));
    QCOMPARE(card.title, u"剣士"_s);
    QCOMPARE(card.currentLocationName, u"港町"_s);
    QVERIFY(card.comment.isEmpty());
}

void TestLocationMembers::directChatClosesTheList()
{
    MemberHarness harness;
    harness.show();
    harness.useMembers({present(u"p2"_s, u"ボブ"_s, 10, 20)});
    harness.openList();
    auto* row = harness.inDialog(u"location-member-p2"_s);
    QVERIFY(row);
    sendClick(row);
    harness.settle();
    // The menu opens on top of the list, so both count as open dialogs.
    QCOMPARE(harness.openDialogs(), 2);
    QVERIFY(harness.pressInDialog(u"chat-character-action-direct-chat"_s));
    // Runs what the press left in the event queue before dialogs are counted. Choosing direct chat
    // has to close the list as well as the menu and switch the client to the direct channel.
    GameSessionFixture::drainEvents();
    harness.settle();
    QCOMPARE(harness.openDialogs(), 0);
    QCOMPARE(harness.client->selectedChatChannel(), ChatChannel::direct);
}

// Covers the two ways back to the list: closing the menu without a choice, and a choice that does
// not lead to the chat.
void TestLocationMembers::otherChoicesKeepTheList()
{
    MemberHarness harness;
    harness.show();
    harness.useMembers({present(u"p2"_s, u"ボブ"_s, 10, 20)});
    harness.openList();
    sendClick(harness.inDialog(u"location-member-p2"_s));
    harness.settle();
    // Closed without a choice.
    auto* menu = qobject_cast<FramedDialog*>(harness.topDialog());
    // Also makes sure that the top dialog is a framed one, since its close button is clicked next.
    QVERIFY(menu && menu->closeButton());
    sendClick(menu->closeButton());
    GameSessionFixture::drainEvents();
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
    // Another choice.
    sendClick(harness.inDialog(u"location-member-p2"_s));
    harness.settle();
    QVERIFY(harness.pressInDialog(u"chat-character-action-add-friend"_s));
    GameSessionFixture::drainEvents();
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
    // One open dialog could also be a menu that stayed behind. The name proves that it is the
    // list.
    QCOMPARE(harness.topDialog()->objectName(), u"location-member-list-dialog"_s);
}

// The list scrolls to its last card however many players are present: the
// view is bounded, the list inside it is not.
void TestLocationMembers::thirtyMembersScrollToTheLast()
{
    MemberHarness harness;
    harness.show();
    QList<MemberModel> thirty;
    // Ids run from `m0` to `m29`, so the card looked up below belongs to the last player.
    for (int i = 0; i < 30; ++i)
        thirty.append(present(u"m"_s + QString::number(i), u"冒険者"_s + QString::number(i), 100 * i, 3000));
    harness.useMembers(thirty);
    harness.openList();
    auto* view = harness.inDialog<KeyedListView>(u"location-member-list-dialog-content"_s);
    QVERIFY(view);
    QWidget* last = harness.inDialog(u"location-member-card-m29"_s);
    QVERIFY(last);
    // The limit is 576 pixels. The view must stay within it although thirty cards need far more
    // height.
    QVERIFY(view->viewport()->height() <= int(720 * 0.8));
    // The last card has to start completely out of view, otherwise the scrolling below would prove
    // nothing.
    QVERIFY(!view->viewport()->rect().intersects(QRect(last->mapTo(view->viewport(), QPoint(0, 0)), last->size())));
    // The wheel, then the bar's end.
    for (int i = 0; i < 200 && view->verticalScrollBar()->value() < view->verticalScrollBar()->maximum(); ++i) {
        // An angle delta of -120 is one notch of a common mouse wheel, turned downwards. The loop
        // stops after 200 notches, so a list that does not scroll fails at the comparison below
        // instead of hanging.
        QWheelEvent wheel(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &wheel);
    }
    QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    // Measured again after scrolling, because the card's position relative to the viewport has
    // changed. It must now lie inside completely, not just touch the edge.
    const QRect shown(last->mapTo(view->viewport(), QPoint(0, 0)), last->size());
    QVERIFY2(view->viewport()->rect().contains(shown), qPrintable(u"%1 %2"_s.arg(shown.top()).arg(shown.bottom())));
    harness.savePicture(u"location_members_scrolled_to_the_end"_s);
}

// Saves pictures of the empty and the filled list to be looked at. Nothing is compared here.
void TestLocationMembers::pictures()
{
    MemberHarness harness;
    harness.show();
    harness.useMembers({});
    harness.openList();
    harness.savePicture(u"location_members_empty"_s);
    // Takes the empty list away first, so the second picture shows a newly opened dialog and not
    // one stacked on the other.
    removeGameDialogRoute(harness.topDialog());
    QList<MemberModel> many;
    // With a maximum of 1400 these values give an empty, a half, a full and two overfilled meters,
    // besides two low ones.
    const std::int64_t cps[] = {0, 700, 1400, 3000, 250, 1999, 60};
    for (int i = 0; i < 7; ++i) {
        MemberModel entry = present(u"p"_s + QString::number(i + 2), u"とても長い名前の冒険者"_s + QString::number(i),
                                    cps[i], 1400);
        // Titles go to odd indexes only, and indexes 0, 3 and 6 keep an empty background colour,
        // so rows with and without these fields appear side by side.
        entry.title = i % 2 ? u"見習い剣士"_s : QString();
        entry.currentLocationName = u"港町エルナの大広場"_s;
        entry.iconBackgroundColor = i % 3 ? u"#5D4037"_s : QString();
        many.append(entry);
    }
    harness.useMembers(many);
    harness.openList();
    harness.savePicture(u"location_members_list"_s);
}

// The dialogs are widgets, so a full application object is needed, and `initTestCase` applies the
// theme to it.
QTEST_MAIN(TestLocationMembers)
#include "tst_location_members.moc"
