/*
 * Turns the scene's canvases into one frame's flat list of draw commands. build_ui_draw_list makes
 * a Builder that walks the object tree of each canvas and appends commands for the components it
 * knows; the order of appending is the painting order. The focus ring and then the open option
 * list are appended after the canvases, so they lie over them. Builder's one piece of changing
 * state is the scale, which canvas, focus and open_list set before they draw. Sizes written as
 * pixel numbers are multiplied by it, and many are also capped by the control's height so that
 * small controls keep their proportions.
 */
#include "engine/ui/ui_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace eng {

// Built on the first call and shared from then on, so callers may keep the reference.
const UiStyle& ui_style() {
    static const UiStyle s;
    return s;
}

namespace {

// Moves each side inward by dx or dy: 100x40 with 10 and 5 becomes 80x30. Negative amounts grow
// the rectangle, which is how focus gets its ring outside the control. The size stops at zero,
// since a negative one would upset the radius and font sums made from it.
UIRect inset(const UIRect& r, float dx, float dy) {
    return UIRect{r.min + vec2(dx, dy), vec2(std::max(r.size.x - 2 * dx, 0.f), std::max(r.size.y - 2 * dy, 0.f))};
}

class Builder {
public:
    Builder(UiDrawList& out, double real_time) : out_(out), time_(real_time) {}

    // The scale must be in place before the walk, because the drawing helpers below read it.
    void canvas(const Canvas& c) {
        scale_ = c.scale_factor();
        walk(*c.object());
    }

    // Rows come from list_rect and option_rect, the same geometry option_at tests the pointer
    // against, so what is drawn and what is hit stay together.
    void open_list(const Dropdown& d, float scale) {
        scale_ = scale;
        const UiStyle& st = ui_style();
        const UIRect list = d.list_rect();
        const float radius = 14 * scale_;
        rect(list, st.panel, radius, 0, &d);
        // The same rectangle again as a thin border: an outline above 0 draws a ring, where the 0
        // in the line before fills.
        rect(list, vec4(1, 1, 1, 0.12f), radius, std::max(1.f, 2 * scale_), &d);
        const float font = static_cast<float>(d.fontSize) * scale_;
        for (int i = 0; i < static_cast<int>(d.options.size()); ++i) {
            const UIRect row = d.option_rect(i);
            if (i == d.highlighted) rect(inset(row, 4 * scale_, 3 * scale_), st.row_highlight, radius * 0.7f, 0, &d);
            const float pad = std::min(row.size.y * 0.35f, 28 * scale_);
            // Rows get lower than the box when a long list has to fit the screen, so the font is
            // held to 70% of the row height.
            UiDrawCmd t = text_cmd(inset(row, pad, 0), d.options[static_cast<size_t>(i)], std::min(font, row.size.y * 0.7f),
                                   FontStyle::Normal, TextAnchor::MiddleLeft, st.text, &d);
            // Leaves room at the right for the check mark. In a row 50 high the text gives up 30
            // pixels and the mark takes 21.
            t.rect.size.x = std::max(t.rect.size.x - row.size.y * 0.6f, 0.f);
            t.wrap = false;
            t.clip = row;
            out_.cmds.push_back(std::move(t));
            // The mark shows the chosen value; the highlight above follows the keys or pointer and
            // may be on another row.
            if (i == d.value()) {
                const float s = row.size.y * 0.42f;
                icon(UIRect{vec2(row.max().x - pad - s, row.min.y + (row.size.y - s) / 2), vec2(s)}, IconShape::Check,
                     st.accent, 0.14f, &d);
            }
        }
    }

