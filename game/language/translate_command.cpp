/*
 * Runs the translator's aid without a player: it checks the arguments, loads a scene into its own
 * engine, runs a few frames and walks the scene's texts with a LanguageController, printing one
 * tab-separated line for each. The command line and the store path are checked before the engine
 * is made, so a bad call ends early. The controller works on the store named on the command line,
 * and the exit code depends on that store's writes finishing.
 */
#include "game/language/translate_command.h"

#include <charconv>
#include <memory>
#include <ostream>
#include <system_error>

#include "engine/app/services.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/value_io.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "game/language/LanguageController.h"
#include "game/language/TextLanguage.h"
#include "game/language/language_index.h"

namespace game {

namespace {

constexpr const char* kUsage =
    "usage: rubble translate SCENE --store FILE [--root PATH]\n"
    "  SCENE  a build index (1 the main menu) or an asset path (scenes/level1.json)\n"
    "  FILE   the aid's own store for working translations (never the player's)\n"
    "  PATH   the object whose texts are walked (default: the whole scene)\n";

// Keeps each printed record on one line with a fixed number of columns. The backslash is escaped
// as well, so a real tab (\t) and a text that spells out backslash and t (\\t) stay distinct in
// the output.
std::string tc_escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// weakly_canonical also accepts a path whose file does not exist yet, and resolves links and dot
// segments, so two spellings of one file compare equal. Each call has its own error code because a
// success in the second would clear an error from the first.
bool tc_same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec1, ec2;
    const auto ca = std::filesystem::weakly_canonical(a, ec1), cb = std::filesystem::weakly_canonical(b, ec2);
    return !ec1 && !ec2 && ca == cb;
}

void tc_load(eng::Engine& engine, const std::string& scene) {
    engine.scenes().load_build_list();
    int index = -1;
    // The number must use up the whole argument to count as a build index: "1" is an index, while
    // "1a" stops after one character and is loaded as an asset path. A number too large for int is
    // taken as a path too.
    if (auto [p, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
        ec == std::errc() && p == scene.data() + scene.size()) {
        if (index < 0 || index >= engine.scenes().scene_count())
            throw eng::LoadError("no scene with build index " + scene);
        engine.scenes().load_now(index);
    } else {
        engine.scenes().load_now_path(scene);
    }
}

}  // namespace

int translate_command(const std::vector<std::string>& args, const std::filesystem::path& player_store,
                      std::ostream& out, std::ostream& err) {
    std::string scene, store, root;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        // The option takes the next argument whatever it looks like, and a repeated option keeps
        // the last value. As the final argument it has no value and falls through to the
        // unexpected branch.
        if ((a == "--store" || a == "--root") && i + 1 < args.size()) {
            (a == "--store" ? store : root) = args[++i];
        } else if (a.rfind("-", 0) == 0 || !scene.empty()) {
            err << "translate: unexpected " << eng::quoted(a) << "\n" << kUsage;
            return 2;
        } else {
            scene = a;
        }
    }
    if (scene.empty() || store.empty()) {
        err << "translate: a scene and --store FILE are needed\n" << kUsage;
        return 2;
    }
    if (tc_same_file(store, player_store)) {
        err << "translate: " << eng::quoted(store)
            << " is the player's store; the aid's keys could overwrite saved settings and maps, give it a file of its own\n";
        return 2;
    }

    const std::unique_ptr<eng::Engine> engine = eng::make_engine();
    try {
        tc_load(*engine, scene);
    } catch (const std::exception& e) {
        err << "translate: " << e.what() << "\n";
        return 2;
    }
    // The scene's start: its language manager gives the table's texts their translations.
    for (int i = 0; i < 3; ++i) engine->run_frame(1.0 / 60.0);

    eng::Scene& sc = engine->scene();
    eng::Object* top = nullptr;
    if (!root.empty()) {
        top = sc.find_path(root);
        if (!top) {
            err << "translate: no object " << eng::quoted(root) << " in " << scene << "\n";
            return 2;
        }
    } else {
        // The controller sits on a single object, so without a given path the scene's roots are
        // gathered under a new one. That object is itself a root by now and must be skipped when
        // the others are moved.
        top = sc.create_object("Translation");
        for (eng::Object* r : sc.roots())
            if (r != top) r->transform().set_parent(&top->transform());
    }
    std::shared_ptr<eng::Store> aid_store = eng::Store::open(store, err);
    if (!aid_store->persistent()) {
        err << "translate: " << eng::quoted(store) << " cannot be used as a store\n";
        return 1;
    }
    auto* lc = top->add_component<LanguageController>();
    lc->set_store(aid_store);
    lc->langsAvailable = kLanguageCount;
    lc->SwapAll();
    lc->Refresh();
    for (size_t i = 0; i < lc->langs.size(); ++i) {
        const TextLanguage* t = lc->langs[i].get();
        std::string path = t ? t->object()->path() : std::string();
        // Paths as the scene names them, without the object that gathered its roots.
        if (root.empty()) path.erase(0, top->path().size());
        // langTranslation holds the entries of the current text only, so the line is printed
        // before SetText steps on to the next one; the index i and the controller's position
        // advance together.
        out << i << '\t' << tc_escaped(path);
        for (int l = 0; l < kLanguageCount; ++l) out << '\t' << tc_escaped(lc->langTranslation[static_cast<size_t>(l)]);
        out << '\n';
        lc->SetText();
    }
    // The lines are already printed by now, so a result of 1 here means the working translations
    // did not all reach the store.
    return aid_store->finish_writes() ? 0 : 1;
}

}  // namespace game
