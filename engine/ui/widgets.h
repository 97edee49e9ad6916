#pragma once
// UI controls as data: text, image, button, toggle, slider, option list, input field.
// Setting a control's value from code runs its handlers whenever the value changes.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_event.h"

namespace eng {

template <class T>
class Describe;
class RectTransform;

// Something drawn on a canvas; it catches pointer events when raycastTarget is on.
class Graphic : public Component {
public:
    vec4 color{1};              // RGBA, 0..1; alpha included
    bool raycastTarget = true;  // whether pointer events stop here
    static void describe(Describe<Graphic>& d);
};

class Image final : public Graphic {
public:
    std::string texture;        // asset path; empty: a plain colour panel
    float cornerRadius = 0;     // rounded corners, canvas units
    static void describe(Describe<Image>& d);
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
// Where text sits in its rectangle: rows upper, middle, lower; columns left, centre, right.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };

class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 36;          // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    static void describe(Describe<Text>& d);
};

// Base of the controls a pointer can operate.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    static void describe(Describe<Selectable>& d);
};

class Button final : public Selectable {
public:
    UIEvent onClick;
    // A click: runs the handlers.
    void press();
    void OnPointerClick(PointerEventData& e) override;
    static void describe(Describe<Button>& d);
};

class Toggle final : public Selectable {
public:
    UIEvent onValueChanged;     // handlers get the new state
    Ref<Object> graphic;        // shown while on (a check mark)

    bool is_on() const { return isOn_; }
    void set_is_on(bool on);
    void set_is_on_without_notify(bool on);
    void OnPointerClick(PointerEventData& e) override;
    void Awake() override;
    static void describe(Describe<Toggle>& d);

private:
    void show_graphic() const;
    bool isOn_ = false;
};

class Slider final : public Selectable {
public:
    UIEvent onValueChanged;     // handlers get the new value
    Ref<RectTransform> fillRect;    // stretched from the left to the value
    Ref<RectTransform> handleRect;  // placed at the value

    float min_value() const { return minValue_; }
    float max_value() const { return maxValue_; }
    bool whole_numbers() const { return wholeNumbers_; }
    void set_min_value(float v);
    void set_max_value(float v);
    void set_whole_numbers(bool w);
    float value() const { return value_; }
    // Clamped to the range (and rounded with whole numbers); handlers run when it changes.
    void set_value(float v);
    void set_value_without_notify(float v);
    // 0..1 along the range.
    float normalized_value() const;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    static void describe(Describe<Slider>& d);

private:
    float constrain(float v) const;
    void set_from_pointer(const PointerEventData& e);
    float minValue_ = 0, maxValue_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
};

class Dropdown final : public Selectable {
public:
    UIEvent onValueChanged;     // handlers get the chosen index
    std::vector<std::string> options;
    bool expanded = false;      // the list of options is open

    int value() const { return value_; }
    // Clamped to the options; handlers run when it changes.
    void set_value(int v);
    void set_value_without_notify(int v);
    // Picks an option from the open list and closes it.
    void choose(int index);
    void OnPointerClick(PointerEventData& e) override;
    static void describe(Describe<Dropdown>& d);

private:
    int value_ = 0;
};

enum class ContentType { Standard, IntegerNumber, DecimalNumber };

class InputField final : public Selectable {
public:
    UIEvent onValueChanged;     // handlers get the text after every edit
    UIEvent onEndEdit;          // handlers get the text when editing ends
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;     // 0: no limit
    bool focused = false;       // being edited

    const std::string& text() const { return text_; }
    void set_text(const std::string& t);
    // Typed input: characters the content type does not allow are dropped.
    void type_text(const std::string& typed);
    void backspace();
    // Editing ends (Enter, or focus lost): runs onEndEdit.
    void end_edit();
    void OnPointerClick(PointerEventData& e) override;
    static void describe(Describe<InputField>& d);

private:
    bool accepts(char c, size_t at) const;
    std::string text_;
};

// Registers the UI component types.
void register_ui();

}  // namespace eng
