/*
 * Plays a text script, one command per line, against the engine between frames. Parsing splits
 * each line and refuses whatever can be judged without a scene, so the handlers may rely on word
 * counts and valid JSON values. Before each frame, lines run one after another until one asks for
 * time to pass by setting a frame count or a wait; the next calls count that down before reading
 * on. Each line is carried out by a short-lived Step, whose command table serves both parsing and
 * running. Errors surface as ScriptError with script name and line number.
 */
#include "engine/app/automation.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/app/dump.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/assets.h"
#include "engine/data/template_library.h"
#include "engine/data/type_registry.h"
#include "engine/input/input.h"
#include "engine/input/key_names.h"

namespace eng {

using nlohmann::json;

namespace {

bool is_space(char ch) { return ch == ' ' || ch == '\t'; }

// Splits one line into words (see Script::parse). `value_after` > 0 makes everything after that
// many words one last word, a JSON value; a '#' inside its strings is not a comment. Returns the
// reason on a line it cannot split.
std::optional<std::string> split_words(const std::string& line, size_t value_after, std::vector<std::string>& out) {
    size_t i = 0;
    for (;;) {
        while (i < line.size() && is_space(line[i])) ++i;
        // A '#' also ends the line directly after a word: "frames 3#x" gives "frames" and "3".
        if (i == line.size() || line[i] == '#') return std::nullopt;
        // The count includes the command word. For "set", `max` is 3, so "set", the path and the
        // target are split normally and the rest is the value.
        if (value_after > 0 && out.size() == value_after) {
            size_t end = i;
            bool in_string = false;
            for (; end < line.size() && (in_string || line[end] != '#'); ++end) {
                // Skipping the character after a backslash keeps \" from closing the string. A
                // backslash at the very end pushes `end` past the line, but `in_string` is then
                // still true and the function returns before using it.
                if (in_string && line[end] == '\\') ++end;
                else if (line[end] == '"') in_string = !in_string;
            }
            if (in_string) return "a quote is not closed";
            while (end > i && is_space(line[end - 1])) --end;
            out.push_back(line.substr(i, end - i));
            return std::nullopt;
        }
        if (line[i] == '"') {
            size_t end = i + 1;
            for (; end < line.size() && line[end] != '"'; ++end)
                if (line[end] == '\\') ++end;
            // `end` can exceed the size after a trailing backslash, hence >= and not ==.
            if (end >= line.size()) return "a quote is not closed";
            if (end + 1 < line.size() && !is_space(line[end + 1]) && line[end + 1] != '#')
                return "a quoted word goes on after its closing quote";
            try {
                // The slice keeps its quotes, so it is a complete JSON string and the parser
                // decodes the escapes.
                out.push_back(json::parse(line.substr(i, end + 1 - i)).get<std::string>());
            } catch (const json::exception&) {
                return "bad escape in " + line.substr(i, end + 1 - i) + R"( (a quoted word takes \" \\ \t \n \uXXXX))";
            }
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && !is_space(line[end]) && line[end] != '#' && line[end] != '"') ++end;
            if (end < line.size() && line[end] == '"') return "a quote inside a word; quote the whole word";
            out.push_back(line.substr(i, end - i));
            i = end;
        }
    }
}

double number(const std::string& w, bool* ok) {
    try {
        size_t used = 0;
        // stod stops at the first character it cannot use, so "1.5x" uses 3 of 4 and is refused.
        // It also accepts "inf" and "nan", which isfinite turns away; text without a number, or
        // out of range, throws.
        const double d = std::stod(w, &used);
        *ok = used == w.size() && std::isfinite(d);
        return d;
    } catch (...) {
        *ok = false;
        return 0;
    }
}

// A value at the end of a line: JSON, or a single bare word taken as a string.
std::optional<json> value_of(const std::string& text) {
    try {
        return json::parse(text);
    } catch (const json::exception&) {
        // JSON is tried first, so true and 12 become a boolean and a number and need quotes to be
        // strings. /Player is not JSON and becomes the string "/Player"; a:b is refused for its
        // colon.
        if (text.find_first_of(" \t\"{}[],:") == std::string::npos) return json(text);
        return std::nullopt;
    }
}

// Counts and ids: digits only, so "2.7" and "1e12" are refused rather than cut to an int.
std::optional<int> whole_number(const std::string& t) {
    int n = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    // from_chars accepts a minus sign, hence the test of n; a number above the int maximum comes
    // back as an error in `ec`.
    if (ec != std::errc() || end != t.data() + t.size() || n < 0) return std::nullopt;
    return n;
}

std::string whole_number_rule(const char* what, const std::string& t) {
    return std::string(what) + " is a whole number from 0 to " + std::to_string(std::numeric_limits<int>::max()) +
           ", not " + eng::quoted(t);
}

std::string unknown_key(const std::string& name) {
    return "unknown key " + eng::quoted(name) + " (keys: " + key_names_summary + ")";
}

// What is wrong with a line that needs no scene to tell (counts, ids, key names), so a typo
// at the end of a long script stops it before the first frame.
std::optional<std::string> word_problem(const std::vector<std::string>& w) {
    // Indexing is sound only because parse checks the word count first: "frames" has one argument,
    // "touch" and "key" at least two.
    if (w[0] == "frames" && !whole_number(w[1])) return whole_number_rule("a frame count", w[1]);
    if (w[0] == "touch" && !whole_number(w[2])) return whole_number_rule("a touch id", w[2]);
    if (w[0] == "key" && !is_key_name(w[2])) return unknown_key(w[2]);
    return std::nullopt;
}

// Field values in scripts: references name objects by path ({"id": "/A/B"}) or templates.
class ScriptContext final : public LoadContext {
public:
    ScriptContext(Engine& e, std::string where) : engine_(e), where_(std::move(where)) {}
    Object* object_by_id(const json& id) override {
        // An id that is not a string takes the same way out as an unknown path. Since fail throws,
        // callers never get null.
        Object* o = id.is_string() ? engine_.scene().find_path(id.get<std::string>()) : nullptr;
        if (!o) fail("no object at " + id.dump());
        return o;
    }
    Object* template_root(const std::string& path) override {
        try {
            return engine_.templates().get(path);
        } catch (const LoadError& e) {
            fail(e.what());
        }
    }
    [[noreturn]] void fail(const std::string& what) override { throw ScriptError(where_ + ": " + what); }
    std::string reference_form() const override { return R"({"id": "/Path/Of/Object"})"; }

private:
    Engine& engine_;
    std::string where_;
};

}  // namespace

