// The shipped texts against the strings table: every text a player can see (in scenes,
// templates, map packs and what code passes to tr) has all eight languages, and every character
// of the table can be drawn with the font files the UI loads (CJK and kana included).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/assets.h"
#include "engine/data/value_io.h"
#include "engine/ui/imgui/ui_fonts.h"
#include "engine/ui/widgets.h"
#include "game/language/language_index.h"
#include "game/language/strings_table.h"
#include "game/ui/DesktopHUD.h"
#include "tests/support/game/game_scene_fixture.h"

namespace {

namespace fs = std::filesystem;
using Places = std::map<std::string, std::set<std::string>>;  // text -> where it is shown

// Any byte from 0x80 up counts as a letter, so Cyrillic or Japanese text in UTF-8 passes without
// being decoded. The bytes are taken as unsigned char because std::isalpha is undefined for
// negative values.
bool has_letter(const std::string& s) {
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0x80) return true;
    return false;
}

// A text with no letter, such as "100" or "-", needs no translation and is dropped. Places are
// kept in a set, so a text repeated in one file names that file once.
void note(Places& out, const std::string& text, const std::string& where) {
    if (has_letter(text)) out[text].insert(where);
}

// Texts, option lists and field texts of a scene or template file, and the map names it names.
void collect_json(const nlohmann::json& j, const std::string& file, Places& out) {
    if (j.is_object()) {
        const std::string type = j.value("type", "");
        if (type == "Text" && j.contains("text") && j["text"].is_string()) note(out, j["text"], file);
        if (type == "Dropdown" && j.contains("options"))
            for (const auto& o : j["options"]) note(out, o.get<std::string>(), file + " (option)");
        if (type == "InputField")
            for (const char* k : {"placeholder", "invalidText", "tooLargeText", "refusedKeyText"})
                if (j.contains(k)) note(out, j[k].get<std::string>(), file + " (field)");
        if (type == "Mapper" && j.contains("packs"))
            for (const auto& p : j["packs"]) {
                note(out, p.value("packName", ""), file + " (pack)");
                for (const auto& n : p.value("name", nlohmann::json::array())) note(out, n.get<std::string>(), file + " (map)");
            }
        // Every value is searched, whatever the type of the object around it, so texts are found
        // at any depth of nesting. Strings and numbers match neither branch and end the recursion.
        for (const auto& [k, v] : j.items()) collect_json(v, file, out);
    } else if (j.is_array()) {
        for (const auto& v : j) collect_json(v, file, out);
    }
}

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which
// nlohmann::json::parse then rejects by throwing.
std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gathers the texts from the scene and template files, the generated map packs, the string
// literals in the game's sources, the editor's block templates, the weapon names and the input
// field's default messages. A text found in several of them becomes one entry with several places.
Places shipped_texts() {
    Places out;
    for (const char* dir : {"scenes", "templates"})
        for (const auto& e : fs::recursive_directory_iterator(eng::asset_dir() / dir))
            if (e.path().extension() == ".json")
                collect_json(nlohmann::json::parse(read(e.path())), fs::relative(e.path(), eng::asset_dir()).string(), out);
    const nlohmann::json packs = nlohmann::json::parse(read(eng::generated_dir() / "maps" / "packs.json"));
    for (const auto& p : packs["packs"]) {
        note(out, p["name"], "gen/maps/packs.json");
        for (const auto& m : p["maps"]) note(out, m["name"], "gen/maps/packs.json");
    }
    // What code passes as a literal to tr and set_text_tr, and to the editor's status line and the
    // share code's refusals, which go through tr.
    const std::regex call(R"re(\b(?:tr|set_text_tr|set_status|Notice|refuse)\((?:[^(),"]*,\s*)?"((?:[^"\\]|\\.)*)")re");
    for (const auto& e : fs::recursive_directory_iterator(fs::path(RUBBLE_SOURCE_DIR) / "game")) {
        if (e.path().extension() != ".cpp") continue;
        // The source needs a named variable: the regex iterator keeps iterators into it and would
        // dangle on a temporary. Group 1 of the pattern is the literal as spelled in the source,
        // with an optional simple argument before it, so tr("Play") and set_text_tr(label, "Play")
        // both note Play.
        const std::string src = read(e.path());
        for (auto it = std::sregex_iterator(src.begin(), src.end(), call); it != std::sregex_iterator(); ++it)
            note(out, (*it)[1].str(), fs::relative(e.path(), RUBBLE_SOURCE_DIR).string());
    }
    // The editor names a block type by its edit template without " edit".
    for (const auto& e : fs::directory_iterator(eng::asset_dir() / "templates" / "editor")) {
        // The type's name comes from the first object of the template. The cut starts at the last
        // " edit", so "Wall edit" becomes "Wall"; a name without that ending is noted whole.
        std::string name = nlohmann::json::parse(read(e.path()))["objects"][0].value("name", "");
        if (const size_t cut = name.rfind(" edit"); cut != std::string::npos) name.erase(cut);
        note(out, name, "templates/editor (block type)");
    }
    for (int w = 1; w <= 4; ++w) note(out, game::DesktopHUD::weapon_name(w), "DesktopHUD::weapon_name");
    // These messages are defaults of the widget itself, so a scene that does not set them gives
    // collect_json nothing to find.
    note(out, eng::InputField().invalidText, "InputField");
    note(out, eng::InputField().tooLargeText, "InputField");
    note(out, eng::InputField().refusedKeyText, "InputField");
    return out;
}

