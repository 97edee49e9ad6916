#pragma once
// The system clipboard as text fields use it; in memory until a window backend connects it.
#include <functional>
#include <string>

namespace eng {

// UTF-8 text on the clipboard (empty when there is none).
std::string clipboard_text();
void set_clipboard_text(const std::string& text);
// The window backend's clipboard; unset functions fall back to the in-memory one.
void set_clipboard_backend(std::function<std::string()> get, std::function<void(const std::string&)> set);

}  // namespace eng
