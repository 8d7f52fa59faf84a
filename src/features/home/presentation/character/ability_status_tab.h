#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/quest/quest_state_model.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <optional>

namespace ov {

class CanvasDropdown;

// The 能力値 tab: the title choice, the purse, and the base, combat and
// artisan figures in three columns, with a "+" on each base stat while
// points are left to spread. It changes nothing itself: a choice or a "+"
// goes to its actions and the figures come back with the server's update.
class AbilityStatusTab final : public QScrollArea {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const QString& titleId)> selectTitle;
        std::function<void(const QString& stat)> allocateStatPoint;
    };

    AbilityStatusTab(const CharacterModel& character, const std::optional<QuestStateModel>& questState,
                     Actions actions, QWidget* parent = nullptr);

    // New figures in place: the title field (and its open list) stays, and
    // shows a new title only when the server's choice changed.
    void update(const CharacterModel& character, const std::optional<QuestStateModel>& questState);

    CanvasDropdown* titleSelector() const { return m_titleSelector; }

private:
    void updateTitleSelector(const std::optional<QuestStateModel>& questState);
    QWidget* buildFigures(const CharacterModel& character) const;
    QWidget* buildStatAllocationRow(const QString& label, std::int64_t value, const QString& stat,
                                    bool canAllocate) const;

    Actions m_actions;
    CanvasDropdown* m_titleSelector = nullptr;
    QString m_serverTitleId;
    QPointer<QWidget> m_figures;
};

// A line `height` high with a thin rule across its middle.
QWidget* buildDivider(int height);

} // namespace ov
