#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// The sound output: a stereo device that mixes the clips being played. Clips are music loops rendered by the
// synthesiser from note data (MusicSynth.h), read from the clip folder as NAME.json and kept once rendered.
//
// Without a sound card the dummy driver takes the output, so the game runs the same, silently. Every call
// works with no device open as well (tests mix by hand with Mix).
//
// Threading: on the desktop the device pulls samples on SDL's audio thread; every public call may be made
// from the game thread at any time. In the browser the output is an audio worklet that plays what the game
// thread hands it: Pump, once a frame, mixes what the worklet needs to stay about 90 ms ahead.
class Audio {
  public:
    static constexpr int kSampleRate = 44100;
    static constexpr const char* kNoOutput = "none";
    // Starting, stopping and pausing fade over this long, so the output never clicks.
    static constexpr float kFadeSeconds = 0.01f;

    using VoiceId = int;

    Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    ~Audio();

    // Opens the output device with `driver` ("dummy" for a device that plays to nowhere), or when empty SDL's
    // default (or the one SDL_AUDIODRIVER names); when that fails, with the dummy driver. False, with the
    // reason in *error, only when no driver opens; the service then stays usable but silent.
    // kNoOutput opens nothing and synthesises nothing (headless runs): clips are checked but not rendered,
    // sound effects end as they start, loops play until stopped, and nothing is mixed.
    bool Open(const std::string& driver = "", std::string* error = nullptr);
    void Close();
    [[nodiscard]] bool isOpen() const { return device_ != 0; }
    // The driver in use ("pulseaudio", "dummy", ...), empty when closed.
    [[nodiscard]] const std::string& driver() const { return driver_; }

    // Folder of the clips' note files, e.g. "assets/music".
    void SetClipFolder(std::string folder) { clipFolder_ = std::move(folder); }
    [[nodiscard]] const std::string& clipFolder() const { return clipFolder_; }
    // Clip names are plain file names: not empty, no folder parts, not "." or "..".
    [[nodiscard]] static bool IsClipName(const std::string& name);
    // Whether a clip of that name is loaded or its file exists.
    [[nodiscard]] bool HasClip(const std::string& name) const;
    // Renders the clip once; later calls are free. Throws DataError naming the note file and the place for
    // bad music data, or the clip for a name that is not a plain file name.
    void LoadClip(const std::string& name);
    // Reads and checks the clip's note file once, throwing as LoadClip does, without rendering it (scenes
    // and templates check their clips at load; a clip is rendered when it is first played).
    void CheckClip(const std::string& name);
    // Adds a clip from samples (interleaved stereo at kSampleRate), replacing one of the same name.
    void AddClip(const std::string& name, std::vector<float> samples);
    // Length of a loaded clip in seconds (0 when not loaded).
    [[nodiscard]] double ClipSeconds(const std::string& name) const;

    // Starts a clip (loading it first), at `volume` 0..1, repeating when `loop`. Returns the voice, which
    // stays valid until Stop or, for a clip that does not loop, its end. Throws as LoadClip.
    VoiceId Play(const std::string& clip, float volume, bool loop);
    // Fades the voice out; no effect for an unknown or ended voice.
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    // True from Play until Stop or the end of a clip that does not loop.
    [[nodiscard]] bool IsPlaying(VoiceId voice) const;
    [[nodiscard]] int playingCount() const;
    // How many one-shots (clips played without `loop`: sound effects) have been started since the service
    // was made.
    [[nodiscard]] int oneShotsStarted() const { return oneShotsStarted_; }

    // Pauses the whole output (focus loss, hidden page) and resumes it where it was; both fade.
    void SetPaused(bool paused);
    [[nodiscard]] bool paused() const { return paused_; }
    // Overall level 0..1 on top of each voice's volume.
    void SetMasterVolume(float volume);

    // Mixes the next `frames` stereo frames into `out` (2 * frames floats, overwritten). The device callback
    // calls it; it takes no allocation and no lock longer than the mixing itself.
    void Mix(float* out, int frames);

    // Keeps an output that the game thread feeds (the browser's audio worklet) supplied; call once a frame.
    // Does nothing for a device that pulls on its own thread, or with no device open.
    void Pump();

  private:
    struct Clip {
        std::vector<float> samples;  // interleaved stereo
    };
    struct Voice {
        VoiceId id;
        std::shared_ptr<const Clip> clip;  // null until rendered (the browser renders when first heard)
        const std::string* name;           // the clip's name, a key of clips_
        size_t frame;                      // next frame to play
        float volume;
        float gain;  // current fade level 0..1
        bool loop;
        bool stopping;  // fading out, then removed
    };

    std::shared_ptr<const Clip> FindClip(const std::string& name) const;
    static void Callback(void* self, uint8_t* stream, int bytes);

    std::string clipFolder_ = "assets/music";
    std::map<std::string, std::shared_ptr<const Clip>> clips_;  // game thread only

    mutable std::mutex
        mutex_;  // guards voices_, master_, outputPaused_, outputGain_ against the audio thread
    std::vector<Voice> voices_;
    float master_ = 1.0f;
    bool outputPaused_ = false;
    float outputGain_ = 1.0f;  // fades to 0 while paused; positions hold once it is 0
    VoiceId nextVoice_ = 1;
    int oneShotsStarted_ = 0;  // game thread only

    uint32_t device_ = 0;
    std::vector<float> pumpBuffer_;  // Pump's mixing space, sized once when the output opens
    std::string driver_;
    bool paused_ = false;
    bool silent_ = false;  // opened with kNoOutput
};

}  // namespace eng
