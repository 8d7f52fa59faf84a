#pragma once

#include "features/game/data/quest/quest_state_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QString>

#include <functional>

class QWidget;

namespace ov {

class FramedDialog;
class GameClient;

// What "評判" shows: the figures of the quest state (reputationFigures) and
// the name of the location's region.
struct ReputationDialogModel {
    QuestStateModel figures;
    QString regionName;
    friend bool operator==(const ReputationDialogModel&, const ReputationDialogModel&) = default;
};

// The model as `client` sees it now.
ReputationDialogModel reputationDialogModel(const GameClient& client);

// What "評判" hands back: the ranked player tapped.
struct ReputationDialogActions {
    std::function<void(const FameRankingModel&)> selectRanking;
};

// "評判": the player's fame and rank in the region of the location, and
// that region's ranking in the server's order. A ranked player opens the
// player action menu.
class ReputationDialog {
public:
    static constexpr int kContentWidth = 900;
    static constexpr int kContentHeight = 520;
    static constexpr double kTextSize = 24;
    static constexpr int kRankingGap = 8;

    ReputationDialog(const KitServices& kit, ReputationDialogModel model, ReputationDialogActions actions);

    FramedDialog* build() const;
    QWidget* buildContent() const;
    QWidget* buildRankingTile(const FameRankingModel& ranking) const;

private:
    KitServices m_kit;
    ReputationDialogModel m_model;
    ReputationDialogActions m_actions;
};

} // namespace ov
