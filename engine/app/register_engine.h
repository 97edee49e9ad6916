#pragma once
// Registers the engine's own component types (physics, rendering, audio, UI...).
namespace eng {
void register_engine();
}
