#pragma once

#include "core/platform/clock.h"
#include "core/presentation/app_theme.h"
#include "features/game/data/character/character_model.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace ov {

class GameImageSource;
class ThemeButton;

// The small body style in the primary colour, 20 px bold: a card's title.
TextStyle characterSelectTitleTextStyle();

struct CharacterSelectCardFields {
    CharacterModel character;
    bool selected = false;
    std::optional<QString> title;
    std::optional<QString> locationName;
    bool busy = false;
    QString imageKey;
    std::function<void()> onSelect;
    std::function<void()> onDelete;
};

// One filled slot of character selection: identity, portrait, levels and a
// delete button on a dark card. The whole card is one button that chooses
// the character; below kCompactWidth it lays itself out smaller.
class CharacterSelectCard final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCompactWidth = 240;

    CharacterSelectCard(Clock& clock, const GameImageSource& images, CharacterSelectCardFields fields,
                        QWidget* parent = nullptr);

    const CharacterSelectCardFields& fields() const { return m_fields; }
    bool isCompact() const { return m_compact; }
    // Takes clicks only while not busy and for an active character.
    bool isSelectable() const { return !m_fields.busy && m_fields.character.isActive; }
    QAbstractButton* tapArea() const { return m_tap; }
    ThemeButton* deleteButton() const { return m_delete; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildContent(bool compact);

    Clock& m_clock;
    const GameImageSource& m_images;
    CharacterSelectCardFields m_fields;
    bool m_compact = false;
    bool m_built = false;
    QAbstractButton* m_tap = nullptr;
    ThemeButton* m_delete = nullptr;
};

// A free slot: the same dark card with "空きスロット".
class EmptyCharacterSelectCard final : public QWidget {
public:
    explicit EmptyCharacterSelectCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The battle and craft levels, label left and value right; the block shrinks
// as a whole from its top left when the width is short.
class CharacterStats final : public QWidget {
public:
    explicit CharacterStats(const CharacterModel& character, QWidget* parent = nullptr);

    // The factor the block is drawn at in the current width.
    double drawnScale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF naturalSize() const;

    QString m_battleLevel;
    QString m_craftLevel;
};

} // namespace ov
