/*
 * Holds the fixed stamp table and answers from it which stamps a player may pick and which stamp a
 * chat text stands for. Inventory items are reduced to a list of owned ids, which then filters the
 * table, so results follow table order and not inventory order. Sending and recognising share
 * messageText(), so the marker format lives in one place.
 */
#include "features/game/data/chat/chat_stamps.h"

#include "features/game/data/item/inventory_item_model.h"

namespace ov {

using namespace Qt::StringLiterals;

QString ChatStampDefinition::messageText() const
{
    return u"[[ov-stamp:"_s + id + u"]]"_s;
}

const QList<ChatStampDefinition>& chatStampDefinitions()
{
    // Built once on first use and kept until exit, so callers may hold the returned reference.
    static const QList<ChatStampDefinition> definitions{
        {u"greeting"_s, u"こんにちは"_s, false},
        {u"thanks"_s, u"ありがとう"_s, false},
        {u"okay"_s, u"了解"_s, false},
        {u"cheer"_s, u"わーい"_s, false},
        {u"apology"_s, u"ごめんなさい"_s, false},
        {u"surprise"_s, u"びっくり"_s, false},
        {u"otsukaresama"_s, u"おつかれさま"_s, false},
        {u"yoroshiku"_s, u"よろしく"_s, false},
        {u"ganbare"_s, u"がんばれ"_s, false},
        {u"matane"_s, u"またね"_s, false},
        {u"ohayou"_s, u"おはよう"_s, true},
        {u"oyasumi"_s, u"おやすみ"_s, true},
        {u"iine"_s, u"いいね"_s, true},
        {u"makasete"_s, u"まかせて"_s, true},
        {u"omedetou"_s, u"おめでとう"_s, true},
        {u"daikichi"_s, u"大吉"_s, true},
        {u"chuukichi"_s, u"中吉"_s, true},
        {u"kichi"_s, u"吉"_s, true},
        {u"shoukichi"_s, u"小吉"_s, true},
        {u"kyou"_s, u"凶"_s, true},
    };
    return definitions;
}

QList<ChatStampDefinition> chatStampsAvailableFor(const QStringList& ownedStampIds)
{
    QList<ChatStampDefinition> available;
    for (const ChatStampDefinition& stamp : chatStampDefinitions()) {
        if (!stamp.requiresUnlock || ownedStampIds.contains(stamp.id))
            available.append(stamp);
    }
    return available;
}

QList<ChatStampDefinition> chatStampsAvailableForInventory(const RecordList<InventoryItemModel>& items)
{
    QStringList owned;
    for (const InventoryItemModel& item : items) {
        // Two sets may add the same id twice; the list is only searched, so no stamp appears
        // twice.
        if (item.kind == u"chat_stamp_set" && item.quantity > 0)
            owned += item.chatStampIds;
    }
    return chatStampsAvailableFor(owned);
}

std::optional<ChatStampDefinition> chatStampFromMessageText(const QString& text)
{
    for (const ChatStampDefinition& stamp : chatStampDefinitions()) {
        // The whole text must match: a marker with a space after it is ordinary text.
        if (stamp.messageText() == text)
            return stamp;
    }
    return std::nullopt;
}

} // namespace ov
