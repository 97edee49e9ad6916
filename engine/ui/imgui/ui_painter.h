#pragma once
// Rasterises a UI draw list with an ImGui draw list: rounded shapes, rings, vector icons,
// textures and laid-out text with caret and selection.
#include <functional>
#include <string>
#include <vector>

#include <imgui.h>

#include "engine/ui/ui_draw.h"

namespace eng {

class UiFonts;

// One laid-out line: a byte range of the text and its width in pixels.
struct TextLine {
    size_t begin = 0, end = 0;
    float width = 0;
};

// Breaks text at its line breaks and, when `wrap_width` > 0, between words to fit it.
std::vector<TextLine> layout_text(const ImFont& font, float px, const std::string& text, float wrap_width);

class UiPainter {
public:
    // Texture of an asset path for the draw list, nullptr when it cannot be had (a plain shape is drawn).
    using TextureLookup = std::function<ImTextureID(const std::string& asset_path)>;

    explicit UiPainter(UiFonts& fonts) : fonts_(fonts) {}
    void set_textures(TextureLookup t) { textures_ = std::move(t); }

    // Tells the fonts what the list needs (before the ImGui frame begins), and picks the size of
    // each text that shrinks to fit, measured with the fonts baked so far.
    void prepare(const UiDrawList& list);
    // Draws the list prepared last; the screen is `list.screen` pixels with y up.
    void paint(const UiDrawList& list, ImDrawList& dl);

private:
    void shape(const UiDrawCmd& c, ImDrawList& dl);
    void text(const UiDrawCmd& c, float px, ImDrawList& dl);
    void icon(const UiDrawCmd& c, ImDrawList& dl);
    ImVec2 to_imgui(vec2 p) const { return ImVec2(p.x, height_ - p.y); }

    UiFonts& fonts_;
    TextureLookup textures_;
    float height_ = 0;
    std::vector<float> text_px_;  // per command of the prepared list: the size its text is drawn at
};

}  // namespace eng
