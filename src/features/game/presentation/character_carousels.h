#pragma once

#include "core/presentation/app_theme.h"
#include "features/game/data/account/character_creation_models.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <utility>
#include <vector>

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

// A horizontal strip of options, scrolled sideways, items 10 apart. It
// offers however many options it is given but makes an option's button only
// while the option is in or near the view (every item is as large as any
// other, so where each one stands is known without it), and new options
// change it in place: a button whose option stays stays, one whose option
// shows otherwise is dressed again, and only the options that came are
// made. Tab goes from option to option, making the next one and scrolling
// it into view.
class CharacterOptionStrip : public QWidget {
    Q_OBJECT

public:
    using OnSelected = std::function<void(const QString& id)>;

    const QString& selectedId() const { return m_selectedId; }
    // Outlines the option with this id as the chosen one; the scroll
    // position stays where the player left it.
    void setSelectedId(const QString& id);
    // The buttons made now, in the strip's order.
    QList<CarouselOptionButton*> items() const;
    // How many options it offers, made or not.
    qsizetype count() const { return m_ids.size(); }
    // The button of option `index` when it is made, else none.
    CarouselOptionButton* itemAt(qsizetype index) const;
    // Scrolls until option `index` is in view, and makes its button.
    void ensureIndexVisible(qsizetype index);
    QScrollArea* scrollArea() const { return m_scrollArea; }
    // How many buttons it made, and how many it dressed (each made one,
    // and one whose option changed), since it was made.
    int itemsMade() const { return m_itemsMade; }
    int itemsDressed() const { return m_itemsDressed; }

protected:
    // Items `itemSize` large, centred across the strip, named `keyPrefix`-id.
    CharacterOptionStrip(QString selectedId, OnSelected onSelected, double stripHeight, QSizeF itemSize,
                         QString keyPrefix, const ColorScheme& colors, QWidget* parent);

    // The options offered from now on, by id; `same(from, to)` tells
    // whether option `from` of the ones before shows as option `to` does
    // now (only asked where the id stayed).
    void setIds(QStringList ids, const std::function<bool(qsizetype from, qsizetype to)>& same);
    // `options` (each with an id) in place of `shown`, by setIds.
    template <typename Option>
    void takeOptions(QList<Option>& shown, const QList<Option>& options)
    {
        const QList<Option> before = std::exchange(shown, options);
        QStringList ids;
        ids.reserve(shown.size());
        for (const Option& option : std::as_const(shown))
            ids.append(option.id);
        setIds(std::move(ids), [&](qsizetype from, qsizetype to) { return before.at(from) == shown.at(to); });
    }
    // Every button made dresses again (what all of them show changed).
    void redressAll();
    // Puts what option `index` shows onto its button.
    virtual void dress(CarouselOptionButton* item, qsizetype index) = 0;
    QSizeF itemSize() const { return m_itemSize; }

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QRect itemRect(qsizetype index) const;
    CarouselOptionButton* make(qsizetype index);
    void redress(CarouselOptionButton* item, qsizetype index);
    // Makes the buttons of the options in or near the view, and lets go of
    // the farthest others.
    void placeItems();
    qsizetype indexOf(const QWidget* widget) const;

    QString m_selectedId;
    OnSelected m_onSelected;
    QScrollArea* m_scrollArea;
    QWidget* m_row;
    QStringList m_ids;
    // Where each option's item starts along the row.
    std::vector<double> m_lefts;
    std::map<qsizetype, CarouselOptionButton*> m_made;
    double m_stripHeight;
    QSizeF m_itemSize;
    QString m_keyPrefix;
    ColorScheme m_colors;
    int m_itemsMade = 0;
    int m_itemsDressed = 0;
};

// The portrait picker of character creation and the appearance editor.
class CharacterImageCarousel final : public CharacterOptionStrip {
    Q_OBJECT

public:
    CharacterImageCarousel(const QList<CharacterImageOptionModel>& options, const QString& selectedId,
                           OnSelected onSelected, double itemWidth, const QString& keyPrefix,
                           const GameImageSource& images, const ColorScheme& colors = AppTheme::standard().colors,
                           QWidget* parent = nullptr);

    // New options, in place.
    void setOptions(const QList<CharacterImageOptionModel>& options);

protected:
    void dress(CarouselOptionButton* item, qsizetype index) override;

private:
    QList<CharacterImageOptionModel> m_options;
    const GameImageSource& m_images;
    QRectF m_frame;
};

// The face icon picker: each icon on the background colour the player chose.
class CharacterIconCarousel final : public CharacterOptionStrip {
    Q_OBJECT

public:
    CharacterIconCarousel(const QList<CharacterIconOptionModel>& options, const QString& selectedId,
                          const QColor& backgroundColor, OnSelected onSelected, double height, double itemSize,
                          const QString& keyPrefix, const GameImageSource& images,
                          const ColorScheme& colors = AppTheme::standard().colors, QWidget* parent = nullptr);

    // New options, in place.
    void setOptions(const QList<CharacterIconOptionModel>& options);
    // The icons on another colour, in place.
    void setBackgroundColor(const QColor& color);

protected:
    void dress(CarouselOptionButton* item, qsizetype index) override;

private:
    QList<CharacterIconOptionModel> m_options;
    QColor m_background;
    const GameImageSource& m_images;
    double m_iconSize;
};

} // namespace ov
