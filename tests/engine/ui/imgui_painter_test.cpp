// Drawing the UI with ImGui, without a window: fonts for every language, exact sizes, text layout.
#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/ui/imgui/ui_fonts.h"
#include "engine/ui/imgui/ui_painter.h"
#include "engine/ui/ui_draw.h"

namespace {

// One line of each of the game's languages.
const char* const kLanguages[] = {
    "Destroy the tower!",         // English
    "Разрушь башню! Ёжик, щука",  // Russian
    "Zerstöre den Turm! Größe",   // German
    "Détruis la tour ! Ça, œuvre", // French
    "¡Destruye la torre! Añadir", // Spanish
    "Destrua a torre! Ação, não", // Portuguese
    "塔を破壊せよ！ボタン、ゲーム",   // Japanese
    "摧毁塔楼！设置、语言、暂停",     // Chinese
};

class Painter : public ::testing::Test {
protected:
    Painter() {
        ctx = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
    }
    ~Painter() override { ImGui::DestroyContext(ctx); }
    ImFontAtlas& atlas() { return *ImGui::GetIO().Fonts; }
    ImGuiContext* ctx;
    eng::UiFonts fonts;
};

TEST_F(Painter, EveryLanguageHasItsGlyphsInEveryStyle) {
    ASSERT_TRUE(fonts.have_files()) << "fonts-noto-core and fonts-droid-fallback are installed by setup.sh";
    const eng::FontStyle styles[] = {eng::FontStyle::Normal, eng::FontStyle::Bold, eng::FontStyle::Italic,
                                     eng::FontStyle::BoldAndItalic};
    for (const char* line : kLanguages)
        for (eng::FontStyle s : styles) fonts.request(s, 31.6f, line);
    ASSERT_TRUE(fonts.needs_rebuild());
    ASSERT_TRUE(fonts.rebuild(atlas()));
    EXPECT_FALSE(fonts.needs_rebuild());
    for (eng::FontStyle s : styles) {
        ImFont* f = fonts.font(s, 31.6f);
        ASSERT_TRUE(f);
        for (const char* line : kLanguages)
            for (uint32_t c : eng::UiFonts::code_points(line))
                EXPECT_TRUE(f->FindGlyphNoFallback(static_cast<ImWchar>(c)))
                    << "U+" << std::hex << c << " in \"" << line << "\" style " << static_cast<int>(s);
    }
}

TEST_F(Painter, TextIsBakedAtTheExactPixelSizeItIsDrawnAt) {
    for (float px : {9.4f, 18.f, 36.f, 71.5f}) fonts.request(eng::FontStyle::Normal, px, "Fire 12/1000");
    fonts.rebuild(atlas());
    for (float px : {9.4f, 18.f, 36.f, 71.5f}) {
        const ImFont* f = fonts.font(eng::FontStyle::Normal, px);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->FontSize, static_cast<float>(eng::UiFonts::pixel_size(px)));
    }
    // A new size or a new character asks for a rebuild; ones already baked do not.
    fonts.request(eng::FontStyle::Normal, 36, "Fire");
    EXPECT_FALSE(fonts.needs_rebuild());
    fonts.request(eng::FontStyle::Normal, 36, "Ж");
    EXPECT_TRUE(fonts.needs_rebuild());
    fonts.request(eng::FontStyle::Bold, 36, "F");
    EXPECT_TRUE(fonts.needs_rebuild());
}

TEST_F(Painter, LinesWrapBetweenWordsAndAtLineBreaks) {
    fonts.request(eng::FontStyle::Normal, 20, "Tap Fire to launch the weapon\nDrag to look 摧毁塔楼摧毁塔楼摧毁塔楼");
    fonts.rebuild(atlas());
    const ImFont& f = *fonts.font(eng::FontStyle::Normal, 20);
    const std::string text = "Tap Fire to launch the weapon\nDrag to look";
    const auto one = eng::layout_text(f, 20, text, 0);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(text.substr(one[1].begin, one[1].end - one[1].begin), "Drag to look");
    const auto narrow = eng::layout_text(f, 20, text, 90);
    EXPECT_GT(narrow.size(), 3u);
    for (const auto& l : narrow) EXPECT_LE(l.width, 90.5f) << text.substr(l.begin, l.end - l.begin);
    // Text without spaces still breaks to fit.
    const std::string cjk = "摧毁塔楼摧毁塔楼摧毁塔楼";
    const auto broken = eng::layout_text(f, 20, cjk, 70);
    EXPECT_GT(broken.size(), 2u);
    size_t covered = 0;
    for (const auto& l : broken) covered += l.end - l.begin;
    EXPECT_EQ(covered, cjk.size()) << "no character lost at a break";
}

TEST_F(Painter, MalformedTextDrawsWithoutBreaking) {
    const std::string bad = std::string("ok\xff\xfe") + "\xe6\x91" + "end";
    const auto cps = eng::UiFonts::code_points(bad);
    EXPECT_EQ(cps.front(), static_cast<uint32_t>('o'));
    EXPECT_NE(std::find(cps.begin(), cps.end(), 0xFFFDu), cps.end());
    eng::UiDrawList list;
    list.screen = eng::vec2(640, 480);
    eng::UiDrawCmd t;
    t.kind = eng::UiDrawKind::Text;
    t.rect = eng::UIRect{eng::vec2(10, 10), eng::vec2(300, 60)};
    t.text = bad;
    t.font_px = 24;
    list.cmds.push_back(t);
    eng::UiDrawCmd ring;
    ring.rect = eng::UIRect{eng::vec2(100, 100), eng::vec2(80, 80)};
    ring.radius = 40;
    ring.outline = 6;
    list.cmds.push_back(ring);
    eng::UiDrawCmd icon;
    icon.kind = eng::UiDrawKind::Icon;
    icon.icon = eng::IconShape::Fire;
    icon.rect = eng::UIRect{eng::vec2(300, 300), eng::vec2(64, 64)};
    icon.thickness = 6;
    list.cmds.push_back(icon);
    eng::UiPainter painter(fonts);
    painter.prepare(list);
    fonts.rebuild(atlas());
    ImGui::GetIO().DisplaySize = ImVec2(640, 480);
    ImGui::NewFrame();
    painter.paint(list, *ImGui::GetBackgroundDrawList());
    ImGui::Render();
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 100);
}

}  // namespace
