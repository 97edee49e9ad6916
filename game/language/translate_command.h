#pragma once
// `rubble translate SCENE --store FILE [--root PATH]`: the translator's aid from the command line.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace game {

// Loads SCENE (a build index or an asset path) headless, puts a LanguageController on the object
// PATH (every root object when absent) and steps it through the scene's texts: each is printed as
// "index<TAB>object path<TAB>entry 0..7" (tabs, newlines and backslashes escaped as \t \n \\),
// and its entries are kept as working translations in FILE. FILE must not be `player_store`.
// Returns 0 done, 1 FILE not usable, 2 bad command line or scene.
int translate_command(const std::vector<std::string>& args, const std::filesystem::path& player_store,
                      std::ostream& out, std::ostream& err);

}  // namespace game
