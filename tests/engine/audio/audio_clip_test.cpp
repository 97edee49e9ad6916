// WAV files into 16-bit samples; files that are not sound say so and name themselves.
#include "engine/audio/audio_clip.h"

#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/data/value_io.h"
#include "tests/support/scene_fixture.h"

namespace {

// A RIFF/WAVE file with one format chunk and one data chunk.
std::string wav(int format, int channels, int rate, int bits, const std::string& data) {
    // The bytes are copied as they lie in memory, so the sizes and rates come out little-endian,
    // as RIFF wants them, on a little-endian host.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // The last four fields are derived from the arguments: 16-bit stereo at 44100 gives 44100 * 2
    // * 16 / 8 = 176400 bytes per second and 4 bytes per frame.
    std::string fmt = u16(static_cast<uint16_t>(format)) + u16(static_cast<uint16_t>(channels)) +
                      u32(static_cast<uint32_t>(rate)) + u32(static_cast<uint32_t>(rate * channels * bits / 8)) +
                      u16(static_cast<uint16_t>(channels * bits / 8)) + u16(static_cast<uint16_t>(bits));
    // 16 is the byte length of `fmt` (2+2+4+4+2+2). The chunk header and these fields follow the
    // 12 bytes of RIFF size and WAVE mark, so "data" starts at byte 36.
    std::string body = "WAVE" + std::string("fmt ") + u32(16) + fmt + "data" + u32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// T sets the width of a sample in the file: one byte for uint8_t, two for int16_t, four for float.
template <class T>
std::string samples(std::initializer_list<T> v) {
    std::string s;
    for (T x : v) s.append(reinterpret_cast<const char*>(&x), sizeof(T));
    return s;
}

class Clips : public ::testing::Test {
protected:
    // Each call overwrites the same s.wav, so a test must read one file before writing the next.
    // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the path is returned. Binary mode keeps bytes that look like line ends unchanged.
    std::string file(const std::string& bytes) {
        const std::string f = (tmp / "s.wav").string();
        std::ofstream(f, std::ios::binary) << bytes;
        return f;
    }
    test::TempDir tmp;
};

TEST_F(Clips, SampleFormatsBecomeSixteenBit) {
    struct Case {
        const char* what;
        std::string bytes;
        int channels;
        std::vector<int16_t> expected;
    };
    // An 8-bit sample is centred on 128, so 255 becomes 127 * 256. The 24-bit bytes 00 10 00 are
    // 4096, which without the low byte is 16; the explicit length 6 keeps the zero bytes in the
    // string. Floats are multiplied by 32767 and cut off, so 0.5 gives 16383. Five stereo samples
    // hold two whole frames, and the fifth is dropped.
    const Case cases[] = {
        {"16-bit mono", wav(1, 1, 22050, 16, samples<int16_t>({0, 1000, -32768, 32767})), 1, {0, 1000, -32768, 32767}},
        {"8-bit is unsigned", wav(1, 1, 8000, 8, samples<uint8_t>({128, 255, 0})), 1, {0, 127 << 8, -32768}},
        {"24-bit keeps the top bits", wav(1, 1, 48000, 24, std::string("\x00\x10\x00\x00\x00\x80", 6)), 1, {16, -32768}},
        {"float is scaled and clamped", wav(3, 1, 44100, 32, samples<float>({0.5f, -1.f, 3.f})), 1, {16383, -32767, 32767}},
        {"stereo keeps whole frames", wav(1, 2, 44100, 16, samples<int16_t>({1, 2, 3, 4, 5})), 2, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const eng::AudioClip clip = eng::read_wav_file(file(c.bytes), "s.wav");
        EXPECT_EQ(clip.channels, c.channels) << c.what;
        EXPECT_EQ(clip.samples, c.expected) << c.what;
    }
    // 4000 bytes at 4 bytes per stereo frame are 1000 frames, one second at 1000 Hz; counting
    // samples instead of frames would give two.
    const eng::AudioClip one_second = eng::read_wav_file(file(wav(1, 2, 1000, 16, std::string(4000, '\0'))), "s.wav");
    EXPECT_DOUBLE_EQ(one_second.length(), 1.0);
}

TEST_F(Clips, FilesThatAreNotSoundAreRefusedByName) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const std::string pcm = samples<int16_t>({1, 2});
    // Apart from the text, the rows start from a well-formed file and spoil one property. The
    // first 36 bytes are the RIFF header and the format chunk, so the last row ends just before
    // its data chunk.
    const Case cases[] = {
        {"text", "hello, this is not a sound", "not a WAV file"},
        {"compressed", wav(2, 1, 44100, 4, pcm), "unsupported sample format"},
        {"three channels", wav(1, 3, 44100, 16, pcm), "mono and stereo"},
        {"silly rate", wav(1, 1, 5, 16, pcm), "sample rate"},
        {"no data", wav(1, 1, 44100, 16, pcm).substr(0, 36), "no sound data"},
    };
    for (const Case& c : cases) {
        // A try block rather than EXPECT_THROW, because the message is checked too: it must carry
        // the name passed as second argument and the reason.
        try {
            eng::read_wav_file(file(c.bytes), "s.wav");
            ADD_FAILURE() << c.what << " was read";
        } catch (const eng::LoadError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("s.wav"), std::string::npos) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m;
        }
    }
    // A file that cannot be opened is reported with the same exception type as one with bad
    // contents.
    EXPECT_THROW(eng::read_wav_file((tmp / "absent.wav").string(), "absent.wav"), eng::LoadError);
    try {
        eng::load_audio_clip("gen/sounds/absent.wav");
        ADD_FAILURE();
    } catch (const eng::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.wav"), std::string::npos) << e.what();
    }
}

}  // namespace
