#pragma once
// Registers the audio component types.
namespace eng {
void register_audio();
}
