#pragma once
// Registers the destruction components (blocks, fragments, explosions) and their dump section.
namespace game {
void register_destruction();
}
