#pragma once

#include "features/home/presentation/items/trade_dialog_state.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace ov {

class CommandPressGuard;
class FramedDialog;
class GameClient;

// What the direct trade window shows: the partner, the trade as the server
// has it, the stacks and the silver this player can offer, and the form:
// the chosen stack (none: "") and the texts its fields were last filled
// with. What the player types is the fields' own (and the state's): a
// keystroke builds nothing. Under the offers, the notes now, in the room of
// every note shown since the window opened.
struct TradeDialogModel {
    MemberModel partner;
    std::optional<TradeSessionModel> session;
    QString currentPlayerId;
    QList<InventoryItemModel> tradableItems;
    std::int64_t availableSilver = 0;
    QString selectedItemInstanceId;
    QString quantityText;
    QString silverText;
    TradeNotes notes;
    QList<TradeNotes> keptNotes;
    friend bool operator==(const TradeDialogModel&, const TradeDialogModel&) = default;
};

// The model as `client` sees it now, with the form `state` keeps.
TradeDialogModel tradeDialogModel(const GameClient& client, const TradeDialogState& state);

// This player's side of the trade shown, none when it has none; and the
// other side (ownTradeParticipant and otherTradeParticipant over the model).
std::optional<TradeParticipantModel> ownTradeParticipant(const TradeDialogModel& model);
TradeParticipantModel otherTradeParticipant(const TradeDialogModel& model);

// What the trade window hands back.
struct TradeDialogActions {
    // The player chose an entry of the selector ("" for none), or typed into
    // the 数量 or シルバー field: the form takes it and offers what it can.
    std::function<void(const QString& instanceId)> chooseItem;
    std::function<void(const QString& text)> editQuantity;
    std::function<void(const QString& text)> editSilver;
    std::function<void(bool ready)> setReady;
    // 閉じる: cancels the trade, then closes the window at once, without
    // waiting for the server's answer.
    std::function<void()> cancel;
    std::function<void()> close;
};

// The direct trade window: both sides' offers, this player's form and the
// agreement button.
class TradeDialog {
public:
    TradeDialog(const KitServices& kit, CommandPressGuard& pressGuard, TradeDialogModel model,
                TradeDialogActions actions);

    QWidget* buildContent() const;
    // The close (it cancels the trade first) and, while the trade runs with
    // this player in it, the agreement button.
    QList<QWidget*> buildActions() const;
    FramedDialog* build() const;

    // Puts the form's texts into the fields of the window `shown` where a
    // rebuild left older text in them: the player's place is kept, but the
    // form follows the server.
    static void showFormTexts(QWidget* shown, const TradeDialogState& state);

    static constexpr int kBodyWidth = 960;
    // From this width of the body on, the form stands beside the offers.
    static constexpr int kSideBySideWidth = 760;

private:
    QWidget* buildParticipantOffer(const TradeParticipantModel& participant, bool own, bool anyOffered) const;
    QWidget* buildOfferCards() const;
    QWidget* buildTradeOfferControls() const;
    QWidget* buildNotes() const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
    TradeDialogModel m_model;
    TradeDialogActions m_actions;
};

} // namespace ov
