#pragma once

#include "features/game/data/account/character_creation_models.h"
#include "features/game/presentation/character_carousels.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace ov {

class GameImageSource;

// The sizes of the appearance step for the space it is given: compact below
// 500 high or 820 wide. The strips are never taller than the height leaves
// them, so the step always shows its portraits and colours whole.
struct AppearanceStepLayout {
    static constexpr double kColumnGap = 24;
    static constexpr double kCompactMinimumWidth = 820;
    static constexpr double kCompactMinimumHeight = 500;
    // Under each strip, the lane its scroll indicator runs in, so the track
    // never lies over the items.
    static constexpr int kIndicatorLane = 12;

    bool compact = false;
    double titlePixels = 24;
    // The portrait column takes three fifths of the width less the gap, the
    // icon column two fifths.
    double imageColumnWidth = 0;
    double iconColumnWidth = 0;
    double imageItemWidth = 0;
    double iconSize = 0;

    static AppearanceStepLayout forArea(QSizeF area);
    bool operator==(const AppearanceStepLayout&) const = default;
};

// The colours a new character's icon may take: the catalogue's, or the
// fourteen of the game when it lists none; a text that cannot be read as a
// colour is left out, so every disc has a colour to paint.
QStringList offeredIconBackgroundColors(const QStringList& catalogueColors);

// The light colours, on which a selection mark is drawn dark; matched exactly
// as written.
bool isLightIconBackgroundColor(const QString& colorText);

// One colour of the icon background row: a disc in its colour that carries
// the refresh mark while it is the chosen one, and the focus ring on its rim
// while it shows the ring.
class IconColorDisc final : public CarouselOptionButton {
    Q_OBJECT

public:
    static constexpr int kDiameter = 38;
    static constexpr int kMarkSize = 24;
    static inline const QString kMarkImage = QStringLiteral("assets/images/actions/dialogRefresh.png");

    IconColorDisc(const QString& colorText, bool selected, const GameImageSource& images, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// What the appearance step shows and whom it tells about the player's
// choices.
struct CharacterAppearanceStepFields {
    QList<CharacterImageOptionModel> images;
    QList<CharacterIconOptionModel> icons;
    // As offeredIconBackgroundColors gives them.
    QStringList colors;
    QString characterImageId;
    QString iconImageId;
    QString iconBackgroundColor;
    // A portrait or face icon was chosen; its id names the pair.
    std::function<void(const QString& id)> onChooseAppearance;
    std::function<void(const QString& colorText)> onChooseColor;
};

// The second step of character creation: the portrait and face icon strips
// side by side, and under them the row of icon background colours. Its
// sizes follow the space it is given.
class CharacterCreateAppearanceStep final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColorRowHeight = IconColorDisc::kDiameter;

    CharacterCreateAppearanceStep(const GameImageSource& images, CharacterAppearanceStepFields fields,
                                  QWidget* parent = nullptr);

    // New fields; the strips keep where the player scrolled them.
    void setFields(CharacterAppearanceStepFields fields);
    const CharacterAppearanceStepFields& fields() const { return m_fields; }
    const AppearanceStepLayout& currentLayout() const { return m_layout; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QWidget* buildColorRow(QWidget* parent);

    const GameImageSource& m_images;
    CharacterAppearanceStepFields m_fields;
    AppearanceStepLayout m_layout;
    QWidget* m_content = nullptr;
    CharacterImageCarousel* m_imageCarousel = nullptr;
    CharacterIconCarousel* m_iconCarousel = nullptr;
};

} // namespace ov
