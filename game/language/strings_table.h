#pragma once
// The strings table: every English text a player can see, with its eight translations
// (assets/strings/texts.json).
#include <string>
#include <unordered_map>
#include <vector>

namespace game {

class StringsTable {
public:
    // Reads the table's JSON text; `name` names the file in errors. Throws eng::LoadError naming
    // the row for anything but the table's shape. A missing language is an empty entry.
    static StringsTable parse(const std::string& text, const std::string& name);

    // The eight entries of an English text (entry 0 is the text itself), or nullptr.
    const std::vector<std::string>* find(const std::string& english) const;
    // The English texts in file order, the ones shown alike in every language included.
    const std::vector<std::string>& english() const { return order_; }

private:
    std::unordered_map<std::string, std::vector<std::string>> rows_;
    std::vector<std::string> order_;
};

// The shipped table, read once per engine. One that cannot be read is reported once and the
// game goes on in English.
const StringsTable& strings_table();

}  // namespace game
