// The conversation ring against a plain list that does what it must: the
// texts of each message come back exactly, whatever their lengths do to
// the ring that holds them.
#include "features/game/application/chat_history.h"

#include <QTest>

#include <algorithm>
#include <random>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// One data row: how many messages to file and what is odd about them. The defaults switch each
// oddity off, so a row names only what it needs.
struct Recipe {
    int messages = 0;
    int shortest = 0; // text length
    int longest = 0;
    int repeatEvery = 0; // 0: never; else every n-th message repeats an earlier id
    int earlierEvery = 0; // 0: never; else every n-th message is older than the newest
    // Off is -1 here, not 0, because messages are numbered from 0.
    int longTextAt = -1; // one message of 20,000 characters
    int givenUpRepeatEvery = 0; // 0: never; else every n-th message repeats an id given up long ago
    bool manySenders = false; // more than a conversation remembers, leaving and coming back, renamed
};

// With manySenders, odd numbers go to five steady senders, p-100 to p-104, and even ones to runs:
// n 294 to 307 gives 294 / 14 = 21, so p-21 sends seven messages. The cycle starts over after 97 *
// 14 = 1358 numbers, when p-0 returns.
QString senderOf(int n, bool manySenders)
{
    if (!manySenders)
        return u"p-"_s + QString::number(n % 3);
    // Runs of one sender among a few who talk all the time: 97 runs of 7
    // are more than a history holds, so senders leave it and come back.
    return u"p-"_s + QString::number(n % 2 == 0 ? n / 14 % 97 : 100 + n % 5);
}

// Builds a message from its number alone, apart from length and time, so passing an earlier n
// again repeats that message's id and sender. Every seventh has an empty id. With manySenders the
// display name switches every 300 numbers, in the middle of p-21's run, so one sender is held
// under two names.
ChatMessageModel messageNo(int n, qsizetype textLength, Instant at, bool manySenders = false)
{
    return ChatMessageModel{
        .messageId = n % 7 == 3 ? QString() : u"m-"_s + QString::number(n),
        .playerId = senderOf(n, manySenders),
        .displayName = manySenders && n / 300 % 2 == 1 ? u"改名した冒険者"_s : u"冒険者"_s,
        .text = QString(textLength, QChar(u'a' + n % 26)),
        .occurredAt = at,
        .isSubLocation = n % 2 == 0,
        .characterImageId = u"c"_s,
        .iconImageId = u"i"_s,
        .iconBackgroundColor = u"#123456"_s,
        .characterProfile = n % 5 == 0 ? std::optional(ChatCharacterProfileModel{.name = u"n"_s, .title = u"t"_s})
                                       : std::nullopt,
        .channel = u"friend"_s,
    };
}

// What filing must do, on a list.
bool fileInto(QList<ChatMessageModel>& list, const ChatMessageModel& message)
{
    // An empty id is compared like any other: while one message without an id is held, the next
    // one is refused as a repeat.
    if (std::any_of(list.cbegin(), list.cend(),
                    [&](const ChatMessageModel& held) { return held.messageId == message.messageId; }))
        return false;
    // Finds the first message that is strictly later, so messages of the same time stay in the
    // order they came. This relies on the list being sorted by time, which the insertion below
    // keeps true.
    const auto later = std::upper_bound(list.cbegin(), list.cend(), message.occurredAt,
                                        [](Instant at, const ChatMessageModel& held) { return at < held.occurredAt; });
    // A full list has no room for a message older than all it holds: inserted in front, it would
    // be the first to go. The result is still true, since the id was not a repeat.
    if (later == list.cbegin() && !list.isEmpty() && list.size() == ChatHistory::kCapacity)
        return true;
    list.insert(later - list.cbegin(), message);
    if (list.size() > ChatHistory::kCapacity)
        list.removeFirst();
    return true;
}

