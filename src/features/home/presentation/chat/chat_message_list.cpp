#include "features/home/presentation/chat/chat_message_list.h"

#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/keyed_list_view.h"

#include <QLabel>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kGap = 8;
// Layouts kept beyond the lines of the conversation shown: several
// conversations' worth, so switching between them lays nothing out again.
constexpr qsizetype kKeptLayouts = 2000;

// A conversation's messages as the list's rows, newest first, read from the
// history without making a message: a row's key is its message id, and two
// rows show the same when they hold the very same filing of a message for
// the same player.
class ChatRows final : public ListRows::Data {
public:
    ChatRows(ChatHistory history, QString ownPlayerId)
        : m_history(std::move(history)), m_ownPlayerId(std::move(ownPlayerId))
    {
    }

    qsizetype size() const override { return m_history.size(); }
    QString key(qsizetype row) const override { return m_history.messageIdAt(indexOf(row)).toString(); }
    RowShape shape(qsizetype) const override { return {}; }
    bool hasShapes() const override { return false; }
    bool sameRow(qsizetype row, const Data& other, qsizetype otherRow) const override
    {
        const auto& rows = static_cast<const ChatRows&>(other);
        return m_ownPlayerId == rows.m_ownPlayerId && filingAt(row) == rows.filingAt(otherRow);
    }
    bool sameRows(const Data& other) const override
    {
        const auto& rows = static_cast<const ChatRows&>(other);
        if (m_ownPlayerId != rows.m_ownPlayerId)
            return false;
        if (m_history.isSharedWith(rows.m_history))
            return true;
        for (qsizetype row = 0; row < size(); ++row) {
            if (filingAt(row) != rows.filingAt(row))
                return false;
        }
        return true;
    }

    ChatMessageModel message(qsizetype row) const { return m_history.at(indexOf(row)); }
    std::uint64_t filingAt(qsizetype row) const { return m_history.filingAt(indexOf(row)); }
    bool isOwn(const ChatMessageModel& message) const
    {
        return !m_ownPlayerId.isEmpty() && message.playerId == m_ownPlayerId;
    }

private:
    qsizetype indexOf(qsizetype row) const { return m_history.size() - 1 - row; }

    ChatHistory m_history;
    QString m_ownPlayerId;
};

const ChatRows& chatRows(const ListRows& rows)
{
    return static_cast<const ChatRows&>(*rows.data());
}

} // namespace

ChatMessageList::ChatMessageList(const KitServices& kit) : m_kit(kit)
{
    KeyedListView::Options options;
    options.gap = kGap;
    options.trailingGap = kGap;
    options.singleStep = 40;
    // Laid out from the line's own layout: no line is made to be measured.
    options.rowHeight = [this](const ListRows& rows, qsizetype row, int width) {
        const ChatRows& chat = chatRows(rows);
        const ChatMessageModel message = chat.message(row);
        return laid(message, chat.filingAt(row), chat.isOwn(message), width).layout->height;
    };
    m_view = new KeyedListView(options);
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

const ChatMessageList::Laid& ChatMessageList::laid(const ChatMessageModel& message, std::uint64_t filing, bool own,
                                                    int width)
{
    auto found = m_laidAt.find(filing);
    if (found != m_laidAt.end()) {
        Laid& kept = (*found)->second;
        if (kept.model.isOwn != own)
            kept.model = ChatLineModel::from(message, own, m_kit.images);
        if (kept.model.isOwn != own || kept.layout->width != width) {
            kept.layout = layoutChatLine(kept.model, width);
            ++m_layoutsMade;
        }
        m_laid.splice(m_laid.begin(), m_laid, *found);
        return kept;
    }
    Laid made;
    made.model = ChatLineModel::from(message, own, m_kit.images);
    made.layout = layoutChatLine(made.model, width);
    ++m_layoutsMade;
    m_laid.emplace_front(filing, std::move(made));
    m_laidAt.insert(filing, m_laid.begin());
    while (qsizetype(m_laid.size()) > std::max(kKeptLayouts, m_rows.messages.size())) {
        m_laidAt.remove(m_laid.back().first);
        m_laid.pop_back();
    }
    return m_laid.front().second;
}

void ChatMessageList::setRows(Rows rows)
{
    const bool newList = rows.listKey != m_listKey;
    m_listKey = rows.listKey;
    setObjectName(u"chat-messages-"_s + m_listKey);
    m_view->setObjectName(objectName());
    m_rows = std::move(rows);
    const QPointer<ChatMessageList> self(this);
    m_view->setRows(ListRows(std::make_shared<const ChatRows>(m_rows.messages, m_rows.ownPlayerId)),
                    [self](const ListRows& shown, qsizetype row) -> QWidget* {
                        if (!self)
                            return new QWidget;
                        const ChatRows& chat = chatRows(shown);
                        const ChatMessageModel message = chat.message(row);
                        const bool own = chat.isOwn(message);
                        const Laid& line = self->laid(message, chat.filingAt(row), own,
                                                      self->m_view->viewport()->width());
                        std::function<void()> openMenu;
                        if (self->m_rows.hasMenu && self->m_rows.hasMenu(message) && self->m_rows.openMenu) {
                            openMenu = [open = self->m_rows.openMenu, message] { open(message); };
                        }
                        return new ChatLine(self->m_kit, line.model, line.layout, std::move(openMenu));
                    });
    if (newList)
        m_view->scrollToTop();
}

} // namespace ov