    // A ring around the focused control, over the canvases, so a player steering with keys or
    // a controller sees where Enter goes.
    void focus(const Selectable& s, float scale) {
        const RectTransform* rt = s.object()->get_component<RectTransform>();
        if (!rt) return;
        scale_ = scale;
        const float gap = 6 * scale_;
        const float width = std::max(3.f, 4 * scale_);
        // At scale 1 a 100x40 control gets a ring rectangle of 112x52 and a halo of 120x60. The
        // halo's radius is larger by the same width, 22 against 18, so the corners of the two
        // rings run parallel.
        const UIRect r = inset(rt->screen_rect(), -gap, -gap);
        const UIRect halo = inset(r, -width, -width);
        const float radius = std::min(18 * scale_, std::min(r.size.x, r.size.y) / 2);
        rect(halo, ui_style().focus_halo, radius + width, width, &s);
        rect(r, ui_style().focus, radius, width, &s);
    }

private:
    // Appends an object before its children, so children paint over their parent. An inactive
    // object ends the walk for its whole subtree. An object without a RectTransform draws nothing
    // itself, but its children are still visited.
    void walk(const Object& o) {
        if (!o.active_in_hierarchy()) return;
        const RectTransform* rt = o.get_component<RectTransform>();
        if (rt) {
            const UIRect r = rt->screen_rect();
            // Looked up once per object and handed to each component, so that an Image can take on
            // the state of the control it shares the object with. Images on child objects do not
            // get it.
            const Selectable* sel = o.get_component<Selectable>();
            for (const auto& c : o.components()) draw_component(*c, r, sel);
        }
        for (const Transform* ch : o.transform().children()) walk(*ch->object());
    }

    // Picks the drawing by the component's dynamic type. A type with no branch here, such as
    // Button, adds no command; a button's look comes from the Image and Text around it.
    void draw_component(const Component& c, const UIRect& r, const Selectable* sel) {
        const UiStyle& st = ui_style();
        if (!c.enabled()) return;
        if (const auto* img = dynamic_cast<const Image*>(&c)) {
            // A copy, so the shading for this frame never reaches the component's own colour.
            vec4 col = img->color;
            // Pressing darkens the colour and keeps alpha: white becomes 0.72 grey. Not being
            // interactable scales alpha instead, 1 to 0.45, so both can apply at once.
            if (sel && sel->pressed()) col = vec4(vec3(col) * st.pressed_shade, col.a);
            if (sel && !sel->interactable) col.a *= st.disabled_alpha;
            if (col.a <= 0) return;
            UiDrawCmd cmd;
            // An empty texture path means a plain coloured rectangle. Otherwise cmd.text carries
            // the path.
            cmd.kind = img->texture.empty() ? UiDrawKind::Rect : UiDrawKind::Texture;
            cmd.rect = r;
            cmd.color = col;
            cmd.radius = std::min(img->cornerRadius * scale_, std::min(r.size.x, r.size.y) / 2);
            cmd.outline = img->outline * scale_;
            cmd.text = img->texture;
            cmd.source = c.object();
            out_.cmds.push_back(std::move(cmd));
        } else if (const auto* txt = dynamic_cast<const Text*>(&c)) {
            if (txt->text.empty() || txt->color.a <= 0) return;
            UiDrawCmd t = text_cmd(r, txt->text, static_cast<float>(txt->fontSize) * scale_, txt->fontStyle,
                                   txt->alignment, txt->color, &c);
            t.shadow = txt->shadow;
            // Left at 0 the text never shrinks, so the minimum is passed on only when one is set.
            if (txt->minFontSize > 0) t.min_font_px = static_cast<float>(txt->minFontSize) * scale_;
            out_.cmds.push_back(std::move(t));
        } else if (const auto* ic = dynamic_cast<const Icon*>(&c)) {
            if (ic->shape == IconShape::None || ic->color.a <= 0) return;
            // Icons are square: in an 80x40 rectangle the icon is 40x40, centred.
            const float s = std::min(r.size.x, r.size.y);
            icon(UIRect{r.center() - vec2(s / 2), vec2(s)}, ic->shape, ic->color, ic->thickness, &c);
        } else if (const auto* tg = dynamic_cast<const Toggle*>(&c)) {
            // With a graphic bound, the toggle shows its state by switching that object on and off
            // (see Toggle::show_graphic), so the built-in look would be a second one on top.
            if (!tg->graphic) toggle(*tg, r);
        } else if (const auto* sl = dynamic_cast<const Slider*>(&c)) {
            // One bound part is enough to turn off the built-in slider; Slider::place_visuals
            // moves the bound parts instead.
            if (!sl->fillRect && !sl->handleRect) slider(*sl, r);
        } else if (const auto* dd = dynamic_cast<const Dropdown*>(&c)) {
            dropdown(*dd, r);
        } else if (const auto* f = dynamic_cast<const InputField*>(&c)) {
            field(*f, r);
        }
    }

