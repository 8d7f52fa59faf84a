#pragma once

#include "features/game/data/chat/chat_message_model.h"
#include "core/presentation/measured_paragraph.h"
#include "features/game/data/chat/chat_stamps.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTextLayout;

namespace ov {

class GameImageSource;

// What one chat line shows, read from its message once.
struct ChatLineModel {
    QString messageId;
    QString name;  // the card's name, else the display name; shortened unless the sender is "admin"
    QString title; // "" without a card
    QString iconId;
    QColor iconColor;
    QString time;
    bool isOwn = false;
    std::optional<ChatStampDefinition> stamp; // the whole text is a known stamp's marker
    QImage stampPicture;                      // null when it cannot be loaded
    QString text;                             // the bubble's text as shown, wrapped on the grid
    // A text too long to shape whole, measured once: its lines are wrapped
    // by arithmetic at any width and drawn one by one as they come in sight.
    std::shared_ptr<const MeasuredParagraph> measuredText;
    // Its lines as wrapped when it was measured, for a layout at that room.
    double measuredRoom = -1;
    QList<MeasuredParagraph::Span> measuredLines;

    static ChatLineModel from(const ChatMessageModel& message, bool isOwn, const GameImageSource& images);
    // The same for a message whose text is longer than kLaidOutAside: its
    // start alone, the whole to come from layOutChatTextAside.
    static ChatLineModel fromStart(const ChatMessageModel& message, bool isOwn, const GameImageSource& images);
    // Takes in the whole text laid out aside.
    void takeText(const ChatLineModel& whole);
};

// The name a chat line shows for its sender.
QString chatLineName(const ChatMessageModel& message);

// Where everything of a line goes at one width, in the line's coordinates.
// Laying out is the costly part of a line (the bubble's text above all), so
// a list keeps one per message and width and paints from it.
struct ChatLineLayout {
    int width = 0;
    int height = 0;
    QRectF icon;
    QRectF time;
    QRectF label;
    QRectF body; // the bubble or the stamp's box
    QRectF stampArtwork; // inside body
    double labelScale = 1; // the label shrunk to fit its width
    double labelWidth = 0; // at full size
    std::shared_ptr<QTextLayout> bubbleText; // positioned inside the bubble
    // Or, for a measured text, its lines in the text and how they stand.
    QList<MeasuredParagraph::Span> bubbleLines;
    double lineHeight = 0;
    double lineAscent = 0;
};

std::shared_ptr<const ChatLineLayout> layoutChatLine(const ChatLineModel& model, int width);

// A text longer than this is wrapped and measured away from the window's
// thread: at a few megabytes that takes longer than many frames, and the
// window must not stop for it. Its line shows its start meanwhile.
inline constexpr qsizetype kLaidOutAside = 20'000;

// Wraps and measures `messageText` as a bubble shows it, for a line `width`
// wide, on a thread of the application's pool; `done` gets the model's text
// (text, measuredText, measuredRoom, measuredLines) on the thread of
// `context`, which must outlive the work: an object of the application's
// own (the application waits for its pool before its objects go).
void layOutChatTextAside(QString messageText, int width, QObject* context,
                         std::function<void(ChatLineModel text)> done);

// Metrics shared by the line's pieces.
namespace chat_line {
inline constexpr double kIconSize = 68;
inline constexpr double kInsetX = 2;
inline constexpr double kInsetY = 8;
inline constexpr double kIconTop = 10;
inline constexpr double kColumnGap = 10;
inline constexpr double kStampHeight = 84;
inline constexpr double kStampBoxWidth = 196;
inline constexpr double kBubbleRadius = 10;
inline const QColor kOwnBubble = QColor::fromRgba(0xFF60472D);
inline const QColor kOtherBubble = QColor::fromRgba(0xFF343A40);
inline const QColor kNoIconColor = QColor::fromRgba(0xFF263238);
} // namespace chat_line

// One entry of the chat's message list: face icon and time on one side, the
// name line and the bubble (or the stamp) on the other, mirrored for the
// player's own lines. Its pieces are children keyed by the message id.
class ChatLine final : public QWidget {
    Q_OBJECT

public:
    // `onOpenCharacterMenu`: what a tap on the face icon does; none leaves
    // the icon inert.
    ChatLine(const KitServices& kit, ChatLineModel model, std::shared_ptr<const ChatLineLayout> layout,
             std::function<void()> onOpenCharacterMenu, QWidget* parent = nullptr);
    // Lays itself out at `width`.
    ChatLine(const KitServices& kit, const ChatMessageModel& message, bool isOwnMessage,
             std::function<void()> onOpenCharacterMenu, int width, QWidget* parent = nullptr);

    const ChatLineModel& model() const { return m_model; }
    const ChatLineLayout& lineLayout() const { return *m_layout; }

    QSize sizeHint() const override { return {m_layout->width, m_layout->height}; }

private:
    void build(const KitServices& kit, std::function<void()> onOpenCharacterMenu);

    ChatLineModel m_model;
    std::shared_ptr<const ChatLineLayout> m_layout;
};

} // namespace ov
