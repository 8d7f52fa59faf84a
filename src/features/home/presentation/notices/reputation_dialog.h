#pragma once

#include "features/game/data/quest/quest_state_model.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"
#include "features/home/presentation/kit/rows_memo.h"

#include <QString>

#include <functional>
#include <tuple>

class QWidget;

namespace ov {

class FramedDialog;
class GameClient;

// The ranking of a region, in the server's order, as the rows of its list.
KeyedRows<FameRankingModel> reputationRankingRows(const QList<FameRankingModel>& rankings);

// What "評判" shows: the figures of the quest state (reputationFigures) and
// the name of the location's region around the list, and the region's
// ranking as the list's rows, so that a change of the ranking alone goes
// to the list shown.
struct ReputationDialogModel {
    QuestStateModel figures;
    QString regionName;
    KeyedRows<FameRankingModel> rankings;
    friend bool operator==(const ReputationDialogModel&, const ReputationDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&ReputationDialogModel::rankings); }
};

// What the dialog keeps while it is open: the ranking's rows as last
// worked out.
struct ReputationDialogState {
    RowsMemo<QList<FameRankingModel>, FameRankingModel> rankings;
};

// The model as `client` sees it now.
ReputationDialogModel reputationDialogModel(const GameClient& client, const ReputationDialogState& state);

// What "評判" hands back: the ranked player tapped.
struct ReputationDialogActions {
    std::function<void(const FameRankingModel&)> selectRanking;
};

// "評判": the player's fame and rank in the region of the location, and
// that region's ranking in the server's order, a keyed list that scrolls by
// itself. A ranked player opens the player action menu.
class ReputationDialog {
public:
    static constexpr int kContentWidth = 900;
    static constexpr int kContentHeight = 520;
    static constexpr double kTextSize = 24;
    static constexpr int kRankingGap = 8;

    ReputationDialog(const KitServices& kit, ReputationDialogModel model, ReputationDialogActions actions);

    FramedDialog* build() const;
    QWidget* buildContent() const;

private:
    KitServices m_kit;
    ReputationDialogModel m_model;
    ReputationDialogActions m_actions;
};

} // namespace ov
