/*
 * Bakes text into a font atlas that holds the styles, pixel sizes and characters that were asked
 * for. request() notes what a text needs and marks the atlas dirty when something is new;
 * rebuild() then bakes the whole set again, and font() looks up the result. A rebuild destroys the
 * earlier ImFont objects, so a pointer from font() must not be kept across one. Sizes that go
 * unused are dropped at a rebuild, while characters stay in the set.
 */
#include "engine/ui/imgui/ui_fonts.h"

#include <imgui_freetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/ui/utf8.h"

namespace eng {

namespace {

constexpr int kMinPixels = 6;
constexpr int kMaxPixels = 256;
// Sizes not drawn for this many frames are left out of the next rebuild.
constexpr int64_t kForgetFrames = 600;
// Counts pairs of style and size, so 18 pixels in regular and in bold takes two places.
constexpr size_t kMaxSizes = 40;

std::string first_existing(std::initializer_list<const char*> paths) {
    for (const char* p : paths) {
        // The error_code overload makes a path that cannot be examined count as absent instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

std::vector<char> read_file(const std::string& path) {
    // A file that cannot be opened gives an empty buffer, which rebuild() treats like a missing
    // font.
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

UiFonts::UiFonts() {
    // Debian's fonts-noto-core and fonts-droid-fallback; the hinted Noto build when present.
    files_[0] = first_existing({"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                "/usr/share/fonts/truetype/noto/NotoSansDisplay-Regular.ttf"});
    // The index is used as bits in rebuild(): 1 is bold, 2 is italic, and 3 is both, so the order
    // of these files must match the FontStyle values.
    files_[1] = first_existing({"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"});
    files_[2] = first_existing({"/usr/share/fonts/truetype/noto/NotoSans-Italic.ttf"});
    files_[3] = first_existing({"/usr/share/fonts/truetype/noto/NotoSans-BoldItalic.ttf"});
    fallback_ = first_existing({"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                                "/usr/share/fonts/truetype/droid/DroidSansFallback.ttf"});
    if (files_[0].empty()) log_error("UI font Noto Sans not found (install fonts-noto-core): text uses a plain font");
    if (fallback_.empty()) log_error("UI font Droid Sans Fallback not found (install fonts-droid-fallback): no CJK text");
    // A style without its own file takes the regular one (the builder slants or thickens it).
    for (int s = 1; s < 4; ++s)
        if (files_[s].empty()) files_[s] = files_[0];
    for (int s = 0; s < 4; ++s)
        if (!files_[s].empty()) latin_data_[s] = read_file(files_[s]);
    if (!fallback_.empty()) fallback_data_ = read_file(fallback_);
    for (uint32_t c = 0x20; c < 0x7F; ++c) glyphs_.insert(c);
    glyphs_.insert(0x2026);  // ellipsis
    glyphs_.insert(0xFFFD);
}

std::vector<std::string> UiFonts::files(FontStyle style) const {
    std::vector<std::string> out;
    if (!files_[static_cast<int>(style)].empty()) out.push_back(files_[static_cast<int>(style)]);
    if (!fallback_.empty()) out.push_back(fallback_);
    return out;
}

int UiFonts::pixel_size(float px) {
    // Rounding a NaN or an infinity has no defined result, so both become the smallest size.
    // Otherwise 13.5 gives 14 and 300 gives 256.
    if (!std::isfinite(px)) return kMinPixels;
    return std::clamp(static_cast<int>(std::lround(px)), kMinPixels, kMaxPixels);
}

std::vector<uint32_t> UiFonts::code_points(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        out.push_back(utf8_decode_at(s, i, &n));
        i += n;
    }
    return out;
}

void UiFonts::request(FontStyle style, float px, const std::string& utf8) {
    const Key k{static_cast<int>(style), pixel_size(px)};
    auto [it, fresh] = wanted_.try_emplace(k, frame_);
    it->second = frame_;
    // A size can be wanted yet not baked, for instance after a failed build left just the plain
    // font; asking for it again then triggers another try.
    if (fresh || !baked_.count(k)) dirty_ = true;
    for (uint32_t c : code_points(utf8)) {
        // The atlas holds the basic plane (16-bit characters).
        if (c < 0x20 || c > 0xFFFF) continue;
        if (glyphs_.insert(c).second) dirty_ = true;
    }
}

bool UiFonts::rebuild(ImFontAtlas& atlas) {
    // With a limit of 600, a size last requested at frame 100 survives a rebuild at frame 700 and
    // goes at frame 701. Ageing alone does not mark the atlas dirty.
    std::erase_if(wanted_, [this](const auto& kv) { return frame_ - kv.second > kForgetFrames; });
    // Past the limit, the sizes requested longest ago go first; a dropped one counts as new at its
    // next request.
    while (wanted_.size() > kMaxSizes) {
        auto oldest = std::min_element(wanted_.begin(), wanted_.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
        wanted_.erase(oldest);
    }
    atlas.Clear();
    baked_.clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
    atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
    ImFontGlyphRangesBuilder rb;
    for (uint32_t c : glyphs_) rb.AddChar(static_cast<ImWchar>(c));
    // BuildRanges() appends, so the old ranges are cleared first. They live in a member because
    // the atlas keeps the pointer, not a copy, until Build().
    ranges_.clear();
    rb.BuildRanges(&ranges_);
    for (const auto& [key, frame] : wanted_) {
        const int style = key.first;
        const float px = static_cast<float>(key.second);
        ImFont* f = nullptr;
        if (!latin_data_[style].empty()) {
            ImFontConfig cfg;
            // The bytes belong to latin_data_ and fallback_data_ and are used again at the next
            // rebuild, so the atlas must not free them. The merge config below copies this
            // setting.
            cfg.FontDataOwnedByAtlas = false;
            // Whole-pixel glyph positions keep small text sharp.
            cfg.PixelSnapH = true;
            cfg.OversampleH = cfg.OversampleV = 1;
            // Only a style that borrowed the regular file is altered: style 3 then gets both bold
            // and oblique, while one with its own file is drawn as it is.
            if (files_[style] == files_[0] && style != 0)
                cfg.FontBuilderFlags = (style & 1 ? ImGuiFreeTypeBuilderFlags_Bold : 0) |
                                       (style & 2 ? ImGuiFreeTypeBuilderFlags_Oblique : 0);
            f = atlas.AddFontFromMemoryTTF(latin_data_[style].data(), static_cast<int>(latin_data_[style].size()), px,
                                           &cfg, ranges_.Data);
            if (f && !fallback_data_.empty()) {
                ImFontConfig merge = cfg;
                // Merging adds to the font added just before, so this call must directly follow
                // it. Characters the first font already has keep its shapes, and the fallback
                // fills the gaps.
                merge.MergeMode = true;
                // The fallback has no italic or bold of its own; the builder makes them.
                merge.FontBuilderFlags = (style & 1 ? ImGuiFreeTypeBuilderFlags_Bold : 0) |
                                         (style & 2 ? ImGuiFreeTypeBuilderFlags_Oblique : 0);
                atlas.AddFontFromMemoryTTF(fallback_data_.data(), static_cast<int>(fallback_data_.size()), px, &merge,
                                           ranges_.Data);
            }
        } else {
            ImFontConfig cfg;
            cfg.SizePixels = px;
            f = atlas.AddFontDefault(&cfg);
        }
        if (f) baked_[key] = f;
    }
    // When no size is wanted, one built-in font still goes in, so font() has something to return.
    if (baked_.empty()) {
        ImFontConfig cfg;
        cfg.SizePixels = 13;
        baked_[{0, 13}] = atlas.AddFontDefault(&cfg);
    }
    dirty_ = false;
    baked_glyphs_ = glyphs_;
    if (!atlas.Build()) {
        log_error("the UI font atlas could not be built; text falls back to a plain font");
        atlas.Clear();
        baked_.clear();
        ImFontConfig cfg;
        cfg.SizePixels = 13;
        baked_[{0, 13}] = atlas.AddFontDefault(&cfg);
        // A null builder leaves the choice to ImGui for this second attempt, which holds nothing
        // but its built-in font.
        atlas.FontBuilderIO = nullptr;
        atlas.Build();
        return false;
    }
    return true;
}

ImFont* UiFonts::font(FontStyle style, float px) const {
    if (baked_.empty()) return nullptr;
    const Key k{static_cast<int>(style), pixel_size(px)};
    if (auto it = baked_.find(k); it != baked_.end()) return it->second;
    // Nearest size of the same style, else of any style.
    ImFont* best = nullptr;
    int best_d = 1 << 30;
    for (const auto& [key, f] : baked_) {
        // Sizes lie between 6 and 256, so they differ by 250 at most and the 1000 for another
        // style outweighs that. For bold 20, a baked bold 200 (distance 180) wins over a regular
        // 20 (distance 1000).
        const int d = std::abs(key.second - k.second) + (key.first == k.first ? 0 : 1000);
        if (d < best_d) {
            best_d = d;
            best = f;
        }
    }
    return best;
}

}  // namespace eng
