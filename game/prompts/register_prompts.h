#pragma once
// Registers the player prompts: the rating prompt and the consent screen.
namespace game {
void register_prompts();
}
