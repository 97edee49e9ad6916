#pragma once
// The game's steps at program start, before the first scene, whichever scene the run starts in.
namespace game {
void program_start();
}
