/*
 * Turns JSON note data into audio samples in two stages: parsing into plain note lists, then
 * rendering those into one stereo loop. ParseMusic reads the timing first, because ReadVoice needs
 * the loop's step count to check a pattern, and patterns pass through Tokenize and BuildNotes,
 * where a token's position is its step. RenderMusic then has RenderVoice fill one shared mono
 * buffer per voice, pans it into the mix and levels the result. Nothing is kept between calls, and
 * the noise seeds are fixed, so the same music at the same sample rate gives the same samples.
 */
#include "engine/audio/MusicSynth.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DataError.h"
#include "engine/data/JsonReader.h"

namespace eng {

namespace {

// The order must match the Waveform enum, since ReadVoice casts an index in this table straight to
// a Waveform. The assertion below checks only the number of names, not their order.
constexpr const char* kWaveNames[] = {"square", "triangle", "saw", "sine", "noise"};
static_assert(sizeof(kWaveNames) / sizeof(kWaveNames[0]) == static_cast<size_t>(Waveform::kCount));

// Longest loop a file may ask for; keeps a slip in the numbers from filling memory.
constexpr double kMaxLoopSeconds = 120.0;
// Shortest fade in and out of a note: an instant start or stop clicks.
constexpr double kMinFade = 0.001;
constexpr double kPi = 3.14159265358979323846;

// The text is a view into the pattern string, so that string must outlive the tokens.
struct Token {
    std::string_view text;
    size_t source = 0;  // which string of the pattern
    size_t index = 0;   // position within that string
};

// Appends to the list, so several strings can form one pattern, while index restarts at 0 for each
// string so that messages can point into it.
void Tokenize(std::string_view text, size_t source, std::vector<Token>* tokens) {
    size_t index = 0;
    size_t pos = 0;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (pos < text.size()) {
        while (pos < text.size() && isSpace(text[pos]))
            ++pos;
        const size_t start = pos;
        while (pos < text.size() && !isSpace(text[pos]))
            ++pos;
        // Trailing whitespace leaves start equal to pos; the test keeps that from becoming an
        // empty token and so an extra step.
        if (pos > start) tokens->push_back({text.substr(start, pos - start), source, index++});
    }
}

// Builds notes from step tokens. Returns the position in `tokens` of the first bad token and sets *reason, or
// tokens.size() when all are good.
size_t BuildNotes(const std::vector<Token>& tokens, Waveform wave, std::vector<MusicNote>* notes,
                  std::string* reason) {
    notes->clear();
    bool holding = false;  // the previous step belongs to a note that "_" may extend
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view text = tokens[i].text;
        if (text == "-") {
            holding = false;
        } else if (text == "_") {
            // A true holding also guarantees that notes is not empty, which the call to back()
            // below relies on.
            if (!holding) {
                *reason = "\"_\" holds nothing: it must follow a note or another \"_\"";
                return i;
            }
            ++notes->back().length;
        } else if (wave == Waveform::Noise) {
            if (text != "x") {
                *reason = QuoteForMessage(std::string(text)) + " is not a hit: noise voices take x, - and _";
                return i;
            }
            // The token's position is the step, so rests and holds count as steps too. Key -1
            // makes RenderVoice use a phase step of 0.
            notes->push_back({static_cast<int>(i), 1, -1});
            holding = true;
        } else {
            const int key = NoteNumber(text);
            if (key < 0) {
                *reason = QuoteForMessage(std::string(text)) +
                          " is not a note name (such as C4, F#3, Bb2; - rest, _ hold)";
                return i;
            }
            notes->push_back({static_cast<int>(i), 1, key});
            holding = true;
        }
    }
    return tokens.size();
}

// Correction that rounds off a jump of a waveform at phase 0, where t is the phase in 0..1 and dt
// the phase step per sample. It runs from -1 to 0 in the sample after the jump and from 0 to 1 in
// the sample before it, and is 0 elsewhere. For dt 0.01 and t 0.005 it gives 0.5 + 0.5 - 0.25 - 1
// = -0.25.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Level of a note's envelope `t` seconds into a note lasting `length` seconds; 0 at both ends.
double Envelope(const MusicVoice& voice, double t, double length) {
    // Short notes squeeze the fades so that both fit: with length 0.05, attack 0.04 and release
    // 0.03, both become 0.025. As length is positive, neither divisor below can be 0.
    const double attack = std::min(std::max<double>(voice.attack, kMinFade), length * 0.5);
    const double release = std::min(std::max<double>(voice.release, kMinFade), length - attack);
    const double decay = std::max<double>(voice.decay, kMinFade);
    double level;
    if (t < attack) {
        level = t / attack;
    } else if (t - attack < decay) {
        level = 1.0 + (voice.sustain - 1.0) * (t - attack) / decay;
    } else {
        level = voice.sustain;
    }
    const double left = length - t;
    // The release scales whatever level the note has reached, so it can begin during the decay
    // without a jump.
    if (left < release) level *= left / release;
    return level;
}

// Adds up the notes of all repeats of the pattern, then filters the whole voice. The notes must be
// ordered by step, and the buffer must already hold `frames` samples.
void RenderVoice(const MusicVoice& voice, int loopSteps, size_t frames, int sampleRate, uint32_t seed,
                 std::vector<float>* mono) {
    // The caller reuses this buffer for the next voice, and notes are added to it, so old samples
    // must go first.
    std::fill(mono->begin(), mono->end(), 0.0f);
    // A pattern of no steps would never advance the loop over base.
    if (voice.patternSteps <= 0) return;
    // Rounds from the start of the loop instead of adding up a rounded step length, so errors do
    // not build up and the last step ends exactly at `frames`. With 128 steps in 769745 frames,
    // step 1 starts at 6014, step 2 at 12027 and step 128 gives 769745.
    const auto stepFrame = [&](long long step) {
        return static_cast<size_t>(std::llround(static_cast<double>(step) * static_cast<double>(frames) /
                                                static_cast<double>(loopSteps)));
    };
    // The xorshift generator below would stay at 0 forever if started there. Its state runs on
    // from note to note, so successive hits differ.
    uint32_t noise = seed ? seed : 1u;
    for (int base = 0; base < loopSteps; base += voice.patternSteps) {
        for (const MusicNote& note : voice.notes) {
            const int first = base + note.step;
            if (first >= loopSteps) break;
            const size_t begin = stepFrame(first);
            const size_t end = std::min(stepFrame(std::min(first + note.length, loopSteps)), frames);
            // Rounding can put both ends on the same frame when steps are shorter than a frame;
            // Envelope needs a length above 0.
            if (end <= begin) continue;
            const double length = static_cast<double>(end - begin) / sampleRate;
            const double baseDt = note.key >= 0 ? NoteFrequency(note.key) / sampleRate : 0.0;
            // A slide multiplies the frequency by the same factor every sample, reaching `slide` semitones
            // at the note's end.
            const double glide =
                voice.slide != 0.0f && end - begin > 1
                    ? std::pow(2.0, voice.slide / 12.0 / static_cast<double>(end - begin - 1))
                    : 1.0;
            // Pitch and phase start afresh with each note. The glide above divides by one less
            // than the frame count because n samples have n - 1 steps between them: a slide of -12
            // over 1001 frames multiplies by 2^(-1/1000) a thousand times, halving dt at the last
            // sample.
            double dt = baseDt;
            double phase = 0.0;
            for (size_t i = begin; i < end; ++i) {
                double value = 0.0;
                switch (voice.wave) {
                    case Waveform::Square: {
                        const double duty = voice.duty;
                        // The wave rises at phase 0 and falls at phase duty. The second correction
                        // shifts the phase so that the falling edge lands on 0, and is subtracted
                        // because that jump goes down.
                        value = (phase < duty ? 1.0 : -1.0) + PolyBlep(phase, dt) -
                                PolyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
                        // The raw wave averages 2 * duty - 1: for duty 0.25 that is -0.5, so the
                        // levels become 1.5 and -0.5. Values beyond 1 are dealt with when
                        // RenderMusic levels the mix.
                        value -= 2.0 * duty - 1.0;  // no offset for uneven duty cycles
                        break;
                    }
                    case Waveform::Triangle:
                        // Runs from -1 at phase 0 to 1 at phase 0.5 and back; with no jump it
                        // needs no correction.
                        value = 1.0 - 4.0 * std::fabs(phase - 0.5);
                        break;
                    case Waveform::Saw:
                        value = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
                        break;
                    case Waveform::Sine:
                        value = std::sin(2.0 * kPi * phase);
                        break;
                    case Waveform::Noise:
                    case Waveform::kCount:
                        noise ^= noise << 13;
                        noise ^= noise >> 17;
                        noise ^= noise << 5;
                        // Maps the 32-bit state to the range -1 to 1 by dividing by 2^31.
                        value = static_cast<double>(noise) / 2147483648.0 - 1.0;
                        break;
                }
                phase += dt;
                // Subtracting keeps the part of the step that went past the cycle's end; resetting
                // to 0 would shift the pitch.
                if (phase >= 1.0) phase -= 1.0;
                dt = std::min(dt * glide, 0.45);  // stays below the Nyquist limit
                const double t = static_cast<double>(i - begin) / sampleRate;
                (*mono)[i] += static_cast<float>(value * Envelope(voice, t, length) * voice.volume);
            }
        }
    }
    // One-pole low-pass: each output moves a fraction k towards the input. A cutoff of 1000 Hz at
    // 44100 samples per second gives k of about 0.13. It runs after the envelopes, so a note's
    // tail can ring slightly into a following rest.
    if (voice.cutoff > 0.0f) {
        const double k = 1.0 - std::exp(-2.0 * kPi * voice.cutoff / sampleRate);
        double state = 0.0;
        for (float& sample : *mono) {
            state += k * (sample - state);
            sample = static_cast<float>(state);
        }
    }
}

// An absent key yields the fallback without a range check. Callers pass the field's current value,
// so the initialisers in the structs are the file format's defaults.
float ReadFloat(const JsonReader& object, const char* key, float fallback, double min, double max) {
    return object.Has(key) ? static_cast<float>(object[key].Number(min, max)) : fallback;
}

int ReadInt(const JsonReader& object, const char* key, int fallback, int min, int max) {
    return object.Has(key) ? object[key].Integer(min, max) : fallback;
}

MusicVoice ReadVoice(const JsonReader& json, size_t index, int loopSteps) {
    json.ExpectObject({"name", "wave", "volume", "pan", "duty", "attack", "decay", "sustain", "release",
                       "cutoff", "slide", "notes"});
    MusicVoice voice;
    voice.name = json.Has("name") ? json["name"].String() : "voice " + std::to_string(index);
    if (json.Has("wave")) {
        const JsonReader wave = json["wave"];
        const std::string& name = wave.String();
        int found = -1;
        for (int i = 0; i < static_cast<int>(Waveform::kCount); ++i) {
            if (name == kWaveNames[i]) found = i;
        }
        if (found < 0)
            wave.Fail("unknown wave " + QuoteForMessage(name) +
                      " (expected square, triangle, saw, sine, noise)");
        voice.wave = static_cast<Waveform>(found);
    }
    voice.volume = ReadFloat(json, "volume", voice.volume, 0.0, 1.0);
    voice.pan = ReadFloat(json, "pan", voice.pan, -1.0, 1.0);
    voice.duty = ReadFloat(json, "duty", voice.duty, 0.05, 0.95);
    voice.attack = ReadFloat(json, "attack", voice.attack, 0.0, 2.0);
    voice.decay = ReadFloat(json, "decay", voice.decay, 0.0, 2.0);
    voice.sustain = ReadFloat(json, "sustain", voice.sustain, 0.0, 1.0);
    voice.release = ReadFloat(json, "release", voice.release, 0.0, 2.0);
    voice.cutoff = ReadFloat(json, "cutoff", voice.cutoff, 0.0, 20000.0);
    voice.slide = ReadFloat(json, "slide", voice.slide, -48.0, 48.0);

    const JsonReader notes = json["notes"];
    std::vector<JsonReader> sources;
    if (notes.json().IsString()) {
        sources.push_back(notes);
    } else {
        for (size_t i = 0; i < notes.ArraySize(); ++i)
            sources.push_back(notes.At(i));
    }
    std::vector<Token> tokens;
    for (size_t i = 0; i < sources.size(); ++i)
        Tokenize(sources[i].String(), i, &tokens);
    std::string reason;
    // The strings are joined before the notes are built, so a "_" at the start of one string can
    // extend the last note of the string before.
    const size_t bad = BuildNotes(tokens, voice.wave, &voice.notes, &reason);
    if (bad < tokens.size()) {
        // Leads from the joined position back to the string at fault: with 16 tokens per string,
        // position 18 is token 2 of the second string.
        sources[tokens[bad].source].Fail("token " + std::to_string(tokens[bad].index) + " " + reason);
    }
    voice.patternSteps = static_cast<int>(tokens.size());
    // Must come before the remainder below, which would otherwise divide by zero.
    if (voice.patternSteps == 0) notes.Fail("the pattern has no steps");
    // In a loop of 128 steps a 16-step pattern repeats 8 times, while a 12-step one would leave 8
    // steps over and is refused.
    if (loopSteps % voice.patternSteps != 0) {
        notes.Fail("the pattern has " + std::to_string(voice.patternSteps) +
                   " steps, which does not divide the " + std::to_string(loopSteps) + " steps of the loop");
    }
    return voice;
}

}  // namespace

