/*
 * Tests the path from note text to sound: names become key numbers, patterns become notes with a
 * step and a length, and RenderMusic turns a Music into interleaved stereo floats, which ToInt16
 * converts for output. The rendered signal is judged by measurement, using peaks, sign changes and
 * averages, and not against stored samples. Most renders use the small piece built by OneVoice;
 * the theme asset is loaded to check that its loop joins without a click. The last test covers the
 * messages for bad music files.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/MusicSynth.h"
#include "engine/core/DataError.h"

namespace eng {
namespace {

std::string ThemePath() {
    return std::string(RUNEDASH_ASSET_DIR) + "/music/theme.json";
}

// Largest absolute value over both channels together; an empty vector gives 0, so silence and no
// samples look the same here.
float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// A music of one bar at 120 bpm (2 s), 16 steps, one voice, unscaled.
Music OneVoice(Waveform wave, const std::string& pattern) {
    Music music;
    music.tempo = 120.0f;
    music.bars = 1;
    music.peak = 0.0f;
    MusicVoice voice;
    // The wave must be set before ParsePattern runs, because noise voices accept different tokens
    // from pitched ones.
    voice.wave = wave;
    voice.volume = 0.5f;
    std::string error;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // Music does not allow.
    EXPECT_TRUE(ParsePattern(pattern, &voice, &error)) << error;
    music.voices.push_back(voice);
    return music;
}

TEST(MusicSynthTest, NoteNames) {
    struct Case {
        const char* name;
        int key;
    };
    // The key is 12 * (octave + 1) plus the semitone within the octave: Bb2 is 12 * 3 + 10 = 46.
    // Octaves run from 0 to 8, note letters are capitals, and anything else gives -1.
    const Case cases[] = {
        {"C4", 60},  {"A4", 69}, {"C#4", 61}, {"Db4", 61}, {"Bb2", 46},  {"G#2", 44}, {"C0", 12},
        {"B8", 119}, {"H4", -1}, {"c4", -1},  {"C", -1},   {"C#", -1},   {"C9", -1},  {"C44", -1},
        {"C-1", -1}, {"", -1},   {"x", -1},   {"-", -1},   {"E#b4", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoteNumber(c.name), c.key) << c.name;
    EXPECT_FLOAT_EQ(NoteFrequency(69), 440.0f);
    // Twelve keys lower is one octave, which halves the frequency.
    EXPECT_FLOAT_EQ(NoteFrequency(57), 220.0f);
    EXPECT_NEAR(NoteFrequency(60), 261.63f, 0.01f);
}

TEST(MusicSynthTest, PatternsBecomeNotesWithLengths) {
    MusicVoice voice;
    std::string error;
    // Line breaks and double spaces only separate tokens. A4 with two holds covers steps 0 to 2,
    // C5 takes step 4 alone, and E5 with one hold covers steps 6 and 7, making 8 steps.
    ASSERT_TRUE(ParsePattern("A4 _ _ - C5\n -  E5 _", &voice, &error)) << error;
    EXPECT_EQ(voice.patternSteps, 8);
    ASSERT_EQ(voice.notes.size(), 3u);
    EXPECT_EQ(voice.notes[0].step, 0);
    EXPECT_EQ(voice.notes[0].length, 3);
    EXPECT_EQ(voice.notes[0].key, 69);
    EXPECT_EQ(voice.notes[1].step, 4);
    EXPECT_EQ(voice.notes[1].length, 1);
    EXPECT_EQ(voice.notes[2].step, 6);
    EXPECT_EQ(voice.notes[2].length, 2);

    struct Case {
        Waveform wave;
        const char* pattern;
        const char* error;
    };
    // Tokens are counted from 0, so in "C4 - H4" the bad one is token 2. A hold after a rest is as
    // wrong as one at the start, since no note is sounding.
    const Case bad[] = {
        {Waveform::Square, "C4 - H4",
         "token 2 \"H4\" is not a note name (such as C4, F#3, Bb2; - rest, _ hold)"},
        {Waveform::Square, "_ C4", "token 0 \"_\" holds nothing: it must follow a note or another \"_\""},
        {Waveform::Square, "C4 - _", "token 2 \"_\" holds nothing: it must follow a note or another \"_\""},
        {Waveform::Square, "x -", "token 0 \"x\" is not a note name (such as C4, F#3, Bb2; - rest, _ hold)"},
        {Waveform::Noise, "x C4", "token 1 \"C4\" is not a hit: noise voices take x, - and _"},
    };
    for (const Case& c : bad) {
        // Starts from the voice parsed above, so that a failed parse which had already cleared or
        // added notes would show: the three notes and eight steps must survive.
        MusicVoice unchanged = voice;
        unchanged.wave = c.wave;
        std::string message;
        EXPECT_FALSE(ParsePattern(c.pattern, &unchanged, &message)) << c.pattern;
        EXPECT_EQ(message, c.error);
        EXPECT_EQ(unchanged.notes.size(), 3u);
        EXPECT_EQ(unchanged.patternSteps, 8);
    }
}

TEST(MusicSynthTest, ThemeLoopLengthPeakAndSeam) {
    const Music theme = LoadMusic(ThemePath());
    EXPECT_FLOAT_EQ(theme.tempo, 110.0f);
    EXPECT_EQ(theme.bars, 8);
    EXPECT_GE(theme.voices.size(), 3u);
    for (int rate : {22050, 44100, 48000}) {
        // Rounding happens once, for the whole loop. At 110 bpm a beat lasts about 24054.5 frames
        // at 44.1 kHz, so rounding beat by beat would let the length drift.
        const double expected = theme.bars * theme.beatsPerBar * 60.0 / theme.tempo * rate;
        EXPECT_EQ(LoopFrames(theme, rate), static_cast<size_t>(std::llround(expected))) << rate;
    }

    const int rate = 44100;
    const std::vector<float> samples = RenderMusic(theme, rate);
    // Each frame is two floats, left then right, which is why sample indexes below are twice the
    // frame indexes.
    ASSERT_EQ(samples.size(), 2 * LoopFrames(theme, rate));
    EXPECT_LE(Peak(samples), 0.25f + 1e-6f);
    EXPECT_GT(Peak(samples), 0.2f);

    // Seamless: the loop starts and ends in silence, and no step between neighbouring frames, the seam
    // included, is a click.
    for (size_t channel = 0; channel < 2; ++channel) {
        EXPECT_LT(std::fabs(samples[channel]), 1e-3f);
        EXPECT_LT(std::fabs(samples[samples.size() - 2 + channel]), 1e-3f);
    }
    float largestStep = 0.0f;
    double energy = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        // The neighbour in the same channel is two samples back, wrapping round at the start:
        // index 0 is compared with size - 2 and index 1 with size - 1, which is the seam heard
        // when the loop repeats.
        const float previous = samples[(i + samples.size() - 2) % samples.size()];
        largestStep = std::max(largestStep, std::fabs(samples[i] - previous));
        energy += samples[i] * samples[i];
    }
    EXPECT_LT(largestStep, 0.07f);  // about 0.047 at 44.1 kHz; notes cut off without a fade reach 0.09
    // Not silent: there is music all through, in every bar.
    EXPECT_GT(std::sqrt(energy / samples.size()), 0.02);
    // The 8 is the bar count checked above. The division rounds down, so up to seven frames at the
    // very end belong to no bar here.
    const size_t barFrames = LoopFrames(theme, rate) / 8;
    for (size_t bar = 0; bar < 8; ++bar) {
        float barPeak = 0.0f;
        for (size_t i = bar * barFrames * 2; i < (bar + 1) * barFrames * 2; ++i) {
            barPeak = std::max(barPeak, std::fabs(samples[i]));
        }
        EXPECT_GT(barPeak, 0.1f) << "bar " << bar;
    }

    // Needs the noise to start from the same state on each render.
    EXPECT_EQ(RenderMusic(theme, rate), samples);  // deterministic, noise included
}

TEST(MusicSynthTest, RendersPitchLevelAndTiming) {
    const int rate = 48000;
    // One sustained A4 over the whole bar: 440 Hz at the voice's volume, centred (equal-power pan).
    const Music held = OneVoice(Waveform::Sine, "A4 _ _ _ _ _ _ _ _ _ _ _ _ _ _ _");
    const std::vector<float> tone = RenderMusic(held, rate);
    ASSERT_EQ(tone.size(), 2u * 2u * rate);
    // A centred voice reaches each side at cos(45 degrees), about 0.707, so volume 0.5 peaks near
    // 0.354.
    EXPECT_NEAR(Peak(tone), 0.5f * std::cos(3.14159265f / 4.0f), 0.01f);
    int crossings = 0;
    // Walks the left channel only and adds one for each change of sign.
    for (size_t i = 2; i < tone.size(); i += 2)
        crossings += (tone[i - 2] < 0.0f) != (tone[i] < 0.0f);
    // A sine crosses zero twice per cycle: 440 Hz for 2 s gives 1760 crossings, with a little room
    // for the ends.
    EXPECT_NEAR(crossings, 2 * 440 * 2, 4);
    EXPECT_EQ(tone[0], tone[1]);

    // A note on step 4 of 16 starts a quarter into the bar and lasts its steps; silence around it.
    const Music placed = OneVoice(Waveform::Square, "- - - - C5 _ - - - - - - - - - -");
    const std::vector<float> blip = RenderMusic(placed, rate);
    // Step 4 starts at 0.5 s, frame 24000, and two steps of 1/8 s end at frame 36000.
    const size_t start = rate / 2, end = rate / 2 + rate / 4;  // steps are 1/8 s
    EXPECT_EQ(Peak(std::vector<float>(blip.begin(), blip.begin() + 2 * start)), 0.0f);
    EXPECT_GT(Peak(std::vector<float>(blip.begin() + 2 * start, blip.begin() + 2 * end)), 0.2f);
    // Exact zero: the release has to finish inside the note's own steps and must not ring on after
    // them.
    EXPECT_EQ(Peak(std::vector<float>(blip.begin() + 2 * end, blip.end())), 0.0f);
    // It fades in and out within its steps instead of clicking on and off.
    EXPECT_LT(std::fabs(blip[2 * start]), 0.01f);
    EXPECT_LT(std::fabs(blip[2 * (end - 1)]), 0.01f);

    // A square wave of uneven duty stays centred on zero.
    Music narrow = OneVoice(Waveform::Square, "A3 _ _ _ _ _ _ _ _ _ _ _ _ _ _ _");
    // High for a quarter of the time, a plain pulse between -1 and 1 would average 0.25 - 0.75 =
    // -0.5. That offset has to be taken out for the mean below to be near zero.
    narrow.voices[0].duty = 0.25f;
    const std::vector<float> pulse = RenderMusic(narrow, rate);
    double sum = 0.0;
    for (float s : pulse)
        sum += s;
    EXPECT_NEAR(sum / pulse.size(), 0.0, 0.01);
    EXPECT_GT(Peak(pulse), 0.3f);
}

TEST(MusicSynthTest, ASlideGlidesThePitchOverEachNote) {
    const int rate = 48000;
    // A4 sliding down an octave over 2 s: about 440 Hz at the start, 220 Hz at the end.
    Music drop = OneVoice(Waveform::Sine, "A4 _ _ _ _ _ _ _ _ _ _ _ _ _ _ _");
    // The slide is in semitones, spread over the length of the note; -12 ends at half the
    // frequency.
    drop.voices[0].slide = -12.0f;
    const std::vector<float> tone = RenderMusic(drop, rate);
    // Takes frame numbers, not sample indexes, and counts in the left channel.
    const auto crossingsIn = [&](size_t first, size_t last) {
        int n = 0;
        for (size_t i = first + 1; i < last; ++i)
            n += (tone[2 * (i - 1)] < 0.0f) != (tone[2 * i] < 0.0f);
        return n;
    };
    const size_t window = rate / 5;  // 0.2 s
    // The window is a tenth of the note, so the pitch falls 1.2 semitones within it. Its middle
    // lies 0.6 semitones, or 0.05 octaves, below 440 Hz, which gives about 170 crossings. The last
    // window is the mirror image, 0.05 octaves above 220 Hz, with about 91.
    EXPECT_NEAR(crossingsIn(0, window), 2 * 0.2 * 440 * std::pow(2.0, -0.05), 3);
    EXPECT_NEAR(crossingsIn(2 * rate - window, 2 * rate), 2 * 0.2 * 220 * std::pow(2.0, 0.05), 3);
    // Without a slide the pitch holds.
    drop.voices[0].slide = 0.0f;
    const std::vector<float> held = RenderMusic(drop, rate);
    EXPECT_NE(tone, held);
}

TEST(MusicSynthTest, PatternsRepeatPanAndScale) {
    Music music = OneVoice(Waveform::Triangle, "E3 _ - - G3 - - -");  // 8 steps, twice per bar
    music.voices[0].pan = -1.0f;
    const std::vector<float> samples = RenderMusic(music, 8000);
    const size_t half = samples.size() / 2;
    ASSERT_GT(Peak(samples), 0.1f);
    // Both passes must match sample for sample, so a note's waveform has to depend on its own
    // start. A phase running on from the first pass would differ, as E3 does not complete whole
    // cycles in one second.
    EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + half, samples.begin() + half));
    // Odd indexes are the right channel, which a pan of -1 leaves silent up to rounding.
    for (size_t i = 1; i < samples.size(); i += 2)
        ASSERT_NEAR(samples[i], 0.0f, 1e-6f) << "right channel";

    // A peak other than 0 rescales the mix so that its loudest sample has this value.
    music.peak = 0.2f;
    EXPECT_NEAR(Peak(RenderMusic(music, 8000)), 0.2f, 1e-6f);
    // A sample rate of 0 gives no samples.
    EXPECT_TRUE(RenderMusic(music, 0).empty());
}

TEST(MusicSynthTest, NoiseHitsAreNoise) {
    const int rate = 8000;
    const std::vector<float> hiss =
        RenderMusic(OneVoice(Waveform::Noise, "x _ _ _ _ _ _ _ _ _ _ _ _ _ _ _"), rate);
    int crossings = 0;
    double sum = 0.0;
    for (size_t i = 2; i < hiss.size(); i += 2) {
        crossings += (hiss[i - 2] < 0.0f) != (hiss[i] < 0.0f);
        sum += hiss[i];
    }
    // White noise changes sign about every other sample.
    EXPECT_GT(crossings, rate * 2 / 3);
    // Only left samples were summed, hence the division by half the size.
    EXPECT_NEAR(sum / (hiss.size() / 2), 0.0, 0.02);
    EXPECT_GT(Peak(hiss), 0.3f);
}

TEST(MusicSynthTest, ConvertsToInt16) {
    // Values beyond full scale are clamped. The factor is 32767 in both directions, so -1 gives
    // -32767, and 0.5 gives 16383.5, rounded to 16384.
    const std::vector<int16_t> pcm = ToInt16({0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f});
    EXPECT_EQ(pcm, (std::vector<int16_t>{0, 32767, -32767, 32767, -32767, 16384}));
}

TEST(MusicSynthTest, BadMusicGivesOneMessageWithFileAndPath) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;  // after "m.json: "
    };
    // A pattern must fit the loop a whole number of times: 2 bars of 16 steps are 32, which 3 does
    // not divide. The length limit uses the same defaults: 64 bars of 4 beats at 20 bpm last 256 *
    // 3 = 768 s. When notes come as a list, the path names the string and the token is counted
    // within it.
    const Case cases[] = {
        {"bad note name", R"({"bars": 1, "voices": [{"notes": ["C4 - - - - - - -", "D4 - H4 - - - - -"]}]})",
         "/voices/0/notes/1: token 2 \"H4\" is not a note name (such as C4, F#3, Bb2; - rest, _ hold)"},
        {"hold at the start", R"({"bars": 1, "voices": [{"notes": "_ - - -"}]})",
         "/voices/0/notes: token 0 \"_\" holds nothing: it must follow a note or another \"_\""},
        {"note on a noise voice", R"({"bars": 1, "voices": [{"wave": "noise", "notes": "x - C4 -"}]})",
         "/voices/0/notes: token 2 \"C4\" is not a hit: noise voices take x, - and _"},
        {"pattern does not divide the loop", R"({"bars": 2, "voices": [{"notes": "C4 - -"}]})",
         "/voices/0/notes: the pattern has 3 steps, which does not divide the 32 steps of the loop"},
        {"empty pattern", R"({"voices": [{"notes": []}]})", "/voices/0/notes: the pattern has no steps"},
        {"pattern string of the wrong type", R"({"voices": [{"notes": ["C4 -", 5]}]})",
         "/voices/0/notes/1: expected a string"},
        {"missing notes", R"({"voices": [{"wave": "sine"}]})", "/voices/0: missing \"notes\""},
        {"unknown wave", R"({"voices": [{"wave": "organ", "notes": "C4"}]})",
         "/voices/0/wave: unknown wave \"organ\" (expected square, triangle, saw, sine, noise)"},
        {"volume out of range", R"({"voices": [{"notes": "C4", "volume": 1.5}]})",
         "/voices/0/volume: number 1.5 is outside 0 to 1"},
        {"unknown voice key", R"({"voices": [{"notes": "C4", "pitch": 2}]})",
         "/voices/0/pitch: unknown key \"pitch\" (expected name, wave, volume, pan, duty, attack, decay, "
         "sustain, "
         "release, cutoff, slide, notes)"},
        {"tempo out of range", R"({"tempo": 1000, "voices": [{"notes": "C4"}]})",
         "/tempo: number 1000 is outside 20 to 300"},
        {"bars not whole", R"({"bars": 2.5, "voices": [{"notes": "C4"}]})", "/bars: expected a whole number"},
        {"loop too long", R"({"tempo": 20, "bars": 64, "voices": [{"notes": "C4"}]})",
         "/: the loop lasts 768 s, longer than the limit of 120 s"},
        {"no voices", R"({"voices": []})", "/voices: no voices"},
        {"unknown top-level key", R"({"tempo": 110, "voice": []})",
         "/voice: unknown key \"voice\" (expected tempo, beatsPerBar, stepsPerBeat, bars, peak, voices)"},
        {"repeated key", R"({"voices": [{"notes": "C4", "notes": "D4"}]})",
         "/voices/0/notes: \"notes\" appears twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)ParseMusic(c.text, "m.json");
            // Reached only when parsing succeeds, so a row whose error disappears fails instead of
            // passing unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("m.json: ") + c.message);
        }
    }
    try {
        (void)LoadMusic("/no/such/music.json");
        ADD_FAILURE() << "no error";
    } catch (const DataError& e) {
        // The file could not be read, so there is no path inside the document to name.
        EXPECT_EQ(std::string(e.what()), "/no/such/music.json: cannot open file");
    }
}

}  // namespace
}  // namespace eng
