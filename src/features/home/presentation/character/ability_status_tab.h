#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/quest/quest_state_model.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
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
    // One label and value row; a base stat names the stat its "+" raises.
    struct FigureRow {
        enum Form { plain, tight, large };
        QString label;
        QString value;
        Form form = plain;
        QString stat;
    };
    struct Figures {
        QList<FigureRow> currency;
        QList<FigureRow> base;
        QList<FigureRow> combat;
        QList<FigureRow> artisan;
        bool canAllocate = false;
        QList<FigureRow> all() const { return currency + base + combat + artisan; }
    };

    static Figures figuresOf(const CharacterModel& character);
    void updateTitleSelector(const std::optional<QuestStateModel>& questState);
    QWidget* buildFigures(const Figures& figures);
    QWidget* buildRow(const FigureRow& row, bool canAllocate) const;

    Actions m_actions;
    CanvasDropdown* m_titleSelector = nullptr;
    QString m_serverTitleId;
    QStringList m_titleEntriesKey;
    bool m_titleSelectorReady = false;
    QPointer<QWidget> m_figures;
    Figures m_shown;
    QHash<QString, QPointer<QWidget>> m_rows; // by label
};

// A line `height` high with a thin rule across its middle.
QWidget* buildDivider(int height);

} // namespace ov
