#pragma once

#include "features/game/data/shop/trade_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/text_editing_controller.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace ov {

// What one build of the trade window shows, taken afresh from the session
// each time.
struct TradeDialogInputs {
    MemberModel partner;
    std::optional<TradeSessionModel> session;
    QString currentPlayerId;
    QList<InventoryItemModel> tradableItems;
    std::int64_t availableSilver = 0;
    friend bool operator==(const TradeDialogInputs&, const TradeDialogInputs&) = default;
};

// Hands an offer to the session: the silver, the stack (none) and how many
// of it (0 without one).
using TradeOfferUpdate =
    std::function<void(std::int64_t gold, const std::optional<InventoryItemModel>& item, std::int64_t quantity)>;

// The stacks of the bag that can be offered, in bag order.
QList<InventoryItemModel> tradableItems(const QList<InventoryItemModel>& bag);
// This player's side of the trade, none when the trade has none.
std::optional<TradeParticipantModel> ownTradeParticipant(const TradeDialogInputs& inputs);
// The first side that is not this player's; before the partner has joined,
// the partner with nothing offered and no agreement.
TradeParticipantModel otherTradeParticipant(const TradeDialogInputs& inputs);
// An item or at least 1 silver is on the table.
bool hasOffered(const TradeParticipantModel& participant);
// The same stack, count and silver; an absent side or stack equals only an
// absent one. Agreement does not count.
bool sameOffer(const std::optional<TradeParticipantModel>& a, const std::optional<TradeParticipantModel>& b);

// The three fields of the trade form while the window is open, kept in step
// with what the server says this player offers, but never over what the
// player typed: each edit sends, and the server's echo of an earlier edit
// arrives while the player is already typing the next.
class TradeDialogState {
public:
    // The form starts from the player's offer in `inputs`.
    explicit TradeDialogState(const TradeDialogInputs& inputs);

    // A new build: when the player's own offer is not the previous build's,
    // the form is filled from it again (and true returned) unless the player
    // sent or typed something after what the new offer answers. A refill
    // never sends anything.
    bool update(const TradeDialogInputs& inputs);

    const TradeDialogInputs& inputs() const { return m_inputs; }
    // The texts of the 数量 and シルバー fields.
    const TextEditingController& quantityController() const { return m_quantityController; }
    const TextEditingController& silverController() const { return m_silverController; }
    const QString& selectedItemInstanceId() const { return m_selectedItemInstanceId; }
    // The selector's value: the chosen stack while it can still be offered,
    // else none ("").
    QString shownItemInstanceId() const;

    // The player typed into a field.
    void setQuantityText(const QString& text);
    void setSilverText(const QString& text);
    // The player chose an entry of the selector ("" for none): a first
    // stack starts at 1, none at 0.
    void chooseItem(const QString& instanceId);

    // Reads the form and hands the offer to `update` when it is one the
    // player can make; otherwise nothing happens and the text stays.
    void submitOffer(const TradeOfferUpdate& update);

private:
    // One offer handed to the session, not yet answered.
    struct SentOffer {
        QString instanceId;
        std::int64_t quantity = 0;
        std::int64_t silver = 0;
    };
    void syncOwnOffer(const std::optional<TradeParticipantModel>& own);
    // Whether the server's new own offer may refill the form: the sends it
    // answers are settled, and none came or was typed after them.
    bool mayRefill(const std::optional<TradeParticipantModel>& own);

    TradeDialogInputs m_inputs;
    std::optional<TradeParticipantModel> m_ownOffer;
    QList<SentOffer> m_sent;
    bool m_editedSinceSend = false;
    TextEditingController m_quantityController{QStringLiteral("0")};
    TextEditingController m_silverController{QStringLiteral("0")};
    QString m_selectedItemInstanceId;
};

} // namespace ov