// One line being carried out: its words, the checks the commands share, and one handler per
// command word. Word counts are checked when the script is read; the handlers check the rest.
struct Script::Step {
    Script& script;
    const Line& line;
    Engine& engine;
    // Refers to line.words: w[0] is the command word, arguments start at w[1], and w.size() is one
    // more than the argument count.
    const std::vector<std::string>& w;

    struct Command {
        const char* name;
        size_t min, max;  // words after the command
        bool ends_in_value;  // the rest of the line after `max - 1` words is one JSON value
        void (Step::*run)();
    };
    static const Command kCommands[];
    static const Command* find(const std::string& word);

    [[noreturn]] void fail(const std::string& why) const { script.fail(line, why); }
    double num(size_t i) const;
    float coord(size_t i) const;
    int whole(size_t i, const char* what) const;
    Object* object_at(const std::string& path) const;
    Component* component_and_member(Object* o, const std::string& target, std::string* member) const;

    void frames();
    void wait();
    void key();
    void mouse();
    void wheel();
    void touch();
    void call();
    void set();
    void spawn();
    void add();
    void remove();
    void screenshot();
    void dump();
    void quit();
};

// The counts let handlers index `w` unchecked up to `min`; anything beyond needs a size test.
// "spawn" takes a name, a template and three coordinates, then up to three angles: 5 to 8.
const Script::Step::Command Script::Step::kCommands[] = {
    {"frames", 1, 1, false, &Step::frames},
    {"wait", 1, 1, false, &Step::wait},
    {"key", 2, 2, false, &Step::key},
    {"mouse", 2, 3, false, &Step::mouse},
    {"wheel", 1, 1, false, &Step::wheel},
    {"touch", 2, 4, false, &Step::touch},
    {"call", 2, 3, true, &Step::call},
    {"set", 3, 3, true, &Step::set},
    {"spawn", 5, 8, false, &Step::spawn},
    {"add", 2, 2, false, &Step::add},
    {"remove", 1, 1, false, &Step::remove},
    {"screenshot", 1, 1, false, &Step::screenshot},
    {"dump", 1, 1, false, &Step::dump},
    {"quit", 0, 0, false, &Step::quit},
};

