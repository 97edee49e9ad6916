#include "engine/services/store_command.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <system_error>

#include "engine/core/log.h"
#include "engine/services/store.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr const char* usage =
    "usage: rubble store list\n"
    "       rubble store get KEY\n"
    "       rubble store set KEY int|float|string VALUE\n"
    "       rubble store delete KEY\n"
    "options: --store PATH (default: the user's data folder)\n"
    "list and get only read; exit 0 done, 1 key absent, store not usable or change not saved\n"
    "(another program kept the store locked for 5 s), 2 bad command line\n";

const char* type_word(StoreEntry::StoreType type) {
    switch (type) {
        case StoreEntry::StoreType::Int: return "int";
        case StoreEntry::StoreType::Float: return "float";
        case StoreEntry::StoreType::String: return "string";
    }
    return "?";
}

std::string escaped(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': result += "\\\\"; break;
            case '\t': result += "\\t"; break;
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            default: result += c;
        }
    }
    return result;
}

// Whole-text parses: "12abc", " 12", "" and out-of-range values are refused.
template <class T>
bool parse_whole(const std::string& text, T& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no '+', but a person may well type one.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc{} && end == last && first != last;
}

int bad_value(std::ostream& err, const std::string& value, const char* what) {
    err << "store: " << eng::quoted(value) << " is not " << what << "; nothing was written\n";
    return 2;
}

enum class StoreFile { Present, Missing, Unusable };

// Looks at the store file without creating anything. A missing file (even with missing folders
// above it) is an empty store; a path where no store could ever be is explained on `err`.
StoreFile look_at(const fs::path& file, std::ostream& err) {
    auto unusable = [&](const std::string& why) {
        err << "store: cannot read " << file << ": " << why << '\n';
        return StoreFile::Unusable;
    };
    std::error_code ec;
    // A missing file sets `ec` too, with the type "not found".
    const fs::file_status status = fs::status(file, ec);
    if (ec && status.type() != fs::file_type::not_found) return unusable(ec.message());
    if (fs::exists(status)) return fs::is_regular_file(status) ? StoreFile::Present : unusable("it is not a file");
    for (fs::path up = file.parent_path(); !up.empty(); up = up.parent_path()) {
        const fs::file_status above = fs::status(up, ec);
        if (ec && above.type() != fs::file_type::not_found) return unusable(ec.message());
        if (fs::exists(above))
            return fs::is_directory(above) ? StoreFile::Missing : unusable(up.string() + " is not a folder");
        if (up == up.parent_path()) break;
    }
    return StoreFile::Missing;
}

int absent(std::ostream& err, const std::string& key, const fs::path& file) {
    err << "store: no key " << eng::quoted(key) << " in " << file << '\n';
    return 1;
}

}  // namespace

int store_command(const std::vector<std::string>& args, const fs::path& store_file,
                  std::ostream& out, std::ostream& err) {
    const std::string verb = args.empty() ? std::string() : args[0];
    if (args.size() == 1 && (verb == "--help" || verb == "-h" || verb == "help")) {
        out << usage;
        return 0;
    }
    const bool known_shape = (verb == "list" && args.size() == 1) ||
                             ((verb == "get" || verb == "delete") && args.size() == 2) ||
                             (verb == "set" && args.size() == 4);
    if (!known_shape) {
        if (!verb.empty() && verb != "list" && verb != "get" && verb != "set" && verb != "delete")
            err << "store: unknown command " << eng::quoted(verb) << "\n";
        err << usage;
        return 2;
    }

    if (verb == "list") {
        const StoreFile state = look_at(store_file, err);
        if (state != StoreFile::Present) return state == StoreFile::Missing ? 0 : 1;
        std::unique_ptr<Store> store = Store::open_to_read(store_file, err);
        if (!store) return 1;
        for (const StoreEntry& entry : store->list())
            out << escaped(entry.key) << '\t' << type_word(entry.type) << '\t'
                << escaped(entry.value_text) << '\n';
        return 0;
    }

    const std::string& key = args[1];
    if (verb == "get" || verb == "delete") {
        const StoreFile state = look_at(store_file, err);
        if (state == StoreFile::Unusable) return 1;
        if (state == StoreFile::Missing) return absent(err, key, store_file);
        // Reading leaves a damaged file where it is; only a change sets it aside.
        std::unique_ptr<Store> store =
            verb == "get" ? Store::open_to_read(store_file, err) : Store::open(store_file, err);
        if (!store || !store->persistent()) return 1;
        if (verb == "get") {
            std::optional<StoreEntry> entry = store->find(key);
            if (!entry) return absent(err, key, store_file);
            out << entry->value_text << '\n';
            return 0;
        }
        if (!store->HasKey(key)) return absent(err, key, store_file);
        store->DeleteKey(key);
        // A delete that waited for another program's lock counts only once it is on disk.
        if (!store->finish_writes()) return 1;
        return store->HasKey(key) ? 1 : 0;
    }

    // set: check the value before the store is even opened, so a bad one writes nothing.
    const std::string& type = args[2];
    const std::string& text = args[3];
    int int_value = 0;
    float float_value = 0;
    if (type == "int") {
        if (!parse_whole(text, int_value)) return bad_value(err, text, "a whole number in int range");
    } else if (type == "float") {
        if (!parse_whole(text, float_value) || !std::isfinite(float_value))
            return bad_value(err, text, "a finite number in float range");
    } else if (type != "string") {
        err << "store: unknown type " << eng::quoted(type) << " (int, float or string)\n" << usage;
        return 2;
    }
    std::unique_ptr<Store> store = Store::open(store_file, err);
    if (!store->persistent()) return 1;
    if (type == "int") store->SetInt(key, int_value);
    else if (type == "float") store->SetFloat(key, float_value);
    else store->SetString(key, text);
    // Read it back from the file: a write that failed, or still waits for another program's
    // lock after a few seconds, has already printed why.
    if (!store->finish_writes()) return 1;
    std::optional<StoreEntry> written = store->find(key);
    const std::string expected = type == "float" ? format_store_float(float_value)
                                 : type == "int" ? std::to_string(int_value) : text;
    return written && type_word(written->type) == type && written->value_text == expected ? 0 : 1;
}

}  // namespace eng
