/*
 * Plays the game's audio sources through OpenAL. open_audio() opens the default device and hands
 * it to an OpenAlDevice, whose update() then mirrors the AudioWorld: it places the listener, gives
 * sources that ask to play a voice, up to a limit, restarts voices whose play serial changed and
 * frees the voices no longer wanted. Sample data is uploaded once per live clip and shared between
 * voices through buffers_. The sound calls act on the context that open_audio() made current.
 */
#include "engine/audio/al/openal_device.h"

#include <cstdio>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_world.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace eng::al {

namespace {

// OpenAL is right-handed: the game's +z forward becomes -z.
void al_vector(ALenum what, ALuint source, const vec3& v) { alSource3f(source, what, v.x, v.y, -v.z); }

constexpr size_t kMaxVoices = 128;

// Sends standard error to /dev/null while alive.
class QuietStderr {
public:
    // Works on descriptor 2 itself, so it also silences libraries that bypass stderr. The flush
    // first sends out text buffered before the switch.
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(2);
        const int null_fd = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, 2);
        if (null_fd >= 0) close(null_fd);
    }
    // Flushed before the switch back, so text buffered meanwhile goes to /dev/null too.
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

class OpenAlDevice final : public AudioDevice {
public:
    OpenAlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }
    // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a
    // source; the context must not be current when destroyed, and the device closes last.
    ~OpenAlDevice() override {
        for (auto& [id, v] : voices_) alDeleteSources(1, &v.source);
        for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    void update(const AudioWorld& world) override {
        const ListenerPose pose = world.listener_pose();
        alListener3f(AL_POSITION, pose.position.x, pose.position.y, -pose.position.z);
        const vec3 f = pose.rotation * vec3(0, 0, 1), u = pose.rotation * vec3(0, 1, 0);
        const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        alListenerfv(AL_ORIENTATION, orientation);
        alListenerf(AL_GAIN, AudioListener::volume());

        seen_.clear();
        for (const AudioSource* s : world.sources) {
            if (!s->play_requested() || !s->clip) continue;
            seen_.insert(s->id());
            auto it = voices_.find(s->id());
            if (it == voices_.end()) {
                // At the limit a new source waits; it is tried again on the next update and gets a
                // voice once one is free.
                if (voices_.size() >= kMaxVoices) continue;
                Voice v;
                alGenSources(1, &v.source);
                if (alGetError() != AL_NO_ERROR) continue;
                it = voices_.emplace(s->id(), v).first;
            }
            Voice& v = it->second;
            const ALuint src = v.source;
            alSourcef(src, AL_GAIN, clamp(s->volume, 0, 1));
            alSourcef(src, AL_PITCH, clamp(s->pitch, 0.01f, 8.f));
            alSourcei(src, AL_LOOPING, s->loop ? AL_TRUE : AL_FALSE);
            if (s->spatialBlend >= 0.5f) {
                alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
                al_vector(AL_POSITION, src, s->transform().position());
                // The far limit is kept from falling below the near one. Between them the gain is
                // reference / distance: with minDistance 2, a sound 8 units away plays at 2 / 8 =
                // 0.25.
                alSourcef(src, AL_REFERENCE_DISTANCE, std::max(s->minDistance, 0.01f));
                alSourcef(src, AL_MAX_DISTANCE, std::max(s->maxDistance, s->minDistance));
                alSourcef(src, AL_ROLLOFF_FACTOR, 1);
            } else {
                alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
                alSource3f(src, AL_POSITION, 0, 0, 0);
            }
            if (v.serial != s->play_serial()) {
                // A new Play: restart with the clip it names now.
                v.serial = s->play_serial();
                // The buffer of a playing source cannot be replaced, so it stops first.
                alSourceStop(src);
                alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer_for(s->clip)));
                alSourcePlay(src);
            }
        }
        // Voices whose source stopped, left or is gone.
        for (auto it = voices_.begin(); it != voices_.end();) {
            if (seen_.count(it->first)) {
                ++it;
                continue;
            }
            alSourceStop(it->second.source);
            alDeleteSources(1, &it->second.source);
            it = voices_.erase(it);
        }
    }

private:
    struct Voice {
        ALuint source = 0;
        uint64_t serial = 0;
    };
    struct Buffer {
        ALuint buffer = 0;
        std::weak_ptr<const AudioClip> clip;
    };

    // The map's key is the clip's address, which a new clip can get after the old one is freed.
    // The weak pointer tells them apart: if it no longer locks to this clip, the samples are
    // uploaded again and the entry is replaced.
    ALuint buffer_for(const AudioClipRef& clip) {
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.buffer;
        Buffer b;
        b.clip = clip;
        alGenBuffers(1, &b.buffer);
        // The size is in bytes and covers all channels: 44100 stereo frames are 88200 samples,
        // 176400 bytes. OpenAL copies them, so the clip may go afterwards.
        alBufferData(b.buffer, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sample_rate);
        if (it != buffers_.end()) {
            alDeleteBuffers(1, &it->second.buffer);
            it->second = b;
        } else {
            buffers_.emplace(clip.get(), b);
        }
        return b.buffer;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<uint64_t, Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::unordered_set<uint64_t> seen_;
};

}  // namespace

std::unique_ptr<AudioDevice> open_audio() {
    // The sound libraries print their own complaints while probing for outputs; the player gets one line.
    ALCdevice* device = nullptr;
    {
        // Lives only for this block, so messages after the open reach standard error again.
        QuietStderr quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        log_warning("no audio device: the game runs without sound");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // OpenAlDevice makes OpenAL calls from its constructor on, so the context has to be current
    // before one is built.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        log_warning("the audio device could not be started: the game runs without sound");
        return nullptr;
    }
    return std::make_unique<OpenAlDevice>(device, context);
}

}  // namespace eng::al
