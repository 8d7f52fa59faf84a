#pragma once

#include <QStringView>

namespace ov {

struct CharacterModel;
struct EquipmentModel;

// Whether the equipment screens must refuse `candidate` for `targetSlot`:
// a second weapon beside a worn weapon (unless the character can wield two)
// or a second shield beside a worn shield. Slots other than the two hands,
// two-handed candidates and the candidate's own worn copy never clash.
bool hasHandEquipmentConflict(const CharacterModel& character, const EquipmentModel& candidate,
                              QStringView targetSlot);

} // namespace ov
