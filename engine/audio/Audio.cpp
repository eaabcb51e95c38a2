/*
 * Plays clips by mixing a list of voices into a stereo float stream that SDL pulls on its audio
 * thread. The game thread loads clips, adds voices and sets flags and levels; Mix does the rest,
 * moving each voice's fade and position on and dropping those that are over. The mutex covers what
 * both threads touch, while the clip map belongs to the game thread alone. Voices share ownership
 * of their samples, so a clip can be replaced while it plays.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/audio/MusicSynth.h"
#include "engine/core/DataError.h"
#include "engine/data/JsonReader.h"

namespace eng {

namespace {

// Change of gain per frame: 0.01 s at 44100 Hz is 441 frames, so a full fade takes 441 steps of
// 1/441.
constexpr float kFadeStep = 1.0f / (Audio::kFadeSeconds * Audio::kSampleRate);

}  // namespace

// The name becomes part of a file path, so anything that could lead out of the clip folder or cut
// the path short is refused.
bool Audio::IsClipName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos && name != "." && name != "..";
}

Audio::Audio() = default;

Audio::~Audio() {
    Close();
}

bool Audio::Open(const std::string& driver, std::string* error) {
    Close();
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kSampleRate;
    // Must stay float stereo: Callback hands the device's buffer to Mix as interleaved floats.
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Audio::Callback;
    want.userdata = this;

    auto tryDriver = [&](const std::string& name) -> bool {
        // An empty name leaves the choice to SDL; a given one takes priority over the environment
        // variable.
        if (!name.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec have;
        // No changes allowed: SDL converts to whatever the hardware wants, so clips need one sample rate.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            // Balances the init above, so a failed attempt leaves no reference behind and the next
            // one starts afresh.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        const char* current = SDL_GetCurrentAudioDriver();
        driver_ = current ? current : name;
        return true;
    };

    if (!tryDriver(driver)) {
        // Copied now because the second attempt can overwrite SDL's error text, and the first
        // reason is the useful one.
        const std::string firstError = SDL_GetError();
        if (driver == "dummy" || !tryDriver("dummy")) {
            if (error) *error = "no audio output: " + firstError;
            return false;
        }
    }
    // SDL opens devices paused; the callback starts running from here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Audio::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        // Open started the audio subsystem for the device it kept.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    driver_.clear();
}

bool Audio::HasClip(const std::string& name) const {
    if (!IsClipName(name)) return false;
    if (clips_.count(name) != 0) return true;
    // With an error code the check does not throw on file system errors; they count as no such
    // clip.
    std::error_code ec;
    return std::filesystem::is_regular_file(clipFolder_ + "/" + name + ".json", ec);
}

std::shared_ptr<const Audio::Clip> Audio::FindClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void Audio::LoadClip(const std::string& name) {
    // Comes before the name check, so a clip put in by AddClip plays under whatever name it was
    // given.
    if (clips_.count(name) != 0) return;
    if (!IsClipName(name)) throw DataError("audio clip " + QuoteForMessage(name) + ": not a plain clip name");
    const Music music = LoadMusic(clipFolder_ + "/" + name + ".json");
    AddClip(name, RenderMusic(music, kSampleRate));
}

void Audio::AddClip(const std::string& name, std::vector<float> samples) {
    auto clip = std::make_shared<Clip>();
    clip->samples = std::move(samples);
    // Mix reads samples in pairs; an odd count would leave the last frame without its right half.
    if (clip->samples.size() % 2 != 0) clip->samples.push_back(0.0f);
    clips_[name] = std::move(clip);
}

double Audio::ClipSeconds(const std::string& name) const {
    auto clip = FindClip(name);
    return clip ? static_cast<double>(clip->samples.size() / 2) / kSampleRate : 0.0;
}

Audio::VoiceId Audio::Play(const std::string& clip, float volume, bool loop) {
    // Loads before taking the lock: rendering a clip under it would hold up the audio thread.
    LoadClip(clip);
    std::shared_ptr<const Clip> c = FindClip(clip);
    if (!loop) ++oneShotsStarted_;
    std::lock_guard<std::mutex> lock(mutex_);
    const VoiceId id = nextVoice_++;
    // The gain starts at 0 and Mix raises it, which gives the fade in.
    voices_.push_back({id, std::move(c), 0, std::clamp(volume, 0.0f, 1.0f), 0.0f, loop, false});
    return id;
}

void Audio::Stop(VoiceId voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) {
        // Only marks the voice. Mix fades it and removes it, so it still sounds briefly although
        // IsPlaying is already false.
        if (v.id == voice) v.stopping = true;
    }
}

void Audio::SetVolume(VoiceId voice, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) {
        if (v.id == voice) v.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

bool Audio::IsPlaying(VoiceId voice) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Voice& v : voices_) {
        if (v.id == voice) return !v.stopping;
    }
    return false;
}

int Audio::playingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.stopping; }));
}

void Audio::SetPaused(bool paused) {
    // The game thread's own copy, which paused() reads without the lock; Mix uses outputPaused_.
    paused_ = paused;
    std::lock_guard<std::mutex> lock(mutex_);
    outputPaused_ = paused;
}

void Audio::SetMasterVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

void Audio::Mix(float* out, int frames) {
    // The buffer must start silent, since frames skipped during a pause are not written again.
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(std::max(frames, 0)));
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < frames; ++i) {
        if (outputPaused_) {
            outputGain_ = std::max(0.0f, outputGain_ - kFadeStep);
            if (outputGain_ == 0.0f) continue;  // hold every voice where it is
        } else {
            outputGain_ = std::min(1.0f, outputGain_ + kFadeStep);
        }
        float left = 0.0f;
        float right = 0.0f;
        for (Voice& v : voices_) {
            if (!v.clip) continue;
            // Not reached while the output is held, so fades as well as positions resume where
            // they stopped.
            v.gain = v.stopping ? std::max(0.0f, v.gain - kFadeStep) : std::min(1.0f, v.gain + kFadeStep);
            const std::vector<float>& s = v.clip->samples;
            const size_t clipFrames = s.size() / 2;
            // Covers an empty clip, and a voice that ended earlier in this buffer and is removed
            // only after the loop.
            if (v.frame >= clipFrames) continue;
            const float level = v.volume * v.gain;
            left += s[2 * v.frame] * level;
            right += s[2 * v.frame + 1] * level;
            // A looping clip of 3 frames plays 0, 1, 2, 0 without a gap.
            if (++v.frame >= clipFrames && v.loop) v.frame = 0;
        }
        const float level = master_ * outputGain_;
        // Voices add up and can pass full scale: two at 0.8 make 1.6, which is cut to 1.
        out[2 * i] = std::clamp(left * level, -1.0f, 1.0f);
        out[2 * i + 1] = std::clamp(right * level, -1.0f, 1.0f);
    }
    // Voices that have faded out or played to the end leave (no allocation: erase only moves).
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return !v.clip || (v.stopping && v.gain == 0.0f) ||
                                            (!v.loop && v.frame >= v.clip->samples.size() / 2);
                                 }),
                  voices_.end());
}

void Audio::Callback(void* self, uint8_t* stream, int bytes) {
    // A frame is two 4-byte floats, so 8192 bytes are 1024 frames.
    static_cast<Audio*>(self)->Mix(reinterpret_cast<float*>(stream),
                                   bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace eng