// Puts every field into one line, so comparing two lists of lines compares whole messages.
// Milliseconds lose nothing here, as the tests build their times from whole milliseconds.
QString describe(const ChatMessageModel& m)
{
    return u"%1|%2|%3|%4|%5|%6|%7|%8|%9"_s.arg(m.messageId, m.playerId, m.displayName, m.text)
        .arg(m.occurredAt.millisecondsSinceEpoch())
        .arg(m.isSubLocation)
        .arg(m.characterImageId + m.iconImageId + m.iconBackgroundColor + m.channel)
        .arg(m.characterProfile ? m.characterProfile->name + m.characterProfile->title : u"-"_s)
        .arg(m.messageId.isEmpty());
}

QStringList described(const QList<ChatMessageModel>& messages)
{
    QStringList lines;
    for (const ChatMessageModel& message : messages)
        lines.append(describe(message));
    return lines;
}

} // namespace

// Needed for Recipe as a test data column. It stands outside the unnamed namespace because the
// macro specialises a Qt template and must be used at global scope.
Q_DECLARE_METATYPE(Recipe)

class TestChatHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsWhatAListKeeps_data();
    void keepsWhatAListKeeps();
    void aCopyKeepsItsMessages();
    void replacingKeepsTheOthers();
};

void TestChatHistory::keepsWhatAListKeeps_data()
{
    QTest::addColumn<Recipe>("recipe");
    QTest::newRow("under the limit") << Recipe{.messages = 120, .shortest = 20, .longest = 20};
    QTest::newRow("full, texts of one length") << Recipe{.messages = 1300, .shortest = 20, .longest = 20};
    QTest::newRow("full, texts of any length") << Recipe{.messages = 1600, .shortest = 0, .longest = 300};
    QTest::newRow("repeats and earlier messages")
        << Recipe{.messages = 1400, .shortest = 1, .longest = 90, .repeatEvery = 4, .earlierEvery = 9};
    // The 20,000 characters arrive among texts of 5 to 12, and the messages that follow are enough
    // to push that text out again.
    QTest::newRow("one very long text, then short ones")
        << Recipe{.messages = 1500, .shortest = 5, .longest = 12, .longTextAt = 300};
    // A given up id is new again, and the entries it left behind in the id
    // table are taken again or cleared away as thousands follow.
    QTest::newRow("ids given up come back")
        << Recipe{.messages = 4000, .shortest = 3, .longest = 30, .givenUpRepeatEvery = 5};
    QTest::newRow("many senders, renamed, leaving and coming back")
        << Recipe{.messages = 2500, .shortest = 0, .longest = 40, .repeatEvery = 6, .manySenders = true};
}

// Files the same messages into the history and into a plain list by way of fileInto, and requires
// the same answer at each step and the same contents at intervals.
void TestChatHistory::keepsWhatAListKeeps()
{
    QFETCH(Recipe, recipe);
    // A fixed seed gives the same text lengths on each run, so a failure can be repeated.
    std::mt19937 random(7);
    ChatHistory history;
    QList<ChatMessageModel> expected;
    qint64 ms = 1'000'000;
    for (int n = 0; n < recipe.messages; ++n) {
        // Repeats an id from five messages back, which is still held: with repeatEvery 4, message
        // 13 comes with id 8. It has a new time and often another length, yet must be refused.
        int id = recipe.repeatEvery > 0 && n % recipe.repeatEvery == 1 && n > 10 ? n - 5 : n;
        // 700 messages back is further than the history reaches, so message 702 brings back id 2
        // after it was given up, and the id must count as new.
        if (recipe.givenUpRepeatEvery > 0 && n % recipe.givenUpRepeatEvery == 2 && n > 700)
            id = n - 700;
        const qsizetype length = n == recipe.longTextAt
                                     ? 20'000
                                     : std::uniform_int_distribution<int>(recipe.shortest, recipe.longest)(random);
        ms += 10;
        // Time moves 10 ms per message, so 3000 ms back is the time of 300 messages ago: the
        // message has to go in among the held ones, not at the end.
        const bool earlier = recipe.earlierEvery > 0 && n % recipe.earlierEvery == 0;
        const ChatMessageModel message =
            messageNo(id, length, Instant::fromMilliseconds(earlier ? ms - 3000 : ms), recipe.manySenders);
        QCOMPARE(history.fileOnce(message), fileInto(expected, message));
        // Comparing everything after each message would be slow, so it is done every 97 messages
        // and once after the last.
        if (n % 97 == 0 || n + 1 == recipe.messages) {
            QCOMPARE(described(history.toList()), described(expected));
            for (const ChatMessageModel& held : std::as_const(expected))
                QVERIFY(history.containsMessageId(held.messageId));
        }
    }
    QCOMPARE(history.size(), std::min<qsizetype>(expected.size(), ChatHistory::kCapacity));
    QCOMPARE(history.occurredAt(history.size() - 1), expected.constLast().occurredAt);
}

