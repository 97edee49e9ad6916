#pragma once
// UI controls as data: text, image, icon, button, toggle, slider, option list, input field.
// Setting a control's value from code runs its handlers whenever the value changes.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/number_text.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

namespace eng {

template <class T>
class Describe;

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
    float cornerRadius = 0;     // rounded corners, canvas units (half the size or more: a circle)
    float outline = 0;          // ring width in canvas units; 0 fills the shape
    static void describe(Describe<Image>& d);
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
// Where text sits in its rectangle: rows upper, middle, lower; columns left, centre, right.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };

class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;           // UTF-8; lines wrap at the rectangle's width
    int fontSize = 36;          // canvas units
    int minFontSize = 0;        // canvas units; above 0 the text shrinks down to it to fit its rectangle
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool shadow = false;        // a soft dark copy beneath, for text over the 3D view
    static void describe(Describe<Text>& d);
};

// Vector pictures drawn in the graphic's colour, crisp at any size.
enum class IconShape { None, Pause, Play, Fire, Place, Clear, Crosshair, Check, ChevronDown, ArrowUp, ArrowDown,
                       ArrowLeft, ArrowRight, Close, Speed, Hand, Menu, Star };

class Icon final : public Graphic {
public:
    Icon() { raycastTarget = false; }
    IconShape shape = IconShape::None;  // scene files name it: "pause", "fire", "arrow-up"...
    float thickness = 0.12f;            // line width as a share of the icon's smaller side
    static void describe(Describe<Icon>& d);
};
// Scene-file names of the icon shapes; an unknown name is a load error.
const char* icon_shape_name(IconShape s);
void read_value(const nlohmann::json& j, IconShape& v, LoadContext& ctx);
nlohmann::json write_value(IconShape v);

// Base of the controls a pointer can operate.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    // Held down by a pointer right now (drawn darker).
    bool pressed() const { return pressed_; }
    void set_pressed_(bool p) { pressed_ = p; }
    static void describe(Describe<Selectable>& d);

private:
    bool pressed_ = false;
};

class Button final : public Selectable {
public:
    UIEvent onClick;
    // A click: runs the handlers.
    void press();
    void OnPointerClick(PointerEventData& e) override;
    static void describe(Describe<Button>& d);
};

// Drawn as a switch at the right end of its rectangle unless it has its own `graphic`.
class Toggle final : public Selectable {
public:
    UIEvent onValueChanged;     // handlers get the new state
    Ref<Object> graphic;        // shown while on (a check mark); none: the built-in switch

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

// Drawn as a track with a knob unless it has its own fill and handle rectangles.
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
    void Awake() override;
    static void describe(Describe<Slider>& d);

private:
    float constrain(float v) const;
    void set_from_pointer(const PointerEventData& e);
    void place_visuals() const;
    float minValue_ = 0, maxValue_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
};

// An option list: a box showing the chosen option that opens a list of all of them.
class Dropdown final : public Selectable {
public:
    UIEvent onValueChanged;     // handlers get the chosen index
    std::vector<std::string> options;
    bool expanded = false;      // the list of options is open
    int fontSize = 36;          // canvas units, for the box and the list
    int highlighted = 0;        // option under the keyboard's cursor while open

    int value() const { return value_; }
    // Clamped to the options; handlers run when it changes.
    void set_value(int v);
    void set_value_without_notify(int v);
    // Opens or closes the list (opening puts the keyboard's cursor on the chosen option).
    void set_expanded(bool open);
    // Picks an option from the open list and closes it.
    void choose(int index);
    // Moves the keyboard's cursor through the open list, staying inside it.
    void move_highlight(int by);
    // Screen rectangle (pixels) of the open list and of one option row in it. The list opens
    // below the box, or above it when there is more room there, and never leaves the screen.
    UIRect list_rect() const;
    UIRect option_rect(int index) const;
    // The option row under a screen point of the open list, -1 when none.
    int option_at(vec2 screen) const;
    void OnPointerClick(PointerEventData& e) override;
    static void describe(Describe<Dropdown>& d);

private:
    int value_ = 0;
};

enum class ContentType { Standard, IntegerNumber, DecimalNumber };

// Text editing: a caret, a selection, the clipboard, and number-only content types.
class InputField final : public Selectable {
public:
    UIEvent onValueChanged;     // handlers get the text after every edit
    UIEvent onEndEdit;          // handlers get the text when editing ends
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;     // 0: no limit (counted in characters, not bytes)
    bool focused = false;       // being edited
    std::string placeholder;    // shown greyed while the text is empty
    int fontSize = 36;          // canvas units
    vec4 textColor{1};
    std::string invalidText = "Not a number";  // shown under a number field whose text is no number
    std::string tooLargeText = "Too large";    // shown under a number field whose number is beyond a float
    std::string refusedKeyText = "Numbers only";  // shown when a number field drops a typed character

    const std::string& text() const { return text_; }
    // Replaces the whole text (cut to the limit); the caret goes to the end.
    void set_text(const std::string& t);
    // Typed input at the caret, replacing the selection; characters the content type does not
    // allow are dropped, and a number field then says so (`refusedKeyText`) until the next edit.
    void type_text(const std::string& typed);
    // Deletes the selection, else the character before (backspace) or after (delete) the caret.
    void backspace();
    void delete_forward();
    // Caret movement by characters, optionally extending the selection.
    void move_caret(int by, bool select);
    void caret_home(bool select);
    void caret_end(bool select);
    void select_all();
    // The clipboard: copy and cut take the selection; paste types the clipboard's text.
    void copy() const;
    void cut();
    void paste();
    // Editing ends (Enter, or focus lost): runs onEndEdit.
    void end_edit();

    // Byte offsets into the text; the selection runs between the anchor and the caret.
    int caret() const { return caret_; }
    int selection_begin() const { return std::min(caret_, anchor_); }
    int selection_end() const { return std::max(caret_, anchor_); }
    bool has_selection() const { return caret_ != anchor_; }
    // For number fields: whether the text reads as a finite number (an empty one counts as 0).
    bool is_valid_number() const;
    // A line shown under the field until its text next changes: why a value was refused, say.
    void show_notice(const std::string& text) { notice_ = text; }
    const std::string& notice() const { return notice_; }
    // What the field says under itself: why its text is no number, else its notice; empty: nothing.
    const std::string& message() const;

    void OnPointerClick(PointerEventData& e) override;
    static void describe(Describe<InputField>& d);

private:
    bool accepts(char c, const std::string& before, const std::string& after) const;
    void replace_selection(const std::string& with);
    void changed();
    std::string text_;
    std::string notice_;
    int caret_ = 0;
    int anchor_ = 0;
};

// Registers the UI component types.
void register_ui();

}  // namespace eng
