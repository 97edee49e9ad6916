#pragma once
// The scene's language: chosen from the stored "LangNum" or the system's language, and applied
// to every registered text. Texts whose authored English is in the strings table get their
// translations from it when the scene starts, so scene files need not carry them.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"

namespace eng {
template <class T>
class Describe;
class Dropdown;
class InputField;
class Object;
}  // namespace eng

namespace game {

class TextLanguage;

class LanguageManager final : public eng::Component {
public:
    static inline LanguageManager* LM = nullptr;  // the manager of the current scene
    int langNum = 0;                              // the language shown, 0..7
    std::vector<eng::Ref<TextLanguage>> textes;   // the registered texts, in registration order

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Shows language `lng` everywhere and stores it as the player's choice.
    void ChangeLanguage(int lng);
    void AddText(TextLanguage* TL);
    // The stored choice, else the system's language (then stored).
    void LangApply();
    // Forgets the stored choice and shows the system's language.
    void use_system_language();
    // Gives the table's translations to the texts, option lists and fields under `root` (the scene
    // does this at its start; code that makes UI later calls it for what it made).
    void translate_new(eng::Object& root);
    static void describe(eng::Describe<LanguageManager>& d);

private:
    eng::Seq apply_soon();
    void show(int lng);
    struct ListTexts {
        eng::Ref<eng::Dropdown> list;
        std::vector<std::string> english;
    };
    struct FieldTexts {
        eng::Ref<eng::InputField> field;
        std::string placeholder, invalid, too_large, refused_key;
    };
    std::vector<ListTexts> lists_;    // option lists with options from the table
    std::vector<FieldTexts> fields_;  // input fields' placeholder and refusal texts
};

// The language the machine asks for, by the engine's system language.
int system_language_index();
// The stored "LangNum" when it is a language (0..7), else -1.
int stored_language();

}  // namespace game
