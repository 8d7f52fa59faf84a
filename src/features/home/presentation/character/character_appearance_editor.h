#pragma once

#include "features/game/data/account/character_creation_models.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ov {

class CharacterIconCarousel;
class CharacterImageCarousel;
class GameImageSource;

// What the appearance editor shows and whom it tells of a choice: the looks
// on offer (availableCharacterImages, availableCharacterIcons) and the
// selection. It keeps no choice of its own: the owner holds the selection
// and hands it back.
struct CharacterAppearanceEditorFields {
    QList<CharacterImageOptionModel> imageOptions;
    QList<CharacterIconOptionModel> iconOptions;
    QString selectedCharacterImageId;
    QString selectedIconImageId;
    QString selectedIconBackgroundColor;
    QString imageCarouselKey;
    QString iconCarouselKey;
    QString imageOptionKeyPrefix;
    QString iconOptionKeyPrefix;
    std::function<void(const QString& id)> onCharacterImageSelected;
    std::function<void(const QString& id)> onIconImageSelected;
    std::function<void(const QString& color)> onIconBackgroundColorSelected;
};

// One round icon background swatch; the chosen one carries a mark.
class IconColorSwatch final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kRadius = 20;
    static constexpr int kMarkSize = 24;

    IconColorSwatch(const QString& color, bool selected, const GameImageSource& images, QWidget* parent = nullptr);

    const QString& color() const { return m_color; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Null when the swatch is not the chosen one.
    QWidget* mark() const { return m_mark; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    QString m_color;
    const GameImageSource& m_images;
    bool m_selected = false;
    QWidget* m_mark = nullptr;
};

// The looks of a character as one set: the portraits and face icons it may
// take, and the fourteen icon background colours. A new selection, a new
// colour and new looks are shown in place, so the strips keep where the
// player scrolled them, and a change of one look among thousands makes that
// one alone (each strip makes only the looks in view).
class CharacterAppearanceEditor final : public QWidget {
public:
    CharacterAppearanceEditor(const GameImageSource& images, CharacterAppearanceEditorFields fields,
                              QWidget* parent = nullptr);

    void setFields(CharacterAppearanceEditorFields fields);

    const QList<CharacterImageOptionModel>& imageOptions() const { return m_imageOptions; }
    const QList<CharacterIconOptionModel>& iconOptions() const { return m_iconOptions; }
    QList<IconColorSwatch*> swatches() const;

private:
    void rebuildStrips(bool force);
    void rebuildSwatches();

    const GameImageSource& m_images;
    CharacterAppearanceEditorFields m_fields;
    QList<CharacterImageOptionModel> m_imageOptions;
    QList<CharacterIconOptionModel> m_iconOptions;
    QPointer<QWidget> m_imageStrip;
    QPointer<QWidget> m_iconStrip;
    QWidget* m_swatchRow = nullptr;
};

} // namespace ov
