// Every text of every screen a player meets fits its box in all eight languages, on a landscape
// and a portrait screen: measured with the UI's own fonts at the size the UI draws it (after
// shrinking, for texts that may shrink), lines within the box and no word cut in two, and no
// label pressed against the control beside it.
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/control_scheme.h"
#include "engine/input/input.h"
#include "engine/services/scene_manager.h"
#include "engine/services/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/imgui/text_fit.h"
#include "engine/ui/imgui/ui_fonts.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/widgets.h"
#include "game/language/language_index.h"
#include "game/prompts/GDPL.h"
#include "tests/support/game/game_scene_fixture.h"
#include "tests/support/game/settings_record.h"

namespace {

constexpr int kMenuScene = 1, kLevelScene = 2;

struct Screen {
    int w, h;
    const char* name;
};
const Screen kScreens[] = {{1920, 1080, "landscape"}, {1080, 2160, "portrait"}};

// A text as drawn on one screen in one language.
struct Drawn {
    eng::UiDrawCmd cmd;
    std::string where;  // "language screen view: /object/path"
    std::string view;   // "language screen view"
    std::string panel;  // path of its panel (panel_of)
    std::string path;   // of its object
};

std::string path_of(const eng::Object* o) {
    std::string p;
    for (; o; o = o->parent()) p = "/" + o->name() + p;
    return p;
}

// The nearest object, itself or above, with an image; a text on no image stands on its canvas.
const eng::Object* panel_of(const eng::Object* o) {
    for (const eng::Object* p = o; p; p = p->parent())
        if (p->get_component<eng::Image>()) return p;
    for (const eng::Object* p = o; p; p = p->parent())
        if (p->get_component<eng::Canvas>()) return p;
    return nullptr;
}

// A control a player presses or types into, as drawn in one view.
struct Control {
    std::string path;
    eng::UIRect rect;
    std::string panel;
};

// Texts on one panel, or on a panel and one inside it (a label and a button on a card), must stay
// apart; a panel that merely lies over another (a prompt over the HUD) may cover its texts.
bool related(const std::string& a, const std::string& b) {
    const auto inside = [](const std::string& in, const std::string& out) { return in.rfind(out + "/", 0) == 0; };
    return a == b || inside(a, b) || inside(b, a);
}

bool overlap(const eng::UIRect& a, const eng::UIRect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

eng::UIRect widened(eng::UIRect r, float by) {
    r.min.x -= by;
    r.size.x += 2 * by;
    return r;
}

class TextsFit : public test::GameSceneFixture {
protected:
    TextsFit() {
        test::reset_settings_record();
        use_store_file();
        engine().scenes().load_build_list();
        ctx_ = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
    }
    ~TextsFit() override {
        ImGui::DestroyContext(ctx_);
        test::reset_settings_record();
    }

    eng::Object* object(const std::string& path) {
        eng::Object* o = scene().find_path(path);
        EXPECT_TRUE(o) << path;
        return o;
    }
    void press(const std::string& path) {
        if (eng::Object* o = object(path)) o->get_component<eng::Button>()->press();
        run_frames(3);
    }
    void show(const std::string& path) {
        if (eng::Object* o = object(path)) o->set_active(true);
        run_frames(2);
    }
    // Texts of the UI as it stands, and the controls beside them, noted under the view's name.
    void note(const std::string& view) {
        run_frames(1);
        const float screen = static_cast<float>(engine().input().screen_width() * engine().input().screen_height());
        for (const eng::Object* o : scene().objects()) {
            const auto* rt = o->get_component<eng::RectTransform>();
            if (!rt || !o->active_in_hierarchy() || !o->get_component<eng::Selectable>()) continue;
            const eng::UIRect r = rt->screen_rect();
            // A sheet's full-screen catcher of taps is no control beside a text.
            if (r.size.x * r.size.y > 0.5f * screen) continue;
            controls_[where_ + " " + view].push_back({path_of(o), r, path_of(panel_of(o))});
        }
        for (const eng::UiDrawCmd& c : eng::build_ui_draw_list(scene(), 0).cmds)
            if (c.kind == eng::UiDrawKind::Text && c.caret < 0 && !c.text.empty())
                drawn_.push_back({c, where_ + " " + view + ": " + path_of(c.source), where_ + " " + view,
                                  path_of(panel_of(c.source)), path_of(c.source)});
    }
    // A fresh start of a scene in a language, with the tutorial or the consent screen as asked.
    void start(int index, int language, eng::ControlScheme scheme, bool first_run) {
        eng::Store& st = engine().store();
        st.SetInt("LangNum", language);
        // Consent as a first run sees it, whatever an earlier start of this process did.
        game::GDPL::compleated = !first_run;
        if (first_run) {
            st.DeleteKey("GDPL");
            st.DeleteKey("Tut");
        } else {
            st.SetInt("GDPL", 1);
            st.SetInt("Tut", 1);
        }
        eng::apply_control_scheme(engine().input(), scheme);
        engine().scenes().load_now(index);
        run_real_seconds(0.3);
    }

    void menu_views() {
        note("consent");
        press("/Consent/Card/Continue");
        note("consent notice");
        object("/Consent/Card/Accept")->get_component<eng::Toggle>()->set_is_on(true);
        press("/Consent/Card/Continue");
        note("main menu");
        // The rating prompt with every part it can show.
        for (const char* p : {"/Rating/Badge", "/Rating/Prompt", "/Rating/Prompt/Card/First time",
                              "/Rating/Prompt/Card/Comment", "/Rating/Prompt/Card/Send"})
            show(p);
        note("rating prompt");
        object("/Rating/Prompt")->set_active(false);
        object("/Menu/Languages/List")->get_component<eng::Dropdown>()->set_expanded(true);
        note("language list");
    }

    void level_views() {
        note("tutorial");
        press("/Touch player/HUD/Tutorial");
        note("touch HUD");
        press("/Touch player/HUD/Settings");
        note("pause menu, game page");
        press("/Pause menu/Menu/Card/Graphics");
        note("pause menu, graphics page");
        object("/Pause menu/Menu/Card/Pages/Graphics/Quality level/List")->get_component<eng::Dropdown>()->set_value(6);
        run_frames(2);
        note("pause menu, custom graphics page");
        press("/Pause menu/Menu/Card/Help");
        note("pause menu, help page");
        press("/Pause menu/Menu/Card/Quit");
        note("pause menu, quit question");
        object("/Pause menu/Menu/Card/Quit confirmation")->set_active(false);
        press("/Pause menu/Menu/Card/Main menu");
        note("pause menu, main menu question");
        object("/Pause menu/Menu/Card/Main menu confirmation")->set_active(false);
        press("/Pause menu/Menu/Card/Weapons");
        for (int tab = 0; tab < 4; ++tab) {
            press("/Weapon menu/Panel/Tab " + std::to_string(tab));
            note("weapon menu, pack " + std::to_string(tab));
        }
        // A typed value that is no number shows its message under the field.
        object("/Weapon menu/Panel/Packs/Custom charge/Power field")->get_component<eng::InputField>()->set_text("-");
        note("weapon menu, a typed value that is no number");
        press("/Weapon menu/Panel/Play");
        press("/Touch player/HUD/Settings");
        press("/Pause menu/Menu/Card/Maps");
        run_real_seconds(0.5);
        note("map viewer");
        press("/Map viewer/Bar/Build");
        run_real_seconds(0.5);
        note("editor");
        object("/Editor panel/Bottom bar/Smart")->get_component<eng::Toggle>()->set_is_on(false);
        run_frames(2);
        note("editor, simple placement");
        for (const char* p : {"/Editor panel/Status", "/Editor panel/Questions/Not saved"}) show(p);
        note("editor, question");
        object("/Editor panel/Questions/Not saved")->set_active(false);
        show("/Editor panel/Questions/Not saved back");
        note("editor, leaving question");
    }

    void desktop_views() {
        note("desktop HUD");
    }

    // Calls `measure` for every noted text with the font baked, as the UI bakes it, at the text's
    // pixel size; a few sizes to an atlas, as the UI keeps no more at once.
    void with_fonts(const std::vector<float>& px, const std::function<void(size_t, const ImFont&)>& measure) {
        std::map<std::pair<eng::FontStyle, int>, std::vector<size_t>> by_size;
        for (size_t i = 0; i < drawn_.size(); ++i)
            by_size[{drawn_[i].cmd.style, eng::UiFonts::pixel_size(px[i])}].push_back(i);
        for (auto from = by_size.begin(); from != by_size.end();) {
            auto to = from;
            for (int n = 0; n < 16 && to != by_size.end(); ++n) ++to;
            eng::UiFonts fonts;
            for (auto it = from; it != to; ++it)
                for (size_t i : it->second) fonts.request(it->first.first, static_cast<float>(it->first.second), drawn_[i].cmd.text);
            ASSERT_TRUE(fonts.rebuild(*ImGui::GetIO().Fonts));
            for (auto it = from; it != to; ++it) {
                const ImFont* f = fonts.font(it->first.first, static_cast<float>(it->first.second));
                ASSERT_TRUE(f && f->FontSize == static_cast<float>(it->first.second)) << "a size was not baked";
                for (size_t i : it->second) measure(i, *f);
            }
            from = to;
        }
    }

    std::vector<Drawn> drawn_;
    std::map<std::string, std::vector<Control>> controls_;  // by view
    std::string where_;

private:
    ImGuiContext* ctx_ = nullptr;
};

TEST_F(TextsFit, EveryTextFitsItsBoxApartFromTheOthersInEveryLanguageOnBothShapes) {
    ASSERT_TRUE(eng::UiFonts().have_files()) << "the UI's fonts are not installed (fonts-noto-core, fonts-droid-fallback)";
    std::ostringstream offenders, overlapping, crowding;
    std::set<std::string> views;
    for (const Screen& s : kScreens) {
        drawn_.clear();
        controls_.clear();
        engine().input().set_screen_size(s.w, s.h);
        for (int l = 0; l < game::kLanguageCount; ++l) {
            where_ = std::string(game::language_code(l)) + " " + s.name;
            start(kMenuScene, l, eng::ControlScheme::Touch, true);
            menu_views();
            start(kLevelScene, l, eng::ControlScheme::Touch, true);
            level_views();
            start(kLevelScene, l, eng::ControlScheme::Desktop, false);
            desktop_views();
        }
        // The sizes shrinking texts come to, measured as the UI measures them; then every text
        // at the size it is drawn.
        std::vector<float> px(drawn_.size());
        for (size_t i = 0; i < drawn_.size(); ++i) px[i] = drawn_[i].cmd.font_px;
        with_fonts(px, [&](size_t i, const ImFont& f) {
            if (drawn_[i].cmd.min_font_px > 0) px[i] = eng::fitted_font_px(f, drawn_[i].cmd);
        });
        // Where each text's lines land, their height trimmed to the glyphs' body: a line's
        // height has room above and below the letters.
        std::map<std::string, std::vector<std::pair<size_t, eng::UIRect>>> by_view;
        with_fonts(px, [&](size_t i, const ImFont& f) {
            const Drawn& d = drawn_[i];
            views.insert(d.where.substr(0, d.where.find(':')));
            eng::UIRect ink = eng::text_extent(f, f.FontSize, d.cmd);
            ink.min.y += 0.15f * f.FontSize;
            ink.size.y = std::max(ink.size.y - 0.3f * f.FontSize, 1.f);
            by_view[d.view].push_back({i, ink});
            if (!eng::text_fits(f, f.FontSize, d.cmd.text, d.cmd.rect.size, d.cmd.wrap))
                offenders << "\n  " << d.where << " \"" << d.cmd.text << "\" at " << f.FontSize << " px in "
                          << d.cmd.rect.size.x << " x " << d.cmd.rect.size.y;
        });
        for (const auto& [view, texts] : by_view)
            for (size_t a = 0; a < texts.size(); ++a)
                for (size_t b = a + 1; b < texts.size(); ++b) {
                    const Drawn& da = drawn_[texts[a].first];
                    const Drawn& db = drawn_[texts[b].first];
                    if (related(da.panel, db.panel) && overlap(texts[a].second, texts[b].second))
                        overlapping << "\n  " << da.where << " \"" << da.cmd.text << "\" and "
                                    << db.where.substr(view.size() + 2) << " \"" << db.cmd.text << "\"";
                }
        // A label keeps clear of the controls beside it by 0.4 of its line, or it reads as
        // part of them; its own control (a button's label, a field's text) may hold it.
        for (const auto& [view, texts] : by_view)
            for (const auto& [i, ink] : texts) {
                const Drawn& d = drawn_[i];
                for (const Control& c : controls_[view])
                    if (d.path != c.path && d.path.rfind(c.path + "/", 0) != 0 && related(d.panel, c.panel) &&
                        overlap(widened(ink, 0.4f * px[i]), c.rect))
                        crowding << "\n  " << d.where << " \"" << d.cmd.text << "\" and " << c.path << ": x "
                                 << ink.min.x << " to " << ink.max().x << " beside " << c.rect.min.x << " to "
                                 << c.rect.max().x;
            }
    }
    // Each view of each language and shape was seen, so a broken walk cannot pass.
    EXPECT_EQ(views.size(), 2u * game::kLanguageCount * 24u);
    EXPECT_EQ(offenders.str(), "");
    EXPECT_EQ(overlapping.str(), "");
    EXPECT_EQ(crowding.str(), "");
}

}  // namespace
