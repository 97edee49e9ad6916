#pragma once
// What the UI looks like this frame, as a flat list of shapes and texts in screen pixels.
// Built headless from the scene's canvases; a drawing backend only rasterises it.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace eng {

class Object;
class Scene;

enum class UiDrawKind { Rect, Texture, Text, Icon };

struct UiDrawCmd {
    UiDrawKind kind = UiDrawKind::Rect;
    UIRect rect;                     // screen pixels, origin bottom-left
    vec4 color{1};                   // RGBA 0..1, alpha included
    float radius = 0;                // corner radius, pixels (half the smaller side: round)
    float outline = 0;               // ring width, pixels; 0 fills
    std::string text;                // Text: UTF-8; Texture: asset path
    float font_px = 0;               // Text: line height in pixels
    float min_font_px = 0;           // Text: shrinks down to this to fit its rectangle; 0 never shrinks
    FontStyle style = FontStyle::Normal;
    TextAnchor align = TextAnchor::MiddleCenter;
    bool wrap = true;                // Text: lines break at the rectangle's width
    bool shadow = false;             // Text: a soft dark copy beneath
    UIRect clip;                     // pixels; a zero size means the whole screen
    int caret = -1;                  // Text of an edited field: caret byte offset, -1 for none
    int sel_begin = 0, sel_end = 0;  // selected bytes of an edited field
    IconShape icon = IconShape::None;
    float thickness = 0;             // Icon: line width, pixels
    const Object* source = nullptr;  // the object it was made for (tests, debugging)
};

struct UiDrawList {
    vec2 screen{0};                  // pixels
    std::vector<UiDrawCmd> cmds;     // back to front
};

// The look of the built-in parts of the controls (switch, slider track, option list, field).
struct UiStyle {
    vec4 accent{1.0f, 0.54f, 0.2f, 1};        // on-state, fill
    vec4 focus{1, 1, 1, 1};                   // the keyboard's ring, over a dark halo so it shows
    vec4 focus_halo{0, 0, 0, 0.6f};           // on accent buttons, dark panels and the sky alike
    vec4 track{1, 1, 1, 0.28f};               // off-state and empty track
    vec4 knob{1, 1, 1, 1};
    vec4 panel{0.09f, 0.1f, 0.13f, 0.94f};    // option list and field backgrounds
    vec4 row_highlight{1.0f, 0.54f, 0.2f, 0.35f};
    vec4 text{1, 1, 1, 1};
    vec4 placeholder{1, 1, 1, 0.45f};
    vec4 error{1.0f, 0.33f, 0.3f, 1};
    float pressed_shade = 0.72f;              // colour factor of a control held down
    float disabled_alpha = 0.45f;             // alpha factor of a control that is not interactable
};
const UiStyle& ui_style();

// Every enabled canvas of the scene, lowest sorting order first, with the open option list last.
// `real_time` drives the caret's blinking.
UiDrawList build_ui_draw_list(const Scene& scene, double real_time);

}  // namespace eng
