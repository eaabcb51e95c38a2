#include "engine/audio/Audio.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#elif defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/audio/MusicSynth.h"
#include "engine/core/DataError.h"
#include "engine/data/JsonReader.h"

namespace eng {

namespace {

constexpr float kFadeStep = 1.0f / (Audio::kFadeSeconds * Audio::kSampleRate);

// In the browser the game thread feeds the output (Pump), so clips are rendered there when first heard, once
// the first gesture has let the sound start; elsewhere when played, as the device thread must not render.
#ifdef __EMSCRIPTEN__
constexpr bool kRenderWhenHeard = true;
#else
constexpr bool kRenderWhenHeard = false;
#endif

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA, one of the drivers SDL tries, writes several lines of its own to stderr when the machine has no sound
// card; the game says once that it plays without sound instead. SDL loads the same library (by its soname),
// whose message handler is global, so the handler set here covers SDL's use of it. The library stays loaded.
void QuietAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaMessage);
}
#else
void QuietAlsa() {}
#endif

#ifdef __EMSCRIPTEN__
// The browser's output: an AudioWorkletNode whose processor plays the blocks of interleaved stereo that the
// game thread posts to it, and reports how many frames it has played, so the game thread keeps it about
// kLeadFrames ahead. Silence when it runs dry. The context starts suspended until the page's first gesture
// resumes it (Module.runedashAudio.context), so nothing is mixed or heard before then.
constexpr int kLeadFrames = 4096;
constexpr int kMaxPumpFrames = 8192;

// clang-format off
// Returns 1 when the browser has audio worklets and the context could be made; the worklet module loads
// asynchronously, and Pump asks for no frames until the node is connected.
EM_JS(int, runedash_audio_open, (int sampleRate), {
  const AC = window.AudioContext || window.webkitAudioContext;
  if (!AC || typeof AudioWorkletNode !== 'function') return 0;
  let context;
  try {
    context = new AC({ sampleRate: sampleRate, latencyHint: 'interactive' });
  } catch (e) {
    return 0;
  }
  if (!context.audioWorklet) return 0;
  // Quoted names: the page and its tests read these, and the optimiser must not rename them.
  // 'peak' is the loudest sample of the last second pushed (the blocks' own peaks kept in 'recent'): one block
  // can fall in a rest of the music, so the level of the last block alone says little.
  const out = { 'context': context, 'node': null, 'pushed': 0, 'played': 0, 'peak': 0, 'recent': [] };
  Module['runedashAudio'] = out;
  const processor = `
class RunedashOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.offset = 0;
    this.played = 0;
    this.sinceReport = 0;
    this.port.onmessage = (e) => this.blocks.push(e.data);
  }
  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    const n = left.length;
    let i = 0;
    while (i < n && this.blocks.length > 0) {
      const b = this.blocks[0];
      while (i < n && this.offset < b.length) {
        left[i] = b[this.offset];
        right[i] = b[this.offset + 1];
        this.offset += 2;
        ++i;
      }
      if (this.offset >= b.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    this.played += i;
    for (; i < n; ++i) left[i] = right[i] = 0;
    if (++this.sinceReport >= 8) {
      this.sinceReport = 0;
      this.port.postMessage(this.played);
    }
    return true;
  }
}
registerProcessor('runedash-output', RunedashOutput);`;
  const url = URL.createObjectURL(new Blob([processor], { type: 'application/javascript' }));
  context.audioWorklet.addModule(url)
    .then(() => {
      if (Module['runedashAudio'] !== out) return;  // closed meanwhile
      const node = new AudioWorkletNode(context, 'runedash-output', { numberOfInputs: 0, outputChannelCount: [2] });
      node.port.onmessage = (e) => { out['played'] = e.data; };
      node.connect(context.destination);
      out['node'] = node;
    })
    .catch((e) => console.error('runedash: the sound output could not start: ' + e))
    .finally(() => URL.revokeObjectURL(url));
  return 1;
});

EM_JS(void, runedash_audio_close, (), {
  const out = Module['runedashAudio'];
  if (!out) return;
  Module['runedashAudio'] = null;
  if (out['node']) out['node'].disconnect();
  out['context'].close();
});

// Frames the worklet needs now to stay `lead` frames ahead (at most `most`); 0 while it is not running.
EM_JS(int, runedash_audio_wanted, (int lead, int most), {
  const out = Module['runedashAudio'];
  if (!out || !out['node'] || out['context'].state !== 'running') return 0;
  const queued = out['pushed'] - out['played'];
  return Math.max(0, Math.min(most, lead - queued));
});

EM_JS(void, runedash_audio_push, (const float* samples, int frames), {
  const out = Module['runedashAudio'];
  if (!out || !out['node']) return;
  const block = HEAPF32.slice(samples >> 2, (samples >> 2) + 2 * frames);
  let peak = 0;
  for (let i = 0; i < block.length; ++i) peak = Math.max(peak, Math.abs(block[i]));
  const recent = out['recent'];
  recent.push([frames, peak]);
  let kept = 0;
  for (let i = recent.length - 1; i >= 0; --i) {
    kept += recent[i][0];
    if (kept > out['context'].sampleRate) {
      recent.splice(0, i);
      break;
    }
  }
  out['peak'] = recent.reduce((m, r) => Math.max(m, r[1]), 0);
  out['pushed'] += frames;
  out['node'].port.postMessage(block, [block.buffer]);
});
// clang-format on
#endif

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
    if (driver == kNoOutput) {
        // Nothing is heard, so nothing is synthesised: voices are only kept track of (see Play).
        silent_ = true;
        driver_ = kNoOutput;
        return true;
    }
    silent_ = false;
    // Clips only checked while there was no output get rendered when next played.
    for (auto it = clips_.begin(); it != clips_.end();)
        it = it->second ? std::next(it) : clips_.erase(it);
