#pragma once

namespace game {

// Registers the language manager, translated texts, the language option list and the authoring aid.
void register_language();

}  // namespace game