    // A wide toggle is a row with a switch at its right end; a squarish one is a check box.
    void toggle(const Toggle& t, const UIRect& r) {
        const UiStyle& st = ui_style();
        const float fade = t.interactable ? 1.f : st.disabled_alpha;
        auto faded = [fade](vec4 c) { return vec4(vec3(c), c.a * fade); };
        // Width under 2.5 times the height gives the check box: 100x50 is a box, 150x50 a switch.
        if (r.size.x < r.size.y * 2.5f) {
            const float s = std::min(r.size.x, r.size.y) * 0.8f;
            const UIRect box{r.center() - vec2(s / 2), vec2(s)};
            if (t.is_on()) {
                rect(box, faded(st.accent), s * 0.22f, 0, &t);
                icon(inset(box, s * 0.18f, s * 0.18f), IconShape::Check, faded(st.knob), 0.16f, &t);
            } else {
                rect(box, faded(vec4(0, 0, 0, 0.35f)), s * 0.22f, 0, &t);
                // The track colour is faint, so its alpha is multiplied by 2.5, from 0.28 to 0.7,
                // to make a thin ring visible.
                rect(box, faded(st.track * vec4(1, 1, 1, 2.5f)), s * 0.22f, std::max(2.f, s * 0.08f), &t);
            }
            return;
        }
        // At scale 1 a row 60 high gives a switch 36 high and 64.8 wide, 12 from the right edge,
        // with a knob of about 28.
        const float h = std::min(r.size.y * 0.6f, 56 * scale_);
        const float w = h * 1.8f;
        const float pad = std::min(r.size.y * 0.2f, 24 * scale_);
        const UIRect track{vec2(r.max().x - pad - w, r.min.y + (r.size.y - h) / 2), vec2(w, h)};
        rect(track, faded(t.is_on() ? st.accent : st.track), h / 2, 0, &t);
        const float k = h * 0.78f;
        // Both ends leave the same gap of (h - k) / 2 between knob and track, about 4 pixels in
        // the example above.
        const float kx = t.is_on() ? track.max().x - (h + k) / 2 : track.min.x + (h - k) / 2;
        rect(UIRect{vec2(kx, track.min.y + (h - k) / 2), vec2(k)}, faded(st.knob), k / 2, 0, &t);
    }

    void slider(const Slider& s, const UIRect& r) {
        const UiStyle& st = ui_style();
        const float fade = s.interactable ? 1.f : st.disabled_alpha;
        const float knob = std::min(r.size.y * 0.8f, 64 * scale_);
        const float th = std::max(6.f * scale_, knob * 0.22f);
        // The track is shortened by half a knob at each end, so the knob stays inside the
        // rectangle at both extremes.
        const float x0 = r.min.x + knob / 2, x1 = r.max().x - knob / 2;
        const float cy = r.min.y + r.size.y / 2;
        const float t = clamp(s.normalized_value(), 0, 1);
        const float kx = x0 + (x1 - x0) * t;
        rect(UIRect{vec2(x0, cy - th / 2), vec2(std::max(x1 - x0, 0.f), th)}, st.track * vec4(1, 1, 1, fade), th / 2, 0, &s);
        // Drawn over the full track from the line before, and ends at the knob's centre, where the
        // knob hides its round end.
        rect(UIRect{vec2(x0, cy - th / 2), vec2(std::max(kx - x0, 0.f), th)}, st.accent * vec4(1, 1, 1, fade), th / 2, 0, &s);
        const vec4 kc = s.pressed() ? vec4(vec3(st.knob) * 0.85f, 1) : st.knob;
        // A dark disc of the full knob size goes down first and the knob proper covers 84% of it,
        // which leaves a soft rim: 4 pixels all round for a knob of 50.
        rect(UIRect{vec2(kx - knob / 2, cy - knob / 2), vec2(knob)}, vec4(0, 0, 0, 0.25f * fade), knob / 2, 0, &s);
        rect(UIRect{vec2(kx - knob * 0.42f, cy - knob * 0.42f), vec2(knob * 0.84f)}, kc * vec4(1, 1, 1, fade), knob * 0.42f, 0, &s);
    }

