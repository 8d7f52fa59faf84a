/*
 * Holds the player's side of a direct trade: the chosen stack, the quantity and silver texts, and
 * the offers sent but not yet answered. submitOffer checks the form, records the send and passes
 * it to the caller's function. followOwnOffer takes the server's view of our offer and refills the
 * form only when no send is open and nothing was edited since the last one, so a late answer does
 * not overwrite newer input. The free functions read a session without changing it, and the
 * window's model is built from them.
 */
#include "features/home/presentation/items/trade_dialog_state.h"

#include "features/home/presentation/items/item_display.h"
#include "features/home/presentation/items/trade_number.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

std::optional<InventoryItemModel> tradableItemById(const QList<InventoryItemModel>& tradable, const QString& instanceId)
{
    // An empty id stands for no item, so it is answered here and never compared with the stacks.
    if (instanceId.isEmpty())
        return std::nullopt;
    return itemWithInstanceId(tradable, instanceId);
}

} // namespace

QList<InventoryItemModel> tradableItems(const RecordList<InventoryItemModel>& bag)
{
    QList<InventoryItemModel> items;
    std::copy_if(bag.cbegin(), bag.cend(), std::back_inserter(items),
                 [](const InventoryItemModel& item) { return item.canTrade() && item.quantity > 0; });
    return items;
}

std::optional<TradeParticipantModel> ownTradeParticipant(const std::optional<TradeSessionModel>& session,
                                                         const QString& ownPlayerId)
{
    if (!session)
        return std::nullopt;
    return session->participantFor(ownPlayerId);
}

TradeParticipantModel otherTradeParticipant(const std::optional<TradeSessionModel>& session,
                                            const QString& ownPlayerId, const MemberModel& partner)
{
    if (session) {
        // Takes the first participant who is not us. Without a session, or when only we are in it,
        // a placeholder with the partner's name and no offer takes that place, so callers always
        // have a second side to show.
        for (const TradeParticipantModel& participant : session->participants) {
            if (participant.playerId != ownPlayerId)
                return participant;
        }
    }
    TradeParticipantModel placeholder;
    placeholder.playerId = partner.playerId;
    placeholder.displayName = partner.displayName;
    return placeholder;
}

bool hasOffered(const TradeParticipantModel& participant)
{
    return participant.item.has_value() || participant.silver >= 1;
}

// Compares only the item, its quantity and the silver. A change of agreement alone is therefore
// not a new offer and does not touch the form. Two missing sides are equal; one missing side is
// not equal to an empty offer.
bool sameOffer(const std::optional<TradeParticipantModel>& a, const std::optional<TradeParticipantModel>& b)
{
    if (!a || !b)
        return !a && !b;
    const auto instanceId = [](const TradeParticipantModel& side) {
        return side.item ? std::optional<QString>(side.item->instanceId) : std::nullopt;
    };
    const auto quantity = [](const TradeParticipantModel& side) {
        return side.item ? std::optional<std::int64_t>(side.item->quantity) : std::nullopt;
    };
    return instanceId(*a) == instanceId(*b) && quantity(*a) == quantity(*b) && a->silver == b->silver;
}

TradeNotes tradeNotes(const std::optional<TradeSessionModel>& session, const QString& ownPlayerId,
                      const MemberModel& partner)
{
    // Until the partner answers, the window says it waits, and nothing else.
    if (!session || session->status == u"opening")
        return {};
    const std::optional<TradeParticipantModel> own = ownTradeParticipant(session, ownPlayerId);
    const bool offered = (own && hasOffered(*own)) || hasOffered(otherTradeParticipant(session, ownPlayerId, partner));
    // The hint is for a running trade in which neither side has offered anything; the server's
    // message is passed on in every state after the opening.
    return {session->isActive() && !offered, session->message};
}

TradeDialogState::TradeDialogState(MemberModel partner, const std::optional<TradeParticipantModel>& own)
    : m_partner(std::move(partner)), m_ownOffer(own)
{
    // Starts the form from the offer the server already has. As that offer is also stored,
    // reporting it again through followOwnOffer changes nothing.
    syncOwnOffer(m_ownOffer);
}

