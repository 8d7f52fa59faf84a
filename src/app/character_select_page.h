#pragma once

#include "core/platform/clock.h"
#include "features/game/data/character/character_model.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace ov {

class GameImageSource;
class ThemeButton;

// What the stage controller hands character selection.
struct CharacterSelectPageFields {
    CharacterModel currentCharacter;
    std::optional<QList<CharacterModel>> characters;
    QHash<QString, QString> locationNames;
    std::optional<QString> currentLocationName;
    std::optional<QString> selectedTitle;
    std::function<void(const CharacterModel&)> onSelectCharacter;
    std::function<void()> onCreateCharacter;
    std::function<void(const CharacterModel&)> onDeleteCharacter;
    std::function<void()> onDeleteAccount;
    std::function<void()> onLogout;
    bool busy = false;
    std::optional<QString> errorMessage;
};

// Character selection: three slots over the town picture, the account's
// header actions, and the start and create buttons. The page keeps only the
// chosen character; every action runs in the stage controller.
class CharacterSelectPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxCharacters = 3;
    static constexpr int kMaxContentWidth = 1200;
    static constexpr int kSlotHeight = 420;
    static constexpr int kMaxSlotWidth = 400;
    static constexpr int kSlotGap = 12;

    CharacterSelectPage(Clock& clock, const GameImageSource& images, CharacterSelectPageFields fields,
                        QWidget* parent = nullptr);

    // New fields from the controller; the choice stays unless its character
    // has left the list, then the live character is chosen.
    void setFields(CharacterSelectPageFields fields);
    const CharacterSelectPageFields& fields() const { return m_fields; }

    // The listed characters, or the live one alone when none are listed.
    QList<CharacterModel> characters() const;
    std::optional<CharacterModel> selectedCharacter() const;
    const QString& selectedCharacterId() const { return m_selectedCharacterId; }

private:
    void rebuildContent();
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildSlotRow(QWidget* parent);
    QWidget* buildActionRow(QWidget* parent);
    void select(const QString& characterId);
    void startSelectedCharacter();
    void confirmDelete(const CharacterModel& character);
    void confirmDeleteAccount();

    Clock& m_clock;
    const GameImageSource& m_images;
    CharacterSelectPageFields m_fields;
    QString m_selectedCharacterId;
    QWidget* m_holder = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace ov