    void dropdown(const Dropdown& d, const UIRect& r) {
        const UiStyle& st = ui_style();
        const float pad = std::min(r.size.y * 0.35f, 28 * scale_);
        const float chevron = r.size.y * 0.4f;
        UIRect caption = inset(r, pad, 0);
        // Keeps the caption clear of the chevron at the right end, with half a pad between them.
        caption.size.x = std::max(caption.size.x - chevron - pad * 0.5f, 0.f);
        // The value is clamped again here because options is a public field that may have shrunk,
        // and because set_value_without_notify keeps any value from 0 up while there are no
        // options. No options gives an empty caption.
        const std::string label =
            d.options.empty() ? std::string() : d.options[static_cast<size_t>(std::clamp(d.value(), 0, static_cast<int>(d.options.size()) - 1))];
        UiDrawCmd t = text_cmd(caption, label, std::min(static_cast<float>(d.fontSize) * scale_, r.size.y * 0.7f),
                               FontStyle::Normal, TextAnchor::MiddleLeft, st.text, &d);
        t.wrap = false;
        t.clip = r;
        out_.cmds.push_back(std::move(t));
        icon(UIRect{vec2(r.max().x - pad - chevron, r.min.y + (r.size.y - chevron) / 2), vec2(chevron)},
             IconShape::ChevronDown, d.expanded ? st.accent : st.text, 0.14f, &d);
    }

    void field(const InputField& f, const UIRect& r) {
        const UiStyle& st = ui_style();
        const float pad = std::min(r.size.y * 0.3f, 24 * scale_);
        const bool empty = f.text().empty();
        const float font = std::min(static_cast<float>(f.fontSize) * scale_, r.size.y * 0.7f);
        UiDrawCmd t = text_cmd(inset(r, pad, 0), empty ? f.placeholder : f.text(), font, FontStyle::Normal,
                               TextAnchor::MiddleLeft, empty ? st.placeholder : f.textColor, &f);
        t.wrap = false;
        t.clip = r;
        if (f.focused) {
            // The caret blinks: on for the first 0.6 s of every second.
            const bool on = std::fmod(time_, 1.0) < 0.6;
            // A selection keeps the caret lit through the blink. While the field is empty the
            // offsets are 0, since the text in t is then the placeholder and not the field's own.
            t.caret = on || f.has_selection() ? (empty ? 0 : f.caret()) : -1;
            t.sel_begin = empty ? 0 : f.selection_begin();
            t.sel_end = empty ? 0 : f.selection_end();
            // The placeholder goes away as soon as the field has focus, even before anything is
            // typed.
            if (empty) t.text.clear();
        }
        // An empty text is still worth a command when it carries a caret; with neither there is
        // nothing to draw.
        if (!t.text.empty() || t.caret >= 0) out_.cmds.push_back(std::move(t));
        const float ring = std::max(2.f, 3 * scale_);
        const float radius = std::min(r.size.y * 0.25f, 16 * scale_);
        const bool invalid = !f.is_valid_number();
        // The error colour wins over the focus colour, and an invalid field keeps its ring after
        // it loses focus.
        if (f.focused || invalid) rect(r, invalid ? st.error : st.accent, radius, ring, &f);
        if (const std::string& said = f.message(); !said.empty()) {
            // Under the field, or over it when the screen ends below.
            const float h = font * 1.3f;
            // The origin is at the bottom left, so below the field means a smaller y. With the
            // field's bottom at 20 and h at 30 the line would start at -10, so it goes on top
            // instead.
            const float y = r.min.y - h >= 0 ? r.min.y - h : r.max().y;
            UiDrawCmd m = text_cmd(UIRect{vec2(r.min.x, y), vec2(r.size.x, h)}, said, font * 0.75f,
                                   FontStyle::Bold, TextAnchor::MiddleLeft, st.error, &f);
            // One line, running on past the field's right edge: a wrapped second line would
            // cover the control below.
            m.wrap = false;
            m.shadow = true;
            out_.cmds.push_back(std::move(m));
        }
    }

