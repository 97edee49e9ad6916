#pragma once
// One text element in eight languages: entry 0 as authored, entries 1 to 7 by language index.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
template <class T>
class Describe;
class Text;
}  // namespace eng

namespace game {

class TextLanguage final : public eng::Component {
public:
    bool multilang = false;                                  // the same in every language, never translated
    std::vector<std::string> LanguageText = std::vector<std::string>(8);  // the text by language index
    eng::Ref<eng::Text> myTxt;                               // the text element on this object

    void Awake() override;
    void Start() override;
    // Shows the given language; an empty entry leaves the text as it is.
    void ChangeLanguage(int langNum);
    // Makes the array `langs` long with entry 0 = the current text (authoring aid).
    void SetLang(int langs);

    // Filled from the strings table by the manager: left alone once code has put another text
    // in the element, so that a status line set at run time is not turned back.
    void set_from_table(bool t) { from_table_ = t; }
    bool from_table() const { return from_table_; }
    static void describe(eng::Describe<TextLanguage>& d);

private:
    bool from_table_ = false;
};

}  // namespace game
