#pragma once

#include "features/game/data/quest/quest_state_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QString>

#include <functional>

class QWidget;

namespace ov {

class FramedDialog;

// "評判": the player's fame and rank in the region of the location, and
// that region's ranking in the server's order. A ranked player opens the
// player action menu.
class ReputationDialog {
public:
    static constexpr int kContentWidth = 900;
    static constexpr int kContentHeight = 520;
    static constexpr double kTextSize = 24;

    ReputationDialog(const KitServices& kit, QuestStateModel questState, QString regionName,
                     std::function<void(const FameRankingModel&)> onSelectRanking);

    FramedDialog* build() const;
    QWidget* buildContent() const;
    QWidget* buildRankingTile(const FameRankingModel& ranking) const;

private:
    KitServices m_kit;
    QuestStateModel m_questState;
    QString m_regionName;
    std::function<void(const FameRankingModel&)> m_onSelectRanking;
};

} // namespace ov