const Script::Step::Command* Script::Step::find(const std::string& word) {
    for (const Command& c : kCommands)
        if (word == c.name) return &c;
    // Blank and comment lines also end here, with an empty word; parse must skip them before
    // treating null as an unknown command.
    return nullptr;
}

double Script::Step::num(size_t i) const {
    bool ok = false;
    const double d = number(w[i], &ok);
    if (!ok) fail(eng::quoted(w[i]) + " is not a number");
    return d;
}

// Positions, angles and pixels are floats: 1e39 is a finite double but an infinite float.
float Script::Step::coord(size_t i) const {
    const float f = static_cast<float>(num(i));
    if (!std::isfinite(f)) fail("\"" + w[i] + "\" is out of range (a position, angle or pixel is -3.4e38 to 3.4e38)");
    return f;
}

int Script::Step::whole(size_t i, const char* what) const {
    // Converted again at run time, because parsing only checks the word and stores text.
    if (const std::optional<int> n = whole_number(w[i])) return *n;
    fail(whole_number_rule(what, w[i]));
}

Object* Script::Step::object_at(const std::string& path) const {
    Object* o = engine.has_scene() ? engine.scene().find_path(path) : nullptr;
    if (!o) fail("no object at " + path);
    return o;
}

Component* Script::Step::component_and_member(Object* o, const std::string& target, std::string* member) const {
    // Splits at the first dot: "Health.max" gives component "Health" and member "max". The member
    // is written only on success, as every failure throws.
    const size_t dot = target.find('.');
    if (dot == std::string::npos) fail("expected COMPONENT.NAME, got " + eng::quoted(target));
    Component* c = o->get_component(target.substr(0, dot));
    if (!c) fail(o->path() + " has no " + target.substr(0, dot) + " component");
    *member = target.substr(dot + 1);
    return c;
}

void Script::Step::frames() {
    // "frames 0" leaves nothing to count, so the next line runs before the same frame.
    script.frames_left_ = whole(1, "a frame count");
}

void Script::Step::wait() {
    const double s = num(1);
    if (s < 0) fail("a wait is not negative");
    // Measured on the engine's real time. "wait 0" still lets one frame pass, because before_frame
    // returns as soon as a wait is set.
    script.wait_until_ = engine.time().real() + s;
}

void Script::Step::key() {
    if (!is_key_name(w[2])) fail(unknown_key(w[2]));
    if (w[1] == "down") engine.input().key_event(w[2], true);
    else if (w[1] == "up") engine.input().key_event(w[2], false);
    else if (w[1] == "tap") {
        // The key goes down now and one frame runs with it held; the next before_frame call sends
        // the release before any further line runs.
        engine.input().key_event(w[2], true);
        script.release_key_ = w[2];
        script.frames_left_ = 1;
    } else fail("key takes down, up or tap");
}

