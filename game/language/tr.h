#pragma once
// Texts that code puts on screen, in the scene's language.
#include <string>

namespace eng {
class Text;
}

namespace game {

// `english` in the current scene's language, from the strings table; the English itself when
// the table lacks it, the entry is empty, or the scene has no language manager.
std::string tr(const std::string& english);
// The same with the first "{}" replaced by `value` ("Speed {}x"), its decimal point in the
// language's own mark.
std::string tr(const std::string& english, const std::string& value);
// Shows `english` in the current language on `t` and keeps it translated when the language
// changes later.
void set_text_tr(eng::Text& t, const std::string& english);

}  // namespace game
