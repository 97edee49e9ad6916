#pragma once
// The sound generators, one per asset. Each is deterministic: fixed seeds, no clock.
#include "audio.h"

// Mono one-shots.
Audio make_explosion_small();
Audio make_explosion_large();
Audio make_rocket_launch();
Audio make_grenade_shot();
Audio make_impact_stone();
Audio make_impact_wood();
Audio make_impact_glass();
Audio make_knock_stone();
Audio make_knock_wood();
Audio make_tink_glass();
Audio make_ground_dust();
Audio make_click();

// Mono, loops seamlessly.
Audio make_rocket_flight();

// Stereo, loops seamlessly.
Audio make_music_loop();
