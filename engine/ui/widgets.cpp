/*
 * Implements the behaviour of the UI controls and registers their types; how they look is decided
 * elsewhere, from the state kept here. Input handlers and bound methods end in a few setters that
 * limit the new value, store it, update any bound visuals and then call the event, so a handler
 * already sees the new state. Most controls also have a setter that skips the event, used for
 * their described property. InputField keeps a caret and an anchor as byte offsets into its text,
 * and the text between the two is the selection.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/dump_sections.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/ui/activator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/clipboard.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tall_layout.h"
#include "engine/ui/utf8.h"

namespace eng {

namespace {

// Byte length of the UTF-8 character starting at `i`.
size_t char_length(const std::string& s, size_t i) {
    // Counts the continuation bytes that follow and does not check the first byte. The result is
    // at least 1, so loops that step by it always move on, even over broken text.
    size_t n = 1;
    while (i + n < s.size() && utf8_continuation(s[i + n])) ++n;
    return n;
}

// Each character has one byte that is not a continuation byte, so counting those counts
// characters: "é" is two bytes and one character.
size_t count_chars(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if (!utf8_continuation(c)) ++n;
    return n;
}

// Cuts `s` after `limit` characters.
std::string first_chars(const std::string& s, size_t limit) {
    // i moves by whole characters, so the cut never falls inside one.
    size_t i = 0, n = 0;
    while (i < s.size() && n < limit) {
        i += char_length(s, i);
        ++n;
    }
    return s.substr(0, i);
}

// Reading, writing and the list of known names in the error all use this table, so a new shape
// needs one entry here.
const struct {
    IconShape shape;
    const char* name;
} kIconNames[] = {
    {IconShape::None, "none"},         {IconShape::Pause, "pause"},
    {IconShape::Play, "play"},         {IconShape::Fire, "fire"},
    {IconShape::Place, "place"},       {IconShape::Clear, "clear"},
    {IconShape::Crosshair, "crosshair"}, {IconShape::Check, "check"},
    {IconShape::ChevronDown, "chevron-down"}, {IconShape::ArrowUp, "arrow-up"},
    {IconShape::ArrowDown, "arrow-down"}, {IconShape::ArrowLeft, "arrow-left"},
    {IconShape::ArrowRight, "arrow-right"}, {IconShape::Close, "close"},
    {IconShape::Speed, "speed"},       {IconShape::Hand, "hand"},
    {IconShape::Menu, "menu"},         {IconShape::Star, "star"},
};

}  // namespace

void Graphic::describe(Describe<Graphic>& d) {
    RUBBLE_FIELD(d, color);
    RUBBLE_FIELD(d, raycastTarget);
}
void Image::describe(Describe<Image>& d) {
    RUBBLE_FIELD(d, texture);
    RUBBLE_FIELD(d, cornerRadius);
    RUBBLE_FIELD(d, outline);
}
void Text::describe(Describe<Text>& d) {
    RUBBLE_FIELD(d, text);
    RUBBLE_FIELD(d, fontSize);
    RUBBLE_FIELD(d, minFontSize);
    RUBBLE_FIELD(d, fontStyle);
    RUBBLE_FIELD(d, alignment);
    RUBBLE_FIELD(d, shadow);
}
void Icon::describe(Describe<Icon>& d) {
    RUBBLE_FIELD(d, shape);
    RUBBLE_FIELD(d, thickness);
}

const char* icon_shape_name(IconShape s) {
    for (const auto& n : kIconNames)
        if (n.shape == s) return n.name;
    return "none";
}

// Names must match exactly, case included. v is left as it was when the name is unknown.
void read_value(const nlohmann::json& j, IconShape& v, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("an icon shape is a name such as \"pause\"");
    const std::string name = j.get<std::string>();
    for (const auto& n : kIconNames)
        if (name == n.name) {
            v = n.shape;
            return;
        }
    std::string known;
    for (const auto& n : kIconNames) known += std::string(known.empty() ? "" : ", ") + n.name;
    ctx.fail("unknown icon shape " + eng::quoted(name) + " (known: " + known + ")");
}

nlohmann::json write_value(IconShape v) { return icon_shape_name(v); }

void Selectable::describe(Describe<Selectable>& d) { RUBBLE_FIELD(d, interactable); }

void Button::describe(Describe<Button>& d) {
    RUBBLE_FIELD(d, onClick);
    // Lets a binding press this button by name, with the same checks as a click.
    d.method("press", &Button::press);
}
// These checks sit here and not in OnPointerClick, so that each way of pressing obeys them.
void Button::press() {
    if (interactable && is_active_and_enabled()) onClick.invoke();
}
void Button::OnPointerClick(PointerEventData&) { press(); }

void Toggle::describe(Describe<Toggle>& d) {
    // Writing the property calls no handler; the set_is_on method below does.
    d.property("isOn", &Toggle::is_on, &Toggle::set_is_on_without_notify);
    RUBBLE_FIELD(d, onValueChanged);
    RUBBLE_FIELD(d, graphic);
    d.method("set_is_on", &Toggle::set_is_on);
}
// isOn may have been set while graphic was still unbound, so the graphic is brought in line once
// the object wakes.
void Toggle::Awake() { show_graphic(); }
void Toggle::set_is_on(bool on) {
    // No change, no event. This also ends the loop when two toggles set each other from their
    // handlers.
    if (on == isOn_) return;
    isOn_ = on;
    show_graphic();
    onValueChanged.invoke(on);
}
void Toggle::set_is_on_without_notify(bool on) {
    isOn_ = on;
    show_graphic();
}
// Const because it changes the bound object and not the toggle. An unbound graphic is simply
// skipped.
void Toggle::show_graphic() const {
    if (Object* g = graphic.get()) g->set_active(isOn_);
}
void Toggle::OnPointerClick(PointerEventData&) {
    if (interactable) set_is_on(!isOn_);
}

// Each of these setters applies the limits held at that moment. A value of 50 written while the
// maximum is still 1 is cut to 1, so the range has to be set before the value.
void Slider::describe(Describe<Slider>& d) {
    d.property("minValue", &Slider::min_value, &Slider::set_min_value);
    d.property("maxValue", &Slider::max_value, &Slider::set_max_value);
    d.property("wholeNumbers", &Slider::whole_numbers, &Slider::set_whole_numbers);
    d.property("value", &Slider::value, &Slider::set_value_without_notify);
    RUBBLE_FIELD(d, onValueChanged);
    RUBBLE_FIELD(d, fillRect);
    RUBBLE_FIELD(d, handleRect);
    d.method("set_value", &Slider::set_value);
}
void Slider::Awake() { place_visuals(); }
// Brings a wanted value into the range. NaN and infinities give back the current value. The two
// ends are sorted first because std::clamp needs them in order, and a slider may run backwards:
// with minimum 10 and maximum 0, a wanted 12 becomes 10.
float Slider::constrain(float v) const {
    if (!std::isfinite(v)) return value_;
    v = std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    return wholeNumbers_ ? std::round(v) : v;
}
// Moving an end of the range can change the value too, and does so without calling onValueChanged.
// The same goes for set_max_value and set_whole_numbers.
void Slider::set_min_value(float v) {
    if (!std::isfinite(v)) return;
    minValue_ = v;
    value_ = constrain(value_);
    place_visuals();
}
void Slider::set_max_value(float v) {
    if (!std::isfinite(v)) return;
    maxValue_ = v;
    value_ = constrain(value_);
    place_visuals();
}
void Slider::set_whole_numbers(bool w) {
    wholeNumbers_ = w;
    value_ = constrain(value_);
    place_visuals();
}
void Slider::set_value(float v) {
    // The comparison uses the limited value. With whole numbers a drag from 3.1 to 3.4 stays at 3
    // and calls nothing.
    const float c = constrain(v);
    if (c == value_) return;
    value_ = c;
    place_visuals();
    onValueChanged.invoke(c);
}
void Slider::set_value_without_notify(float v) {
    value_ = constrain(v);
    place_visuals();
}
float Slider::normalized_value() const {
    // Equal ends would divide by zero, so they read as 0. A backwards range works out by itself:
    // from 10 to 0, the value 2 gives -8 / -10 = 0.8.
    return maxValue_ == minValue_ ? 0.f : (value_ - minValue_) / (maxValue_ - minValue_);
}
// Shows the value through anchors, as a fraction of the parent's width: the fill spans from 0 to t
// and the handle has both anchors at t. Only the x anchors are touched, so offsets and vertical
// placement stay as the scene set them.
void Slider::place_visuals() const {
    const float t = clamp(normalized_value(), 0, 1);
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin.x = 0;
        f->anchorMax.x = t;
    }
    if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = t;
}
void Slider::set_from_pointer(const PointerEventData& e) {
    const RectTransform* rt = object()->get_component<RectTransform>();
    if (!rt || !interactable) return;
    vec2 local;
    if (!ScreenPointToLocalPointInRectangle(*rt, e.position, local)) return;
    const vec2 size = rt->size();
    if (size.x <= 0) return;
    // local.x is measured from the pivot, so the pivot's offset is added to get the distance from
    // the left edge. With width 200, pivot 0.5 and local.x 50 that is 150 / 200 = 0.75, or 7.5 on
    // a range of 0 to 10.
    const float t = clamp((local.x + rt->pivot.x * size.x) / size.x, 0, 1);
    set_value(minValue_ + (maxValue_ - minValue_) * t);
}
// A press already jumps to the pointer; dragging repeats the same step.
void Slider::OnPointerDown(PointerEventData& e) { set_from_pointer(e); }
void Slider::OnDrag(PointerEventData& e) { set_from_pointer(e); }

void Dropdown::describe(Describe<Dropdown>& d) {
    RUBBLE_FIELD(d, options);
    d.property("value", &Dropdown::value, &Dropdown::set_value_without_notify);
    RUBBLE_FIELD(d, onValueChanged);
    RUBBLE_FIELD(d, fontSize);
    d.method("set_value", &Dropdown::set_value);
    d.method("choose", &Dropdown::choose);
    d.method("set_expanded", &Dropdown::set_expanded);
}
// Out-of-range values go to the nearest option, and with no options the value is 0. The event is
// called only when the limited value differs from the old one.
void Dropdown::set_value(int v) {
    const int c = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (c == value_) return;
    value_ = c;
    onValueChanged.invoke(c);
}
void Dropdown::set_value_without_notify(int v) {
    // With no options yet, any value from 0 up is kept, so a value of 3 set before the options
    // arrive is not lost.
    value_ = options.empty() ? std::max(v, 0) : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}
// Opening is refused when the control is not interactable or has nothing to list. The highlight
// goes back to the current value each time, so an earlier move through the list leaves no trace.
void Dropdown::set_expanded(bool open) {
    expanded = open && interactable && !options.empty();
    highlighted = value_;
}
// Closes before setting, so a handler finds the list closed. Choosing the current value closes the
// list and calls nothing.
void Dropdown::choose(int index) {
    expanded = false;
    set_value(index);
}
// Stops at the first and last option and does not wrap round.
void Dropdown::move_highlight(int by) {
    if (options.empty()) return;
    highlighted = std::clamp(highlighted + by, 0, static_cast<int>(options.size()) - 1);
}
// Computed afresh on each call from the box and screen, so it follows a moving box or a resized
// window. Without a RectTransform or options the result is an empty rectangle.
UIRect Dropdown::list_rect() const {
    const RectTransform* rt = object()->get_component<RectTransform>();
    if (!rt || options.empty()) return UIRect{};
    const UIRect box = rt->screen_rect();
    const Input& in = engine().input();
    const vec2 screen(static_cast<float>(in.screen_width()), static_cast<float>(in.screen_height()));
    const float n = static_cast<float>(options.size());
    // Rows as tall as the box, fewer pixels each only when the whole list would not fit at all.
    const float row = std::min(box.size.y, screen.y / n);
    const float h = row * n;
    const float below = box.min.y, above = screen.y - box.max().y;
    // The order of choice is below if it fits, then above if it fits, then the side with more
    // room. With a screen 1080 high, a box from 200 to 250 and six options, h is 300: it does not
    // fit in the 200 below, so the list starts at 250 and goes up.
    float y = h <= below ? box.min.y - h : (h <= above || above > below ? box.max().y : box.min.y - h);
    // When neither side is large enough the list is pushed back onto the screen and may cover its
    // own box.
    y = std::clamp(y, 0.f, std::max(screen.y - h, 0.f));
    const float w = std::min(box.size.x, screen.x);
    const float x = std::clamp(box.min.x, 0.f, std::max(screen.x - w, 0.f));
    return UIRect{vec2(x, y), vec2(w, h)};
}
// Option 0 is the top row. As y grows upwards, its lower edge is one row below the list's top,
// option 1's two rows, and so on.
UIRect Dropdown::option_rect(int index) const {
    const UIRect list = list_rect();
    if (options.empty()) return list;
    const float row = list.size.y / static_cast<float>(options.size());
    return UIRect{vec2(list.min.x, list.max().y - row * static_cast<float>(index + 1)), vec2(list.size.x, row)};
}
// Returns -1 for a closed list as well as for a point outside the rows, so callers need no check
// of their own.
int Dropdown::option_at(vec2 screen) const {
    if (!expanded) return -1;
    for (int i = 0; i < static_cast<int>(options.size()); ++i)
        if (option_rect(i).contains(screen)) return i;
    return -1;
}
void Dropdown::OnPointerClick(PointerEventData&) { set_expanded(!expanded); }

void InputField::describe(Describe<InputField>& d) {
    // Unlike isOn and value above, writing this property goes through the notifying setter, so a
    // changed text calls onValueChanged.
    d.property("text", &InputField::text, &InputField::set_text);
    RUBBLE_FIELD(d, contentType);
    RUBBLE_FIELD(d, characterLimit);
    RUBBLE_FIELD(d, placeholder);
    RUBBLE_FIELD(d, fontSize);
    RUBBLE_FIELD(d, textColor);
    RUBBLE_FIELD(d, invalidText);
    RUBBLE_FIELD(d, tooLargeText);
    RUBBLE_FIELD(d, refusedKeyText);
    RUBBLE_FIELD(d, onValueChanged);
    RUBBLE_FIELD(d, onEndEdit);
    d.method("set_text", &InputField::set_text);
    d.method("type_text", &InputField::type_text);
    d.method("end_edit", &InputField::end_edit);
}
// To be called after text_ and the caret are both up to date, since handlers may read them. Any
// edit also takes away the notice about a refused key.
void InputField::changed() {
    notice_.clear();
    onValueChanged.invoke(text_);
}
// The limit counts characters, not bytes, and the content type is not applied here as it is for
// typing. The caret goes to the end even when the text stays the same.
void InputField::set_text(const std::string& t) {
    const std::string v = characterLimit > 0 ? first_chars(t, static_cast<size_t>(characterLimit)) : t;
    caret_ = anchor_ = static_cast<int>(v.size());
    if (v == text_) return;
    text_ = v;
    changed();
}
// Decides whether one single-byte character may go between before and after, the text on either
// side of the selection. It allows unfinished numbers such as "-" or "1e", which have to pass on
// the way to a full one; is_valid_number judges the whole.
bool InputField::accepts(char c, const std::string& before, const std::string& after) const {
    const auto ch = static_cast<unsigned char>(c);
    const std::string all = before + after;
    // Nothing goes in front of a sign.
    if (contentType != ContentType::Standard && !after.empty() && (after[0] == '-' || after[0] == '+')) return false;
    switch (contentType) {
    case ContentType::Standard: return ch >= 0x20 || ch == '\t';
    case ContentType::IntegerNumber:
        // A minus goes in at the very front and only once; a plus falls through to the digit test
        // and is refused.
        if (c == '-') return before.empty() && all.find('-') == std::string::npos;
        return std::isdigit(ch);
    case ContentType::DecimalNumber: {
        if (std::isdigit(ch)) return true;
        // Finds an exponent mark on either side, so a second one is refused wherever it is typed.
        const size_t exp = all.find_first_of("eE");
        const bool after_exp_mark = !before.empty() && (before.back() == 'e' || before.back() == 'E');
        // A sign in front, and one more right after the exponent's e; "+" only there.
        if (c == '-') return before.empty() ? all.empty() || all[0] != '-' : after_exp_mark;
        if (c == '+') return after_exp_mark;
        // One decimal point, before any exponent.
        if (c == '.' || c == ',')
            return all.find_first_of(".,") == std::string::npos && before.find_first_of("eE") == std::string::npos;
        // One exponent, after a digit and after the point: "1e99" stays what was typed.
        if (c == 'e' || c == 'E')
            return exp == std::string::npos && before.find_first_of("0123456789") != std::string::npos &&
                   after.find_first_of(".,") == std::string::npos;
        return false;
    }
    }
    return false;
}
// With caret and anchor equal the range is empty and this is a plain insert. It leaves the call to
// changed() to its callers, which may have more to do first.
void InputField::replace_selection(const std::string& with) {
    const size_t b = static_cast<size_t>(selection_begin()), e = static_cast<size_t>(selection_end());
    text_ = text_.substr(0, b) + with + text_.substr(e);
    caret_ = anchor_ = static_cast<int>(b + with.size());
}
// Takes the characters one by one, each tested against what was accepted before it. "1a2" typed
// into an empty integer field leaves "12" and the refused-key notice.
void InputField::type_text(const std::string& typed) {
    if (!interactable) return;
    const size_t b = static_cast<size_t>(selection_begin()), e = static_cast<size_t>(selection_end());
    std::string before = text_.substr(0, b);
    const std::string after = text_.substr(e);
    // The selected text is about to be replaced and does not count, so a full field still accepts
    // typing over a selection.
    size_t chars = count_chars(before) + count_chars(after);
    bool dropped = false;
    for (size_t i = 0; i < typed.size();) {
        const size_t len = char_length(typed, i);
        const char c = typed[i];
        // Reaching the limit ends the loop without marking anything as dropped, so it brings no
        // notice.
        if (characterLimit > 0 && chars >= static_cast<size_t>(characterLimit)) break;
        // Characters of several bytes are for standard fields; number fields refuse them without
        // asking accepts, which looks at one byte.
        if (len > 1 ? contentType == ContentType::Standard : accepts(c, before, after)) {
            before += typed.substr(i, len);
            ++chars;
        } else {
            dropped = true;
        }
        i += len;
    }
    const std::string t = before + after;
    caret_ = anchor_ = static_cast<int>(before.size());
    // changed() clears the notice, so the new one has to be set after it.
    if (t != text_) {
        text_ = t;
        changed();
    }
    // A key that does nothing would leave the player guessing why.
    if (dropped && contentType != ContentType::Standard) notice_ = refusedKeyText;
}
// Without a selection it selects the character before the caret and removes that, so both cases
// share replace_selection.
void InputField::backspace() {
    if (!interactable) return;
    if (has_selection()) {
        replace_selection("");
        changed();
        return;
    }
    if (caret_ == 0) return;
    // Steps back over continuation bytes to the character's first byte; removing just the last
    // byte of "é" would leave broken text.
    size_t start = static_cast<size_t>(caret_) - 1;
    while (start > 0 && utf8_continuation(text_[start])) --start;
    anchor_ = static_cast<int>(start);
    replace_selection("");
    changed();
}
void InputField::delete_forward() {
    if (!interactable) return;
    if (has_selection()) {
        replace_selection("");
        changed();
        return;
    }
    if (caret_ >= static_cast<int>(text_.size())) return;
    // The anchor is put behind the next character, which makes that character the selection.
    anchor_ = caret_ + static_cast<int>(char_length(text_, static_cast<size_t>(caret_)));
    replace_selection("");
    changed();
}
// Moves by characters and stops at either end of the text. With select the anchor stays where it
// is, so the selection grows or shrinks with the caret.
void InputField::move_caret(int by, bool select) {
    if (!select && has_selection()) {
        // Arrows first collapse the selection to the side they point at.
        caret_ = anchor_ = by < 0 ? selection_begin() : selection_end();
        return;
    }
    size_t c = static_cast<size_t>(caret_);
    // by counts up towards 0 here and down in the loop below, so at most one of the two runs.
    for (; by < 0 && c > 0; ++by) {
        --c;
        while (c > 0 && utf8_continuation(text_[c])) --c;
    }
    for (; by > 0 && c < text_.size(); --by) c += char_length(text_, c);
    caret_ = static_cast<int>(c);
    if (!select) anchor_ = caret_;
}
void InputField::caret_home(bool select) {
    caret_ = 0;
    if (!select) anchor_ = caret_;
}
void InputField::caret_end(bool select) {
    caret_ = static_cast<int>(text_.size());
    if (!select) anchor_ = caret_;
}
// The anchor is at the start and the caret at the end, so a further move with select changes the
// end.
void InputField::select_all() {
    anchor_ = 0;
    caret_ = static_cast<int>(text_.size());
}
// Without a selection the clipboard keeps what it had.
void InputField::copy() const {
    if (has_selection())
        engine().clipboard().set_text(text_.substr(static_cast<size_t>(selection_begin()),
                                                   static_cast<size_t>(selection_end() - selection_begin())));
}
void InputField::cut() {
    // A field that is not interactable can still be copied from, but not cut.
    if (!has_selection() || !interactable) return;
    copy();
    replace_selection("");
    changed();
}
void InputField::paste() {
    // One line only: line breaks in the pasted text become spaces, then the content type filters.
    std::string t = engine().clipboard().text();
    for (char& c : t)
        if (c == '\n' || c == '\r') c = ' ';
    // Goes through type_text, so the selection is replaced and the character limit and refused-key
    // notice work as for typing.
    type_text(t);
}
// Drops focus and selection before the handlers run. onEndEdit is called on each call, whether or
// not the text was changed.
void InputField::end_edit() {
    focused = false;
    anchor_ = caret_;
    onEndEdit.invoke(text_);
}
// An empty field counts as valid. The text is read as a double but must also fit a float: "1e39"
// is a fine double and still fails here.
bool InputField::is_valid_number() const {
    if (contentType == ContentType::Standard || text_.empty()) return true;
    double v = 0;
    return parse_number(text_, v) && std::abs(v) <= std::numeric_limits<float>::max();
}
// A problem with the number as it stands comes before the notice about a refused key. An empty
// result means there is nothing to say. The reference is to one of this field's own strings, so it
// must not be kept past the field or its next edit.
const std::string& InputField::message() const {
    if (contentType == ContentType::Standard || text_.empty()) return notice_;
    double v = 0;
    switch (read_number(text_, v)) {
    case NumberRead::NotANumber: return invalidText;
    case NumberRead::TooLarge: return tooLargeText;
    case NumberRead::Number: break;
    }
    return std::abs(v) <= std::numeric_limits<float>::max() ? notice_ : tooLargeText;
}
void InputField::OnPointerClick(PointerEventData&) {
    if (!interactable) return;
    // The click that gives focus puts the caret at the end; later clicks leave caret and selection
    // alone.
    if (!focused) caret_end(false);
    focused = true;
}

// The static below adds the dump section on the first call only, so calling this again does not
// add it twice.
void register_ui() {
    RUBBLE_REGISTER(RectTransform);
    RUBBLE_REGISTER(Canvas);
    RUBBLE_REGISTER(Graphic);
    RUBBLE_REGISTER_DERIVED(Image, Graphic);
    RUBBLE_REGISTER_DERIVED(Text, Graphic);
    RUBBLE_REGISTER_DERIVED(Icon, Graphic);
    RUBBLE_REGISTER(Selectable);
    RUBBLE_REGISTER_DERIVED(Button, Selectable);
    RUBBLE_REGISTER_DERIVED(Toggle, Selectable);
    RUBBLE_REGISTER_DERIVED(Slider, Selectable);
    RUBBLE_REGISTER_DERIVED(Dropdown, Selectable);
    RUBBLE_REGISTER_DERIVED(InputField, Selectable);
    RUBBLE_REGISTER(Activator);
    RUBBLE_REGISTER(TallLayout);
    // Scripts that steer menus with keys or a pad read where the focus is from the dump.
    static const bool dump_added = [] {
        add_dump_section([](nlohmann::json& d) {
            // Runs when a dump is made, not now, so the scene is looked up then and may be absent.
            // With no scene or no selection, "selected" is null and the rest still gets written.
            const EventSystem* es = engine().has_scene() ? engine().scene().system<EventSystem>() : nullptr;
            const Selectable* s = es ? es->selected() : nullptr;
            d["ui"] = {{"selected", s ? nlohmann::json(s->object()->path()) : nlohmann::json()},
                       {"focusVisible", es && es->focus_visible()}};
        });
        return true;
    }();
    (void)dump_added;
}

}  // namespace eng
