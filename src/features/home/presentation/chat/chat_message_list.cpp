#include "features/home/presentation/chat/chat_message_list.h"

#include "core/presentation/list_scrolling.h"
#include "features/home/presentation/kit/dialog_support.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kGap = 8;

} // namespace

ChatMessageList::ChatMessageList(const KitServices& kit, QWidget* parent) : QAbstractScrollArea(parent), m_kit(kit)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    // The wheel, a drag of the lines and the page keys; it has no indicator
    // to drag.
    enableListScrolling(this);
    TextStyle emptyStyle = sizedTextStyle(TextRole::bodySmall, 22);
    emptyStyle.color = AppTheme::standard().colors.onSurfaceVariant;
    m_empty = styledLabel(u"メッセージはまだありません。"_s, emptyStyle, {}, true);
    m_empty->setParent(viewport());
    m_empty->setObjectName(u"chat-messages-empty"_s);
    m_empty->setAlignment(Qt::AlignCenter);
}

int ChatMessageList::scrollOffset() const
{
    return verticalScrollBar()->value();
}

const ChatMessageList::Entry& ChatMessageList::entryFor(const ChatMessageModel& message)
{
    const bool own = m_rows.isOwn && m_rows.isOwn(message);
    auto found = m_entries.find(message.messageId);
    if (found == m_entries.end() || found->model.isOwn != own || found->layout->width != m_width) {
        Entry entry;
        entry.model = found != m_entries.end() && found->model.isOwn == own
                          ? found->model
                          : ChatLineModel::from(message, own, m_kit.images);
        entry.layout = layoutChatLine(entry.model, m_width);
        ++m_layoutsMade;
        found = m_entries.insert(message.messageId, std::move(entry));
    }
    return *found;
}

void ChatMessageList::setRows(Rows rows)
{
    const bool newList = rows.listKey != m_listKey;
    m_listKey = rows.listKey;
    setObjectName(u"chat-messages-"_s + m_listKey);
    m_rows = std::move(rows);
    if (newList) {
        for (const QPointer<ChatLine>& line : std::as_const(m_shown))
            delete line.data();
        m_shown.clear();
    }
    // Messages the history dropped are forgotten.
    QSet<QString> present;
    for (const ChatMessageModel& message : std::as_const(m_rows.messages))
        present.insert(message.messageId);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (present.contains(it.key()))
            ++it;
        else
            it = m_entries.erase(it);
    }
    relayout();
    if (newList)
        verticalScrollBar()->setValue(0);
    placeLines();
}

void ChatMessageList::relayout()
{
    // The line the reader sees at the top of the view, and how far into it:
    // none at the newest end, which follows what arrives.
    int offset = verticalScrollBar()->value();
    QString anchorId;
    int anchorDepth = 0;
    if (offset > 0) {
        for (qsizetype row = m_tops.size() - 1; row >= 0; --row) {
            if (m_tops[row] <= offset) {
                anchorId = m_rowIds.value(row);
                anchorDepth = offset - m_tops[row];
                break;
            }
        }
    }

    m_width = viewport()->width();
    m_tops.clear();
    m_rowIds.clear();
    int y = 0;
    const qsizetype count = m_rows.messages.size();
    m_tops.reserve(count);
    m_rowIds.reserve(count);
    for (qsizetype i = count - 1; i >= 0; --i) {
        const ChatMessageModel& message = m_rows.messages.at(i);
        const Entry& entry = entryFor(message);
        if (!anchorId.isEmpty() && message.messageId == anchorId)
            offset = y + anchorDepth;
        m_tops.append(y);
        m_rowIds.append(message.messageId);
        y += entry.layout->height + kGap;
    }
    m_contentHeight = y;
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setValue(offset);
    m_empty->setVisible(count == 0);
    m_empty->setGeometry(viewport()->rect());
}

void ChatMessageList::placeLines()
{
    const int offset = verticalScrollBar()->value();
    const int bottom = offset + viewport()->height();
    const qsizetype count = m_rows.messages.size();
    QSet<QString> visible;
    for (qsizetype row = 0; row < count; ++row) {
        const int top = m_tops[row];
        if (top > bottom)
            break;
        const ChatMessageModel& message = m_rows.messages.at(count - 1 - row);
        const Entry& entry = m_entries[message.messageId];
        if (top + entry.layout->height < offset)
            continue;
        visible.insert(message.messageId);
        std::function<void()> action = m_rows.actionFor ? m_rows.actionFor(message) : std::function<void()>();
        QPointer<ChatLine>& line = m_shown[message.messageId];
        const bool hasAction = bool(action);
        if (line && (line->lineLayout().width != m_width || line->property("hasAction").toBool() != hasAction
                     || &line->lineLayout() != entry.layout.get())) {
            delete line.data();
        }
        if (!line) {
            line = new ChatLine(m_kit, entry.model, entry.layout, std::move(action), viewport());
            line->setProperty("hasAction", hasAction);
            line->show();
        }
        const QPoint at(0, top - offset);
        if (line->pos() != at)
            line->move(at);
    }
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (visible.contains(it.key()) && it.value()) {
            ++it;
        } else {
            delete it.value().data();
            it = m_shown.erase(it);
        }
    }
}

void ChatMessageList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
    placeLines();
}

void ChatMessageList::scrollContentsBy(int, int)
{
    placeLines();
}

} // namespace ov