    // Fills the fields that all texts share. Wrapping, shadow, clip and caret keep their defaults,
    // and callers change them before they append the command.
    UiDrawCmd text_cmd(const UIRect& r, const std::string& s, float px, FontStyle style, TextAnchor align,
                       const vec4& color, const Component* c) const {
        UiDrawCmd t;
        t.kind = UiDrawKind::Text;
        t.rect = r;
        t.text = s;
        t.font_px = px;
        t.style = style;
        t.align = align;
        t.color = color;
        t.source = c->object();
        return t;
    }

    // Callers may ask for more radius than fits; it is cut to half the smaller side, which makes a
    // square a disc.
    void rect(const UIRect& r, const vec4& color, float radius, float outline, const Component* c) {
        UiDrawCmd cmd;
        cmd.rect = r;
        cmd.color = color;
        cmd.radius = std::min(radius, std::min(r.size.x, r.size.y) / 2);
        cmd.outline = outline;
        cmd.source = c->object();
        out_.cmds.push_back(std::move(cmd));
    }

    // Thickness comes in as a fraction of the icon's smaller side: 0.14 of 50 is 7 pixels. The
    // floor of 1.5 pixels keeps tiny icons from fading out.
    void icon(const UIRect& r, IconShape shape, const vec4& color, float thickness, const Component* c) {
        UiDrawCmd cmd;
        cmd.kind = UiDrawKind::Icon;
        cmd.rect = r;
        cmd.icon = shape;
        cmd.color = color;
        cmd.thickness = std::max(1.5f, thickness * std::min(r.size.x, r.size.y));
        cmd.source = c->object();
        out_.cmds.push_back(std::move(cmd));
    }

    // Held by reference, so the list must outlive the Builder.
    UiDrawList& out_;
    double time_;
    float scale_ = 1;
};

}  // namespace

// Without an EventSystem there are no canvases to ask for, and the result holds just the screen
// size.
UiDrawList build_ui_draw_list(const Scene& scene, double real_time) {
    UiDrawList out;
    const Input& in = engine().input();
    out.screen = vec2(static_cast<float>(in.screen_width()), static_cast<float>(in.screen_height()));
    const EventSystem* es = scene.system<EventSystem>();
    if (!es) return out;
    Builder b(out, real_time);
    for (const Canvas* c : es->canvases()) b.canvas(*c);
    if (const Selectable* s = es->focus_visible() ? es->selected() : nullptr) {
        // The scale is fetched again from the control's own canvas, because the Builder still
        // holds that of the last canvas walked. A control outside any canvas uses 1.
        const Canvas* c = s->object()->get_component_in_parent<Canvas>();
        b.focus(*s, c ? c->scale_factor() : 1.f);
    }
    // Appended last so the list covers the other controls and the focus ring.
    if (const Dropdown* d = es->open_list()) {
        const Canvas* c = d->object()->get_component_in_parent<Canvas>();
        b.open_list(*d, c ? c->scale_factor() : 1.f);
    }
    return out;
}

}  // namespace eng
