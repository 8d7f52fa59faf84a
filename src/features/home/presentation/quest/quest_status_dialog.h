#pragma once

#include "features/game/data/quest/quest_state_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QWidget>

namespace ov {

class DialogTabBar;
class FramedDialog;
class GameClient;

// What the quest status dialog shows: the session's quest state (an empty
// one before the first arrives).
struct QuestStatusDialogModel {
    QuestStateModel questState;
    friend bool operator==(const QuestStatusDialogModel&, const QuestStatusDialogModel&) = default;
};

// The model as `client` sees it now.
QuestStatusDialogModel questStatusDialogModel(const GameClient& client);

// The body of the quest status dialog: the quests under way and those
// resolved, on two tabs, each quest a card that opens and closes. The chosen
// tab survives a new quest state.
class QuestStatusDialog final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kBodyHeightFactor = 0.72;

    QuestStatusDialog(const KitServices& kit, QuestStatusDialogModel model, QWidget* parent = nullptr);

    // The body in its frame, 閉じる in the corner.
    FramedDialog* build();
    // Brings the dialog `shown` (its frame) to `model` in place: the body
    // keeps its tab, its lists' places and its cards.
    static void update(QWidget* shown, const QuestStatusDialogModel& model);

    void setModel(QuestStatusDialogModel model);
    const QuestStatusDialogModel& model() const { return m_model; }
    int selectedTab() const { return m_selectedTab; }
    void selectTab(int index);
    DialogTabBar* tabBar() const { return m_tabBar; }

    // The records of `status` as shown: numbered quests first by number,
    // then the rest, each group in the order of the progress list.
    QList<QuestProgressModel> progressWithStatus(const QString& status) const;

private:
    void rebuildContent(bool keepViewState);
    QWidget* buildProgressList(const QList<QuestProgressModel>& records, const QString& emptyText) const;
    QWidget* buildProgressCard(const QuestProgressModel& record) const;

    KitServices m_kit;
    QuestStatusDialogModel m_model;
    int m_selectedTab = 0;
    DialogTabBar* m_tabBar = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace ov
