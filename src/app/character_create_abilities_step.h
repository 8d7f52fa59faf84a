#pragma once

#include "core/platform/clock.h"
#include "features/game/data/account/character_creation_models.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace ov {

struct CharacterStatEntry {
    QString key;
    QString label;
};

// The four base stats of a new character, in the order they are shown and
// sent.
const QList<CharacterStatEntry>& characterCreationStats();

// The sum of the four stats; a missing key counts as 0.
std::int64_t allocatedStatPoints(const QHash<QString, int>& stats);

// The stat's new value after a step of `change` (+1 or -1), or none when the
// step is refused: raising once `allocated` has reached `pool`, or lowering a
// 0. A pool of 0 or below therefore refuses every raise.
std::optional<int> changedStatValue(int current, int change, std::int64_t allocated, std::int64_t pool);

// What the abilities step shows and whom it tells about the player's choices.
struct CharacterAbilitiesStepFields {
    QHash<QString, int> stats;
    std::int64_t abilityPoints = 15;
    QList<StartingLocationOptionModel> startingLocations;
    QString startLocationId;
    // The creation request is running: the stat buttons wait for it.
    bool busy = false;
    std::function<void(const QString& statKey, int change)> onChangeStat;
    std::function<void(const QString& locationId)> onChooseLocation;
};

// The third step of character creation: the points header, one row per stat
// with its minus and plus buttons, and the starting location, as a column
// centred in the height it is given.
class CharacterCreateAbilitiesStep final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 50;
    static constexpr int kRowGap = 4;
    static constexpr int kStepButtonSize = 44;
    static constexpr int kStepSymbolSize = 26;
    static constexpr int kValueWidth = 48;

    CharacterCreateAbilitiesStep(Clock& clock, CharacterAbilitiesStepFields fields, QWidget* parent = nullptr);

    void setFields(CharacterAbilitiesStepFields fields);
    const CharacterAbilitiesStepFields& fields() const { return m_fields; }

private:
    void rebuild();
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildStatRow(const CharacterStatEntry& stat, QWidget* parent);
    QWidget* buildStartingLocation(QWidget* parent);

    Clock& m_clock;
    CharacterAbilitiesStepFields m_fields;
    QWidget* m_content = nullptr;
};

} // namespace ov
