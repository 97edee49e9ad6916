/*
 * Resolves an asset path, reads its file and parses the text, rewrapping the runtime_error or JSON
 * exception of each step as a LoadError.
 */
#include "engine/data/json_asset.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/data/assets.h"

namespace eng {

namespace {

// With kind "material" and the reason "x.json: is a folder, not a file", the message reads
// "material x.json: is a folder, not a file".
[[noreturn]] void fail_reading(const std::string& kind, const std::runtime_error& e) {
    throw LoadError(kind.empty() ? std::string(e.what()) : kind + " " + e.what());
}

}  // namespace

nlohmann::json read_json_file(const std::filesystem::path& file, const std::string& name, const std::string& kind) {
    std::string text;
    try {
        text = read_text_file(file);
    } catch (const std::runtime_error& e) {
        fail_reading(kind, e);
    }
    return parse_json_text(text, name);
}

nlohmann::json parse_json_text(const std::string& text, const std::string& name) {
    // The whole family: a number beyond double range is an out_of_range, not a parse_error.
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw LoadError(name + ": not valid JSON: " + e.what());
    }
}

// An empty path, an absolute one or one with ".." throws in asset_file, before any file is opened.
nlohmann::json read_json_asset(const std::string& asset_path, const std::string& kind) {
    std::filesystem::path file;
    try {
        file = asset_file(asset_path);
    } catch (const std::runtime_error& e) {
        fail_reading(kind, e);
    }
    return read_json_file(file, asset_path, kind);
}

// The id is not looked at: fail throws, so no pointer is ever returned.
Object* PlainFileContext::object_by_id(const nlohmann::json&) { fail(kind_ + " refers to no objects"); }

Object* PlainFileContext::template_root(const std::string&) { fail(kind_ + " refers to no templates"); }

void PlainFileContext::fail(const std::string& what) {
    const std::string where = place_text();
    throw LoadError(file_ + (where.empty() ? "" : ": " + where) + ": " + what);
}

}  // namespace eng
