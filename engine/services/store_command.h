#pragma once
// `rubble store ...`: read and change the key-value store from the command line.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace eng {

// Runs `list | get KEY | set KEY int|float|string VALUE | delete KEY | --help` (args follow the word
// "store") on the store at `store_file`. Results go to `out`, messages to `err`. Returns the
// exit code: 0 done, 1 key absent or store not usable, 2 bad command line or value.
// `list` and `get` only read: a damaged file is reported and left as it is; `set` and `delete`
// open it as the game does, setting a damaged file aside.
// `list` escapes backslash, tab, CR and newline as \\ \t \r \n so each key stays one line.
int store_command(const std::vector<std::string>& args, const std::filesystem::path& store_file,
                  std::ostream& out, std::ostream& err);

}  // namespace eng
