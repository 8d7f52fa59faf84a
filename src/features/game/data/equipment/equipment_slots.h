#pragma once

#include <QString>
#include <QStringView>

namespace ov {

// Equipment vocabulary and the slot rules the screens and the stat
// derivation share. Every rule compares exactly (no case folding, no
// trimming) after replacing the legacy slot names.

// "weapon" → "right_hand", "armor" → "body"; any other slot unchanged.
QString mapLegacyEquipmentSlot(QStringView slot);

// A non-empty category unchanged; otherwise derived from the slot:
// right hand → "weapon", left hand → "shield", head/body/arm/foot/accessory →
// "armor", anything else (the two-handed "hand" too) → empty.
QString normalizeEquipmentCategory(QStringView category, QStringView slot);

// A generic collection tool becomes the tool of its gathering skill; every
// other artisan slot is returned unchanged.
QString normalizeArtisanEquipmentSlot(QStringView artisanSlot, QStringView collectionSkillId);
// The artisan slot a tool of this gathering skill is worn in: "gathering" →
// "artisan_gathering_tool", likewise mining, logging and fishing; empty for
// any other skill.
QString artisanToolSlotFor(QStringView collectionSkillId);

bool isArtisanEquipmentSlot(QStringView slot);
// "right_hand" or "left_hand".
bool isHandEquipmentSlot(QStringView slot);
// A hand slot, or "hand" (the definition slot of a two-handed weapon).
bool isHandEquipmentDefinitionSlot(QStringView slot);
// The other hand; empty for anything that is not a hand slot.
QString oppositeHandEquipmentSlot(QStringView slot);

} // namespace ov
