/*
 * Paints the scene's UI into the window through a Dear ImGui context and passes typed text to the
 * engine's input. Each draw_ui() builds one draw list from the scene, shows it to the painter,
 * rebuilds the font atlas if that left it out of date, and then paints the same list over the
 * frame. The context pointer doubles as the sign that drawing is possible: it is set by opened(),
 * and while it is null both draw_ui() and closing() return at once.
 */
#include "engine/ui/imgui/imgui_ui.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/imgui/ui_fonts.h"
#include "engine/ui/imgui/ui_painter.h"
#include "engine/ui/imgui/ui_textures.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/widgets.h"
#include "engine/ui/window_ui.h"

namespace eng {

namespace {

class ImguiUi final : public WindowUi {
public:
    void opened(SDL_Window* window, void*) override {
        window_ = window;
        IMGUI_CHECKVERSION();
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
            log_error("the UI cannot draw: its OpenGL backend did not start");
            ImGui::DestroyContext(context_);
            // With the context null again, no fonts or painter exist and drawing is skipped, while
            // event() still forwards typed text.
            context_ = nullptr;
            return;
        }
        fonts_ = std::make_unique<UiFonts>();
        painter_ = std::make_unique<UiPainter>(*fonts_);
        painter_->set_textures([this](const std::string& path) {
            return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(textures_.get(path)));
        });
        // SDL may start with text input already on; turning it off here lets follow_text_input()
        // switch it on when an edit begins.
        SDL_StopTextInput();
    }

    bool event(const SDL_Event& e) override {
        if (e.type == SDL_TEXTINPUT) {
            engine().input().text_event(e.text.text);
            return true;
        }
        return false;
    }

    void draw_ui(int width, int height) override {
        if (!context_ || !engine().has_scene()) return;
        ImGui::SetCurrentContext(context_);
        const UiDrawList list = build_ui_draw_list(engine().scene(), engine().time().real());
        follow_text_input();
        // This must come before the atlas check, and the rebuild before NewFrame(), because ImGui
        // locks the atlas while a frame is being built.
        painter_->prepare(list);
        if (fonts_->needs_rebuild()) {
            fonts_->rebuild(*ImGui::GetIO().Fonts);
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
        }
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
        io.DisplayFramebufferScale = ImVec2(1, 1);
        // ImGui asserts on a delta of zero after its first frame, so a frame with no elapsed time
        // counts as 0.0001 seconds.
        io.DeltaTime = std::max(engine().time().unscaled_delta(), 1e-4f);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        painter_->paint(list, *ImGui::GetBackgroundDrawList());
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        fonts_->end_frame();
    }

    void closing() override {
        if (!context_) return;
        ImGui::SetCurrentContext(context_);
        // Textures and the backend go while the context is still current, since the backend keeps
        // its state there; the painter, built on the fonts, is released before them.
        textures_.clear();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(context_);
        context_ = nullptr;
        painter_.reset();
        fonts_.reset();
    }

private:
    // The platform's text input (an on-screen keyboard on touch screens) is on exactly while a
    // field is being edited.
    void follow_text_input() {
        const EventSystem* es = engine().scene().system<EventSystem>();
        const InputField* f = es ? es->editing() : nullptr;
        if (f && !SDL_IsTextInputActive()) {
            SDL_StartTextInput();
            if (const auto* rt = f->get_component<RectTransform>()) {
                const UIRect r = rt->screen_rect();
                int ww = 1, wh = 1, dw = 1, dh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                SDL_GL_GetDrawableSize(window_, &dw, &dh);
                // The field's rectangle is in drawable pixels with y up, while SDL wants window
                // units with y down. For an 800x600 window with a 1600x1200 drawable, a top edge
                // at y 1000 becomes (1200 - 1000) * 0.5 = 100.
                const float sx = static_cast<float>(ww) / static_cast<float>(std::max(dw, 1));
                const float sy = static_cast<float>(wh) / static_cast<float>(std::max(dh, 1));
                SDL_Rect box{static_cast<int>(r.min.x * sx), static_cast<int>((static_cast<float>(dh) - r.max().y) * sy),
                             static_cast<int>(r.size.x * sx), static_cast<int>(r.size.y * sy)};
                SDL_SetTextInputRect(&box);
            }
        } else if (!f && SDL_IsTextInputActive()) {
            SDL_StopTextInput();
        }
    }

    SDL_Window* window_ = nullptr;
    ImGuiContext* context_ = nullptr;
    std::unique_ptr<UiFonts> fonts_;
    std::unique_ptr<UiPainter> painter_;
    UiTextures textures_;
};

}  // namespace

std::shared_ptr<WindowUi> make_imgui_ui() { return std::make_shared<ImguiUi>(); }

}  // namespace eng
