#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

enum class BattleSoundEffect {
    attack,
    spell,
    fanfare,
};

// "sound/effect-attack.mp3" and so on.
QString battleSoundEffectAssetPath(BattleSoundEffect effect);
// "BattleSoundEffect.attack".
QString toString(BattleSoundEffect effect);

// The effect a battle action makes: "magic" casts a spell, an attack or a
// skill hits, any other action hits only when it does damage. Action ids are
// compared exactly.
std::optional<BattleSoundEffect> battleSoundEffectForAction(const QString& actionId, std::int64_t damage);

} // namespace ov
