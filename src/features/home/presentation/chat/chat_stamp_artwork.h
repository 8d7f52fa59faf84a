#pragma once

// The drawing of one chat stamp, for every screen that shows stamps (the
// chat lines, the stamp picker, the shop's stamp-set detail): build a
// ChatStampArtwork of the stamp at the height the screen wants, or paint it
// with paintChatStampArtwork where a painter draws the row itself.

#include "features/game/data/chat/chat_stamps.h"

#include <QImage>
#include <QWidget>

class QPainter;

namespace ov {

class GameImageSource;

// The stamp's picture: the "chat_stamps" asset of its id (the id only ever
// names a catalogue entry, never a file); null when it cannot be loaded.
QImage chatStampImage(const GameImageSource& images, const QString& stampId);
// The size a stamp is drawn at `height`: its picture fitted whole into the
// height with no width limit, a square for a picture that cannot be loaded.
QSizeF chatStampArtworkSize(const QImage& picture, double height);
// Paints the stamp in `box` (sized by chatStampArtworkSize): the picture, or
// an outlined crossed-out picture of the box's size when there is none.
void paintChatStampArtwork(QPainter& painter, const QRectF& box, const QImage& picture);

// One stamp drawn at a height, as wide as its picture needs; announced with
// the stamp's label.
class ChatStampArtwork final : public QWidget {
    Q_OBJECT

public:
    ChatStampArtwork(const GameImageSource& images, ChatStampDefinition stamp, double height,
                     QWidget* parent = nullptr);

    const ChatStampDefinition& stamp() const { return m_stamp; }
    double artworkHeight() const { return m_height; }
    // Whether the picture could be loaded (else the crossed-out one shows).
    bool hasPicture() const { return !m_picture.isNull(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChatStampDefinition m_stamp;
    double m_height;
    QImage m_picture;
};

} // namespace ov
