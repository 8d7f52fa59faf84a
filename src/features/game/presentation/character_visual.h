#pragma once

#include "core/presentation/app_theme.h"
#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/plain_text_block.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace ov {

class GameImageSource;

// A character's full-body portrait. An id without a mapped picture, or a
// picture that cannot be read, gives an empty box that takes no space.
class CharacterImageView final : public QWidget {
    Q_OBJECT

public:
    CharacterImageView(const QString& imageId, const GameImageSource& images, BoxFit fit = BoxFit::contain,
                       Qt::Alignment alignment = Qt::AlignBottom | Qt::AlignHCenter, QWidget* parent = nullptr);

    const QString& imageId() const { return m_imageId; }
    bool hasImage() const { return !m_image.isNull(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_imageId;
    QImage m_image;
    BoxFit m_fit;
    Qt::Alignment m_alignment;
};

// "character-face-icon-56.0" for a 56 px icon.
QString characterFaceIconKey(double size);

// The square a face icon of `size` occupies inside `area`: the largest one
// that fits, centred, so the icon keeps its shape when its parent gives it
// another size. Empty when the area or the size is.
QRectF faceIconSquare(const QSizeF& area, double size);

// A face icon as drawn into `square`: the background colour clipped to a
// circle, the picture fitted inside it when there is one.
void paintFaceIcon(QPainter& painter, const QRectF& square, const QColor& background, const QImage& image);

// A character's round face icon on the colour the player chose for it.
class CharacterFaceIcon final : public QWidget {
    Q_OBJECT

public:
    // Named characterFaceIconKey(size) unless `key` names it otherwise.
    CharacterFaceIcon(const QString& iconId, double size, const QColor& backgroundColor,
                      const GameImageSource& images, std::optional<QString> key = std::nullopt,
                      QWidget* parent = nullptr);

    const QString& iconId() const { return m_iconId; }
    double iconSize() const { return m_size; }
    bool hasImage() const { return !m_image.isNull(); }
    double cornerRadius() const { return m_size / 2; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconId;
    double m_size;
    QColor m_background;
    QImage m_image;
};

// What the identity row of a character shows.
struct CharacterIdentityContent {
    QString name;
    QString title;
    QString currentLocationName;
    QString iconImageId;
    QColor iconBackgroundColor;
    double iconSize = 68;
    std::optional<QString> iconKey;
    std::optional<QString> locationKey;
    TextStyle titleStyle;
    TextStyle nameStyle;
    TextStyle locationStyle;
    QString locationLabel = QStringLiteral("現在地");
    QString disconnectedLabel = QStringLiteral("未接続");
    std::optional<int> locationMaxLines;
    std::optional<TextOverflow> locationOverflow;
    double iconGap = 12;
};

// The title line: the trimmed title, none when that is empty.
std::optional<QString> characterTitleLine(const QString& title);

// The location line: label, ": " and the trimmed place, or the trimmed
// disconnected label when there is no place; none only when that is empty.
std::optional<QString> characterLocationLine(const QString& locationLabel, const QString& currentLocationName,
                                             const QString& disconnectedLabel);

// One row: the face icon, then title, shortened name and location, top
// aligned, with an optional footer of further lines under them.
class CharacterIdentity final : public QWidget {
    Q_OBJECT

public:
    // Takes the footer over when one is given.
    CharacterIdentity(const CharacterIdentityContent& content, const GameImageSource& images,
                      QWidget* footer = nullptr, QWidget* parent = nullptr);

    CharacterFaceIcon* faceIcon() const { return m_faceIcon; }
    PlainTextBlock* titleLine() const { return m_titleLine; }
    PlainTextBlock* nameLine() const { return m_nameLine; }
    PlainTextBlock* locationLine() const { return m_locationLine; }

private:
    CharacterFaceIcon* m_faceIcon = nullptr;
    PlainTextBlock* m_titleLine = nullptr;
    PlainTextBlock* m_nameLine = nullptr;
    PlainTextBlock* m_locationLine = nullptr;
};

} // namespace ov
