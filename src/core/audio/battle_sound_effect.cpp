/*
 * Ties each battle effect to its sound asset and its name in one switch, and picks the effect that
 * fits a battle action.
 */
#include "core/audio/battle_sound_effect.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

struct EffectInfo {
    QStringView assetPath;
    QStringView name;
};

EffectInfo infoOf(BattleSoundEffect effect)
{
    switch (effect) {
    case BattleSoundEffect::attack:
        return {u"sound/effect-attack.mp3", u"attack"};
    case BattleSoundEffect::spell:
        return {u"sound/effect-spell.mp3", u"spell"};
    case BattleSoundEffect::fanfare:
        return {u"sound/effect-fanfare.mp3", u"fanfare"};
    }
    return {};
}

} // namespace

QString battleSoundEffectAssetPath(BattleSoundEffect effect)
{
    return infoOf(effect).assetPath.toString();
}

QString toString(BattleSoundEffect effect)
{
    return u"BattleSoundEffect."_s + infoOf(effect).name;
}

// The id is looked at before the damage: "skill" with damage 0 still gives attack, while an id not
// listed here gives attack at damage 1 and nothing at 0 or below.
std::optional<BattleSoundEffect> battleSoundEffectForAction(const QString& actionId, std::int64_t damage)
{
    if (actionId == u"magic"_s)
        return BattleSoundEffect::spell;
    if (actionId == u"basic_attack"_s || actionId == u"skill"_s)
        return BattleSoundEffect::attack;
    if (damage < 1)
        return std::nullopt;
    return BattleSoundEffect::attack;
}

} // namespace ov