// Bb2 takes 11 for B, less 1 for the flat, plus 12 * 3 for the octave, giving 46. The lowest valid
// name, Cb0, gives 11, so -1 cannot be mistaken for a key.
int NoteNumber(std::string_view name) {
    static constexpr int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return -1;
    int key = kOffsets[name[0] - 'A'];
    size_t pos = 1;
    if (name[pos] == '#') {
        ++key, ++pos;
    } else if (name[pos] == 'b') {
        --key, ++pos;
    }
    // The length test comes first so that a name such as "C#", with no octave, is refused before
    // reading past its end.
    if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '8') return -1;
    return key + 12 * (name[pos] - '0' + 1);
}

float NoteFrequency(int key) {
    return 440.0f * std::pow(2.0f, static_cast<float>(key - 69) / 12.0f);
}

// Builds into a local list and moves it over only on success. An empty pattern succeeds with 0
// steps, which renders as silence, and the fit with a loop's length is not checked here, unlike in
// ReadVoice.
bool ParsePattern(std::string_view pattern, MusicVoice* voice, std::string* error) {
    std::vector<Token> tokens;
    Tokenize(pattern, 0, &tokens);
    std::vector<MusicNote> notes;
    std::string reason;
    const size_t bad = BuildNotes(tokens, voice->wave, &notes, &reason);
    if (bad < tokens.size()) {
        if (error) *error = "token " + std::to_string(tokens[bad].index) + " " + reason;
        return false;
    }
    voice->notes = std::move(notes);
    voice->patternSteps = static_cast<int>(tokens.size());
    return true;
}

