#pragma once

#include "features/game/data/quest/quest_definition_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QStringList>

#include <functional>

class QWidget;

namespace ov {

// What the offer dialog shows and does for one quest. Each button closes
// the dialog, then runs its action.
struct QuestOfferView {
    QuestDefinitionModel quest;
    QStringList messages;
    bool accepted = false;
    bool completable = false;
    std::function<void()> onResolve;
    std::function<void()> onAccept;
    std::function<void()> onDecline;
};

// "依頼: " and the title, then the offer lines, the reward line in its own
// style; at most 600 x 360, scrolling inside.
QWidget* buildQuestOfferContent(const QuestOfferView& view);
// 解決する for an accepted quest, else 引き受ける and, when it may be
// declined, 断る; then 閉じる.
QList<QWidget*> buildQuestOfferActions(const KitServices& kit, const QuestOfferView& view);

} // namespace ov