#ifdef __EMSCRIPTEN__
    // SDL's own browser output is a deprecated ScriptProcessorNode; the game feeds a worklet instead.
    (void)driver;
    if (!runedash_audio_open(kSampleRate)) {
        if (error) *error = "no audio output: this browser has no audio worklets";
        return false;
    }
    pumpBuffer_.assign(2 * static_cast<size_t>(kMaxPumpFrames), 0.0f);
    device_ = 1;
    driver_ = "audioworklet";
    return true;
#else
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Audio::Callback;
    want.userdata = this;

    QuietAlsa();
    auto tryDriver = [&](const std::string& name) -> bool {
        if (!name.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec have;
        // No changes allowed: SDL converts to whatever the hardware wants, so clips need one sample rate.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        const char* current = SDL_GetCurrentAudioDriver();
        driver_ = current ? current : name;
        return true;
    };

    if (!tryDriver(driver)) {
        const std::string firstError = SDL_GetError();
        if (driver == "dummy" || !tryDriver("dummy")) {
            if (error) *error = "no audio output: " + firstError;
            return false;
        }
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
#endif
}

void Audio::Close() {
#ifdef __EMSCRIPTEN__
    if (device_ != 0) {
        runedash_audio_close();
        device_ = 0;
    }
#else
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        // Open started the audio subsystem for the device it kept.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
#endif
    driver_.clear();
}

void Audio::Pump() {
#ifdef __EMSCRIPTEN__
    if (device_ == 0) return;
    const int frames = runedash_audio_wanted(kLeadFrames, kMaxPumpFrames);
    if (frames <= 0) return;
    // Voices started before the output ran get their clips now (the game thread is the audio thread here).
    for (Voice& v : voices_) {
        if (v.clip || !v.name) continue;
        LoadClip(*v.name);
        v.clip = FindClip(*v.name);
    }
    Mix(pumpBuffer_.data(), frames);
    runedash_audio_push(pumpBuffer_.data(), frames);
#endif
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

void Audio::CheckClip(const std::string& name) {
    if (clips_.count(name) != 0) return;
    if (!IsClipName(name)) throw DataError("audio clip " + QuoteForMessage(name) + ": not a plain clip name");
    LoadMusic(clipFolder_ + "/" + name + ".json");
    clips_[name] = nullptr;
}

void Audio::LoadClip(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end() && it->second) return;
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
    if (silent_) {
        // The note file is still read once, so bad music data stops the run as it does with sound.
        CheckClip(clip);
        if (!loop) {
            // A sound effect that is not heard ends at once.
            ++oneShotsStarted_;
            return nextVoice_++;
        }
    } else if (kRenderWhenHeard) {
        // Rendered by Pump once the output runs: nothing is synthesised before the first frame.
        CheckClip(clip);
    } else {
        LoadClip(clip);
    }
    std::shared_ptr<const Clip> c = FindClip(clip);
    const std::string* name = &clips_.find(clip)->first;
    if (!loop) ++oneShotsStarted_;
    std::lock_guard<std::mutex> lock(mutex_);
    const VoiceId id = nextVoice_++;
    voices_.push_back({id, std::move(c), name, 0, std::clamp(volume, 0.0f, 1.0f), 0.0f, loop, false});
    return id;
}

void Audio::Stop(VoiceId voice) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (silent_) {
        // Nothing mixes, so nothing fades: the voice goes at once.
        voices_.erase(
            std::remove_if(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; }),
            voices_.end());
        return;
    }
    for (Voice& v : voices_) {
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
            v.gain = v.stopping ? std::max(0.0f, v.gain - kFadeStep) : std::min(1.0f, v.gain + kFadeStep);
            const std::vector<float>& s = v.clip->samples;
            const size_t clipFrames = s.size() / 2;
            if (v.frame >= clipFrames) continue;
            const float level = v.volume * v.gain;
            left += s[2 * v.frame] * level;
            right += s[2 * v.frame + 1] * level;
            if (++v.frame >= clipFrames && v.loop) v.frame = 0;
        }
        const float level = master_ * outputGain_;
        out[2 * i] = std::clamp(left * level, -1.0f, 1.0f);
        out[2 * i + 1] = std::clamp(right * level, -1.0f, 1.0f);
    }
    // Voices that have faded out or played to the end leave (no allocation: erase only moves).
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) {
                                     return (!v.clip && !kRenderWhenHeard) ||
                                            (v.stopping && v.gain == 0.0f) ||
                                            (!v.loop && v.clip && v.frame >= v.clip->samples.size() / 2);
                                 }),
                  voices_.end());
}

void Audio::Callback(void* self, uint8_t* stream, int bytes) {
    // A frame is two 4-byte floats, so 8192 bytes are 1024 frames.
    static_cast<Audio*>(self)->Mix(reinterpret_cast<float*>(stream),
                                   bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace eng