Music ParseMusic(const std::string& text, const std::string& file) {
    const Json document = ParseJson(text, file);
    const JsonReader root(file, document);
    root.ExpectObject({"tempo", "beatsPerBar", "stepsPerBeat", "bars", "peak", "voices"});
    Music music;
    music.tempo = ReadFloat(root, "tempo", music.tempo, 20.0, 300.0);
    music.beatsPerBar = ReadInt(root, "beatsPerBar", music.beatsPerBar, 1, 16);
    music.stepsPerBeat = ReadInt(root, "stepsPerBeat", music.stepsPerBeat, 1, 16);
    music.bars = ReadInt(root, "bars", music.bars, 1, 64);
    music.peak = ReadFloat(root, "peak", music.peak, 0.0, 1.0);
    // The ranges above alone would allow 64 bars of 16 beats at tempo 20, which is 3072 seconds.
    // The check comes before the voices are read.
    if (music.LoopSeconds() > kMaxLoopSeconds) {
        root.Fail("the loop lasts " + std::to_string(static_cast<int>(music.LoopSeconds())) +
                  " s, longer than the limit of " + std::to_string(static_cast<int>(kMaxLoopSeconds)) + " s");
    }
    const JsonReader voices = root["voices"];
    if (voices.ArraySize() == 0) voices.Fail("no voices");
    for (size_t i = 0; i < voices.ArraySize(); ++i) {
        music.voices.push_back(ReadVoice(voices.At(i), i, music.LoopSteps()));
    }
    return music;
}

