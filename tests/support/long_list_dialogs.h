/*
 * Builds a table of dialogs that can be opened with a chosen number of made-up server records, and
 * gives tests a handle on the list inside such a dialog. A test can take an entry from
 * longListDialogs(), call its open function to get the dialog, and pass that to ShownList::in.
 * Through the handle it can scroll, read row geometry and counters, and compare a card's object
 * name with what keyOf gives for the same list row. shownAt() narrows a card down to the part
 * inside the viewport. Record 0 carries 100,000-character texts, so extreme and ordinary texts
 * meet in one list.
 */
#pragma once

#include "features/home/presentation/economy/bazaar_browser_dialog.h"
#include "features/home/presentation/economy/bazaar_proceeds_dialog.h"
#include "features/home/presentation/economy/bazaar_product_dialog.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/location_members/location_member_dialog.h"
#include "features/home/presentation/notices/friend_request_dialog.h"
#include "features/home/presentation/notices/reputation_dialog.h"
#include "features/home/presentation/social/link_stone_dialogs.h"
#include "features/home/presentation/social/link_stone_management.h"
#include "features/home/presentation/social/social_player_lists.h"
#include "features/home/presentation/support/ticket_dialogs.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace ov::test {

// Every dialog that shows a list of the server's rows, opened with `rows`
// of them: the first row's texts are long, the rest short.
struct LongListDialog {
    QString name;
    // Each call builds its records and its dialog afresh, so one entry can be opened with several
    // sizes. `rows` counts records, not list rows: a list with headings of its own ends up longer.
    // The entries whose dialog takes no press guard leave that argument unnamed and ignore it.
    std::function<FramedDialog*(const KitServices&, CommandPressGuard&, int rows)> open;
    // The object name of the card of list row `row` (a list may hold rows
    // of its own, such as headings and dividers); empty for a row without.
    std::function<QString(int row)> keyOf;
};

// A dialog's list of the server's rows.
class ShownList {
public:
    // Searches the whole widget tree under `dialog` and takes the KeyedListView that findChild
    // returns. A null dialog, or one without such a list, gives an empty ShownList rather than a
    // crash, so test the result before using it.
    static ShownList in(const QWidget* dialog)
    {
        ShownList list;
        if (dialog)
            list.m_keyed = dialog->findChild<KeyedListView*>();
        return list;
    }

    // False both when no list was found and when the list found has since been destroyed, because
    // the guarded pointer then reads null.
    explicit operator bool() const { return widget() != nullptr; }
    QWidget* widget() const { return m_keyed.data(); }
    // An absent list counts as 0 rows, so this may be called without testing the handle first.
    qsizetype count() const { return m_keyed ? m_keyed->count() : 0; }
    // This and the accessors down to cardsMeasured() go straight through the pointer. The caller
    // must have checked that the list exists and that its dialog is still alive.
    QWidget* cardAt(qsizetype row) const { return m_keyed->cardAt(row); }
    QRect rowRect(qsizetype row) const { return m_keyed->rowRect(row); }
    void ensureRowVisible(qsizetype row) const { m_keyed->ensureRowVisible(row); }
    int cardsMade() const { return m_keyed->cardsMade(); }
    int cardsMeasured() const { return m_keyed->cardsMeasured(); }
    // The parameter hides the widget() method, hence the explicit `this->`. With no list the
    // answer is false.
    bool holds(const QWidget* widget) const { return this->widget() && this->widget()->isAncestorOf(widget); }
    // The scroll view the player sees it through: the list itself.
    QAbstractScrollArea* view() const { return m_keyed.data(); }

private:
    // A QPointer, because the dialog's widget tree owns the list and may delete it while a test
    // still holds this handle. The handle itself owns nothing, so copies are cheap and refer to
    // the same list.
    QPointer<KeyedListView> m_keyed;
};

