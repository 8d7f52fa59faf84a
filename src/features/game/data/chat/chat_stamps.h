#pragma once

#include "features/game/data/item/record_list.h"
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ov {

struct InventoryItemModel;

// One chat stamp. Its id is also the key of its image among the chat stamp
// assets; the label is what accessibility announces.
struct ChatStampDefinition {
    QString id{};
    QString label{};
    bool requiresUnlock = false; // needs an owned chat stamp set

    // The chat text that carries the stamp: "[[ov-stamp:<id>]]". A stamp is
    // sent as an ordinary chat message with this text.
    QString messageText() const;

    friend bool operator==(const ChatStampDefinition&, const ChatStampDefinition&) = default;
};

// The 20 stamps, in the order every stamp list shows them; the first ten are free.
const QList<ChatStampDefinition>& chatStampDefinitions();

// The free stamps and those among `ownedStampIds`, in table order. Ids that
// are not in the table add nothing.
QList<ChatStampDefinition> chatStampsAvailableFor(const QStringList& ownedStampIds);

// chatStampsAvailableFor the stamps of every chat stamp set the player holds
// at least one of.
QList<ChatStampDefinition> chatStampsAvailableForInventory(const RecordList<InventoryItemModel>& items);

// The stamp whose marker text is exactly `text`, owned or not.
std::optional<ChatStampDefinition> chatStampFromMessageText(const QString& text);

} // namespace ov
