#pragma once

#include "features/game/data/quest/quest_state_model.h"

#include <QWidget>

#include <functional>

namespace ov {

class DialogTabBar;

// The body of the quest status dialog: the quests under way and those
// resolved, on two tabs, each quest a card that opens and closes. The chosen
// tab survives a new quest state.
class QuestStatusDialog final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kBodyHeightFactor = 0.72;

    QuestStatusDialog(QuestStateModel questState, std::function<QString(const QString&)> itemNameFor,
                      QWidget* parent = nullptr);

    void setQuestState(QuestStateModel questState);
    const QuestStateModel& questState() const { return m_questState; }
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

    QuestStateModel m_questState;
    std::function<QString(const QString&)> m_itemNameFor;
    int m_selectedTab = 0;
    DialogTabBar* m_tabBar = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace ov
