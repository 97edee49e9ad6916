#pragma once
// Registers the editor's block records and the components of the ghost and the edit blocks.
namespace game {
void register_editor();
}
