#include "engine/ui/imgui/text_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ui/imgui/ui_painter.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/utf8.h"

namespace eng {

namespace {

// A line's glyphs sit well inside its height, so the lines may overrun the rectangle by this
// share of one line before the text reads as spilling out.
constexpr float kLineSlack = 0.25f;
// Below this, text is no longer readable on a phone: a shrinking text stops here at the least.
constexpr float kSmallestPx = 8;

// A letter or digit of a script that puts spaces between words (Latin, Greek, Cyrillic...):
// a line break between two of them cuts a word.
bool word_letter(uint32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return c >= 0xC0 && c < 0x2000 && c != 0xD7 && c != 0xF7;
}

}  // namespace

bool text_fits(const ImFont& font, float px, const std::string& text, vec2 size, bool wrap) {
    if (text.empty()) return true;
    const std::vector<TextLine> lines = layout_text(font, px, text, wrap ? size.x : 0);
    if (static_cast<float>(lines.size()) * px > size.y + kLineSlack * px) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Half a pixel: the painter puts lines on whole pixels.
        if (lines[i].width > size.x + 0.5f) return false;
        if (i == 0) continue;
        const size_t at = lines[i].begin;
        // A break at a line break or at spaces is where the text means it to be.
        if (at == 0 || lines[i - 1].end != at || text[at - 1] == '\n') continue;
        if (word_letter(utf8_decode_at(text, utf8_start_before(text, at))) && word_letter(utf8_decode_at(text, at))) return false;
    }
    return true;
}

float fitted_font_px(const ImFont& font, const UiDrawCmd& c) {
    const float largest = c.font_px;
    const float smallest = std::max(c.min_font_px, kSmallestPx);
    if (c.min_font_px <= 0 || smallest >= largest || text_fits(font, largest, c.text, c.rect.size, c.wrap))
        return largest;
    // Whole pixels, so the sizes baked stay few; fitting is monotonic enough to search down.
    for (float px = std::floor(largest - 0.5f); px > smallest; px -= 1)
        if (text_fits(font, px, c.text, c.rect.size, c.wrap)) return px;
    return smallest;
}

UIRect text_extent(const ImFont& font, float px, const UiDrawCmd& c) {
    const std::vector<TextLine> lines = layout_text(font, px, c.text, c.wrap ? c.rect.size.x : 0);
    float w = 0;
    for (const TextLine& l : lines) w = std::max(w, l.width);
    const float h = static_cast<float>(lines.size()) * px;
    const int a = static_cast<int>(c.align);
    const int col = a % 3, row = a / 3;
    const float x = col == 0 ? c.rect.min.x : col == 1 ? c.rect.center().x - w / 2 : c.rect.max().x - w;
    const float y = row == 0 ? c.rect.max().y - h : row == 1 ? c.rect.center().y - h / 2 : c.rect.min.y;
    return UIRect{vec2(x, y), vec2(w, h)};
}

}  // namespace eng
