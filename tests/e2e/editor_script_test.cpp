// The block editor driven by a script as a person would: a row of every block type built,
// saved, loaded, tested, blown up, and returned to as it was saved.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/run_game.h"
#include "tests/support/temp_dir.h"

namespace {

// The order matters: a name's index is the block type the test expects, so "Plank edit" must have
// type 2.
const char* const kEditBlocks[] = {"Cube edit",   "Half block edit", "Plank edit",     "Beam edit",
                                   "Pillar edit", "Glass pane edit", "Roof wedge edit"};

// The edit blocks at the scene root in a dump, by name: their block type and position. The
// record's field "type" stands where a component's type name would (a number, beside "mat").
std::map<std::string, nlohmann::json> edit_blocks(const nlohmann::json& dump) {
    std::map<std::string, nlohmann::json> out;
    for (const auto& o : dump.at("objects")) {
        const std::string path = o.at("path");
        // The search starts after the leading slash, so "/Cube edit" is kept and "/Parent/Cube
        // edit" is skipped as a child.
        if (o.at("tag") != "wall" || path.find('/', 1) != std::string::npos) continue;
        // Ordinary components carry a type name as text, so a numeric type beside "mat" picks out
        // the block record. Two blocks of one name would share an entry, which makes the map's
        // size a count of distinct names.
        for (const auto& c : o.at("components"))
            if (c.at("type").is_number() && c.contains("mat"))
                out[path.substr(1)] = {{"type", c.at("type")}, {"position", o.at("position")}};
    }
    return out;
}

// The records of a slot's block list in the store listing, sorted (the order is the scene's).
std::vector<std::string> slot_records(const std::string& listing, const std::string& key) {
    // The value runs from the end of the key's heading to the line's end and is cut at each '|':
    // "a|b" gives two records. A key that is not listed gives an empty result.
    std::vector<std::string> out;
    const std::string head = key + "\tstring\t";
    const size_t at = listing.find(head);
    if (at == std::string::npos) return out;
    std::istringstream text(listing.substr(at + head.size(), listing.find('\n', at) - at - head.size()));
    for (std::string r; std::getline(text, r, '|');) out.push_back(r);
    std::sort(out.begin(), out.end());
    return out;
}

int tagged(const nlohmann::json& dump, const char* tag) {
    const auto& tags = dump.at("counts").at("tags");
    // A tag no object carries may be left out of the counts, so a missing one reads as 0.
    return tags.contains(tag) ? tags.at(tag).get<int>() : 0;
}

// Returns a copy of the Builder component's record on the touch player, or a JSON null if there is
// none. Looking up a field in that null gives null again, so the comparisons in the test fail
// instead of throwing.
nlohmann::json editor(const nlohmann::json& dump) {
    for (const auto& o : dump.at("objects"))
        if (o.at("path") == "/Touch player")
            for (const auto& c : o.at("components"))
                if (c.at("type") == "Builder") return c;
    return nullptr;
}

// One script run writes a dump at each stage, and the checks afterwards follow the stages in
// order. The first dump, `built`, is the reference: the later layouts must equal it in names,
// types and positions.
TEST(EditorScript, EveryBlockTypeSurvivesSaveLoadAndATestPlay) {
    test::TempDir tmp;
    const std::string store = "--store \"" + (tmp / "store.db").string() + "\"";
    // Written before the game starts, because the scripted run opens this same store.
    ASSERT_EQ(e2e::run_game("store set Tut int 1 " + store).exit_code, 0);
    const auto r = e2e::run_game_in(tmp.path(), "--headless --scene 2 --controls touch --script \"" RUBBLE_EDITOR_SCRIPT
                                                "\" " + store);
    ASSERT_EQ(r.exit_code, 0) << r.output;

    const auto built = edit_blocks(e2e::read_json(tmp / "built.json"));
    ASSERT_EQ(built.size(), std::size(kEditBlocks));
    for (int i = 0; i < static_cast<int>(std::size(kEditBlocks)); ++i) {
        ASSERT_TRUE(built.contains(kEditBlocks[i])) << kEditBlocks[i];
        EXPECT_EQ(built.at(kEditBlocks[i])["type"], i) << kEditBlocks[i];
    }
    EXPECT_EQ(editor(e2e::read_json(tmp / "built.json"))["objCounter"], 7);

    // Read once the game has ended, so it shows the store as the whole script left it, not as it
    // stood at one of the dumps.
    const std::string listing = e2e::run_game("store list " + store).output;
    EXPECT_NE(listing.find("Mat0\tstring\t0/1/2/3/4/5/6/\n"), std::string::npos) << "one material each: " << listing;

    const auto loaded_dump = e2e::read_json(tmp / "loaded.json");
    EXPECT_EQ(edit_blocks(loaded_dump), built) << "whole tenths come back as they were";
    EXPECT_EQ(editor(loaded_dump)["saved"], true);

    const auto playing = e2e::read_json(tmp / "playing.json");
    // Edit blocks and playable blocks both carry the tag "wall", so the tag alone cannot tell them
    // apart. No edit records together with seven walls shows that one kind has replaced the other.
    EXPECT_TRUE(edit_blocks(playing).empty());
    EXPECT_EQ(tagged(playing, "wall"), 7) << "a playable block for each edit block";
    EXPECT_EQ(tagged(playing, "Build"), 0);

    const auto destroyed = e2e::read_json(tmp / "destroyed.json");
    // These are bounds, not exact counts: some debris must exist and at least one of the seven
    // walls must be gone.
    EXPECT_GT(tagged(destroyed, "Debries"), 0);
    EXPECT_LT(tagged(destroyed, "wall"), 7);

    const auto returned = e2e::read_json(tmp / "returned.json");
    EXPECT_EQ(edit_blocks(returned), built) << "the layout before the test, not the rubble";
    EXPECT_EQ(tagged(returned, "Debries"), 0);
    EXPECT_EQ(tagged(returned, "wall"), 7);
    EXPECT_EQ(editor(returned)["enabled"], true);

    const auto shared = e2e::read_json(tmp / "shared.json");
    EXPECT_EQ(editor(shared)["curMap"], 1);
    EXPECT_EQ(edit_blocks(shared), built);
    const std::string after = e2e::run_game("store list " + store).output;
    // The size is checked as well because two missing slots would give two empty lists, which
    // compare equal.
    EXPECT_EQ(slot_records(after, "Map1").size(), 7u) << after;
    EXPECT_EQ(slot_records(after, "Map1"), slot_records(after, "Map0")) << "the second slot holds the first's blocks";
}

}  // namespace
