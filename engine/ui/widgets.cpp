#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/data/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void Graphic::describe(Describe<Graphic>& d) {
    RUBBLE_FIELD(d, color);
    RUBBLE_FIELD(d, raycastTarget);
}
void Image::describe(Describe<Image>& d) {
    RUBBLE_FIELD(d, texture);
    RUBBLE_FIELD(d, cornerRadius);
}
void Text::describe(Describe<Text>& d) {
    RUBBLE_FIELD(d, text);
    RUBBLE_FIELD(d, fontSize);
    RUBBLE_FIELD(d, fontStyle);
    RUBBLE_FIELD(d, alignment);
}
void Selectable::describe(Describe<Selectable>& d) { RUBBLE_FIELD(d, interactable); }

void Button::describe(Describe<Button>& d) {
    RUBBLE_FIELD(d, onClick);
    d.method("press", &Button::press);
}
void Button::press() {
    if (interactable && is_active_and_enabled()) onClick.invoke();
}
void Button::OnPointerClick(PointerEventData&) { press(); }

void Toggle::describe(Describe<Toggle>& d) {
    d.property("isOn", &Toggle::is_on, &Toggle::set_is_on_without_notify);
    RUBBLE_FIELD(d, onValueChanged);
    RUBBLE_FIELD(d, graphic);
    d.method("set_is_on", &Toggle::set_is_on);
}
void Toggle::Awake() { show_graphic(); }
void Toggle::set_is_on(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    show_graphic();
    onValueChanged.invoke(on);
}
void Toggle::set_is_on_without_notify(bool on) {
    isOn_ = on;
    show_graphic();
}
void Toggle::show_graphic() const {
    if (Object* g = graphic.get()) g->set_active(isOn_);
}
void Toggle::OnPointerClick(PointerEventData&) {
    if (interactable) set_is_on(!isOn_);
}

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
float Slider::constrain(float v) const {
    if (!std::isfinite(v)) return value_;
    v = std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    return wholeNumbers_ ? std::round(v) : v;
}
void Slider::set_min_value(float v) {
    minValue_ = v;
    value_ = constrain(value_);
}
void Slider::set_max_value(float v) {
    maxValue_ = v;
    value_ = constrain(value_);
}
void Slider::set_whole_numbers(bool w) {
    wholeNumbers_ = w;
    value_ = constrain(value_);
}
void Slider::set_value(float v) {
    const float c = constrain(v);
    if (c == value_) return;
    value_ = c;
    onValueChanged.invoke(c);
}
void Slider::set_value_without_notify(float v) { value_ = constrain(v); }
float Slider::normalized_value() const {
    return maxValue_ == minValue_ ? 0.f : (value_ - minValue_) / (maxValue_ - minValue_);
}
void Slider::set_from_pointer(const PointerEventData& e) {
    const RectTransform* rt = object()->get_component<RectTransform>();
    if (!rt || !interactable) return;
    vec2 local;
    if (!ScreenPointToLocalPointInRectangle(*rt, e.position, local)) return;
    const vec2 size = rt->size();
    if (size.x <= 0) return;
    const float t = clamp((local.x + rt->pivot.x * size.x) / size.x, 0, 1);
    set_value(minValue_ + (maxValue_ - minValue_) * t);
}
void Slider::OnPointerDown(PointerEventData& e) { set_from_pointer(e); }
void Slider::OnDrag(PointerEventData& e) { set_from_pointer(e); }

void Dropdown::describe(Describe<Dropdown>& d) {
    RUBBLE_FIELD(d, options);
    d.property("value", &Dropdown::value, &Dropdown::set_value_without_notify);
    RUBBLE_FIELD(d, onValueChanged);
    d.method("set_value", &Dropdown::set_value);
    d.method("choose", &Dropdown::choose);
}
void Dropdown::set_value(int v) {
    const int c = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (c == value_) return;
    value_ = c;
    onValueChanged.invoke(c);
}
void Dropdown::set_value_without_notify(int v) {
    value_ = options.empty() ? std::max(v, 0) : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}
void Dropdown::choose(int index) {
    expanded = false;
    set_value(index);
}
void Dropdown::OnPointerClick(PointerEventData&) {
    if (interactable) expanded = !expanded;
}

void InputField::describe(Describe<InputField>& d) {
    d.property("text", &InputField::text, &InputField::set_text);
    RUBBLE_FIELD(d, contentType);
    RUBBLE_FIELD(d, characterLimit);
    RUBBLE_FIELD(d, onValueChanged);
    RUBBLE_FIELD(d, onEndEdit);
    d.method("set_text", &InputField::set_text);
    d.method("type_text", &InputField::type_text);
    d.method("end_edit", &InputField::end_edit);
}
void InputField::set_text(const std::string& t) {
    std::string v = t;
    if (characterLimit > 0 && static_cast<int>(v.size()) > characterLimit) v.resize(static_cast<size_t>(characterLimit));
    if (v == text_) return;
    text_ = v;
    onValueChanged.invoke(text_);
}
bool InputField::accepts(char c, size_t at) const {
    switch (contentType) {
    case ContentType::Standard: return c != '\n' && c != '\r';
    case ContentType::IntegerNumber: return std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && at == 0);
    case ContentType::DecimalNumber:
        if (std::isdigit(static_cast<unsigned char>(c))) return true;
        if (c == '-') return at == 0;
        if (c == '.' || c == ',') return text_.find_first_of(".,") == std::string::npos;
        return false;
    }
    return false;
}
void InputField::type_text(const std::string& typed) {
    if (!interactable) return;
    std::string t = text_;
    for (char c : typed) {
        if (characterLimit > 0 && static_cast<int>(t.size()) >= characterLimit) break;
        // Accept against the text so far (a minus sign only first, one decimal point).
        std::swap(t, text_);
        const bool ok = accepts(c, text_.size());
        std::swap(t, text_);
        if (ok) t += c;
    }
    if (t == text_) return;
    text_ = t;
    onValueChanged.invoke(text_);
}
void InputField::backspace() {
    if (text_.empty() || !interactable) return;
    // Remove one whole UTF-8 character.
    size_t n = text_.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(text_[n]) & 0xC0) == 0x80) --n;
    text_.resize(n);
    onValueChanged.invoke(text_);
}
void InputField::end_edit() {
    focused = false;
    onEndEdit.invoke(text_);
}
void InputField::OnPointerClick(PointerEventData&) {
    if (interactable) focused = true;
}

void register_ui() {
    register_type<RectTransform>("RectTransform");
    register_type<Canvas>("Canvas");
    register_type<Graphic>("Graphic");
    register_type<Image, Graphic>("Image");
    register_type<Text, Graphic>("Text");
    register_type<Selectable>("Selectable");
    register_type<Button, Selectable>("Button");
    register_type<Toggle, Selectable>("Toggle");
    register_type<Slider, Selectable>("Slider");
    register_type<Dropdown, Selectable>("Dropdown");
    register_type<InputField, Selectable>("InputField");
}

}  // namespace eng
