// Texture files made ready for upload: right way up, mips averaged in linear light, normals kept unit.
#include "engine/render/texture_pixels.h"

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/render/image_file.h"
#include "tests/support/scene_fixture.h"

namespace {

eng::PixelImage image(int w, int h, std::initializer_list<uint32_t> rows_from_top) {
    eng::PixelImage img;
    img.width = w;
    img.height = h;
    // Each number is one texel written as 0xRRGGBBAA. The shifts 24, 16, 8 and 0 take its bytes
    // from the left, so 0x11223344 becomes 11, 22, 33, 44 whatever the byte order of the machine.
    for (uint32_t c : rows_from_top)
        for (int k = 0; k < 4; ++k) img.rgba.push_back(static_cast<uint8_t>(c >> (24 - 8 * k)));
    return img;
}

class TexturePixels : public ::testing::Test {
protected:
    // Goes through a real PNG file because the loader takes a path. Calls within one test that
    // leave the name at its default write to the same file.
    std::string save(const eng::PixelImage& img, const char* name = "t.png") {
        const std::string f = (tmp / name).string();
        eng::write_png(f, img);
        return f;
    }
    test::TempDir tmp;
};

TEST_F(TexturePixels, BottomRowComesFirst) {
    // Top row red, bottom row blue.
    const auto t = eng::load_texture_pixels(save(image(1, 2, {0xff0000ff, 0x0000ffff})), eng::TextureKind::Color);
    const auto& top = t.levels.at(0);
    // With 4 bytes per texel, index 2 is the blue of the first texel and index 4 the red of the
    // second.
    EXPECT_EQ(top.rgba[2], 255) << "first texel is the blue bottom row";
    EXPECT_EQ(top.rgba[4], 255) << "second is the red top row";
}

TEST_F(TexturePixels, MipsGoDownToOneTexel) {
    eng::PixelImage img;
    img.width = 8;
    img.height = 4;
    img.rgba.assign(8 * 4 * 4, 90);
    const auto t = eng::load_texture_pixels(save(img), eng::TextureKind::Color);
    // An assertion that ends the test, because the loop below indexes four levels.
    ASSERT_EQ(t.levels.size(), 4u);
    // Each side halves until it reaches 1 and then stays there: the height is 1 from the third
    // level on while the width still goes from 2 to 1.
    const int sizes[4][2] = {{8, 4}, {4, 2}, {2, 1}, {1, 1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.levels[i].width, sizes[i][0]);
        EXPECT_EQ(t.levels[i].height, sizes[i][1]);
        EXPECT_EQ(t.levels[i].rgba.size(), static_cast<size_t>(sizes[i][0] * sizes[i][1] * 4));
        EXPECT_EQ(t.levels[i].rgba[0], 90) << "a flat colour stays the same at every level";
    }
}

TEST_F(TexturePixels, ColourAveragesInLinearLight) {
    // Two texels side by side, transparent black and opaque white, leave a single texel at level 1
    // that is the average of both.
    const auto t = eng::load_texture_pixels(save(image(2, 1, {0x00000000, 0xffffffff})), eng::TextureKind::Color);
    const auto& one = t.levels.at(1).rgba;
    // Half the light of white is sRGB 188, not 128; alpha is averaged as it is.
    EXPECT_NEAR(one[0], 188, 1);
    // The mean of 0 and 255 is 127.5. Treating alpha like a colour would give about 188 here as
    // well.
    EXPECT_NEAR(one[3], 128, 1);
}

TEST_F(TexturePixels, NormalMapMipsStayUnitLength) {
    // Two normals leaning left and right average to straight up.
    const uint8_t lean = static_cast<uint8_t>(std::lround((0.7071f * 0.5f + 0.5f) * 255));
    const uint8_t up = static_cast<uint8_t>(std::lround((0.7071f * 0.5f + 0.5f) * 255));
    eng::PixelImage img;
    img.width = 2;
    img.height = 1;
    img.rgba = {lean, 128, up, 255, static_cast<uint8_t>(255 - lean), 128, up, 255};
    const auto t = eng::load_texture_pixels(save(img), eng::TextureKind::NormalMap);
    const auto& n = t.levels.at(1).rgba;
    // Red averages 218 and 37 to 127.5, which is no lean. Blue would stay at 218 in a plain
    // average; 255 shows that the vector was brought back to length 1.
    EXPECT_NEAR(n[0], 128, 1);
    EXPECT_NEAR(n[1], 128, 1);
    EXPECT_NEAR(n[2], 255, 1);
}

TEST_F(TexturePixels, ResizedToTheArraySize) {
    const auto t = eng::load_texture_pixels(save(image(2, 2, {0x808080ff, 0x808080ff, 0x808080ff, 0x808080ff})),
                                            eng::TextureKind::Color, 16);
    EXPECT_EQ(t.levels.at(0).width, 16);
    EXPECT_EQ(t.levels.at(0).height, 16);
    // The mips are built from the new size and not from the 2 x 2 file: 16, 8, 4, 2 and 1 make
    // five levels.
    EXPECT_EQ(t.levels.size(), 5u);
}

TEST_F(TexturePixels, UnreadableFileNamesItself) {
    for (const char* name : {"absent.png", "text.png"}) {
        // Only the second name gets a file, so the loop covers both a path with nothing behind it
        // and a file whose contents cannot be decoded.
        if (std::string(name) == "text.png") std::ofstream(tmp / name) << "not a picture";
        try {
            eng::load_texture_pixels((tmp / name).string(), eng::TextureKind::Color);
            ADD_FAILURE() << name << " loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

TEST_F(TexturePixels, PngRoundTripsAndFlips) {
    eng::PixelImage img = image(1, 2, {0x11223344, 0x55667788});
    const std::string f = save(img, "r.png");
    const eng::PixelImage back = eng::read_image(f);
    // Compared before the flip, which changes img in place. The file itself keeps the top row
    // first; turning it over is left to flip_rows.
    EXPECT_EQ(back.rgba, img.rgba);
    eng::flip_rows(img);
    // 0x55 is the first byte of what was the bottom row.
    EXPECT_EQ(img.rgba[0], 0x55);
    // A write that fails must throw, so a missing folder does not pass unnoticed.
    EXPECT_THROW(eng::write_png((tmp / "no/such/folder/x.png").string(), img), std::runtime_error);
}

}  // namespace