void Script::Step::mouse() {
    if (w[1] == "move") {
        // The table allows two or three arguments for all forms, so each form checks its own: 4
        // words for move, 3 for down and up.
        if (w.size() != 4) fail("mouse move X Y");
        engine.input().mouse_move(vec2(coord(2), coord(3)));
    } else if (w[1] == "down" || w[1] == "up") {
        if (w.size() != 3) fail("mouse down|up left|right");
        MouseButton b = MouseButton::Left;
        if (w[2] == "right") b = MouseButton::Right;
        else if (w[2] == "middle") b = MouseButton::Middle;
        else if (w[2] != "left") fail("mouse button is left, right or middle");
        engine.input().mouse_button_event(b, w[1] == "down");
    } else fail("mouse takes move, down or up");
}

void Script::Step::wheel() { engine.input().wheel_event(coord(1)); }

void Script::Step::touch() {
    const int id = whole(2, "a touch id");
    if (w[1] == "up") {
        if (w.size() != 3) fail("touch up ID");
        Input& in = engine.input();
        // "touch up" carries no position, so the finger ends where it last was, or at (0, 0) if no
        // such touch is known.
        vec2 at(0);
        for (const Touch& t : in.touches())
            if (t.fingerId == id) at = t.position;
        in.touch_event(id, TouchPhase::Ended, at);
    } else if (w[1] == "down" || w[1] == "move") {
        if (w.size() != 5) fail("touch down|move ID X Y");
        engine.input().touch_event(id, w[1] == "down" ? TouchPhase::Began : TouchPhase::Moved,
                                   vec2(coord(3), coord(4)));
    } else fail("touch takes down, move or up");
}

void Script::Step::call() {
    Object* o = object_at(w[1]);
    std::string method;
    Component* c = component_and_member(o, w[2], &method);
    const MethodInfo* m = c->type_info().find_method(method);
    if (!m) fail(c->type_name() + " has no method " + method);
    try {
        // Without an argument the method receives a null JSON value. Dereferencing value_of is
        // sound because parse has refused lines whose value it cannot read.
        m->call(*c, w.size() > 3 ? *value_of(w[3]) : json());
    } catch (const ArgError& e) {
        fail(c->type_name() + "." + method + " not called: " + e.what());
    }
}

void Script::Step::set() {
    Object* o = object_at(w[1]);
    std::string field;
    Component* c = component_and_member(o, w[2], &field);
    const FieldInfo* f = c->type_info().find_field(field);
    if (!f) fail(c->type_name() + " has no field " + field);
    // A bad value is then reported with script, line, object path and target, such as "a.txt:12:
    // /Player Health.max: ...".
    ScriptContext ctx(engine, script.name_ + ":" + std::to_string(line.number) + ": " + o->path() + " " + w[2]);
    f->read(c, *value_of(w[3]), ctx);
}

void Script::Step::spawn() {
    if (!engine.has_scene()) fail("no scene");
    const vec3 pos(coord(3), coord(4), coord(5));
    vec3 rot(0);
    if (w.size() >= 7) rot.x = coord(6);
    if (w.size() >= 8) rot.y = coord(7);
    if (w.size() >= 9) rot.z = coord(8);
    Object* o = nullptr;
    // "-" in place of a template makes a new object with only its pose set.
    if (w[2] == "-") {
        o = engine.scene().create_object(w[1]);
        o->transform().set_pose(pos, euler(rot));
    } else {
        Object* t = nullptr;
        try {
            t = engine.templates().get(w[2]);
        } catch (const LoadError& e) {
            fail(e.what());
        }
        o = engine.scene().instantiate(*t, pos, euler(rot));
        // Renamed so that later lines can address the object by the name in the script.
        o->set_name(w[1]);
    }
}

void Script::Step::add() {
    Object* o = object_at(w[1]);
    if (!o->add_component(w[2])) fail("unknown component type " + w[2]);
}

void Script::Step::remove() { engine.scene().destroy(object_at(w[1])); }

void Script::Step::screenshot() {
    // A run that asked for a picture and got none must not pass as done.
    if (!script.screenshot) fail("no window to take screenshot " + w[1] + " from (a --headless run has none)");
    script.screenshot(w[1]);
}

