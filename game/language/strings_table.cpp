/*
 * Turns the JSON table of texts into rows keyed by their English text and hands out the table that
 * translations are looked up in. Parsing fills a map for lookup and a list for order through one
 * shared step, so both hold the same texts, and it throws at the first malformed row. The accessor
 * parses on first use and keeps the result in the engine's asset cache, where later calls find it.
 */
#include "game/language/strings_table.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/data/asset_cache.h"
#include "engine/data/assets.h"
#include "engine/data/json_asset.h"
#include "engine/data/value_io.h"
#include "game/language/language_index.h"

namespace game {

namespace {

constexpr const char* kTableAsset = "strings/texts.json";

// The where part brings its own trailing colon and is empty for errors of the whole table, so a
// message reads like strings/texts.json: same[2]: not a text.
[[noreturn]] void st_fail(const std::string& name, const std::string& where, const std::string& what) {
    throw eng::LoadError(name + ": " + where + what);
}

}  // namespace

StringsTable StringsTable::parse(const std::string& text, const std::string& name) {
    const nlohmann::json j = eng::parse_json_text(text, name);
    StringsTable t;
    if (!j.is_object()) st_fail(name, "", "the table is not a JSON object");
    auto add = [&](const std::string& english, std::vector<std::string> row, const std::string& where) {
        if (english.empty()) st_fail(name, where, "the English text is empty");
        // For a duplicate, emplace keeps the first row and reports false, so order_ grows only by
        // texts that are new to rows_.
        if (!t.rows_.emplace(english, std::move(row)).second) st_fail(name, where, eng::quoted(english) + " is listed twice");
        t.order_.push_back(english);
    };
    // A default nlohmann object iterates its keys sorted, so the texts under same enter order_
    // before the rows under texts, whichever the file puts first.
    for (const auto& [key, value] : j.items()) {
        if (key == "comment") continue;
        if (key == "same") {
            if (!value.is_array()) st_fail(name, "same: ", "not a list of texts");
            for (size_t i = 0; i < value.size(); ++i) {
                const std::string where = "same[" + std::to_string(i) + "]: ";
                if (!value[i].is_string()) st_fail(name, where, "not a text");
                const std::string s = value[i].get<std::string>();
                add(s, std::vector<std::string>(kLanguageCount, s), where);
            }
        } else if (key == "texts") {
            if (!value.is_array()) st_fail(name, "texts: ", "not a list of rows");
            for (size_t i = 0; i < value.size(); ++i) {
                const nlohmann::json& r = value[i];
                std::string where = "texts[" + std::to_string(i) + "]: ";
                if (!r.is_object()) st_fail(name, where, "a row is an object of languages");
                if (r.contains("en") && r["en"].is_string()) where += eng::quoted(r["en"].get<std::string>()) + ": ";
                std::vector<std::string> row(kLanguageCount);
                for (const auto& [code, entry] : r.items()) {
                    int lang = -1;
                    for (int l = 0; l < kLanguageCount; ++l)
                        if (code == language_code(l)) lang = l;
                    if (lang < 0) st_fail(name, where, "unknown language " + eng::quoted(code));
                    if (!entry.is_string()) st_fail(name, where, code + " is not a text");
                    row[static_cast<size_t>(lang)] = entry.get<std::string>();
                }
                // Copied out because add still reads the key after the row has moved into the map.
                // A row without an entry for language 0 leaves it empty and is refused there.
                const std::string english = row[0];
                add(english, std::move(row), where);
            }
        } else {
            st_fail(name, "", "unknown key " + eng::quoted(key));
        }
    }
    return t;
}

const std::vector<std::string>* StringsTable::find(const std::string& english) const {
    const auto it = rows_.find(english);
    return it == rows_.end() ? nullptr : &it->second;
}

const StringsTable& strings_table() {
    static const StringsTable empty;
    eng::AssetCache* cache = eng::engine_assets();
    if (cache)
        if (auto t = cache->find<StringsTable>(kTableAsset)) return *t;
    auto table = std::make_shared<StringsTable>();
    try {
        *table = StringsTable::parse(eng::read_text_file(eng::asset_file(kTableAsset)), kTableAsset);
    } catch (const std::exception& e) {
        eng::log_error(std::string("the strings table could not be read, texts stay English: ") + e.what());
    }
    if (!cache) {
        // Without an engine nothing keeps the table; the empty one stands in.
        return empty;
    }
    // A table that failed to load is kept too, still empty because parse threw before the
    // assignment, so later calls neither read the file nor log the error again.
    cache->put<StringsTable>(kTableAsset, table);
    return *table;
}

}  // namespace game
