#pragma once
// JSON asset files: reading one with errors that name it, and reading plain values out of it.
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/data/value_io.h"

namespace eng {

// The parsed file. A malformed one throws LoadError "<name>: not valid JSON: <reason>"; one that
// cannot be read throws LoadError "<kind> <reason>" ("material ...", just the reason when `kind`
// is empty).
nlohmann::json read_json_file(const std::filesystem::path& file, const std::string& name, const std::string& kind = "");
// Parses text read from the file `name`; malformed text throws LoadError as above.
nlohmann::json parse_json_text(const std::string& text, const std::string& name);
// The parsed file of an asset path ("scenes/level1.json"), named by that path in errors; a bad
// path throws like an unreadable file.
nlohmann::json read_json_asset(const std::string& asset_path, const std::string& kind = "");

// For files of plain values only, which refer to no objects and no templates. Errors read
// "<file>: <place>: <what>" (no place part at the top of the file).
class PlainFileContext final : public LoadContext {
public:
    // `kind` names the file's sort in errors ("a material").
    PlainFileContext(std::string file, std::string kind) : file_(std::move(file)), kind_(std::move(kind)) {}
    Object* object_by_id(const nlohmann::json& id) override;
    Object* template_root(const std::string& path) override;
    [[noreturn]] void fail(const std::string& what) override;

private:
    std::string file_;
    std::string kind_;
};

}  // namespace eng
