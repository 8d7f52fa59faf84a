#pragma once

#include "features/game/data/item/record_list.h"
#include "features/game/data/shop/trade_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/text_editing_controller.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace ov {

// Hands an offer to the session: the silver, the stack (none) and how many
// of it (0 without one).
using TradeOfferUpdate =
    std::function<void(std::int64_t gold, const std::optional<InventoryItemModel>& item, std::int64_t quantity)>;

// The stacks of the bag that can be offered, in bag order.
QList<InventoryItemModel> tradableItems(const RecordList<InventoryItemModel>& bag);
// The side of `session` that is the player `ownPlayerId`'s, none when the
// trade (or the session) has none.
std::optional<TradeParticipantModel> ownTradeParticipant(const std::optional<TradeSessionModel>& session,
                                                         const QString& ownPlayerId);
// The first side of `session` that is not `ownPlayerId`'s; before the
// partner has joined, `partner` with nothing offered and no agreement.
TradeParticipantModel otherTradeParticipant(const std::optional<TradeSessionModel>& session,
                                            const QString& ownPlayerId, const MemberModel& partner);
// An item or at least 1 silver is on the table.
bool hasOffered(const TradeParticipantModel& participant);
// The same stack, count and silver; an absent side or stack equals only an
// absent one. Agreement does not count.
bool sameOffer(const std::optional<TradeParticipantModel>& a, const std::optional<TradeParticipantModel>& b);

// The lines under the offers while the trade runs or has ended: the hint to
// offer something while nothing is on the table, and the server's word on
// the trade.
struct TradeNotes {
    bool hint = false;
    QString message;
    bool isEmpty() const { return !hint && message.isEmpty(); }
    friend bool operator==(const TradeNotes&, const TradeNotes&) = default;
};
TradeNotes tradeNotes(const std::optional<TradeSessionModel>& session, const QString& ownPlayerId,
                      const MemberModel& partner);

// What the trade window keeps while it is open: the partner it was opened
// with, and the three fields of its form, kept in step with what the server
// says this player offers, but never over what the player typed: each edit
// sends, and the server's echo of an earlier edit arrives while the player
// is already typing the next.
class TradeDialogState {
public:
    // The form starts from the player's offer `own`.
    TradeDialogState(MemberModel partner, const std::optional<TradeParticipantModel>& own);

    const MemberModel& partner() const { return m_partner; }

    // The player's offer as the server has it now: when it is not the one
    // seen last, the form is filled from it again (and true returned) unless
    // the player sent or typed something after what the new offer answers.
    // A refill never sends anything; the same offer again changes nothing.
    bool followOwnOffer(const std::optional<TradeParticipantModel>& own);

    // The texts of the 数量 and シルバー fields: what the player typed, or
    // what the form was filled with since.
    const TextEditingController& quantityController() const { return m_quantityController; }
    const TextEditingController& silverController() const { return m_silverController; }
    // The texts the form was last filled with from the player's offer (at
    // the opening or a refill), whatever the player typed since: what a
    // form built afresh starts from before the texts above are put in.
    const QString& filledQuantityText() const { return m_filledQuantityText; }
    const QString& filledSilverText() const { return m_filledSilverText; }
    const QString& selectedItemInstanceId() const { return m_selectedItemInstanceId; }
    // The selector's value: the chosen stack while it is among `tradable`
    // (the stacks that can be offered now), else none ("").
    QString shownItemInstanceId(const QList<InventoryItemModel>& tradable) const;

    // The player typed into a field.
    void setQuantityText(const QString& text);
    void setSilverText(const QString& text);
    // The player chose an entry of the selector ("" for none): a first
    // stack starts at 1, none at 0.
    void chooseItem(const QString& instanceId);

    // Reads the form and hands the offer to `update` when it is one the
    // player can make with the stacks `tradable` and `availableSilver`;
    // otherwise nothing happens and the text stays.
    void submitOffer(const QList<InventoryItemModel>& tradable, std::int64_t availableSilver,
                     const TradeOfferUpdate& update);

    // The notes shown now, kept with the others shown since the window
    // opened: their room stays while it is open, so a note that goes (the
    // request's line and the hint, at the first offer) does not pull the
    // agreement button under them away from the player's hand.
    void keepNotes(const TradeNotes& notes);
    const QList<TradeNotes>& keptNotes() const { return m_keptNotes; }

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

    MemberModel m_partner;
    std::optional<TradeParticipantModel> m_ownOffer;
    QList<SentOffer> m_sent;
    bool m_editedSinceSend = false;
    TextEditingController m_quantityController{QStringLiteral("0")};
    TextEditingController m_silverController{QStringLiteral("0")};
    QString m_filledQuantityText;
    QString m_filledSilverText;
    QString m_selectedItemInstanceId;
    QList<TradeNotes> m_keptNotes;
};

} // namespace ov