void TestChatHistory::aCopyKeepsItsMessages()
{
    ChatHistory history;
    for (int n = 0; n < 600; ++n)
        history.fileOnce(messageNo(n, 10, Instant::fromMilliseconds(n)));
    // The copy may share its storage with the original until one of them changes, so the next
    // filing must not reach into it.
    const ChatHistory shown = history;
    const QStringList before = described(shown.toList());
    const QString oldest = shown.first().messageId;
    // The history is full by now, so this pushes out its oldest message, and its text is 500 times
    // as long as the others.
    QVERIFY(history.fileOnce(messageNo(600, 5000, Instant::fromMilliseconds(600))));
    QVERIFY(shown.containsMessageId(oldest));
    QVERIFY(!history.containsMessageId(oldest));
    QCOMPARE(described(shown.toList()), before);
    QCOMPARE(history.last().text, QString(5000, QChar(u'a' + 600 % 26)));
}

void TestChatHistory::replacingKeepsTheOthers()
{
    QList<ChatMessageModel> messages;
    // Text lengths run from 0 to 39. Six of the messages (3, 10, 17, 24, 31 and 38) have an empty
    // id, and all must stay: building from a list does not drop repeats as fileOnce does.
    for (int n = 0; n < 40; ++n)
        messages.append(messageNo(n, n, Instant::fromMilliseconds(n)));
    ChatHistory history(messages);
    const ChatHistory shown = history;
    // Returning nullopt leaves a message as it is. Changing the id as well means that the lookup
    // by id has to follow the replacement.
    history.replaceEach([](const ChatMessageModel& message) -> std::optional<ChatMessageModel> {
        if (message.playerId != u"p-1"_s)
            return std::nullopt;
        ChatMessageModel changed = message;
        changed.iconImageId = u"new"_s;
        changed.messageId += u"-renamed"_s;
        return changed;
    });
    // Makes the same change in the plain list, which then says what the history must hold, in the
    // same order.
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (messages[i].playerId == u"p-1"_s) {
            messages[i].iconImageId = u"new"_s;
            messages[i].messageId += u"-renamed"_s;
        }
    }
    QCOMPARE(described(history.toList()), described(messages));
    QVERIFY(history.containsMessageId(u"m-1-renamed"_s));
    QVERIFY(!history.containsMessageId(u"m-1"_s));
    // The copy was taken before the replacement and must still know the old id.
    QVERIFY(shown.containsMessageId(u"m-1"_s));
    history.replaceEach([](const ChatMessageModel&) { return std::nullopt; });
    // The first replacement gave the history storage of its own, and a pass that changes nothing
    // does not join it to the copy again.
    QVERIFY(!history.isSharedWith(shown));
    const ChatHistory again = history;
    history.replaceEach([](const ChatMessageModel&) { return std::nullopt; });
    // A pass in which no message is replaced must not detach the history from a fresh copy.
    QVERIFY(history.isSharedWith(again));
}

QTEST_GUILESS_MAIN(TestChatHistory)
#include "tst_chat_history.moc"