Music LoadMusic(const std::string& path) {
    return ParseMusic(ReadTextFile(path), path);
}

size_t LoopFrames(const Music& music, int sampleRate) {
    // Written as a negated comparison so that a NaN tempo is refused too.
    if (sampleRate <= 0 || !(music.tempo > 0.0f) || music.LoopSteps() <= 0) return 0;
    return static_cast<size_t>(std::llround(music.LoopSeconds() * sampleRate));
}

std::vector<float> RenderMusic(const Music& music, int sampleRate) {
    const size_t frames = LoopFrames(music, sampleRate);
    std::vector<float> out(frames * 2, 0.0f);
    if (frames == 0) return out;
    std::vector<float> mono(frames);
    uint32_t seed = 0x9e3779b9u;
    for (const MusicVoice& voice : music.voices) {
        RenderVoice(voice, music.LoopSteps(), frames, sampleRate, seed, &mono);
        // Gives the next voice another noise sequence, so that two noise voices do not play
        // identical samples.
        seed = seed * 1664525u + 1013904223u;
        // Equal-power pan.
        const double angle = (std::clamp(voice.pan, -1.0f, 1.0f) + 1.0) * kPi * 0.25;
        // Pan 0 gives an angle of pi/4 and about 0.707 on both sides; pan -1 gives 1 on the left
        // and 0 on the right. The squares add up to 1, which keeps the power even across the
        // range.
        const auto left = static_cast<float>(std::cos(angle));
        const auto right = static_cast<float>(std::sin(angle));
        for (size_t i = 0; i < frames; ++i) {
            out[i * 2] += mono[i] * left;
            out[i * 2 + 1] += mono[i] * right;
        }
    }
    float loudest = 0.0f;
    for (float sample : out)
        loudest = std::max(loudest, std::fabs(sample));
    // One gain for both channels keeps the balance: a loudest sample of 1.6 with peak 0.25 gives
    // 0.15625. A silent mix has no loudest sample to divide by and takes the other branch, as does
    // peak 0, where summed voices may exceed 1 and are clamped.
    if (music.peak > 0.0f && loudest > 0.0f) {
        const float gain = music.peak / loudest;
        for (float& sample : out)
            sample *= gain;
    } else {
        for (float& sample : out)
            sample = std::clamp(sample, -1.0f, 1.0f);
    }
    return out;
}

std::vector<int16_t> ToInt16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // Clamping before scaling keeps the result within 16 bits. Scaling by 32767 maps -1 to
        // -32767, and 0.25 becomes 8192 after rounding.
        out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

}  // namespace eng
