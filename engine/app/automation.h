#pragma once
// Timed input and handler calls from a script file, run between frames.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace eng {

class Engine;

// A bad script line: carries its line number and reason.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Script {
public:
    // Reads and checks the whole file; throws ScriptError (unreadable file, unknown command).
    static Script load(const std::string& file);
    static Script parse(const std::string& text, const std::string& name);

    // Called before every frame: runs commands until one waits. Returns false once the script
    // has ended (or said quit). Throws ScriptError for a line that cannot be carried out.
    bool before_frame(Engine& engine);
    bool quit_requested() const { return quit_; }

    // Writes a PNG of the window; unset when there is no window.
    std::function<void(const std::string& file)> screenshot;

private:
    struct Line {
        int number;
        std::vector<std::string> words;
    };
    struct Step;  // one line being carried out; holds the command table
    void run(const Line& line, Engine& engine);
    [[noreturn]] void fail(const Line& line, const std::string& why) const;

    std::string name_;
    std::vector<Line> lines_;
    size_t next_ = 0;
    int frames_left_ = 0;
    double wait_until_ = -1;
    std::string release_key_;
    bool quit_ = false;
};

}  // namespace eng
