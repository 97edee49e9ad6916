/*
 * Turns a UI draw list into ImGui draw calls in two passes. The first picks a size for each text
 * and asks the fonts for its characters; the second walks the commands in order, sets their clips
 * and hands each to the shape, text or icon drawing. The chosen sizes pass between them by command
 * index, so both passes need the same list. Commands have y up while ImGui has y down, so the
 * screen height is stored before anything is drawn and the flip relies on it.
 */
#include "engine/ui/imgui/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "engine/ui/imgui/text_fit.h"
#include "engine/ui/imgui/ui_fonts.h"
#include "engine/ui/utf8.h"

namespace eng {

namespace {

// Channels are clamped before scaling, so a value outside 0..1 cannot spill into its neighbour
// when packed; 0.5 becomes 127.5 and rounds to 128.
ImU32 to_u32(const vec4& c) {
    auto ch = [](float v) { return static_cast<int>(std::lround(clamp(v, 0, 1) * 255)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

// The huge maximum width and the wrap width of 0 make ImGui measure the whole range without
// cutting or wrapping it.
float text_width(const ImFont& f, float px, const char* b, const char* e) {
    return f.CalcTextSizeA(px, 1e9f, 0, b, e).x;
}

bool is_space(char c) { return c == ' ' || c == '\t'; }

// Japanese and Chinese line rules: closing punctuation, the prolonged sound mark and small kana
// never start a line; opening brackets never end one.
bool no_line_start(uint32_t c) {
    static constexpr uint32_t kClosing[] = {0x3001, 0x3002, 0x30FB, 0x30FC, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F,
                                            0xFF01, 0xFF09, 0x300D, 0x300F, 0x3011, 0x3015, 0x3009, 0x300B, 0x201D,
                                            0x2019, 0x2026, 0x3063, 0x30C3, 0x3083, 0x3085, 0x3087, 0x30E3, 0x30E5,
                                            0x30E7, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x30A1, 0x30A3, 0x30A5,
                                            0x30A7, 0x30A9};
    // The table holds whole code points, so callers decode the UTF-8 character first instead of
    // passing a byte.
    return std::find(std::begin(kClosing), std::end(kClosing), c) != std::end(kClosing);
}
bool no_line_end(uint32_t c) {
    static constexpr uint32_t kOpening[] = {0x300C, 0x300E, 0xFF08, 0x3010, 0x3014, 0x3008, 0x300A, 0x201C, 0x2018};
    return std::find(std::begin(kOpening), std::end(kOpening), c) != std::end(kOpening);
}

}  // namespace

// Lines are byte ranges into `text`, so they hold only as long as it is unchanged. The outer loop
// runs while start <= size, which gives empty text one empty line and "a\n" two lines, (0,1) and
// (2,2).
std::vector<TextLine> layout_text(const ImFont& font, float px, const std::string& text, float wrap_width) {
    std::vector<TextLine> lines;
    const char* s = text.c_str();
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        // Word wrap inside one paragraph; CJK text has no spaces, so ImGui breaks it anywhere.
        size_t b = start;
        // The body runs at least once, so an empty paragraph still takes up a line.
        do {
            size_t e = nl;
            if (wrap_width > 0) {
                // ImGui wants the scale relative to the baked size: drawing at 36 with a font
                // baked at 18 gives 2.
                const float scale = px / font.FontSize;
                const char* brk = font.CalcWordWrapPositionA(scale, s + b, s + nl, wrap_width);
                e = static_cast<size_t>(brk - s);
                // When not even one character fits, the break can come back at b itself. Taking
                // one byte here, and its continuation bytes below, moves on by a whole character
                // and keeps the loop finite.
                if (e == b && b < nl) e = b + 1;  // always make progress
                while (e < nl && utf8_continuation(s[e])) ++e;
                // A break between two characters (not at a space) that the line rules forbid moves
                // back, taking the character before it down to the next line.
                while (e < nl && !is_space(s[e]) && !is_space(s[e - 1]) && utf8_start_before(text, e) > b &&
                       (no_line_start(utf8_decode_at(text, e)) || no_line_end(utf8_decode_at(text, utf8_start_before(text, e)))))
                    e = utf8_start_before(text, e);
            }
            // Trailing spaces count neither in the range nor in the width, so they do not shift
            // centred or right-aligned lines: "ab  " gives (0,2).
            size_t shown_end = e;
            while (shown_end > b && is_space(s[shown_end - 1])) --shown_end;
            lines.push_back(TextLine{b, shown_end, text_width(font, px, s + b, s + shown_end)});
            // The next line starts after the spaces at the break; if nothing else is left, b
            // reaches nl and no further line is added.
            b = e;
            while (b < nl && is_space(s[b])) ++b;
        } while (b < nl);
        // Steps over the line break. In the last paragraph nl is the text size, so start passes it
        // and the loop ends.
        start = nl + 1;
    }
    return lines;
}

void UiPainter::prepare(const UiDrawList& list) {
    // Reset for every list, with one entry per command, so that indexes match; commands that are
    // not text keep 0.
    text_px_.assign(list.cmds.size(), 0.f);
    for (size_t i = 0; i < list.cmds.size(); ++i) {
        const UiDrawCmd& c = list.cmds[i];
        if (c.kind != UiDrawKind::Text) continue;
        float px = c.font_px;
        // Before the first atlas there is nothing to measure with: the full size, fitted next frame.
        if (c.min_font_px > 0)
            if (const ImFont* f = fonts_.font(c.style, c.font_px)) px = fitted_font_px(*f, c);
        text_px_[i] = px;
        // The fitted size is requested, not c.font_px, because that is the size the font is looked
        // up by when drawing.
        fonts_.request(c.style, px, c.text);
    }
}

void UiPainter::paint(const UiDrawList& list, ImDrawList& dl) {
    height_ = list.screen.y;
    for (size_t i = 0; i < list.cmds.size(); ++i) {
        const UiDrawCmd& c = list.cmds[i];
        // A clip without width or height means no clipping, not that everything is hidden.
        const bool clipped = c.clip.size.x > 0 && c.clip.size.y > 0;
        if (clipped) {
            // The flip swaps top and bottom, so ImGui's upper left corner takes the smallest x and
            // the largest y. On a screen 1080 high, a clip from y 100 to 300 becomes 780 to 980.
            const ImVec2 a = to_imgui(vec2(c.clip.min.x, c.clip.max().y)), b = to_imgui(vec2(c.clip.max().x, c.clip.min.y));
            // The last argument intersects this clip with the one already in force, so it can only
            // narrow it.
            dl.PushClipRect(a, b, true);
        }
        switch (c.kind) {
        case UiDrawKind::Rect:
        case UiDrawKind::Texture: shape(c, dl); break;
        // If the number of prepared sizes differs from the number of commands, the indexes cannot
        // match and the unfitted size is used.
        case UiDrawKind::Text: text(c, text_px_.size() == list.cmds.size() ? text_px_[i] : c.font_px, dl); break;
        case UiDrawKind::Icon: icon(c, dl); break;
        }
        if (clipped) dl.PopClipRect();
    }
}

void UiPainter::shape(const UiDrawCmd& c, ImDrawList& dl) {
    const ImVec2 a = to_imgui(vec2(c.rect.min.x, c.rect.max().y)), b = to_imgui(vec2(c.rect.max().x, c.rect.min.y));
    if (b.x <= a.x || b.y <= a.y) return;
    const ImU32 col = to_u32(c.color);
    // The radius is held to half the shorter side: a 100 by 40 box asking for 50 gets 20.
    const float r = std::min(c.radius, std::min(b.x - a.x, b.y - a.y) * 0.5f);
    // A box that is square to within half a pixel, and whose radius reaches half its side, is
    // drawn as a true circle.
    const bool round = std::abs((b.x - a.x) - (b.y - a.y)) < 0.5f && r >= (b.x - a.x) * 0.5f - 0.01f;
    const ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    if (c.kind == UiDrawKind::Texture) {
        // For a texture command c.text is the asset path. Without a lookup or a texture, control
        // falls through to the plain shape below.
        if (ImTextureID tex = textures_ ? textures_(c.text) : nullptr) {
            dl.AddImageRounded(tex, a, b, ImVec2(0, 0), ImVec2(1, 1), col, r);
            return;
        }
    }
    // Circles get more segments as they grow, within limits: radius 10 gives 16, 50 gives 40 and
    // 200 gives 96.
    const int segments = std::clamp(static_cast<int>(r * 0.8f), 16, 96);
    if (c.outline > 0) {
        // ImGui centres a stroke on its path, so the path is moved in by half the thickness. A
        // circle of radius 20 with a 4 pixel outline is stroked at 18 and covers 16 to 20.
        const float t = std::min(c.outline, std::min(b.x - a.x, b.y - a.y) * 0.5f);
        // The ring lies inside the rectangle.
        if (round) dl.AddCircle(centre, r - t * 0.5f, col, segments, t);
        else
            dl.AddRect(ImVec2(a.x + t * 0.5f, a.y + t * 0.5f), ImVec2(b.x - t * 0.5f, b.y - t * 0.5f), col,
                       std::max(r - t * 0.5f, 0.f), 0, t);
        return;
    }
    if (round) dl.AddCircleFilled(centre, r, col, segments);
    else dl.AddRectFilled(a, b, col, r);
}

void UiPainter::text(const UiDrawCmd& c, float size, ImDrawList& dl) {
    // The font returned may be baked at another size than asked for, so layout and drawing below
    // use its own size, not `size`.
    ImFont* font = fonts_.font(c.style, size);
    if (!font) return;
    // Drawn at the size the font was baked at, on whole pixels.
    const float px = font->FontSize;
    const float x0 = c.rect.min.x, x1 = c.rect.max().x;
    const float top = height_ - c.rect.max().y, bottom = height_ - c.rect.min.y;
    // The alignment number is row * 3 + column, rows from the top and columns from the left: 5 is
    // the middle row, right-aligned.
    const int a = static_cast<int>(c.align);
    const int col = a % 3, row = a / 3;
    const bool editing = c.caret >= 0;
    // Wrapping is off while editing, because the caret and selection positions are measured from
    // the start of the text along a single line.
    std::vector<TextLine> lines = layout_text(*font, px, c.text, c.wrap && !editing ? c.rect.size.x : 0);
    const float h = px * static_cast<float>(lines.size());
    // With top 100, bottom 160 and two lines of 20, the middle row starts at (260 - 40) / 2 = 110.
    // Text taller than its box sticks out equally at both ends.
    float y = row == 0 ? top : row == 1 ? (top + bottom - h) * 0.5f : bottom - h;
    const char* s = c.text.c_str();
    const ImU32 colour = to_u32(c.color);
    // The shadow's opacity follows the text's, so both fade together.
    const ImU32 shade = to_u32(vec4(0, 0, 0, 0.55f * c.color.a));
    // The offset grows with the text, 2 pixels at size 36, and is at least 1.
    const float shadow = std::max(1.f, std::round(px / 18));
    for (const TextLine& l : lines) {
        float x = col == 0 ? x0 : col == 1 ? (x0 + x1 - l.width) * 0.5f : x1 - l.width;
        if (editing) {
            // Keep the caret in view: the text slides left when it runs past the field.
            const float caret_x = text_width(*font, px, s, s + std::min<size_t>(static_cast<size_t>(c.caret), c.text.size()));
            // In a field from 100 to 200 with the caret 150 into the text, x becomes 48 and the
            // caret lands at 198, 2 pixels inside the edge.
            if (x + caret_x > x1 - 2) x = x1 - 2 - caret_x;
            // The selection is a pair of byte offsets. An empty or reversed range, or one ending
            // past the text, draws no highlight; it is drawn before the text so that the letters
            // lie on top.
            const size_t sb = static_cast<size_t>(c.sel_begin), se = static_cast<size_t>(c.sel_end);
            if (se > sb && se <= c.text.size()) {
                const float xa = x + text_width(*font, px, s, s + sb), xb = x + text_width(*font, px, s, s + se);
                dl.AddRectFilled(ImVec2(xa, y), ImVec2(xb, y + px), to_u32(vec4(1.0f, 0.54f, 0.2f, 0.45f)), 2);
            }
            // A caret beyond the text is not drawn, although the slide above treats it as standing
            // at the end.
            if (static_cast<size_t>(c.caret) <= c.text.size()) {
                const float cx = std::round(x + caret_x);
                dl.AddRectFilled(ImVec2(cx, y + px * 0.1f), ImVec2(cx + std::max(2.f, px / 16), y + px * 0.92f), colour);
            }
        }
        // Whole pixels keep the baked glyphs from being blurred by filtering.
        const ImVec2 at(std::round(x), std::round(y));
        if (c.shadow)
            dl.AddText(font, px, ImVec2(at.x + shadow, at.y + shadow), shade, s + l.begin, s + l.end);
        dl.AddText(font, px, at, colour, s + l.begin, s + l.end);
        // The line step equals the font size, as the total height h assumes.
        y += px;
    }
}

void UiPainter::icon(const UiDrawCmd& c, ImDrawList& dl) {
    const ImVec2 a = to_imgui(vec2(c.rect.min.x, c.rect.max().y)), b = to_imgui(vec2(c.rect.max().x, c.rect.min.y));
    // The shorter side sets the scale, so an icon keeps its proportions, centred in a rectangle
    // that is not square.
    const float s = std::min(b.x - a.x, b.y - a.y);
    if (s <= 0) return;
    const ImVec2 o((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    // Points in the icon's own units: -0.5..0.5 across, y down.
    auto p = [&](float x, float y) { return ImVec2(o.x + x * s, o.y + y * s); };
    const ImU32 col = to_u32(c.color);
    // The thickness is in pixels and does not scale with the icon as the points do.
    const float t = c.thickness;
    auto line = [&](std::initializer_list<ImVec2> pts, bool closed = false) {
        std::vector<ImVec2> v(pts);
        dl.AddPolyline(v.data(), static_cast<int>(v.size()), col, closed ? ImDrawFlags_Closed : ImDrawFlags_None, t);
    };
    switch (c.icon) {
    case IconShape::None: break;
    case IconShape::Pause:
        dl.AddRectFilled(p(-0.3f, -0.36f), p(-0.08f, 0.36f), col, s * 0.05f);
        dl.AddRectFilled(p(0.08f, -0.36f), p(0.3f, 0.36f), col, s * 0.05f);
        break;
    case IconShape::Play: dl.AddTriangleFilled(p(-0.26f, -0.36f), p(-0.26f, 0.36f), p(0.36f, 0), col); break;
    case IconShape::Fire: {
        // A burst: an eight-pointed star around a hot core.
        std::vector<ImVec2> star;
        // Points lie 22.5 degrees apart, even ones on the outer radius and odd ones on the inner.
        // Since y runs down, starting at minus a quarter turn puts the first point straight up.
        for (int i = 0; i < 16; ++i) {
            const float ang = static_cast<float>(i) * 3.14159265f / 8 - 3.14159265f / 2;
            const float r = i % 2 == 0 ? 0.46f : 0.22f;
            star.push_back(p(std::cos(ang) * r, std::sin(ang) * r));
        }
        // The star is not convex: fill it as a fan of triangles from the centre.
        for (size_t i = 0; i < star.size(); ++i) dl.AddTriangleFilled(o, star[i], star[(i + 1) % star.size()], col);
        // The core's radius of 0.24 is just above the inner 0.22, so it covers the notches between
        // the points.
        dl.AddCircleFilled(o, s * 0.24f, col, 24);
        break;
    }
    case IconShape::Place:
        dl.AddCircle(o, s * 0.4f, col, 32, t);
        line({p(0, -0.22f), p(0, 0.22f)});
        line({p(-0.22f, 0), p(0.22f, 0)});
        break;
    case IconShape::Clear:
        // A bin: lid, handle and body.
        line({p(-0.36f, -0.26f), p(0.36f, -0.26f)});
        line({p(-0.1f, -0.26f), p(-0.1f, -0.38f), p(0.1f, -0.38f), p(0.1f, -0.26f)});
        line({p(-0.26f, -0.2f), p(-0.2f, 0.4f), p(0.2f, 0.4f), p(0.26f, -0.2f)});
        line({p(-0.07f, -0.08f), p(-0.05f, 0.28f)});
        line({p(0.07f, -0.08f), p(0.05f, 0.28f)});
        break;
    case IconShape::Crosshair:
        dl.AddCircle(o, s * 0.3f, col, 40, t);
        // Each arm runs from the icon's edge through the ring at 0.3 and stops at 0.16, leaving a
        // gap around the centre dot.
        line({p(0, -0.5f), p(0, -0.16f)});
        line({p(0, 0.16f), p(0, 0.5f)});
        line({p(-0.5f, 0), p(-0.16f, 0)});
        line({p(0.16f, 0), p(0.5f, 0)});
        // The dot follows the line thickness but never gets a radius below 1.5 pixels, so it stays
        // visible on thin icons.
        dl.AddCircleFilled(o, std::max(t * 0.7f, 1.5f), col, 12);
        break;
    case IconShape::Check: line({p(-0.34f, 0.02f), p(-0.1f, 0.26f), p(0.36f, -0.24f)}); break;
    case IconShape::ChevronDown: line({p(-0.36f, -0.16f), p(0, 0.2f), p(0.36f, -0.16f)}); break;
    case IconShape::ArrowUp: dl.AddTriangleFilled(p(0, -0.36f), p(0.36f, 0.24f), p(-0.36f, 0.24f), col); break;
    case IconShape::ArrowDown: dl.AddTriangleFilled(p(-0.36f, -0.24f), p(0.36f, -0.24f), p(0, 0.36f), col); break;
    case IconShape::ArrowLeft: dl.AddTriangleFilled(p(-0.36f, 0), p(0.24f, -0.36f), p(0.24f, 0.36f), col); break;
    case IconShape::ArrowRight: dl.AddTriangleFilled(p(0.36f, 0), p(-0.24f, 0.36f), p(-0.24f, -0.36f), col); break;
    case IconShape::Close:
        line({p(-0.3f, -0.3f), p(0.3f, 0.3f)});
        line({p(0.3f, -0.3f), p(-0.3f, 0.3f)});
        break;
    case IconShape::Speed:
        // With y down, angles from pi to 2 pi trace the upper half of the circle; its centre sits
        // below the middle to balance the dial.
        dl.PathArcTo(p(0, 0.16f), s * 0.4f, 3.14159265f, 2 * 3.14159265f, 24);
        dl.PathStroke(col, ImDrawFlags_None, t);
        line({p(0, 0.16f), p(0.22f, -0.1f)});
        dl.AddCircleFilled(p(0, 0.16f), t, col, 12);
        break;
    case IconShape::Menu:
        for (float y : {-0.26f, 0.f, 0.26f}) line({p(-0.34f, y), p(0.34f, y)});
        break;
    case IconShape::Star: {
        // Five points, the top one straight up, filled as a fan from the centre. The fan's inner
        // edges are drawn without smoothing (smoothed, they show as seams), the outline smoothed.
        std::vector<ImVec2> star;
        // The 0.04 shift centres the star: its top lands at -0.46 and its feet near 0.44. The
        // fan's centre below needs the same shift.
        for (int i = 0; i < 10; ++i) {
            const float ang = static_cast<float>(i) * 3.14159265f / 5 - 3.14159265f / 2;
            const float r = i % 2 == 0 ? 0.5f : 0.2f;
            star.push_back(p(std::cos(ang) * r, std::sin(ang) * r + 0.04f));
        }
        // The flags belong to the whole draw list, so they are put back after the fan to keep
        // later shapes smooth.
        const ImDrawListFlags flags = dl.Flags;
        dl.Flags &= ~ImDrawListFlags_AntiAliasedFill;
        for (size_t i = 0; i < star.size(); ++i) dl.AddTriangleFilled(p(0, 0.04f), star[i], star[(i + 1) % star.size()], col);
        dl.Flags = flags;
        dl.AddPolyline(star.data(), static_cast<int>(star.size()), col, ImDrawFlags_Closed, 1.0f);
        break;
    }
    case IconShape::Hand: {
        // A fingertip with the four ways it can drag.
        dl.AddCircleFilled(o, s * 0.13f, col, 20);
        // Arrow tips lie at d, their bases at `in`, and w is half a base's width; the bases stay
        // clear of the dot's radius of 0.13.
        const float d = 0.42f, w = 0.1f, in = 0.24f;
        dl.AddTriangleFilled(p(0, -d), p(w, -in), p(-w, -in), col);
        dl.AddTriangleFilled(p(0, d), p(-w, in), p(w, in), col);
        dl.AddTriangleFilled(p(-d, 0), p(-in, -w), p(-in, w), col);
        dl.AddTriangleFilled(p(d, 0), p(in, w), p(in, -w), col);
        break;
    }
    }
}

}  // namespace eng
