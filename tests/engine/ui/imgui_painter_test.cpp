// Drawing the UI with ImGui, without a window: fonts for every language, exact sizes, text layout.
#include <algorithm>

#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/ui/imgui/text_fit.h"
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

// Gives each test its own ImGui context and font set. There is no window or graphics backend: the
// tests read glyphs, line layout and vertices straight from memory.
class Painter : public ::testing::Test {
protected:
    Painter() {
        ctx = ImGui::CreateContext();
        // Stops ImGui from reading or writing its settings file in the working directory.
        ImGui::GetIO().IniFilename = nullptr;
    }
    ~Painter() override { ImGui::DestroyContext(ctx); }
    // Reads the current context, which CreateContext() made current because no other existed.
    ImFontAtlas& atlas() { return *ImGui::GetIO().Fonts; }
    ImGuiContext* ctx;
    // As a member it is built before the constructor body creates the context and destroyed after
    // the destructor body has ended it, so neither its constructor nor its destructor may call
    // ImGui.
    eng::UiFonts fonts;
};

TEST_F(Painter, EveryLanguageHasItsGlyphsInEveryStyle) {
    ASSERT_TRUE(fonts.have_files()) << "fonts-noto-core and fonts-droid-fallback are installed by setup.sh";
    const eng::FontStyle styles[] = {eng::FontStyle::Normal, eng::FontStyle::Bold, eng::FontStyle::Italic,
                                     eng::FontStyle::BoldAndItalic};
    // Requests only pile up here; one rebuild then bakes all of them. Requesting after the rebuild
    // would leave glyphs missing until the next one.
    for (const char* line : kLanguages)
        for (eng::FontStyle s : styles) fonts.request(s, 31.6f, line);
    ASSERT_TRUE(fonts.needs_rebuild());
    ASSERT_TRUE(fonts.rebuild(atlas()));
    EXPECT_FALSE(fonts.needs_rebuild());
    for (eng::FontStyle s : styles) {
        ImFont* f = fonts.font(s, 31.6f);
        ASSERT_TRUE(f);
        // The lookup without fallback returns null for a missing glyph. The ordinary one would
        // hand back a substitute and hide the gap.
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
        // The baked size is whatever pixel_size() makes of the requested one, so fractional sizes
        // such as 9.4 have to be looked up by the same rule they were baked by.
        EXPECT_EQ(f->FontSize, static_cast<float>(eng::UiFonts::pixel_size(px)));
    }
    // A new size or a new character asks for a rebuild; ones already baked do not.
    fonts.request(eng::FontStyle::Normal, 36, "Fire");
    // All four letters were already baked at 36 px as part of "Fire 12/1000", so a shorter text
    // adds nothing.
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
    // A width of 0 means no wrapping, so only the line break in the text splits it.
    const auto one = eng::layout_text(f, 20, text, 0);
    ASSERT_EQ(one.size(), 2u);
    // Lines are byte ranges into the text, with end one past the last byte, and the line break
    // itself belongs to neither line.
    EXPECT_EQ(text.substr(one[1].begin, one[1].end - one[1].begin), "Drag to look");
    const auto narrow = eng::layout_text(f, 20, text, 90);
    EXPECT_GT(narrow.size(), 3u);
    // The half pixel allows for rounding in the summed glyph widths.
    for (const auto& l : narrow) EXPECT_LE(l.width, 90.5f) << text.substr(l.begin, l.end - l.begin);
    // Text without spaces still breaks to fit.
    const std::string cjk = "摧毁塔楼摧毁塔楼摧毁塔楼";
    const auto broken = eng::layout_text(f, 20, cjk, 70);
    EXPECT_GT(broken.size(), 2u);
    size_t covered = 0;
    // This text has no spaces or line breaks for a break to swallow, so the byte lengths must add
    // up to all 36 bytes: twelve characters of three bytes.
    for (const auto& l : broken) covered += l.end - l.begin;
    EXPECT_EQ(covered, cjk.size()) << "no character lost at a break";
}