// Counts "{}" without overlap by stepping two characters past each match: "Reloading {} s" gives 1
// and "{} / {}" gives 2.
size_t placeholders(const std::string& s) {
    size_t n = 0;
    for (size_t at = s.find("{}"); at != std::string::npos; at = s.find("{}", at + 2)) ++n;
    return n;
}

class ShippedTexts : public test::GameSceneFixture {};

TEST_F(ShippedTexts, HaveAllEightLanguages) {
    const game::StringsTable& table = game::strings_table();
    // Stops here on an empty table, which would otherwise report every shipped text as an
    // offender.
    ASSERT_FALSE(table.english().empty()) << "assets/strings/texts.json did not load";
    const Places texts = shipped_texts();
    // Some texts each part of the game must show, so that a broken collection cannot pass.
    for (const char* t : {"Continue", "Light rocket", "Castle", "Reloading {} s", "Loading...", "System default"})
        EXPECT_TRUE(texts.count(t)) << "not found among the shipped texts: " << t;
    // Offenders are gathered and compared with "" at the end, so one run reports all of them
    // instead of stopping at the first.
    std::ostringstream offenders;
    for (const auto& [text, where] : texts) {
        // Null means the table has no row for the text, and then all the language codes are listed
        // as missing. English is checked too, since the loop below starts at 0.
        const std::vector<std::string>* row = table.find(text);
        std::string missing;
        for (int l = 0; l < game::kLanguageCount; ++l)
            if (!row || (*row)[static_cast<size_t>(l)].empty()) missing += std::string(" ") + game::language_code(l);
        if (!missing.empty()) offenders << "\n  \"" << text << "\" (" << *where.begin() << ") lacks" << missing;
    }
    EXPECT_EQ(offenders.str(), "");
}

TEST_F(ShippedTexts, TableRowsAreCompleteAndKeepTheirNumbersAndParagraphs) {
    const game::StringsTable& table = game::strings_table();
    std::ostringstream offenders;
    for (const std::string& en : table.english()) {
        // The lookup needs no null check, because the key comes from the table's own list of
        // English texts.
        const std::vector<std::string>& row = *table.find(en);
        // Entry 0 is the English text itself, so the comparison starts at 1. Each translation must
        // keep the number of "{}" and of line breaks, and only the first mismatch of a language is
        // reported.
        for (int l = 1; l < game::kLanguageCount; ++l) {
            const std::string& t = row[static_cast<size_t>(l)];
            if (t.empty()) offenders << "\n  \"" << en << "\" lacks " << game::language_code(l);
            else if (placeholders(t) != placeholders(en))
                offenders << "\n  \"" << en << "\" in " << game::language_code(l) << " has " << placeholders(t) << " {}";
            else if (std::count(t.begin(), t.end(), '\n') != std::count(en.begin(), en.end(), '\n'))
                offenders << "\n  \"" << en << "\" in " << game::language_code(l) << " breaks its lines elsewhere";
        }
    }
    EXPECT_EQ(offenders.str(), "");
}

// The characters a font file has, asked of FreeType.
class FontFile {
public:
    // A file that FreeType cannot open leaves the face null; loaded() and has() then return false,
    // and the destructor has nothing to release.
    FontFile(FT_Library lib, const std::string& path) {
        if (FT_New_Face(lib, path.c_str(), 0, &face_) != 0) face_ = nullptr;
    }
    ~FontFile() {
        if (face_) FT_Done_Face(face_);
    }
    // The object owns its face, so a copy would release the same face twice.
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    bool loaded() const { return face_ != nullptr; }
    // FreeType returns glyph index 0 for a character the font does not map.
    bool has(uint32_t c) const { return face_ && FT_Get_Char_Index(face_, c) != 0; }

private:
    FT_Face face_ = nullptr;
};

