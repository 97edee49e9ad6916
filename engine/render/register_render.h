#pragma once
// Registers the rendering component types and the render part of the scene dump.
namespace eng {
void register_render();
}
