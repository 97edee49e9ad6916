#pragma once
// The level's switches as destruction reads them: the settings component's values, or the
// values it is constructed with when a scene has none (bare test scenes, tools).
#include "game/settings/scenesettings.h"

namespace game {

inline bool collapses_on() { return scenesettings::SS ? scenesettings::SS->Collapses : true; }
inline bool collision_damage_on() { return scenesettings::SS ? scenesettings::SS->ProDest : true; }
inline bool smoke_on() { return scenesettings::SS ? scenesettings::SS->Smoke : true; }
inline bool lights_on() { return scenesettings::SS ? scenesettings::SS->Light : true; }
inline bool terrain_deform_on() { return scenesettings::SS ? scenesettings::SS->TerDeform : true; }
inline float explosion_multiplier() { return scenesettings::SS ? scenesettings::SS->ExplMult : 1.f; }

}  // namespace game
