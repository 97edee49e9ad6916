// Reading UTF-8 a character at a time, broken text included.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/utf8.h"

namespace {

using eng::kReplacementChar;

// Checks decoding one UTF-8 character at a byte offset and finding where the character before an
// offset starts. A broken sequence gives the replacement character with length 1, so a reader
// steps on one byte and tries again.
struct Case {
    const char* what;
    std::string text;
    uint32_t first;   // the character at byte 0
    size_t length;    // its bytes
};

TEST(Utf8, ReadsEachLengthAndRefusesBrokenSequences) {
    // For two bytes, 0xD0 gives 0x10 and 0x94 gives 0x14, so 0x10 * 64 + 0x14 = 0x414.
    const Case cases[] = {
        {"ASCII", "A", 'A', 1},
        {"two bytes", "\xD0\x94", 0x414, 2},          // Д
        {"three bytes", "\xE6\x97\xA5", 0x65E5, 3},   // 日
        {"four bytes", "\xF0\x9F\x92\xA3", 0x1F4A3, 4},
        {"cut short", "\xE6\x97", kReplacementChar, 1},
        {"a letter where a continuation belongs", "\xE6" "A\xA5", kReplacementChar, 1},
        {"a lone continuation byte", "\x97", kReplacementChar, 1},
        {"no such lead byte", "\xFF", kReplacementChar, 1},
    };
    for (const Case& c : cases) {
        size_t n = 0;
        EXPECT_EQ(eng::utf8_decode_at(c.text, 0, &n), c.first) << c.what;
        EXPECT_EQ(n, c.length) << c.what;
    }
}

TEST(Utf8, StepsBackOverAWholeCharacter) {
    // The literal is split because b would be read as another hex digit. The long character fills
    // bytes 1 to 3.
    const std::string s = "a\xE6\x97\xA5" "b";
    EXPECT_EQ(eng::utf8_start_before(s, 4), 1u);
    EXPECT_EQ(eng::utf8_start_before(s, 5), 4u);
    EXPECT_EQ(eng::utf8_start_before(s, 1), 0u);
}

}  // namespace
