#pragma once

#include "features/game/data/quest/quest_definition_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QStringList>

#include <functional>

class QWidget;

namespace ov {

class FramedDialog;
class GameClient;

// What a quest offer shows: the quest as the session knows it now, its
// lines (the reward line last), whether the player has it under way, and
// whether it can be resolved now.
struct QuestOfferDialogModel {
    QuestDefinitionModel quest;
    QStringList messages;
    bool accepted = false;
    bool completable = false;
    friend bool operator==(const QuestOfferDialogModel&, const QuestOfferDialogModel&) = default;
};

// What the offer was opened for: the quest as it was then, shown while the
// session knows no other record of it, and whether it was under way.
struct QuestOfferDialogState {
    QuestDefinitionModel quest;
    bool accepted = false;
};

// The model as `client` sees it now.
QuestOfferDialogModel questOfferDialogModel(const GameClient& client, const QuestOfferDialogState& state);

// The offer's lines for `quest`: its description, its prerequisites, each
// objective with the count reached, and its reward.
QStringList questOfferMessages(const GameClient& client, const QuestDefinitionModel& quest);

// What the offer hands back, with the quest it shows. Each button has
// closed the dialog when its action runs.
struct QuestOfferDialogActions {
    std::function<void(const QuestDefinitionModel&)> resolve;
    std::function<void(const QuestDefinitionModel&)> accept;
    std::function<void(const QuestDefinitionModel&)> decline;
};

// The クエスト offer of one quest.
class QuestOfferDialog {
public:
    QuestOfferDialog(const KitServices& kit, QuestOfferDialogModel model, QuestOfferDialogActions actions);

    // "依頼: " and the title, then the offer lines, the reward line in its
    // own style; at most 600 x 360, scrolling inside.
    QWidget* buildContent() const;
    // 解決する for an accepted quest, else 引き受ける and, when it may be
    // declined, 断る; then 閉じる.
    QList<QWidget*> buildActions() const;
    // The framed dialog; its corner closes it only when the quest may be
    // left unanswered (under way, or declinable).
    FramedDialog* build() const;

private:
    KitServices m_kit;
    QuestOfferDialogModel m_model;
    QuestOfferDialogActions m_actions;
};

} // namespace ov
