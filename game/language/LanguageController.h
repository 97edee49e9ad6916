#pragma once
// Authoring aid for the person entering translations: walks a subtree of texts, gives each a
// TextLanguage and steps through them, keeping working translations in a store of its own
// (never the player's: its keys, entry 0 plus a language index, could be any key).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace eng {
template <class T>
class Describe;
class Object;
class Store;
}  // namespace eng

namespace game {

class TextLanguage;

class LanguageController final : public eng::Component {
public:
    bool multilangtxt = false;                   // the multilang value being edited
    std::string mainFont;                        // font named for every text of the subtree (the UI draws one family)
    std::vector<eng::Ref<TextLanguage>> langs;   // texts of the subtree, in walk order
    eng::Ref<eng::Object> curGo;                 // object of the text being edited
    int curtxt = 0;                              // position in langs of the text being edited
    int langsAvailable = 7;                      // number of languages edited
    std::vector<std::string> langTranslation = std::vector<std::string>(9);  // the translations being edited

    void Awake() override;
    void SwapAll();
    void SetText();
    void Refresh();

    // The store the working translations go to; an in-memory one until set.
    void set_store(std::shared_ptr<eng::Store> s) { store_ = std::move(s); }
    eng::Store& store() const { return *store_; }
    static void describe(eng::Describe<LanguageController>& d);

private:
    void CheckText(eng::Object& o);
    std::shared_ptr<eng::Store> store_;
};

}  // namespace game
