#pragma once
// Whether laid-out text fits its rectangle, and the size a shrinking text is drawn at, measured
// with a baked font (scaled to any size, so one baked size serves every size asked about).
#include <string>

#include <imgui.h>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace eng {

struct UiDrawCmd;

// True when `text` at `px` pixels fits a rectangle of `size` pixels: every line within the
// width, all lines within the height, and (when it wraps at the width) no word of a script
// with spaces cut in two. CJK text may break between any two characters.
bool text_fits(const ImFont& font, float px, const std::string& text, vec2 size, bool wrap);

// The pixel size a Text command is drawn at: its `font_px` when it fits or it may not shrink,
// else the largest whole size down to `min_font_px` that fits, else `min_font_px`.
float fitted_font_px(const ImFont& font, const UiDrawCmd& c);

// Where a Text command's lines land at `px` pixels, as the painter places them by its alignment:
// screen pixels, y up, the lines' full height (a line is `px` tall) and the widest line's width.
UIRect text_extent(const ImFont& font, float px, const UiDrawCmd& c);

}  // namespace eng
