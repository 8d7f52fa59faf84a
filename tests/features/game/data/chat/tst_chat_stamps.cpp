/*
 * Checks the chat stamp table, which stamps a player may use, how a message text is recognised as
 * a stamp, and the id and title of a direct conversation. Availability is tested at two levels,
 * from a plain list of owned ids and from inventory items that carry such ids. Both must give the
 * free stamps first and then the unlocked ones in table order, so the helpers reduce stamps to id
 * lists that compare in order.
 */
#include "features/game/data/chat/chat_stamps.h"
#include "features/game/data/chat/direct_chat_conversation_model.h"
#include "features/game/data/item/inventory_item_model.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

QStringList idsOf(const QList<ChatStampDefinition>& stamps)
{
    QStringList ids;
    for (const ChatStampDefinition& stamp : stamps)
        ids.append(stamp.id);
    return ids;
}

// The order matters: it must equal the first ten table entries, since the tests compare whole
// lists against it and append unlocked ids to it.
const QStringList kFreeStamps{u"greeting"_s, u"thanks"_s,       u"okay"_s,      u"cheer"_s,   u"apology"_s,
                              u"surprise"_s, u"otsukaresama"_s, u"yoroshiku"_s, u"ganbare"_s, u"matane"_s};

// Kind, quantity and stamp ids are what the inventory test varies; the instance and item ids are
// the same for every set, so availability must not depend on them.
InventoryItemModel stampSet(const QString& kind, std::int64_t quantity, const QStringList& stamps)
{
    InventoryItemModel item{.instanceId = u"i"_s, .itemId = u"set"_s, .kind = kind, .quantity = quantity};
    item.chatStampIds = stamps;
    return item;
}

MemberModel member(const QString& id, const QString& name)
{
    return {.playerId = id, .displayName = name};
}

} // namespace

class TestChatStamps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void table();
    void availableForIds();
    void availableForInventory();
    void fromMessageText_data();
    void fromMessageText();
    void directConversation();
};

void TestChatStamps::table()
{
    const QList<ChatStampDefinition>& stamps = chatStampDefinitions();
    QCOMPARE(stamps.size(), 20);
    QCOMPARE(idsOf(stamps.first(10)), kFreeStamps);
    // Ties the position to the flag: indexes 0 to 9 are free and 10 to 19 need unlocking. A stamp
    // inserted in the wrong half fails here.
    for (qsizetype i = 0; i < stamps.size(); ++i)
        QCOMPARE(stamps.at(i).requiresUnlock, i >= 10);
    QCOMPARE(stamps.at(15).id, u"daikichi"_s);
    QCOMPARE(stamps.at(15).label, u"大吉"_s);
    QCOMPARE(stamps.last().id, u"kyou"_s);
    QCOMPARE(stamps.last().label, u"凶"_s);
    QCOMPARE(stamps.first().messageText(), u"[[ov-stamp:greeting]]"_s);
}

void TestChatStamps::availableForIds()
{
    QCOMPARE(idsOf(chatStampsAvailableFor({})), kFreeStamps);
    // Covers three cases at once: the repeated id must appear once, the unknown one is ignored,
    // and the free "greeting" is not listed a second time.
    const QStringList owned{u"kyou"_s, u"kyou"_s, u"not-a-stamp"_s, u"greeting"_s};
    QCOMPARE(idsOf(chatStampsAvailableFor(owned)), kFreeStamps + QStringList{u"kyou"_s});
    // Table order, not the order owned.
    const QStringList reversed{u"kyou"_s, u"ohayou"_s};
    QCOMPARE(idsOf(chatStampsAvailableFor(reversed)).mid(10), (QStringList{u"ohayou"_s, u"kyou"_s}));
}

void TestChatStamps::availableForInventory()
{
    // The first three items unlock nothing: one has quantity 0, one is of another kind, and one
    // differs from the kind only in letter case. The last two overlap in "kichi", which must still
    // appear once.
    const QList<InventoryItemModel> items{
        stampSet(u"chat_stamp_set"_s, 0, {u"ohayou"_s}),
        stampSet(u"material"_s, 5, {u"oyasumi"_s}),
        stampSet(u"Chat_Stamp_Set"_s, 1, {u"iine"_s}),
        stampSet(u"chat_stamp_set"_s, 1, {u"daikichi"_s, u"kichi"_s}),
        stampSet(u"chat_stamp_set"_s, 2, {u"kichi"_s, u"kyou"_s}),
    };
    const QStringList unlocked{u"daikichi"_s, u"kichi"_s, u"kyou"_s};
    QCOMPARE(idsOf(chatStampsAvailableForInventory(items)), kFreeStamps + unlocked);
    QCOMPARE(idsOf(chatStampsAvailableForInventory({})), kFreeStamps);
}

void TestChatStamps::fromMessageText_data()
{
    QTest::addColumn<QString>("text");
    // A null QString marks a row where no stamp is expected, which the test tells apart with
    // isNull().
    QTest::addColumn<QString>("stamp"); // null: none

    // Recognition takes only the text, so ownership plays no part: a stamp that needs unlocking is
    // found all the same.
    QTest::newRow("owned or not") << u"[[ov-stamp:daikichi]]"_s << u"daikichi"_s;
    QTest::newRow("free stamp") << u"[[ov-stamp:matane]]"_s << u"matane"_s;
    // The marker must be the entire message; a space before it or a character after it makes it
    // ordinary text.
    QTest::newRow("leading space") << u" [[ov-stamp:daikichi]]"_s << QString();
    QTest::newRow("trailing character") << u"[[ov-stamp:daikichi]]!"_s << QString();
    QTest::newRow("id in another case") << u"[[ov-stamp:Daikichi]]"_s << QString();
    QTest::newRow("unknown id") << u"[[ov-stamp:unknown]]"_s << QString();
    QTest::newRow("plain text") << u"大吉"_s << QString();
}

void TestChatStamps::fromMessageText()
{
    QFETCH(QString, text);
    QFETCH(QString, stamp);
    const std::optional<ChatStampDefinition> found = chatStampFromMessageText(text);
    // Checked before the id, so a wrongly missing stamp fails here; the condition below keeps an
    // empty optional from being dereferenced.
    QCOMPARE(found.has_value(), !stamp.isNull());
    if (found)
        QCOMPARE(found->id, stamp);
}

void TestChatStamps::directConversation()
{
    // The builder keeps participants sorted; the id sorts on its own anyway.
    const DirectChatConversationModel pair{{member(u"p2"_s, u"ボブ"_s), member(u"p10"_s, u"アリス"_s)}};
    // The ids are sorted as text, not as numbers: "p10" comes before "p2" because '1' is less than
    // '2'. The title below keeps the given order of participants instead.
    QCOMPARE(pair.id(), u"p10|p2"_s);
    QCOMPARE(pair.title(), u"ボブ、アリス"_s);
    QVERIFY(pair.containsPlayer(u"p2"_s));
    QVERIFY(!pair.containsPlayer(u"p3"_s));
    QVERIFY(!pair.containsPlayer(u"P2"_s));

    const DirectChatConversationModel single{{member(u"solo"_s, u"ひとり"_s)}};
    // With one participant there is no separator in either the id or the title.
    QCOMPARE(single.id(), u"solo"_s);
    QCOMPARE(single.title(), u"ひとり"_s);
}

QTEST_APPLESS_MAIN(TestChatStamps)
#include "tst_chat_stamps.moc"
