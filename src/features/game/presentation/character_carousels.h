#pragma once

#include "core/presentation/app_theme.h"
#include "features/game/data/account/character_creation_models.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace ov {

class GameImageSource;

// Each item holds a 2:3 portrait inside an 8 px margin, so a strip of
// 96 px wide items is 136 high.
double characterImageStripHeight(double itemWidth);

// One option of a picker strip: a rounded frame outlined thicker in the
// primary colour while it is the selected option, with the focus ring
// inside the outline while it shows the ring. The strip owns the
// selection, so a press reports the option and changes nothing here.
// Assistive tools see a button, marked selected while it is the chosen one.
// Other pickers of one option among several draw their own face over it.
class CarouselOptionButton : public QAbstractButton {
    Q_OBJECT

public:
    CarouselOptionButton(QString optionId, const ColorScheme& colors, QWidget* parent = nullptr);

    const QString& optionId() const { return m_optionId; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_optionId;
    bool m_selected = false;
    QColor m_primary; // the chosen option's outline and the focus ring
    QColor m_outline;
};

// A horizontal strip of options, scrolled sideways, items 10 apart.
class CharacterOptionStrip : public QWidget {
    Q_OBJECT

public:
    using OnSelected = std::function<void(const QString& id)>;

    const QString& selectedId() const { return m_selectedId; }
    // Outlines the option with this id as the chosen one; the scroll
    // position stays where the player left it.
    void setSelectedId(const QString& id);
    QList<CarouselOptionButton*> items() const { return m_items; }
    QScrollArea* scrollArea() const { return m_scrollArea; }

protected:
    CharacterOptionStrip(QString selectedId, OnSelected onSelected, double stripHeight, QWidget* parent);

    // Adds the next item, `itemSize` large, centred across the strip.
    CarouselOptionButton* addItem(const QString& id, const QString& keyPrefix, QSizeF itemSize,
                                  const ColorScheme& colors);

private:
    QString m_selectedId;
    OnSelected m_onSelected;
    QScrollArea* m_scrollArea;
    QWidget* m_row;
    QList<CarouselOptionButton*> m_items;
    double m_stripHeight;
    double m_rowWidth = 0;
};

// The portrait picker of character creation and the appearance editor.
class CharacterImageCarousel final : public CharacterOptionStrip {
    Q_OBJECT

public:
    CharacterImageCarousel(const QList<CharacterImageOptionModel>& options, const QString& selectedId,
                           OnSelected onSelected, double itemWidth, const QString& keyPrefix,
                           const GameImageSource& images, const ColorScheme& colors = AppTheme::standard().colors,
                           QWidget* parent = nullptr);
};

// The face icon picker: each icon on the background colour the player chose.
class CharacterIconCarousel final : public CharacterOptionStrip {
    Q_OBJECT

public:
    CharacterIconCarousel(const QList<CharacterIconOptionModel>& options, const QString& selectedId,
                          const QColor& backgroundColor, OnSelected onSelected, double height, double itemSize,
                          const QString& keyPrefix, const GameImageSource& images,
                          const ColorScheme& colors = AppTheme::standard().colors, QWidget* parent = nullptr);
};

} // namespace ov
