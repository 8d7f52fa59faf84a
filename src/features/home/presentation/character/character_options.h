#pragma once

#include "features/game/data/item/record_list.h"
#include "features/game/data/account/character_creation_models.h"
#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace ov {

// The portraits a character may change to: the catalogue's (the starter
// looks when it brings none) of the character's gender, then the looks of
// the fashion items in the bag. Each id is offered once, under the name it
// was first offered with. Owning a fashion item is enough; it need not be
// worn.
QList<CharacterImageOptionModel> availableCharacterImages(const CharacterModel& character,
                                                          const std::optional<CharacterCreationOptionsModel>& options,
                                                          const RecordList<InventoryItemModel>& inventoryItems);

// The face icons, by the same rules as the portraits.
QList<CharacterIconOptionModel> availableCharacterIcons(const CharacterModel& character,
                                                        const std::optional<CharacterCreationOptionsModel>& options,
                                                        const RecordList<InventoryItemModel>& inventoryItems);

// The colour of the mark on a chosen icon background swatch: white on the
// dark half of the list, black at 87 % on the light half (and on a colour
// not in the list).
QColor iconSwatchMarkColor(const QString& colorText);

} // namespace ov
