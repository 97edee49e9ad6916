#pragma once
// The UI's font atlas: Noto Sans (Latin, Cyrillic) merged with a CJK fallback font, baked at
// exactly the pixel sizes the frame draws and holding exactly the characters it shows, so text
// is crisp at every size and the atlas stays small. Rebuilt between frames when either grows.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "engine/ui/widgets.h"

namespace eng {

class UiFonts {
public:
    UiFonts();
    // False when no font file was found (the atlas then uses ImGui's built-in font).
    bool have_files() const { return !files_[0].empty(); }
    // The files used for a style: the Latin font first, then the fallback merged into it.
    std::vector<std::string> files(FontStyle style) const;

    // Notes what a frame will draw; sizes are rounded to whole pixels (6 at least).
    void request(FontStyle style, float px, const std::string& utf8);
    // Whether the atlas lacks a requested size or character.
    bool needs_rebuild() const { return dirty_; }
    // Rebuilds the atlas with every size seen lately and every character seen; returns false
    // when ImGui could not build it (it then holds the built-in font only).
    bool rebuild(ImFontAtlas& atlas);
    // The font for a style and size; the nearest size baked when that one is missing.
    ImFont* font(FontStyle style, float px) const;
    // Ends a frame: sizes unused for a long while are dropped at the next rebuild.
    void end_frame() { ++frame_; }

    static int pixel_size(float px);
    // Code points of UTF-8 text; malformed bytes become U+FFFD.
    static std::vector<uint32_t> code_points(const std::string& utf8);

private:
    using Key = std::pair<int, int>;  // style, pixels
    std::string files_[4];            // Latin font per style
    std::string fallback_;            // CJK font merged into every style
    std::vector<char> fallback_data_;
    std::vector<char> latin_data_[4];
    std::map<Key, int64_t> wanted_;   // key -> last frame it was asked for
    std::map<Key, ImFont*> baked_;
    std::set<uint32_t> glyphs_;       // characters in the atlas or asked for
    std::set<uint32_t> baked_glyphs_;
    ImVector<ImWchar> ranges_;
    bool dirty_ = true;
    int64_t frame_ = 0;
};

}  // namespace eng