void Script::Step::dump() {
    try {
        write_dump(engine, w[1]);
    } catch (const std::runtime_error& e) {
        // As a script error, a failed write here ends the run with BadScript, not DumpFailed.
        fail(e.what());
    }
}

// Stops the loop in before_frame, so later lines never run.
void Script::Step::quit() { script.quit_ = true; }

Script Script::load(const std::string& file) {
    std::string text;
    try {
        // A script is typed by a person: a few megabytes is already far more than one writes.
        text = read_text_file(file, size_t(16) << 20);
    } catch (const std::runtime_error& e) {
        throw ScriptError(std::string("script ") + e.what());
    }
    return parse(text, file);
}

Script Script::parse(const std::string& text, const std::string& name) {
    Script s;
    s.name_ = name;
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, keeping reported numbers equal to those in a text
        // editor.
        ++n;
        // Scripts written on Windows end their lines in CR LF.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Line line{n, {}};
        // The command word decides whether the line ends in a JSON value.
        const size_t first = raw.find_first_not_of(" \t");
        // Cut out before splitting, since the split depends on the command. A quoted command word
        // yields an empty string here and is refused as unknown.
        const std::string word = first == std::string::npos ? "" : raw.substr(first, raw.find_first_of(" \t#\"", first) - first);
        const Step::Command* c = Step::find(word);
        if (const std::optional<std::string> why = split_words(raw, c && c->ends_in_value ? c->max : 0, line.words))
            s.fail(line, *why);
        if (line.words.empty()) continue;
        if (!c) s.fail(line, "unknown command " + eng::quoted(line.words[0]));
        const size_t args = line.words.size() - 1;
        if (args < c->min || args > c->max) s.fail(line, "wrong number of words for " + eng::quoted(line.words[0]));
        if (const std::optional<std::string> why = word_problem(line.words)) s.fail(line, *why);
        // A missing optional value, as in "call" with two arguments, is not tested. This check is
        // what "call" and "set" rely on when they dereference value_of.
        if (c->ends_in_value && args == c->max && !value_of(line.words.back()))
            s.fail(line, "not a JSON value: " + eng::quoted(line.words.back()) +
                             R"( (strings in quotes, e.g. {"id": "/Player"}; a single word needs none))");
        s.lines_.push_back(std::move(line));
    }
    return s;
}

void Script::fail(const Line& line, const std::string& why) const {
    throw ScriptError(name_ + ":" + std::to_string(line.number) + ": " + why);
}

bool Script::before_frame(Engine& engine) {
    // Comes before the frame count so that a tapped key is held for exactly one frame.
    if (!release_key_.empty()) {
        engine.input().key_event(release_key_, false);
        release_key_.clear();
    }
    // "frames 3" lets one frame through in the call that reads it, leaving 2, and the next two
    // calls use those up.
    if (frames_left_ > 0) {
        --frames_left_;
        return true;
    }
    if (wait_until_ >= 0) {
        // The small margin absorbs rounding: sixty steps of 1/60 may add up to slightly less than
        // 1, which would cost an extra frame.
        if (engine.time().real() + 1e-9 < wait_until_) return true;
        wait_until_ = -1;
    }
    // Commands that ask for no time run in the same call, so their effects all land before the
    // same frame.
    while (next_ < lines_.size() && !quit_) {
        const Line& line = lines_[next_++];
        run(line, engine);
        if (frames_left_ > 0) {
            --frames_left_;
            return true;
        }
        if (wait_until_ >= 0) return true;
    }
    // False means that no lines are left or "quit" was reached, not that something failed;
    // failures throw.
    return false;
}

void Script::run(const Line& line, Engine& engine) {
    // The braces fill the members in declaration order, so reordering the fields of Step breaks
    // this line.
    Step step{*this, line, engine, line.words};
    if (const Step::Command* c = Step::find(line.words[0])) (step.*c->run)();
}

}  // namespace eng