// Where the card of `row` is in the view, or an empty rect when it is not
// made or not shown.
inline QRect shownAt(const ShownList& list, qsizetype row)
{
    // The list must exist here, since cardAt() doesn't check for it.
    QWidget* card = list.cardAt(row);
    // isVisible() also depends on the ancestors, so a dialog that has not been shown yet gives an
    // empty rect for its cards.
    if (!card || !card->isVisible())
        return {};
    QAbstractScrollArea* area = list.view();
    if (!area)
        return {};
    // mapTo() needs the viewport to be an ancestor of the card. The position is in viewport
    // coordinates and turns negative once the card is scrolled past the top.
    const QRect at(card->mapTo(area->viewport(), QPoint(0, 0)), card->size());
    // A card scrolled out of sight still counts as visible to Qt, so the clipping is what decides.
    // A 300x80 card at y = -30 in a 300x200 viewport gives y = 0 and height 50, and a card wholly
    // outside gives an empty rect.
    return at & area->viewport()->rect();
}

inline QString longListText(int row, const QString& shortText)
{
    // Row 0 ignores `shortText` and gets one unbroken word with no place to wrap at a space. The
    // other rows append their number, so row 3 with 石 gives 石3 and the short texts stay distinct
    // within a list.
    return row == 0 ? QStringLiteral("W").repeated(100'000) : shortText + QString::number(row);
}

// The returned closures run after this function has ended, so they copy the local helpers (`id`,
// `listing`) instead of referring to them. A new entry needs an `open` that makes `rows` records
// and a `keyOf` that allows for list rows standing above the records.
inline QList<LongListDialog> longListDialogs()
{
    using namespace Qt::StringLiterals;
    // The ids made here come back in the keyOf functions, which is what ties a record to its card.
    // The declared return type keeps the result a real QString even where QStringBuilder makes
    // operator+ yield a lazy expression.
    const auto id = [](int row) -> QString { return u"id-"_s + QString::number(row); };
    QList<LongListDialog> dialogs;

    dialogs.append({u"requests inbox"_s,
                    [id](const KitServices& kit, CommandPressGuard& guard, int rows) {
                        QList<FriendRequestModel> requests;
                        for (int row = 0; row < rows; ++row)
                            requests.append(
                                {id(row), u"from-"_s + id(row), longListText(row, u"申請者"_s), u"player-1"_s, {}});
                        return FriendRequestDialog(kit, guard, {friendRequestRows(requests, {}, std::nullopt)}, {})
                            .build();
                    },
                    [id](int row) -> QString {
                        // The heading takes list row 0, so request n is at row n + 1: row 1 gives
                        // friend-request-id-0, the request with the long name.
                        return row == 0 ? u"friend-request-section-title"_s : u"friend-request-"_s + id(row - 1);
                    }});

    // Shared by the friend list and the block list. The inner closure holds its own copy of
    // `kind`, so the argument need not outlive this call.
    const auto players = [id](const SocialPlayerListKind& kind) {
        return [id, kind](const KitServices& kit, CommandPressGuard&, int rows) {
            QList<SocialPlayerListEntry> entries;
            for (int row = 0; row < rows; ++row) {
                SocialPlayerListEntry entry;
                entry.playerId = id(row);
                entry.values.name = longListText(row, u"プレイヤー"_s);
                entry.values.title = longListText(row, u"称号"_s);
                // Even rows are online and odd rows offline, so two records are enough to have
                // both states in the list.
                entry.isOnline = row % 2 == 0;
                entries.append(entry);
            }
            return SocialPlayerListDialog(kit, {kind, socialPlayerListRows(kind, entries)}, {}).build();
        };
    };
    // The friend list's first row is its count.
    dialogs.append({u"friends"_s, players(SocialPlayerListKind::friends()), [id](int row) -> QString {
                        // The count shifts the cards by one: list row 4 is the card of id-3. The
                        // block list below has no such row, so its list row and record number are
                        // equal.
                        return row == 0 ? u"friend-list-dialog-count"_s
                                        : SocialPlayerListKind::friends().cardPrefix + id(row - 1);
                    }});
    dialogs.append({u"blocks"_s, players(SocialPlayerListKind::blockedPlayers()),
                    [id](int row) -> QString { return SocialPlayerListKind::blockedPlayers().cardPrefix + id(row); }});

    dialogs.append({u"players present"_s,
                    [id](const KitServices& kit, CommandPressGuard&, int rows) {
                        QList<MemberModel> members;
                        for (int row = 0; row < rows; ++row) {
                            MemberModel member;
                            member.playerId = id(row);
                            member.displayName = longListText(row, u"在室者"_s);
                            member.title = longListText(row, u"称号"_s);
                            // The same 50 of 100 for each member, so the records differ only in
                            // their ids and texts.
                            member.currentCp = 50;
                            member.maxCp = 100;
                            members.append(member);
                        }
                        return LocationMemberDialog(kit, {locationMemberRows(members, u"広場"_s)}, {}).build();
                    },
                    [id](int row) -> QString { return u"location-member-card-"_s + id(row); }});

    dialogs.append({u"link stones held"_s,
                    [id](const KitServices& kit, CommandPressGuard& guard, int rows) {
                        QList<LinkStoneModel> stones;
                        for (int row = 0; row < rows; ++row) {
                            LinkStoneModel stone;
                            stone.id = id(row);
                            stone.name = longListText(row, u"石"_s);
                            stone.description = longListText(row, u"説明"_s);
                            stone.memberCount = 3;
                            stones.append(stone);
                        }
                        return LinkStoneManagementDialog(kit, guard, {linkStoneManagementRows(stones, std::nullopt)}, {})
                            .build();
                    },
                    // The creation entry, a divider and a title come first.
                    [id](int row) -> QString {
                        // The three fixed rows in list order. Record n is at row n + 3, so row 3
                        // gives link-stone-management-card-id-0. If a row is added or removed
                        // above the cards, both this list and the 3 below have to change.
                        const QStringList above{u"link-stone-management-create"_s, u"link-stone-management-divider"_s,
                                                u"link-stone-management-title"_s};
                        return row < 3 ? above.at(row) : u"link-stone-management-card-"_s + id(row - 3);
                    }});

    dialogs.append({u"link stone holders"_s,
                    [id](const KitServices& kit, CommandPressGuard& guard, int rows) {
                        LinkStoneModel stone;
                        stone.id = u"stone"_s;
                        stone.name = u"石"_s;
                        stone.isMember = true;
                        stone.canManage = true;
                        // Kept equal to the number of holders appended below, so the stone's count
                        // agrees with its list.
                        stone.memberCount = rows;
                        for (int row = 0; row < rows; ++row) {
                            LinkStoneHolderModel holder;
                            holder.playerId = id(row);
                            holder.displayName = longListText(row, u"所持者"_s);
                            // Holders 0, 3, 6 and so on can manage the stone, which mixes both
                            // kinds in one list.
                            holder.canManage = row % 3 == 0;
                            stone.holders.append(holder);
                        }
                        // The id player-1 matches none of the holders, whose ids are id-0, id-1
                        // and so on. The stone's own id, "stone", reappears in the card names that
                        // keyOf builds.
                        return LinkStoneDetailDialog(kit, guard, linkStoneDetailDialogModel(stone, u"player-1"_s), {})
                            .build();
                    },
                    [id](int row) -> QString { return u"link-stone-member-card-stone-"_s + id(row); }});

    dialogs.append({u"link stones to grant"_s,
                    [id](const KitServices& kit, CommandPressGuard&, int rows) {
                        QList<LinkStoneModel> stones;
                        for (int row = 0; row < rows; ++row) {
                            LinkStoneModel stone;
                            stone.id = id(row);
                            stone.name = longListText(row, u"石"_s);
                            stone.description = longListText(row, u"説明"_s);
                            // Set on each stone here, unlike the stones of the management list
                            // above, which leave this field at its default.
                            stone.canManage = true;
                            stones.append(stone);
                        }
                        return LinkStoneGrantDialog(kit, {u"相手"_s, linkStoneGrantRows(stones, u"p"_s)}, {}).build();
                    },
                    [id](int row) -> QString { return u"link-stone-grant-card-"_s + id(row); }});

    dialogs.append({u"reputation"_s,
                    [id](const KitServices& kit, CommandPressGuard&, int rows) {
                        QList<FameRankingModel> rankings;
                        for (int row = 0; row < rows; ++row) {
                            FameRankingModel ranking;
                            ranking.rank = row + 1;
                            ranking.playerId = id(row);
                            ranking.displayName = longListText(row, u"冒険者"_s);
                            // Fame falls by one as the rank rises, so the records are already in
                            // ranking order without ties: row 0 has rank 1 and 100,000, row 9 has
                            // rank 10 and 99,991.
                            ranking.fame = 100'000 - row;
                            ranking.isOnline = row % 2 == 0;
                            rankings.append(ranking);
                        }
                        return ReputationDialog(kit, {{}, u"北の地方"_s, reputationRankingRows(rankings)}, {}).build();
                    },
                    [id](int row) -> QString { return u"reputation-ranking-card-"_s + id(row); }});

    const auto tickets = [id](const TicketTexts& texts) {
        // `texts` is held by reference, not copied, so the object passed in must outlive the
        // closures in the returned list. The same goes for ticketKey below.
        return [id, &texts](const KitServices& kit, CommandPressGuard&, int rows) {
            QList<TicketView> views;
            for (int row = 0; row < rows; ++row) {
                TicketView ticket;
                ticket.id = id(row);
                ticket.status = u"open"_s;
                ticket.cardTitle = longListText(row, u"件名"_s);
                ticket.cardSubtitle = longListText(row, u"場所"_s);
                views.append(ticket);
            }
            return TicketListDialog(kit, ticketListDialogModel(texts, views), {}).build();
        };
    };
    const auto ticketKey = [id](const TicketTexts& texts) {
        // The prefix comes from the same texts object that the dialog is built with, so one helper
        // serves both inquiries and reports.
        return [id, &texts](int row) -> QString { return texts.keyPrefix + u"card-"_s + id(row); };
    };
    dialogs.append({u"inquiries"_s, tickets(TicketTexts::contactInquiries()), ticketKey(TicketTexts::contactInquiries())});
    dialogs.append({u"reports"_s, tickets(TicketTexts::reports()), ticketKey(TicketTexts::reports())});

    // Used by three of the bazaar entries. The listing id, the seller and the item all derive from
    // the row, so no two listings of one dialog share any of them.
    const auto listing = [id](int row) {
        BazaarListingModel made;
        made.id = id(row);
        made.sellerPlayerId = u"seller-"_s + id(row);
        made.sellerName = longListText(row, u"出品者"_s);
        made.itemId = u"item-"_s + id(row);
        made.itemName = longListText(row, u"品"_s);
        made.itemKind = u"material"_s;
        made.remainingQuantity = 2;
        made.priceSilver = 100;
        return made;
    };
    dialogs.append({u"bazaar products"_s,
                    [listing](const KitServices& kit, CommandPressGuard& guard, int rows) {
                        BazaarModel bazaar;
                        bazaar.locationId = u"loc-1"_s;
                        for (int row = 0; row < rows; ++row)
                            bazaar.listings.append(listing(row));
                        // The cards are named after the item, not the listing. That gives one name
                        // per row only because `listing` assigns each row an item of its own: row
                        // 2 gives bazaar-product-card-item-id-2.
                        return BazaarPurchaseDialog(kit, guard, {true, {}, bazaarProductRows(bazaar)}, {}, {}).build();
                    },
                    [id](int row) -> QString { return u"bazaar-product-card-item-"_s + id(row); }});
    dialogs.append({u"bazaar stacks to list"_s,
                    [id](const KitServices& kit, CommandPressGuard&, int rows) {
                        RecordList<InventoryItemModel> bag;
                        for (int row = 0; row < rows; ++row) {
                            InventoryItemModel stack;
                            // The card's name is built from this instance id, not from the item
                            // id, which has the form item-id-0.
                            stack.instanceId = id(row);
                            stack.itemId = u"item-"_s + id(row);
                            stack.kind = u"material"_s;
                            stack.name = longListText(row, u"素材"_s);
                            stack.quantity = 3;
                            stack.bazaarTradable = true;
                            bag.append(stack);
                        }
                        return BazaarListingSelectionDialog(kit, {bazaarStackRows(bag)}, {}).build();
                    },
                    [id](int row) -> QString { return u"bazaar-list-card-"_s + id(row); }});
    dialogs.append({u"bazaar listings"_s,
                    [listing](const KitServices& kit, CommandPressGuard& guard, int rows) {
                        BazaarProductDialogModel model;
                        // Row 1 rather than row 0, so the representative has short texts and the
                        // 100,000-character ones stay in the list rows. It is made even when
                        // `rows` is 0.
                        model.representative = listing(1);
                        QList<BazaarListingModel> listings;
                        for (int row = 0; row < rows; ++row)
                            listings.append(listing(row));
                        // This is the seller id that listing(2) carries, so with three or more
                        // rows exactly one listing matches it.
                        model.listings = bazaarProductListingRows(listings, u"seller-id-2"_s);
                        return BazaarProductDialog(kit, guard, model, {}).build();
                    },
                    [id](int row) -> QString { return u"bazaar-listing-"_s + id(row); }});
    dialogs.append({u"bazaar own listings"_s,
                    [listing](const KitServices& kit, CommandPressGuard&, int rows) {
                        BazaarListingEditorDialogModel model;
                        // The stack being edited has a fixed id and a short name of its own. The
                        // long texts come only from the listings.
                        model.stack.instanceId = u"stack"_s;
                        model.stack.name = u"素材"_s;
                        model.stack.kind = u"material"_s;
                        model.stack.quantity = 5;
                        QList<BazaarListingModel> listings;
                        for (int row = 0; row < rows; ++row)
                            listings.append(listing(row));
                        model.listings = bazaarEditorListingRows(listings);
                        return BazaarListingEditorDialog(kit, model, {}).build();
                    },
                    [id](int row) -> QString { return u"bazaar-listing-editor-item-"_s + id(row); }});
    // Around the sales, rows of the list's own: its line and its total.
    dialogs.append({u"bazaar sales"_s,
                    [id](const KitServices& kit, CommandPressGuard&, int rows) {
                        BazaarProceedsModel proceeds;
                        for (int row = 0; row < rows; ++row)
                            proceeds.sales.append({id(row), u"loc-1"_s, u"item"_s, longListText(row, u"品"_s), 1, 10, {}});
                        // Matches the 10 given in each sale above: 3 rows make a total of 30.
                        proceeds.totalSilver = 10 * rows;
                        return BazaarProceedsDialog(kit, proceeds).build();
                    },
                    [](int) { return QString(); }});
    dialogs.append({u"bazaar purchase history"_s,
                    [id](const KitServices& kit, CommandPressGuard&, int rows) {
                        BazaarPurchaseHistoryDialogModel model;
                        model.itemName = u"品"_s;
                        QList<BazaarPurchaseHistoryModel> entries;
                        for (int row = 0; row < rows; ++row)
                            entries.append({id(row), u"item"_s, longListText(row, u"品"_s), u"material"_s, 1, 10, 10, {}});
                        // The entries are turned into list rows here, and keyOf expects their
                        // names to end in -0 after the entry id: row 2 gives
                        // bazaar-product-history-id-2-0.
                        model.entries = bazaarHistoryRows(entries);
                        return BazaarPurchaseHistoryDialog(kit, model).build();
                    },
                    [id](int row) -> QString { return u"bazaar-product-history-"_s + id(row) + u"-0"_s; }});
    return dialogs;
}

} // namespace ov::test
