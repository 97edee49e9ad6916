/*
 * Reads WAV files into 16-bit clips and ties clips to asset paths. read_value() takes a path from
 * JSON to load_audio_clip(), which returns the cached clip if there is one and otherwise has
 * read_wav_file() walk the file's chunks, check the format and convert the samples. The clip's
 * name is the asset path, so write_value() can save what read_value() loads. Problems with the
 * file come out as LoadError.
 */
#include "engine/audio/audio_clip.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/data/asset_cache.h"
#include "engine/data/assets.h"
#include "engine/data/value_io.h"

namespace eng {

namespace {

// Copies the bytes in the machine's own order, since the offset need not be aligned; the caller
// has to check that four bytes are there.
uint32_t u32(const std::string& d, size_t at) {
    uint32_t v;
    std::memcpy(&v, d.data() + at, 4);
    return v;
}
uint16_t u16(const std::string& d, size_t at) {
    uint16_t v;
    std::memcpy(&v, d.data() + at, 2);
    return v;
}

}  // namespace

double AudioClip::length() const {
    if (channels <= 0 || sample_rate <= 0) return 0;
    // Samples count every channel: 88200 in stereo at 44100 Hz are 44100 frames, or 1 second.
    return static_cast<double>(samples.size() / static_cast<size_t>(channels)) / sample_rate;
}

AudioClip read_wav_file(const std::string& file, const std::string& name) {
    std::string d;
    try {
        d = read_text_file(file);
    } catch (const std::runtime_error& e) {
        throw LoadError(std::string("sound ") + e.what());
    }
    auto bad = [&](const std::string& why) -> LoadError { return LoadError("sound " + file + ": " + why); };
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0)
        throw bad("not a WAV file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    size_t data_at = 0, data_size = 0;
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::string id = d.substr(at, 4);
        const size_t size = u32(d, at + 4);
        const size_t body = at + 8;
        if (body + size > d.size()) {
            // A data chunk cut short still plays what is there.
            if (id != "data") throw bad("truncated chunk " + eng::quoted(id));
        }
        if (id == "fmt ") {
            if (size < 16) throw bad("short format chunk");
            format = u16(d, body);
            channels = u16(d, body + 2);
            rate = static_cast<int>(u32(d, body + 4));
            bits = u16(d, body + 14);
            // WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format.
            if (format == 0xFFFE && size >= 26) format = u16(d, body + 24);
        } else if (id == "data") {
            data_at = body;
            data_size = std::min(size, d.size() - body);
        }
        // Chunks start on even offsets: a body of 5 bytes is followed by one padding byte, so the
        // next header is 6 bytes on.
        at = body + size + (size & 1);
    }
    if (!format) throw bad("no format chunk");
    // Zero can stand for no data because a chunk body never starts before byte 20.
    if (!data_at) throw bad("no sound data");
    if (channels < 1 || channels > 2) throw bad("only mono and stereo sounds are supported");
    if (rate < 1000 || rate > 384000) throw bad("unsupported sample rate " + std::to_string(rate));
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt) throw bad("unsupported sample format (PCM 8/16/24/32-bit or 32-bit float expected)");

    AudioClip clip;
    clip.name = name;
    clip.channels = channels;
    clip.sample_rate = rate;
    const size_t bytes = static_cast<size_t>(bits / 8);
    const size_t n = data_size / bytes;
    // A last frame lacking a channel is dropped: 7 stereo samples become 6.
    clip.samples.resize(n - n % static_cast<size_t>(channels));
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        const char* p = d.data() + data_at + i * bytes;
        int32_t v = 0;
        if (flt) {
            float f;
            std::memcpy(&f, p, 4);
            // Only NaN is unequal to itself; it becomes silence, where the clamp below would make
            // it full scale.
            if (!(f == f)) f = 0;
            v = static_cast<int32_t>(std::max(-1.f, std::min(1.f, f)) * 32767.f);
        } else if (bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 255 becomes 127 * 256 = 32512, and 0
            // becomes -32768.
            v = (static_cast<int32_t>(static_cast<uint8_t>(*p)) - 128) << 8;
        } else if (bits == 16) {
            int16_t s;
            std::memcpy(&s, p, 2);
            v = s;
        } else if (bits == 24) {
            // Keeps the upper two of the three little-endian bytes, sign included; the lowest is
            // dropped.
            v = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint8_t>(p[1]) | (static_cast<uint8_t>(p[2]) << 8)));
        } else {
            int32_t s;
            std::memcpy(&s, p, 4);
            v = s >> 16;
        }
        clip.samples[i] = static_cast<int16_t>(v);
    }
    return clip;
}

AudioClipRef load_audio_clip(const std::string& asset_path) {
    AssetCache* cache = engine_assets();
    // Without a cache, each call reads the file again.
    if (AudioClipRef clip = cache ? cache->find<const AudioClip>(asset_path) : nullptr) return clip;
    std::string file;
    try {
        file = asset_file(asset_path).string();
    } catch (const std::runtime_error& e) {
        throw LoadError(std::string("sound ") + e.what());
    }
    auto clip = std::make_shared<AudioClip>(read_wav_file(file, asset_path));
    if (cache) cache->put(asset_path, clip);
    return clip;
}

void read_value(const nlohmann::json& j, AudioClipRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) ctx.fail("a sound is named by its asset path");
    try {
        v = load_audio_clip(j.get<std::string>());
    } catch (const LoadError& e) {
        ctx.fail(e.what());
    }
}

nlohmann::json write_value(const AudioClipRef& v) { return v ? nlohmann::json(v->name) : nlohmann::json(nullptr); }

}  // namespace eng
