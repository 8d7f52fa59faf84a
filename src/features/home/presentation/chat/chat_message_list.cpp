#include "features/home/presentation/chat/chat_message_list.h"

#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/keyed_list_view.h"

#include <QCoreApplication>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QScrollBar>

#include <algorithm>
#include <cstdint>
#include <list>
#include <vector>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kGap = 8;

// A conversation's messages as the list's rows, newest first, read from the
// history without making a message: a row's key is its message id, and two
// rows show the same when they hold the very same filing of a message for
// the same player, laid out as far (a long text's start alone, or whole:
// `laidWhole` holds the long ones whose whole text had come in when the rows
// were made).
class ChatRows final : public ListRows::Data {
public:
    ChatRows(ChatHistory history, QString ownPlayerId, QSet<std::uint64_t> laidWhole)
        : m_history(std::move(history)), m_ownPlayerId(std::move(ownPlayerId)), m_laidWhole(std::move(laidWhole))
    {
    }

    qsizetype size() const override { return m_history.size(); }
    QString key(qsizetype row) const override { return m_history.messageIdAt(indexOf(row)).toString(); }
    RowShape shape(qsizetype) const override { return {}; }
    bool hasShapes() const override { return false; }
    bool sameRow(qsizetype row, const Data& other, qsizetype otherRow) const override
    {
        const auto& rows = static_cast<const ChatRows&>(other);
        const std::uint64_t filing = filingAt(row);
        return m_ownPlayerId == rows.m_ownPlayerId && filing == rows.filingAt(otherRow)
               && m_laidWhole.contains(filing) == rows.m_laidWhole.contains(filing);
    }
    bool sameRows(const Data& other) const override
    {
        const auto& rows = static_cast<const ChatRows&>(other);
        if (m_ownPlayerId != rows.m_ownPlayerId)
            return false;
        if (m_history.isSharedWith(rows.m_history) && m_laidWhole == rows.m_laidWhole)
            return true;
        for (qsizetype row = 0; row < size(); ++row) {
            if (!sameRow(row, other, row))
                return false;
        }
        return true;
    }

    ChatMessageModel message(qsizetype row) const { return m_history.at(indexOf(row)); }
    std::uint64_t filingAt(qsizetype row) const { return m_history.filingAt(indexOf(row)); }
    const QString& ownPlayerId() const { return m_ownPlayerId; }
    bool isOwn(const ChatMessageModel& message) const
    {
        return !m_ownPlayerId.isEmpty() && message.playerId == m_ownPlayerId;
    }

private:
    qsizetype indexOf(qsizetype row) const { return m_history.size() - 1 - row; }

    ChatHistory m_history;
    QString m_ownPlayerId;
    QSet<std::uint64_t> m_laidWhole;
};

const ChatRows& chatRows(const ListRows& rows)
{
    return static_cast<const ChatRows&>(*rows.data());
}

// The lines laid out in this process, by their message's filing: a filing
// is one message in every history that holds it, so a list made again (a
// new page on the client) or showing another history that shares it finds
// the line laid out. A line's text is the costly part: one of megabytes is
// measured once, away from the window's thread (its line shows its start
// meanwhile), and only wrapped again at another width.
//
// It keeps several conversations' worth, the latest used first, and always
// every line of the rows a list shows; it belongs to the application, whose
// fonts its layouts hold.
class ChatLineStore final : public QObject {
public:
    struct Laid {
        QString ownPlayerId; // whose own lines the model shows mirrored
        ChatLineModel model;
        std::shared_ptr<const ChatLineLayout> layout;
    };

    static ChatLineStore& instance()
    {
        static QPointer<ChatLineStore> store;
        if (!store)
            store = new ChatLineStore(QCoreApplication::instance());
        return *store;
    }

    // The lines whose long text was laid out aside and has come in whole.
    const QSet<std::uint64_t>& laidWhole() const { return m_laidWhole; }

    // `listener` is called while `owner` lives whenever a line laid out
    // aside is whole.
    void listen(QObject* owner, std::function<void()> listener)
    {
        m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(), [](const auto& one) { return !one.first; }),
                          m_listeners.end());
        m_listeners.emplace_back(owner, std::move(listener));
    }

    // The line of `row` laid out at `width`; `made` counts a layout made.
    const Laid& laid(const ChatRows& rows, qsizetype row, int width, const GameImageSource& images, int& made)
    {
        const std::uint64_t filing = rows.filingAt(row);
        auto found = m_laidAt.find(filing);
        if (found != m_laidAt.end() && (*found)->second.ownPlayerId == rows.ownPlayerId()) {
            m_laid.splice(m_laid.begin(), m_laid, *found);
        } else {
            const ChatMessageModel message = rows.message(row);
            const bool own = rows.isOwn(message);
            const bool aside = message.text.size() > kLaidOutAside && !m_startsShown.contains(filing);
            Laid line{rows.ownPlayerId(),
                      aside ? ChatLineModel::fromStart(message, own, images) : ChatLineModel::from(message, own, images),
                      {}};
            if (found != m_laidAt.end()) {
                (*found)->second = std::move(line);
                m_laid.splice(m_laid.begin(), m_laid, *found);
            } else {
                m_laid.emplace_front(filing, std::move(line));
                found = m_laidAt.insert(filing, m_laid.begin());
                forgetBeyond(rows.size());
            }
            if (aside) {
                m_startsShown.insert(filing);
                layOutChatTextAside(message.text, width, this,
                                    [this, filing](const ChatLineModel& whole) { takeWhole(filing, whole); });
            }
        }
        Laid& line = m_laid.front().second;
        if (!line.layout || line.layout->width != width) {
            line.layout = layoutChatLine(line.model, width);
            ++made;
        }
        return line;
    }

