/*
 * Routes clipboard text through a replaceable pair of functions, with a string in this process as
 * the fallback.
 */
#include "engine/ui/clipboard.h"

namespace eng {

namespace {
struct Clipboard {
    std::string memory;
    std::function<std::string()> get;
    std::function<void(const std::string&)> set;
};
Clipboard& board() {
    static Clipboard c;
    return c;
}
}  // namespace

std::string clipboard_text() { return board().get ? board().get() : board().memory; }

void set_clipboard_text(const std::string& text) {
    if (board().set) board().set(text);
    else board().memory = text;
}

// Each function falls back separately, so passing only one splits reading from writing.
void set_clipboard_backend(std::function<std::string()> get, std::function<void(const std::string&)> set) {
    board().get = std::move(get);
    board().set = std::move(set);
}

}  // namespace eng
