#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Background music is note data rendered by a small synthesiser into one seamless stereo loop. Music files
// are JSON, for example:
//
//   {"tempo": 110, "beatsPerBar": 4, "stepsPerBeat": 4, "bars": 8, "peak": 0.25,
//    "voices": [{"name": "bass", "wave": "triangle", "volume": 0.8, "release": 0.04,
//                "notes": ["A2 _ _ - A2 _ A3 - A2 _ _ - E2 _ G2 -", "F2 _ _ - ..."]},
//               {"name": "hat", "wave": "noise", "decay": 0.03, "sustain": 0,
//                "notes": "- - x - - - x - - - x - - - x -"}]}
//
// "notes" is one string or a list of strings (one per bar, for reading) of whitespace-separated tokens, one
// per step: a note name such as "C4", "F#3" or "Bb2" (A4 = 440 Hz) starts a note, "_" holds the one before,
// "-" is a rest, and "x" is a hit on a noise voice. A voice's pattern repeats over the loop, so its length
// must divide the loop's steps (a one-bar hat pattern plays eight times in eight bars). Every note fades in
// and out within its own steps, so the loop starts and ends in silence and repeats without a click.
//
// Sound effects use the same format: a short file played once (a fast tempo for fine steps, "slide" for the
// pitch sweeps of hits, zaps and booms).

enum class Waveform { Square, Triangle, Saw, Sine, Noise, kCount };

struct MusicNote {
    int step = 0;    // first step within the voice's pattern
    int length = 1;  // in steps
    int key = -1;    // MIDI note number (C4 = 60); -1 for a noise hit
};

struct MusicVoice {
    std::string name;
    Waveform wave = Waveform::Square;
    float volume = 0.5f;           // mix level, 0..1
    float pan = 0.0f;              // -1 left .. 1 right
    float duty = 0.5f;             // square waves: the high part of each cycle, 0.05..0.95
    float attack = 0.005f;         // seconds from silence to full level
    float decay = 0.0f;            // seconds from full level to the sustain level
    float sustain = 1.0f;          // level held after the decay, 0..1
    float release = 0.03f;         // seconds of fade at the end of each note, within the note
    float cutoff = 0.0f;           // one-pole low-pass cutoff in Hz to soften the tone; 0 = off
    float slide = 0.0f;            // semitones the pitch glides over each note (-12: down an octave)
    int patternSteps = 0;          // steps in the pattern, which repeats over the loop
    std::vector<MusicNote> notes;  // ordered by step
};

struct Music {
    float tempo = 110.0f;  // beats per minute
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    int bars = 8;
    // The rendered loop is scaled so that its loudest sample has this magnitude; 0 keeps the voices' own
    // levels.
    float peak = 0.25f;
    std::vector<MusicVoice> voices;

    [[nodiscard]] int LoopSteps() const { return bars * beatsPerBar * stepsPerBeat; }
    [[nodiscard]] double LoopSeconds() const { return bars * beatsPerBar * 60.0 / tempo; }
};

// The MIDI note number of a name such as "C4", "F#3", "Bb2" (octaves 0..8), or -1 if it is not one.
int NoteNumber(std::string_view name);
// Equal temperament with A4 (69) = 440 Hz.
float NoteFrequency(int key);

// Parses a pattern of step tokens (see above) into voice->notes and voice->patternSteps for the voice's wave.
// On error returns false, leaves the voice unchanged and sets *error to e.g. "token 3 \"H4\" is not a note
// name".
bool ParsePattern(std::string_view pattern, MusicVoice* voice, std::string* error);

// Parses music JSON; `file` names the source in messages. Throws DataError naming the file and the JSON path
// for any fault (bad JSON, unknown key, value out of range, bad note name, pattern length).
Music ParseMusic(const std::string& text, const std::string& file);
// Reads and parses a music file, e.g. "assets/music/theme.json".
Music LoadMusic(const std::string& path);

// Frames (stereo sample pairs) in one loop: round(LoopSeconds * sampleRate).
size_t LoopFrames(const Music& music, int sampleRate);
// Renders one loop as interleaved stereo floats (left, right, left, ...), 2 * LoopFrames values. Empty when
// sampleRate is not positive or the music has no steps.
std::vector<float> RenderMusic(const Music& music, int sampleRate);
// Converts samples in -1..1 to 16-bit (clamped).
std::vector<int16_t> ToInt16(const std::vector<float>& samples);

}  // namespace eng