TEST_F(Painter, CjkLinesStartWithNoClosingMarkAndEndWithNoOpeningOne) {
    fonts.request(eng::FontStyle::Normal, 20, "摧毁塔楼。「」ッ");
    fonts.rebuild(atlas());
    const ImFont& f = *fonts.font(eng::FontStyle::Normal, 20);
    // Measured from the font, so the cases below do not depend on the width of its glyphs.
    const float four = eng::layout_text(f, 20, "摧毁塔楼", 0)[0].width;
    const struct {
        const char* what;
        std::string text;
        std::string second_line_starts;  // with the rule: the character before the break comes down
    } cases[] = {
        {"a full stop", "摧毁塔楼。摧毁", "楼。"},
        {"a small kana", "摧毁塔楼ッ摧毁", "楼ッ"},
        {"an opening bracket", "摧毁塔「楼」摧毁", "「楼"},
    };
    // Breaking purely by width would start line two with "。" in the first case. Instead "楼" comes
    // down with it, leaving three characters above. In the last case the bracket would fit as the
    // fourth character, but it moves down to stay with the "楼" it opens.
    for (const auto& c : cases) {
        // Room for four characters and a little more, not for the fifth.
        const auto lines = eng::layout_text(f, 20, c.text, four + 2);
        ASSERT_GE(lines.size(), 2u) << c.what;
        EXPECT_EQ(c.text.substr(lines[1].begin, c.second_line_starts.size()), c.second_line_starts) << c.what;
        size_t covered = 0;
        for (const auto& l : lines) covered += l.end - l.begin;
        EXPECT_EQ(covered, c.text.size()) << c.what << ": no character lost";
    }
}

TEST_F(Painter, MalformedTextDrawsWithoutBreaking) {
    // The bytes ff and fe never occur in UTF-8, and e6 91 is a three-byte character missing its
    // last byte. "end" is a separate literal because a hex escape would take its e as another
    // digit.
    const std::string bad = std::string("ok\xff\xfe") + "\xe6\x91" + "end";
    const auto cps = eng::UiFonts::code_points(bad);
    EXPECT_EQ(cps.front(), static_cast<uint32_t>('o'));
    // Bad bytes turn into the replacement character U+FFFD and are not silently skipped.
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
    // Half the side of the 80 px box, which makes the outline a full circle.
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
    // The order matters: prepare() requests the glyphs the list needs, rebuild() bakes them, and
    // only then may the frame start and paint() use them. NewFrame() also needs the display size
    // set.
    painter.prepare(list);
    fonts.rebuild(atlas());
    ImGui::GetIO().DisplaySize = ImVec2(640, 480);
    ImGui::NewFrame();
    painter.paint(list, *ImGui::GetBackgroundDrawList());
    ImGui::Render();
    // A loose lower bound, enough to show that shapes came out without fixing how finely curves
    // are divided.
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 100);
}

TEST_F(Painter, FittingTellsLinesPastTheBoxAndWordsCutInTwo) {
    fonts.request(eng::FontStyle::Normal, 20, "Clear half the debris Geländeverformung 摧毁塔楼摧毁塔楼");
    fonts.rebuild(atlas());
    const ImFont& f = *fonts.font(eng::FontStyle::Normal, 20);
    const float one_line = eng::layout_text(f, 20, "Clear half the debris", 0)[0].width;
    const struct {
        const char* what;
        const char* text;
        eng::vec2 box;
        bool wrap, fits;
    } cases[] = {
        {"one line with room", "Clear half the debris", {one_line + 1, 24}, false, true},
        {"one line past the width", "Clear half the debris", {one_line - 4, 24}, false, false},
        {"wrapped onto lines that fit", "Clear half the debris", {one_line * 0.6f, 44}, true, true},
        {"wrapped past the height", "Clear half the debris", {one_line * 0.6f, 24}, true, false},
        {"a word cut in two", "Geländeverformung", {60, 200}, true, false},
        {"CJK breaks anywhere", "摧毁塔楼摧毁塔楼", {90, 200}, true, true},
        {"a line break of its own", "Clear\nhalf", {200, 44}, false, true},
    };
    // Lines are 20 px high, so a box of 24 holds one and a box of 44 holds two. The long German
    // word has height to spare at 200 but does not fit, because wrapping at 60 px has to cut it;
    // CJK text may break between characters and still counts as fitting.
    for (const auto& c : cases) EXPECT_EQ(eng::text_fits(f, 20, c.text, c.box, c.wrap), c.fits) << c.what;
}