TEST_F(ShippedTexts, CanBeDrawnWithTheUiFonts) {
    eng::UiFonts fonts;
    ASSERT_TRUE(fonts.have_files()) << "the UI's fonts are not installed (fonts-noto-core, fonts-droid-fallback)";
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    // Keyed by path, so a file shared by several styles is opened once. The loop below opens the
    // files of all four styles, which lets the later check use files[f] without a null test.
    std::map<std::string, std::unique_ptr<FontFile>> files;
    const eng::FontStyle styles[] = {eng::FontStyle::Normal, eng::FontStyle::Bold, eng::FontStyle::Italic,
                                     eng::FontStyle::BoldAndItalic};
    for (eng::FontStyle s : styles)
        for (const std::string& f : fonts.files(s))
            if (!files.count(f)) {
                files[f] = std::make_unique<FontFile>(lib, f);
                EXPECT_TRUE(files[f]->loaded()) << f;
            }
    ASSERT_GE(fonts.files(eng::FontStyle::Normal).size(), 2u) << "no CJK fallback font";
    const game::StringsTable& table = game::strings_table();
    std::ostringstream offenders;
    for (const std::string& en : table.english())
        for (const std::string& t : *table.find(en))
            for (uint32_t c : eng::UiFonts::code_points(t)) {
                // A line break moves the pen and needs no glyph.
                if (c == '\n') continue;
                for (eng::FontStyle s : styles) {
                    bool drawn = false;
                    // One file of the style having the character is enough, as the others act as
                    // fallbacks.
                    for (const std::string& f : fonts.files(s)) drawn = drawn || files[f]->has(c);
                    if (!drawn) {
                        char cp[16];
                        std::snprintf(cp, sizeof cp, "U+%04X", c);
                        offenders << "\n  \"" << t << "\": " << cp << " in style " << static_cast<int>(s);
                        // The first style that lacks the character is reported and the rest are
                        // skipped, which keeps it to one line per occurrence.
                        break;
                    }
                }
            }
    // The faces have to be closed before the library: FT_Done_FreeType frees any face still open,
    // and the FontFile destructors would then release them a second time.
    files.clear();
    FT_Done_FreeType(lib);
    EXPECT_EQ(offenders.str(), "");
}

TEST(StringsTable, BadRowsAreNamed) {
    // Each message gives the file name, the row's index from 0 and, where the row has one, its
    // English text. A text under "same" counts as listed already, so repeating it in "texts" is a
    // duplicate reported at the second place.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"texts": [{"en": "Play", "xx": "?"}]})", "t.json: texts[0]: \"Play\": unknown language \"xx\""},
        {R"({"texts": [{"en": "Play"}, {"en": "Play"}]})", "t.json: texts[1]: \"Play\": \"Play\" is listed twice"},
        {R"({"texts": [{"ru": "Играть"}]})", "t.json: texts[0]: the English text is empty"},
        {R"({"texts": [{"en": "Play", "de": 3}]})", "t.json: texts[0]: \"Play\": de is not a text"},
        {R"({"texts": {}})", "t.json: texts: not a list of rows"},
        {R"({"same": ["Rubble"], "texts": [{"en": "Rubble"}]})", "t.json: texts[0]: \"Rubble\": \"Rubble\" is listed twice"},
        {R"({"rows": []})", "t.json: unknown key \"rows\""},
        {R"([1])", "t.json: the table is not a JSON object"},
    };
    for (const auto& c : cases) {
        try {
            game::StringsTable::parse(c.text, "t.json");
            // Reached only when parse accepts a bad table, as a LoadError jumps past it to the
            // catch.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const eng::LoadError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(StringsTable, AMissingLanguageIsAnEmptyEntry) {
    const game::StringsTable t =
        game::StringsTable::parse(R"({"same": ["FPS"], "texts": [{"en": "Play", "de": "Spielen"}]})", "t.json");
    ASSERT_TRUE(t.find("Play"));
    // The row always has eight entries in language order, so German lands at index 2 and the
    // languages not given stay empty instead of shifting the others.
    EXPECT_EQ(*t.find("Play"), (std::vector<std::string>{"Play", "", "Spielen", "", "", "", "", ""}));
    // A text under "same" is written once and fills all eight languages.
    EXPECT_EQ(*t.find("FPS"), std::vector<std::string>(8, "FPS"));
    EXPECT_EQ(t.find("Quit"), nullptr);
    EXPECT_EQ(t.english(), (std::vector<std::string>{"FPS", "Play"}));
}

}  // namespace
