#pragma once

#include "features/game/data/chat/chat_message_model.h"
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

    static ChatLineModel from(const ChatMessageModel& message, bool isOwn, const GameImageSource& images);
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
};

std::shared_ptr<const ChatLineLayout> layoutChatLine(const ChatLineModel& model, int width);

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