TEST_F(Painter, TextLandsWhereItsAlignmentPutsIt) {
    fonts.request(eng::FontStyle::Normal, 20, "Fire");
    fonts.rebuild(atlas());
    const ImFont& f = *fonts.font(eng::FontStyle::Normal, 20);
    const float w = eng::layout_text(f, 20, "Fire\nFire", 0)[0].width;
    eng::UiDrawCmd c;
    c.kind = eng::UiDrawKind::Text;
    c.text = "Fire\nFire";
    c.rect = eng::UIRect{eng::vec2(100, 50), eng::vec2(200, 100)};
    const struct {
        eng::TextAnchor align;
        eng::vec2 at;  // the lines' lower left corner
    } cases[] = {
        {eng::TextAnchor::UpperLeft, {100, 110}},
        {eng::TextAnchor::MiddleCenter, {200 - w / 2, 80}},
        {eng::TextAnchor::LowerRight, {300 - w, 50}},
    };
    // y grows upward and the box runs from (100, 50) to (300, 150). Two lines are 40 high, so
    // their lower edge is at 150 - 40 = 110 for the top, 100 - 20 = 80 for the middle and 50 for
    // the bottom.
    for (const auto& k : cases) {
        c.align = k.align;
        const eng::UIRect r = eng::text_extent(f, 20, c);
        EXPECT_FLOAT_EQ(r.min.x, k.at.x) << static_cast<int>(k.align);
        EXPECT_FLOAT_EQ(r.min.y, k.at.y) << static_cast<int>(k.align);
        EXPECT_FLOAT_EQ(r.size.x, w);
        EXPECT_FLOAT_EQ(r.size.y, 40) << "two lines of 20 px";
    }
}

TEST_F(Painter, AShrinkingTextTakesTheLargestSizeThatFitsAndNoLess) {
    fonts.request(eng::FontStyle::Normal, 30, "Retirer la moitié des débris");
    fonts.rebuild(atlas());
    const ImFont& f = *fonts.font(eng::FontStyle::Normal, 30);
    eng::UiDrawCmd c;
    c.kind = eng::UiDrawKind::Text;
    c.text = "Retirer la moitié des débris";
    c.font_px = 30;
    c.wrap = false;
    // Four fifths of the width at 30 px, so the text must shrink to fit on its one line.
    c.rect.size = eng::vec2(eng::layout_text(f, 30, c.text, 0)[0].width * 0.8f, 40);
    EXPECT_EQ(eng::fitted_font_px(f, c), 30) << "a text that may not shrink keeps its size";
    c.min_font_px = 12;
    const float px = eng::fitted_font_px(f, c);
    EXPECT_LT(px, 30);
    EXPECT_TRUE(eng::text_fits(f, px, c.text, c.rect.size, false));
    // One pixel more must already be too wide, which rules out an answer that fits but is smaller
    // than needed.
    EXPECT_FALSE(eng::text_fits(f, px + 1, c.text, c.rect.size, false)) << "the largest size that fits";
    c.rect.size.x = 20;
    // Not even 12 px fits into a width of 20; the text then runs over its box and shrinks no
    // further.
    EXPECT_EQ(eng::fitted_font_px(f, c), 12) << "never below its smallest size";
    c.rect.size.x = 10000;
    EXPECT_EQ(eng::fitted_font_px(f, c), 30) << "room enough: never grows or shrinks";

    // The painter bakes and draws it at the fitted size.
    eng::UiDrawList list;
    list.screen = eng::vec2(640, 480);
    // Restores the width changed by the checks above, so the painter should arrive at the same px.
    c.rect = eng::UIRect{eng::vec2(10, 10), eng::vec2(eng::layout_text(f, 30, c.text, 0)[0].width * 0.8f, 40)};
    list.cmds.push_back(c);
    eng::UiPainter painter(fonts);
    painter.prepare(list);
    ASSERT_TRUE(fonts.needs_rebuild()) << "the fitted size is asked for";
    fonts.rebuild(atlas());
    // Looked up again after the rebuild and not through f, which came from the earlier bake.
    EXPECT_EQ(fonts.font(eng::FontStyle::Normal, px)->FontSize, px);
    ImGui::GetIO().DisplaySize = ImVec2(640, 480);
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    painter.paint(list, dl);
    float right = 0;
    // The list holds only this text, so the rightmost vertex is the text's own right edge.
    for (const ImDrawVert& v : dl.VtxBuffer) right = std::max(right, v.pos.x);
    EXPECT_LE(right, c.rect.max().x + 1) << "drawn inside its box";
    ImGui::Render();
}

}  // namespace