private:
    using QObject::QObject;

    void takeWhole(std::uint64_t filing, const ChatLineModel& whole)
    {
        m_startsShown.remove(filing);
        // A line let go of meanwhile is laid out again when it shows again.
        const auto found = m_laidAt.constFind(filing);
        if (found == m_laidAt.cend())
            return;
        Laid& line = (*found)->second;
        line.model.takeText(whole);
        line.layout.reset();
        m_laidWhole.insert(filing);
        const auto listeners = m_listeners;
        for (const auto& [owner, listener] : listeners) {
            if (owner)
                listener();
        }
    }

    void forgetBeyond(qsizetype shown)
    {
        while (qsizetype(m_laid.size()) > std::max(kKept, shown)) {
            m_laidAt.remove(m_laid.back().first);
            m_laidWhole.remove(m_laid.back().first);
            m_laid.pop_back();
        }
    }

    // Several conversations' worth, so switching between them lays
    // nothing out again.
    static constexpr qsizetype kKept = 2000;
    std::list<std::pair<std::uint64_t, Laid>> m_laid;
    QHash<std::uint64_t, std::list<std::pair<std::uint64_t, Laid>>::iterator> m_laidAt;
    // Long texts being laid out aside, and those that have come in.
    QSet<std::uint64_t> m_startsShown;
    QSet<std::uint64_t> m_laidWhole;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_listeners;
};

} // namespace

ChatMessageList::ChatMessageList(const KitServices& kit) : m_kit(kit)
{
    KeyedListView::Options options;
    options.gap = kGap;
    options.trailingGap = kGap;
    options.singleStep = 40;
    // Laid out from the line's own layout: no line is made to be measured.
    // The list holds these closures and outlives its child, this object.
    const QPointer<ChatMessageList> self(this);
    options.rowHeight = [self](const ListRows& rows, qsizetype row, int width) {
        if (!self)
            return 0;
        return ChatLineStore::instance()
            .laid(chatRows(rows), row, width, self->m_kit.images, self->m_layoutsMade)
            .layout->height;
    };
    m_view = new KeyedListView(options);
    // A long line laid out aside shows whole: its row changed.
    ChatLineStore::instance().listen(this, [this] {
        if (!m_listKey.isEmpty() || m_rows.messages.size() > 0)
            setRows(m_rows);
    });
    // It has no indicator of its own: the wheel, a drag of the lines and the
    // page keys scroll it.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setParent(m_view);
    TextStyle emptyStyle = sizedTextStyle(TextRole::bodySmall, 22);
    emptyStyle.color = AppTheme::standard().colors.onSurfaceVariant;
    QLabel* empty = styledLabel(u"メッセージはまだありません。"_s, emptyStyle, {}, true);
    empty->setObjectName(u"chat-messages-empty"_s);
    empty->setAlignment(Qt::AlignCenter);
    m_view->setEmptyNotice(empty);
}

int ChatMessageList::scrollOffset() const
{
    return m_view->verticalScrollBar()->value();
}

void ChatMessageList::setRows(Rows rows)
{
    const bool newList = rows.listKey != m_listKey;
    m_listKey = rows.listKey;
    setObjectName(u"chat-messages-"_s + m_listKey);
    m_view->setObjectName(objectName());
    m_rows = std::move(rows);
    const QPointer<ChatMessageList> self(this);
    m_view->setRows(ListRows(std::make_shared<const ChatRows>(m_rows.messages, m_rows.ownPlayerId,
                                                              ChatLineStore::instance().laidWhole())),
                    [self](const ListRows& shown, qsizetype row) -> QWidget* {
                        if (!self)
                            return new QWidget;
                        const ChatRows& chat = chatRows(shown);
                        const ChatLineStore::Laid& line = ChatLineStore::instance().laid(
                            chat, row, self->m_view->viewport()->width(), self->m_kit.images, self->m_layoutsMade);
                        std::function<void()> openMenu;
                        if (self->m_rows.hasMenu && self->m_rows.openMenu) {
                            const ChatMessageModel message = chat.message(row);
                            if (self->m_rows.hasMenu(message))
                                openMenu = [open = self->m_rows.openMenu, message] { open(message); };
                        }
                        return new ChatLine(self->m_kit, line.model, line.layout, std::move(openMenu));
                    });
    if (newList)
        m_view->scrollToTop();
}

} // namespace ov
