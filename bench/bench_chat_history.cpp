// What a long session's chat costs: 500 conversations of 500 messages each,
// filed through the session's own history store. Prints the heap that the
// full store holds and how the time to file one message changes between
// 10 and 500 conversations of the same length: into a full conversation
// (the median of several rounds), and into a new one that makes the store
// give up its oldest.
//
// Every message has an id of its own (36 characters) and a text of its own
// (20 characters); the 50 senders' names, pictures and profile cards are
// the same texts on each of their lines, as the server sends them.
#include "features/game/application/chat_history_store.h"

#include <QString>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace ov;
using namespace Qt::StringLiterals;
// The time this thread ran, not the wall clock: on a shared machine a
// longer measurement is more often put aside for other work, which would
// count against the larger store.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now()
    {
        timespec cpuTime{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuTime);
        return time_point(std::chrono::seconds(cpuTime.tv_sec) + std::chrono::nanoseconds(cpuTime.tv_nsec));
    }
};

constexpr int kHistories = 500;
constexpr int kMessages = 500;
constexpr int kSenders = 50;
constexpr double kMemoryGoalBytes = 160e6;
// Filing into a full conversation moves no other message, so a store of
// 500 conversations should cost little more a message than one of 10.
constexpr double kFullInsertRatioGoal = 1.5;
constexpr double kOpenRatioGoal = 3.0;

struct Sender {
    QString playerId;
    QString displayName;
    QString characterImageId;
    QString iconImageId;
    QString iconBackgroundColor;
    ChatCharacterProfileModel profile;
};

std::vector<Sender> makeSenders()
{
    std::vector<Sender> senders;
    for (int i = 0; i < kSenders; ++i) {
        const QString n = QString::number(i);
        Sender sender{
            .playerId = u"0b7f3c2e-5a61-4d8e-9f20-player%1"_s.arg(i, 6, 10, QChar(u'0')),
            .displayName = u"冒険者"_s + n,
            .characterImageId = u"character_female_"_s + n,
            .iconImageId = u"icon_face_"_s + n,
            .iconBackgroundColor = u"#2a4d6e"_s,
            .profile = {},
        };
        sender.profile = ChatCharacterProfileModel{
            .name = sender.displayName,
            .characterImageId = sender.characterImageId,
            .iconImageId = sender.iconImageId,
            .iconBackgroundColor = sender.iconBackgroundColor,
            .battleLevel = 12,
            .craftLevel = 7,
            .title = u"駆け出しの旅人"_s,
            .comment = u"よろしくお願いします"_s,
            .currentLocationName = u"始まりの村"_s,
            .fame = {{u"north"_s, 120}, {u"south"_s, 40}},
        };
        senders.push_back(std::move(sender));
    }
    return senders;
}

// Texts of exactly their length, as a decoded server text would be.
QString exactText(const char* format, long long n, int length)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, n);
    return QString::fromLatin1(buffer, length);
}

class MessageMaker {
public:
    ChatMessageModel next()
    {
        const long long n = m_count++;
        const Sender& sender = m_senders[std::size_t(n % kSenders)];
        ChatMessageModel message{
            .messageId = exactText("6f1c2d3e-4b5a-4c7d-8e9f-%012lld", n, 36),
            .playerId = sender.playerId,
            .displayName = sender.displayName,
            .text = exactText("hello there no.%05lld", n % 100000, 20),
            .occurredAt = Instant::fromMilliseconds(1'767'225'600'000 + n),
            .characterImageId = sender.characterImageId,
            .iconImageId = sender.iconImageId,
            .iconBackgroundColor = sender.iconBackgroundColor,
            .channel = u"friend"_s,
        };
        if (n % 10 == 0)
            message.characterProfile = sender.profile;
        return message;
    }

private:
    std::vector<Sender> m_senders = makeSenders();
    long long m_count = 0;
};

QString keyOf(int i) { return u"friend:player-me|"_s + QString::number(i); }

const QString kShownKey = u"location:loc-1"_s;