bool TradeDialogState::followOwnOffer(const std::optional<TradeParticipantModel>& own)
{
    if (sameOffer(m_ownOffer, own))
        return false;
    // Stored even when the form may not be refilled, so the next comparison is against the
    // server's latest offer and not an older one.
    m_ownOffer = own;
    if (!mayRefill(m_ownOffer))
        return false;
    syncOwnOffer(m_ownOffer);
    return true;
}

bool TradeDialogState::mayRefill(const std::optional<TradeParticipantModel>& own)
{
    const QString instanceId = own && own->item ? own->item->instanceId : QString();
    const std::int64_t quantity = own && own->item ? own->item->quantity : 0;
    const std::int64_t silver = own ? own->silver : 0;
    // Suppose silver 100 and then 200 were sent. An answer of 100 removes the first send and
    // leaves the second open, so there is no refill. An answer of 200 removes both, and the form
    // may be refilled unless it was edited meanwhile.
    const auto answered = std::find_if(m_sent.cbegin(), m_sent.cend(), [&](const SentOffer& sent) {
        return sent.instanceId == instanceId && sent.quantity == quantity && sent.silver == silver;
    });
    // An offer that answers none of the sends is the server's own change:
    // the sends before it are over either way.
    m_sent.erase(m_sent.cbegin(), answered == m_sent.cend() ? m_sent.cend() : answered + 1);
    return m_sent.isEmpty() && !m_editedSinceSend;
}

void TradeDialogState::setQuantityText(const QString& text)
{
    m_quantityController.text = text;
    m_editedSinceSend = true;
}

void TradeDialogState::setSilverText(const QString& text)
{
    m_silverController.text = text;
    m_editedSinceSend = true;
}

void TradeDialogState::syncOwnOffer(const std::optional<TradeParticipantModel>& own)
{
    const std::optional<InventoryItemModel> item = own ? own->item : std::nullopt;
    m_selectedItemInstanceId = item ? item->instanceId : QString();
    m_quantityController.text = item ? QString::number(item->quantity) : u"0"_s;
    m_silverController.text = own ? QString::number(own->silver) : u"0"_s;
    // The filled texts change only here, not while typing, so a model built from them stays equal
    // from one keystroke to the next.
    m_filledQuantityText = m_quantityController.text;
    m_filledSilverText = m_silverController.text;
}

QString TradeDialogState::shownItemInstanceId(const QList<InventoryItemModel>& tradable) const
{
    return tradableItemById(tradable, m_selectedItemInstanceId) ? m_selectedItemInstanceId : QString();
}

void TradeDialogState::chooseItem(const QString& instanceId)
{
    m_selectedItemInstanceId = instanceId;
    m_editedSinceSend = true;
    // The quantity follows the choice: no item sets it to 0, and an item chosen while it reads 0
    // makes it 1, the smallest amount that can be sent. Any other text stays as typed.
    if (instanceId.isEmpty())
        m_quantityController.text = u"0"_s;
    else if (m_quantityController.text == u"0")
        m_quantityController.text = u"1"_s;
}

void TradeDialogState::submitOffer(const QList<InventoryItemModel>& tradable, std::int64_t availableSilver,
                                   const TradeOfferUpdate& update)
{
    const std::optional<InventoryItemModel> item = tradableItemById(tradable, m_selectedItemInstanceId);
    // An unreadable quantity becomes 0 and fails the range check below when an item is chosen.
    // Without an item the quantity text is ignored and 0 is sent. Unreadable silver stops the send
    // in either case.
    const std::int64_t quantity = item ? readTradeWholeNumber(m_quantityController.text).value_or(0) : 0;
    const std::optional<std::int64_t> silver = readTradeWholeNumber(m_silverController.text);
    if (!silver || *silver < 0 || *silver > availableSilver)
        return;
    if (item && (quantity < 1 || quantity > item->quantity))
        return;
    if (!update)
        return;
    // Recorded before the callback runs, so an answer arriving during that call already finds its
    // send in the list.
    m_sent.append({item ? item->instanceId : QString(), quantity, *silver});
    m_editedSinceSend = false;
    update(*silver, item, quantity);
}

void TradeDialogState::keepNotes(const TradeNotes& notes)
{
    // Each different set of notes is kept once, in the order first shown, and empty ones are not
    // kept because they need no room.
    if (!notes.isEmpty() && !m_keptNotes.contains(notes))
        m_keptNotes.append(notes);
}

} // namespace ov
