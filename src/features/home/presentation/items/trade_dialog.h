#pragma once

#include "features/home/presentation/items/trade_dialog_state.h"
#include "features/home/presentation/kit/kit_services.h"

#include <functional>
#include <memory>

class QWidget;

namespace ov {

class CommandPressGuard;
class FramedDialog;

// The direct trade window: both sides' offers, this player's form and the
// agreement button, built from one value.
//
// A plain value made afresh from the session at every build; the form lives
// in the TradeDialogState of the open window, and the page's operations
// come in as callbacks that reach it through a guard.
class TradeDialog {
public:
    TradeDialog(const KitServices& kit, CommandPressGuard& pressGuard, TradeDialogInputs inputs);

    const TradeDialogInputs& inputs() const { return m_inputs; }

    TradeOfferUpdate onUpdateOffer;
    std::function<void(bool ready)> onSetReady;
    std::function<void()> onCancel;
    // Closes the window. A live refresh hands the shown close button the
    // action of the rebuilt one, so the action cannot reach the window
    // through a button of its own build.
    std::function<void()> onClose;
    // The player chose another stack: the window is built again.
    std::function<void()> onRebuild;

    QWidget* buildContent(const std::shared_ptr<TradeDialogState>& state) const;
    // The close (it cancels the trade first) and, while the trade runs with
    // this player in it, the agreement button.
    QList<QWidget*> buildActions() const;
    FramedDialog* build(const std::shared_ptr<TradeDialogState>& state) const;

    // Puts the form's texts into the fields of `content` where a rebuild
    // left the player's older text in them.
    static void showFormTexts(QWidget* content, const TradeDialogState& state);

    static constexpr int kBodyWidth = 960;
    // From this width of the body on, the form stands beside the offers.
    static constexpr int kSideBySideWidth = 760;

private:
    QWidget* buildParticipantOffer(const TradeParticipantModel& participant, bool own, bool anyOffered) const;
    QWidget* buildOfferCards() const;
    QWidget* buildTradeOfferControls(const std::shared_ptr<TradeDialogState>& state) const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
    TradeDialogInputs m_inputs;
};

} // namespace ov