std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void fill(ChatHistoryStore& store, MessageMaker& maker, int histories, int firstKey = 0)
{
    for (int m = 0; m < kMessages; ++m) {
        for (int h = 0; h < histories; ++h)
            store.file(keyOf(firstKey + h), maker.next(), kShownKey);
    }
}

double microseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::micro>(duration).count();
}

// Newest messages, one after another into each full conversation in turn.
double fullInsertMicros(ChatHistoryStore& store, MessageMaker& maker, int histories)
{
    constexpr int kInserts = 4000;
    std::vector<ChatMessageModel> messages;
    messages.reserve(kInserts);
    for (int i = 0; i < kInserts; ++i)
        messages.push_back(maker.next());
    const auto start = Clock::now();
    for (int i = 0; i < kInserts; ++i)
        store.file(keyOf(i % histories), std::move(messages[std::size_t(i)]), kShownKey);
    return microseconds(Clock::now() - start) / kInserts;
}

// Each new conversation makes the store give up one that holds 500
// messages; the store is refilled between rounds, outside the timing.
double openMicros(MessageMaker& maker, int histories)
{
    constexpr int kOpens = 400;
    const int perRound = histories < kOpens ? histories : kOpens;
    Clock::duration spent{};
    int opened = 0;
    int nextKey = 1'000'000;
    while (opened < kOpens) {
        auto store = std::make_unique<ChatHistoryStore>(histories);
        fill(*store, maker, histories);
        std::vector<ChatMessageModel> messages;
        for (int i = 0; i < perRound; ++i)
            messages.push_back(maker.next());
        const auto start = Clock::now();
        for (int i = 0; i < perRound; ++i)
            store->file(keyOf(nextKey++), std::move(messages[std::size_t(i)]), kShownKey);
        spent += Clock::now() - start;
        opened += perRound;
    }
    return microseconds(spent) / opened;
}

double median(std::vector<double> values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

bool report(const char* what, double small, double large, double goal)
{
    const double ratio = large / small;
    const bool met = ratio <= goal;
    std::printf("%s\n  10 histories: %.2f us   500 histories: %.2f us   ratio %.2f (goal at most %.1f) %s\n", what,
                small, large, ratio, goal, met ? "ok" : "MISSED");
    return met;
}

} // namespace

int main()
{
    MessageMaker maker;
    bool met = true;

    const std::size_t before = heapInUse();
    auto large = std::make_unique<ChatHistoryStore>();
    fill(*large, maker, kHistories);
    const double grown = double(heapInUse() - before);
    const double perMessage = grown / (double(kHistories) * kMessages);
    const bool memoryMet = grown < kMemoryGoalBytes;
    met = met && memoryMet;
    std::printf("%d histories x %d messages: heap grew %.1f MB (goal under %.0f MB), %.0f bytes a message %s\n",
                int(large->size()), kMessages, grown / 1e6, kMemoryGoalBytes / 1e6, perMessage,
                memoryMet ? "ok" : "MISSED");

    auto small = std::make_unique<ChatHistoryStore>();
    fill(*small, maker, 10);
    // One round takes a few milliseconds, about as long as the machine's
    // other work may take it away: the median of several rounds is what the
    // two stores compare by. Each store's rounds follow one another, so that
    // the other store's do not push the small one out of the caches.
    constexpr int kRounds = 9;
    std::vector<double> smallRounds;
    std::vector<double> largeRounds;
    for (int round = 0; round < kRounds; ++round)
        smallRounds.push_back(fullInsertMicros(*small, maker, 10));
    for (int round = 0; round < kRounds; ++round)
        largeRounds.push_back(fullInsertMicros(*large, maker, kHistories));
    const double smallFull = median(smallRounds);
    const double largeFull = median(largeRounds);
    met = report("filing into a full history (500 messages)", smallFull, largeFull, kFullInsertRatioGoal) && met;
    small.reset();
    large.reset();

    const double smallOpen = openMicros(maker, 10);
    const double largeOpen = openMicros(maker, kHistories);
    met = report("opening a conversation, giving up the oldest of 500 messages", smallOpen, largeOpen, kOpenRatioGoal)
          && met;
    return met ? 0 : 1;
}
