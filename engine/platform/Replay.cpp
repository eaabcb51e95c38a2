/*
 * Writes a play session down as lines of text, reads that text back and plays it again.
 * ReplayRecorder puts out a header and then, as the loop calls it, events, runs of equal frames
 * and state digests. Reader turns such text into a Replay and stops with a DataError naming the
 * line at the first thing it does not accept. ReplayPlayer walks that Replay frame by frame: it
 * hands out the frame time, delivers the frame's input and compares the state with the digest.
 * Replay::Write goes through the recorder too, so a change to a line's form has to be made in both
 * the recorder and Reader.
 */
#include "engine/platform/Replay.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/DataError.h"
#include "engine/core/Words.h"
#include "engine/data/JsonReader.h"
#include "engine/storage/Storage.h"

namespace eng {

namespace {

constexpr const char* kMagic = "runedash-replay";
// The longest frame a replay may hold (a recorded window may stall; the world cuts long frames anyway).
constexpr float kMaxFrameTime = 3600.0f;
// The largest screen side, and the largest position a touch may have.
constexpr float kMaxScreen = 100000.0f;

// The order has to be that of Key's values: EventLine indexes this with the key, and ReadItem
// casts the index found back to a Key.
constexpr const char* kKeyNames[] = {"left", "right", "up", "down", "back"};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
    throw DataError(file + ": line " + std::to_string(line) + ": " + what);
}

// The end check refuses a number with something behind it ("1.5x"), errno one that is out of
// range, and isfinite the words "inf" and "nan", which strtof takes. `*out` is written only on
// success.
bool ParseFloat(const std::string& token, float* out) {
    if (token.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(token.c_str(), &end);
    if (errno != 0 || end != token.c_str() + token.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// The first character must be a digit because strtoll would also take a sign or leading blanks, so
// "-5" and "+5" are refused even where the range would allow them. errno catches a number too long
// for long long, which strtoll would otherwise clamp to the limit.
bool ParseWhole(const std::string& token, long long min, long long max, long long* out) {
    if (token.empty() || !std::isdigit(static_cast<unsigned char>(token[0]))) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(token.c_str(), &end, 10);
    if (errno != 0 || end != token.c_str() + token.size() || v < min || v > max) return false;
    *out = v;
    return true;
}

// Takes exactly the form HashText writes: eight digits, lower case, leading zeros kept. "0000002a"
// gives 2 << 4 | 10 = 42.
bool ParseHash(const std::string& token, uint32_t* out) {
    if (token.size() != 8) return false;
    uint32_t v = 0;
    for (char ch : token) {
        int d = 0;
        if (ch >= '0' && ch <= '9') {
            d = ch - '0';
        } else if (ch >= 'a' && ch <= 'f') {
            d = ch - 'a' + 10;
        } else {
            return false;
        }
        v = v << 4 | static_cast<uint32_t>(d);
    }
    *out = v;
    return true;
}

std::string HashText(uint32_t hash) {
    // Eight digits and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIx32, hash);
    return text;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each group of three bytes becomes 24 bits and then four characters of 6 bits. The single byte
// 0x4D gives v = 0x4D0000, whose top two sixes are 19 and 16, so the text is "TQ==". No bytes at
// all are written as "-", since an empty word would vanish when the line is split and leave the
// file line a token short.
std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return "-";
    std::string out;
    // Four characters for every group of three begun: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t v = static_cast<uint32_t>(bytes[i]) << 16;
        if (n > 1) v |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) v |= bytes[i + 2];
        out += kBase64[v >> 18 & 63];
        out += kBase64[v >> 12 & 63];
        out += n > 1 ? kBase64[v >> 6 & 63] : '=';
        out += n > 2 ? kBase64[v & 63] : '=';
    }
    return out;
}

// The reverse of EncodeBase64, "-" included. `out` is cleared first and may hold the groups
// decoded so far when this returns false, so it is of use only after true.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>* out) {
    out->clear();
    if (text == "-") return true;
    if (text.empty() || text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int padding = 0;
        for (size_t j = 0; j < 4; ++j) {
            const char ch = text[i + j];
            uint32_t d = 0;
            // Padding counts only in the last two places of the last group. Any other '=' falls
            // through to the lookup, which does not find it in the alphabet, and the text is
            // refused.
            if (ch == '=' && j >= 2 && i + 4 == text.size()) {
                ++padding;
            } else {
                // strchr finds the terminating zero as well, so a zero character has to be kept
                // out or it would pass as digit 64.
                const char* at = ch ? std::strchr(kBase64, ch) : nullptr;
                // No data after padding ("A=B=").
                if (!at || padding > 0) return false;
                d = static_cast<uint32_t>(at - kBase64);
            }
            v = v << 6 | d;
        }
        // One '=' drops the third byte of the group and two drop the second as well: "TQ==" gives
        // v = 0x4D0000 and only 0x4D is kept.
        out->push_back(static_cast<uint8_t>(v >> 16));
        if (padding < 2) out->push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
        if (padding < 1) out->push_back(static_cast<uint8_t>(v & 0xFF));
    }
    return true;
}

// '=' is not allowed, so the first '=' in a digest's NAME=VALUE ends the name. The cast is needed
// because isalnum is undefined for negative char values.
bool IsFieldName(const std::string& s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-';
    });
}

// A field value as one token: no spaces or controls.
std::string CleanValue(const std::string& v) {
    if (v.empty()) return "-";
    std::string out = v;
    for (char& ch : out) {
        // Compared as unsigned, or the bytes of UTF-8 text, negative where char is signed, would
        // all be replaced.
        if (static_cast<unsigned char>(ch) <= ' ') ch = '_';
    }
    return out;
}

// One event as the line ReadItem reads back, without the line break. Floats go through ShortFloat,
// so a position comes back as the very same value.
std::string EventLine(const InputEvent& e) {
    using T = InputEvent::Type;
    auto finger = [&e](const char* tag) {
        return std::string(tag) + " " + std::to_string(e.finger) + " " + ShortFloat(e.position.x) + " " +
               ShortFloat(e.position.y);
    };
    switch (e.type) {
        case T::FingerDown:
            return finger("d");
        case T::FingerMove:
            return finger("m");
        case T::FingerUp:
            return finger("u");
        case T::CancelAll:
            return "c";
        case T::KeyDown:
            return std::string("kd ") + kKeyNames[static_cast<int>(e.key)];
        case T::KeyUp:
            return std::string("ku ") + kKeyNames[static_cast<int>(e.key)];
        case T::ScreenSize:
            return "s " + ShortFloat(e.position.x) + " " + ShortFloat(e.position.y);
        case T::SafeArea:
            return "i " + ShortFloat(e.insets.left) + " " + ShortFloat(e.insets.right) + " " +
                   ShortFloat(e.insets.top) + " " + ShortFloat(e.insets.bottom);
    }
    return "c";
}

// Cleans the values just as Replay::Hash does, so the hash belongs to the text written here and
// not to the raw values.
std::string DigestLine(long long frame, uint32_t hash, const StateFields& fields) {
    std::string line = "digest " + std::to_string(frame) + " " + HashText(hash);
    for (const auto& [name, value] : fields)
        line += " " + name + "=" + CleanValue(value);
    return line;
}

// Reads the lines of one replay text.
class Reader {
  public:
    // Keeps a view of the text and a reference to the file name, so both must outlive the reader.
    // Replay::Parse uses it within a single expression.
    Reader(std::string_view text, const std::string& file) : text_(text), file_(file) {}

    // The magic line comes first, then the items, and after an end line only blank lines and
    // comments. A missing end line is no error: a recording that stopped early still loads, just
    // without a summary.
    Replay Read() {
        while (NextLine()) {
            if (tokens_.empty() || tokens_[0][0] == '#') continue;
            if (!sawMagic_) {
                ReadMagic();
            } else if (ended_) {
                Fail(file_, line_, "nothing may follow the end line");
            } else {
                ReadItem();
            }
        }
        if (!sawMagic_)
            Fail(file_, std::max(line_, 1), std::string("not a replay (no \"") + kMagic + "\" line)");
        if (!sawSeed_) Fail(file_, line_, "no seed line");
        // replay_ is a member, so without the move it would be copied. It leaves the reader
        // emptied, which makes Read a call for once only.
        return std::move(replay_);
    }

  private:
    // Leaves the line in raw_ and its words in tokens_, and returns false at the end of the text.
    // A line break at the very end starts no further line: for "a\n" at_ becomes 2, the size of
    // the text, and the next call stops. A '\r' before the break is dropped, so files with Windows
    // line ends read the same.
    bool NextLine() {
        if (at_ >= text_.size()) return false;
        size_t end = text_.find('\n', at_);
        if (end == std::string_view::npos) end = text_.size();
        raw_ = std::string(text_.substr(at_, end - at_));
        at_ = end + 1;
        ++line_;
        if (!raw_.empty() && raw_.back() == '\r') raw_.pop_back();
        tokens_ = SplitWords(raw_);
        return true;
    }

    // `count` includes the key itself. Lines whose length may vary test it themselves and call
    // this only once it is wrong, with a count that cannot match, to raise the message.
    void Expect(size_t count, const char* form) {
        if (tokens_.size() != count) Fail(file_, line_, std::string("expected ") + form);
    }

    // Token `i` must exist, so callers check the count with Expect first. Where several calls
    // stand in a braced list they run left to right, and the leftmost bad number is the one
    // reported.
    float Number(size_t i, float min, float max) {
        float v = 0.0f;
        if (!ParseFloat(tokens_[i], &v) || v < min || v > max) {
            Fail(file_, line_,
                 QuoteForMessage(tokens_[i]) + " is not a number from " + ShortFloat(min) + " to " +
                     ShortFloat(max));
        }
        return v;
    }

    // Versions from 1 up to Replay::kVersion are taken. The number is not kept, so all of them are
    // read by the same rules.
    void ReadMagic() {
        long long version = 0;
        if (tokens_[0] != kMagic || tokens_.size() != 2) {
            Fail(file_, line_, std::string("not a replay (expected \"") + kMagic + " VERSION\" first)");
        }
        if (!ParseWhole(tokens_[1], 1, 1000000, &version)) {
            Fail(file_, line_, "version " + QuoteForMessage(tokens_[1]) + " is not a whole number");
        }
        if (version > Replay::kVersion) {
            Fail(file_, line_,
                 "format version " + tokens_[1] + " is newer than this game reads (" +
                     std::to_string(Replay::kVersion) + ")");
        }
        sawMagic_ = true;
    }

    // For a line of the header. `seen` is the flag of a line that may come once, or null for
    // option and file lines, which may repeat.
    void Header(bool* seen, const std::string& key) {
        if (inBody_) Fail(file_, line_, QuoteForMessage(key) + " must come before the first frame");
        if (seen) {
            if (*seen) Fail(file_, line_, "a second " + QuoteForMessage(key) + " line");
            *seen = true;
        }
    }

    // For a line of the play itself, events and digests as well as frames: the first one closes
    // the header. Only the seed is required by then; a screen or insets line left out keeps what
    // Replay starts with.
    void Body() {
        if (!sawSeed_) Fail(file_, line_, "no seed line before the frames");
        inBody_ = true;
    }

    // Reads the line in tokens_. Each branch first checks that the line is allowed at this place,
    // then its token count, and only then touches the tokens, since the indexing is unchecked.
    void ReadItem() {
        const std::string& key = tokens_[0];
        if (key == "seed") {
            Header(&sawSeed_, key);
            Expect(2, "seed NUMBER");
            long long seed = 0;
            if (!ParseWhole(tokens_[1], 0, 4294967295LL, &seed)) {
                Fail(file_, line_, QuoteForMessage(tokens_[1]) + " is not a seed from 0 to 4294967295");
            }
            replay_.seed = static_cast<uint32_t>(seed);
        } else if (key == "option") {
            Header(nullptr, key);
            Expect(3, "option NAME VALUE");
            if (!IsFieldName(tokens_[1]))
                Fail(file_, line_, QuoteForMessage(tokens_[1]) + " is not an option name");
            replay_.options.push_back({tokens_[1], tokens_[2], line_});
        } else if (key == "file") {
            Header(nullptr, key);
            Expect(3, "file NAME BASE64");
            if (!Storage::IsPlainName(tokens_[1])) {
                Fail(file_, line_, QuoteForMessage(tokens_[1]) + " is not a plain file name");
            }
            // Two entries of one name would leave it open which bytes the file has.
            for (const Replay::File& f : replay_.files) {
                if (f.name == tokens_[1]) Fail(file_, line_, "a second file " + QuoteForMessage(f.name));
            }
            Replay::File f{tokens_[1], {}};
            if (!DecodeBase64(tokens_[2], &f.bytes)) Fail(file_, line_, "the file's bytes are not base64");
            replay_.files.push_back(std::move(f));
        } else if (key == "screen") {
            Header(&sawScreen_, key);
            Expect(3, "screen WIDTH HEIGHT");
            replay_.screen = Vec2{Number(1, 1.0f, kMaxScreen), Number(2, 1.0f, kMaxScreen)};
        } else if (key == "insets") {
            Header(&sawInsets_, key);
            Expect(5, "insets LEFT RIGHT TOP BOTTOM");
            replay_.insets = ReadInsets();
        } else if (key == "f") {
            Body();
            if (tokens_.size() != 2 && tokens_.size() != 3) Expect(3, "f SECONDS [COUNT]");
            const float time = Number(1, 0.0f, kMaxFrameTime);
            long long count = 1;
            if (tokens_.size() == 3 && !ParseWhole(tokens_[2], 1, Replay::kMaxFrames, &count)) {
                Fail(file_, line_,
                     QuoteForMessage(tokens_[2]) + " is not a number of frames from 1 to 100000000");
            }
            // Both terms are at most kMaxFrames, so the sum cannot overflow before it is compared.
            if (frames_ + count > Replay::kMaxFrames) Fail(file_, line_, "more than 100000000 frames");
            frames_ += count;
            // Runs of one frame time are joined when no event lies between them. The recorder
            // breaks a run for each digest, so "f 0.5 60", a digest and "f 0.5 60" become one run
            // of 120; the digest keeps its place by its frame number.
            if (!replay_.runs.empty() && replay_.runs.back().time == time && !eventSinceRun_) {
                replay_.runs.back().count += count;
            } else {
                replay_.runs.push_back({time, count});
            }
            eventSinceRun_ = false;
        } else if (key == "d" || key == "m" || key == "u") {
            Body();
            Expect(4, (key + " FINGER X Y").c_str());
            InputEvent e;
            e.type = key == "d"   ? InputEvent::Type::FingerDown
                     : key == "m" ? InputEvent::Type::FingerMove
                                  : InputEvent::Type::FingerUp;
            if (!ParseWhole(tokens_[1], 0, INT64_MAX, &e.finger)) {
                Fail(file_, line_, QuoteForMessage(tokens_[1]) + " is not a finger number");
            }
            e.position = Vec2{Number(2, -kMaxScreen, kMaxScreen), Number(3, -kMaxScreen, kMaxScreen)};
            AddEvent(e);
        } else if (key == "c") {
            Body();
            Expect(1, "c");
            AddEvent(InputEvent{InputEvent::Type::CancelAll});
        } else if (key == "kd" || key == "ku") {
            Body();
            Expect(2, (key + " KEY").c_str());
            InputEvent e;
            e.type = key == "kd" ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            // The position in the list is the key's value; see kKeyNames.
            const auto* name = std::find(std::begin(kKeyNames), std::end(kKeyNames), tokens_[1]);
            if (name == std::end(kKeyNames)) {
                Fail(file_, line_,
                     "unknown key " + QuoteForMessage(tokens_[1]) + " (left, right, up, down or back)");
            }
            e.key = static_cast<Key>(name - std::begin(kKeyNames));
            AddEvent(e);
        } else if (key == "s") {
            Body();
            Expect(3, "s WIDTH HEIGHT");
            InputEvent e;
            e.type = InputEvent::Type::ScreenSize;
            e.position = Vec2{Number(1, 1.0f, kMaxScreen), Number(2, 1.0f, kMaxScreen)};
            AddEvent(e);
        } else if (key == "i") {
            Body();
            Expect(5, "i LEFT RIGHT TOP BOTTOM");
            InputEvent e;
            e.type = InputEvent::Type::SafeArea;
            e.insets = ReadInsets();
            AddEvent(e);
        } else if (key == "digest") {
            Body();
            ReadDigest();
        } else if (key == "end") {
            Body();
            if (tokens_.size() < 3) Expect(3, "end FRAMES SUMMARY");
            long long frames = 0;
            // Comparing the count with the frames read finds a file that lost or gained frame
            // lines.
            if (!ParseWhole(tokens_[1], 0, Replay::kMaxFrames, &frames) || frames != frames_) {
                Fail(file_, line_,
                     "the end names " + QuoteForMessage(tokens_[1]) + " frames; the file holds " +
                         std::to_string(frames_));
            }
            // The summary is the rest of the line as written, inner spaces included.
            const size_t keyAt = raw_.find(tokens_[0]);
            // Each search starts behind the word before it, so a number that also occurs elsewhere
            // in the line is not mistaken. With at least three tokens there is a summary to find:
            // "end 12  a  b " gives "a  b".
            const size_t framesAt = raw_.find(tokens_[1], keyAt + tokens_[0].size());
            const size_t summaryAt = raw_.find_first_not_of(" \t", framesAt + tokens_[1].size());
            std::string summary = raw_.substr(summaryAt);
            while (!summary.empty() && (summary.back() == ' ' || summary.back() == '\t'))
                summary.pop_back();
            replay_.summary = std::move(summary);
            ended_ = true;
        } else {
            Fail(file_, line_, "unknown line " + QuoteForMessage(key));
        }
    }

    Input::Insets ReadInsets() {
        return Input::Insets{Number(1, 0.0f, kMaxScreen), Number(2, 0.0f, kMaxScreen),
                             Number(3, 0.0f, kMaxScreen), Number(4, 0.0f, kMaxScreen)};
    }

    // An event belongs to the frame that follows it: after "f 0.5 3" it gets frame 4. One after
    // the last frame gets a number beyond the total, so a player never reaches it.
    void AddEvent(const InputEvent& e) {
        replay_.events.push_back({frames_ + 1, e});
        eventSinceRun_ = true;
    }

    // A digest must name the frame just read, so digests end up in rising order, one per frame at
    // most. The hash is not compared with the fields here; that is left to the player's check
    // against the replayed state.
    void ReadDigest() {
        if (tokens_.size() < 4) Expect(4, "digest FRAME HASH NAME=VALUE...");
        Replay::Digest d;
        d.line = line_;
        if (!ParseWhole(tokens_[1], 1, Replay::kMaxFrames, &d.frame) || d.frame != frames_) {
            Fail(file_, line_,
                 "a digest of frame " + QuoteForMessage(tokens_[1]) + " after frame " +
                     std::to_string(frames_));
        }
        if (!replay_.digests.empty() && replay_.digests.back().frame == d.frame) {
            Fail(file_, line_, "a second digest of frame " + tokens_[1]);
        }
        if (!ParseHash(tokens_[2], &d.hash)) {
            Fail(file_, line_, QuoteForMessage(tokens_[2]) + " is not a hash of 8 lower-case hex digits");
        }
        for (size_t i = 3; i < tokens_.size(); ++i) {
            // The first '=' splits, so a value may contain more of them: "a=b=c" is the field a
            // with the value "b=c".
            const size_t eq = tokens_[i].find('=');
            const std::string name = eq == std::string::npos ? tokens_[i] : tokens_[i].substr(0, eq);
            if (eq == std::string::npos || !IsFieldName(name) || eq + 1 == tokens_[i].size()) {
                Fail(file_, line_, QuoteForMessage(tokens_[i]) + " is not NAME=VALUE");
            }
            d.fields.emplace_back(name, tokens_[i].substr(eq + 1));
        }
        // Refused here rather than made: a digest line comes every second of play, so one with many
        // fields is not one this game wrote.
        if (d.fields.size() > 64) Fail(file_, line_, "more than 64 fields");
        replay_.digests.push_back(std::move(d));
    }

    std::string_view text_;
    const std::string& file_;
    // Where the next line starts; past the end of the text once the last line is read.
    size_t at_ = 0;
    // Number of the line in raw_, counted from 1.
    int line_ = 0;
    // Kept beside the tokens for the end line, whose summary needs its original spacing.
    std::string raw_;
    std::vector<std::string> tokens_;
    Replay replay_;
    // Frames read so far, the sum of the counts of all f lines. Events and digests take their
    // frame number from it.
    long long frames_ = 0;
    bool sawMagic_ = false;
    bool sawSeed_ = false;
    bool sawScreen_ = false;
    bool sawInsets_ = false;
    bool inBody_ = false;
    bool ended_ = false;
    // An event came after the last f line, so the next one must start a new run.
    bool eventSinceRun_ = false;
};

}  // namespace

// The shortest text that reads back as exactly the same float, which a replay needs to repeat its
// frame times and positions bit for bit.
std::string ShortFloat(float v) {
    char text[32];
    // Whole numbers (pixels, sizes) as they are rather than in exponent form.
    if (v == std::floor(v) && std::fabs(v) < 1e9f) {
        // Adding 0.0 turns minus zero into plain zero, so "-0" is never written.
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(v) + 0.0);
        return text;
    }
    // Tries one significant digit more until the value survives the round trip: 0.016f fails as
    // "0.02" and passes as "0.016". Nine digits are enough for any float.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(text, nullptr) == v) break;
    }
    return text;
}

long long Replay::frameCount() const {
    long long n = 0;
    for (const Run& r : runs)
        n += r.count;
    return n;
}

// 32-bit FNV-1a over "name=value;" for each field in the order given, so the same fields in
// another order hash differently. The separators keep {ab, c} and {a, bc} apart. Values are hashed
// as CleanValue writes them, so the hash also fits the fields read back from a file. Changing any
// of this makes the digests of existing replays fail.
uint32_t Replay::Hash(const StateFields& fields) {
    uint32_t h = 2166136261u;
    auto add = [&h](const std::string& s) {
        for (const char ch : s)
            h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
    };
    for (const auto& [name, value] : fields) {
        add(name);
        add("=");
        add(CleanValue(value));
        add(";");
    }
    return h;
}

Replay Replay::Parse(std::string_view text, const std::string& file) {
    return Reader(text, file).Read();
}

Replay Replay::Load(const std::string& path) {
    return Parse(ReadLimitedTextFile(path, kMaxFileBytes, "a replay"), path);
}

// Needs events and digests in rising frame order, as Reader leaves them, because the two cursors
// only move forward. Each run is cut where something has to be written between its frames: in a
// run of 100 with an event for frame 41 and a digest of frame 60, the steps are 40, 20 and 40
// frames. The digest's hash is computed anew from its fields.
std::string Replay::Write() const {
    TextSink out;
    ReplayRecorder recorder(out, *this);
    size_t event = 0;
    size_t digest = 0;
    long long frame = 0;  // frames written
    for (const Run& run : runs) {
        for (long long left = run.count; left > 0;) {
            for (; event < events.size() && events[event].frame <= frame + 1; ++event)
                recorder.OnEvent(events[event].event);
            // Moves past the digest written at the end of the step before.
            while (digest < digests.size() && digests[digest].frame <= frame)
                ++digest;
            // The frames up to the next event or digest, in one step.
            long long until = frame + left;
            // The event is written ahead of its frame, so the step stops one short of it; a digest
            // comes after its frame, so that frame is included below.
            if (event < events.size()) until = std::min(until, events[event].frame - 1);
            if (digest < digests.size()) until = std::min(until, digests[digest].frame);
            const long long n = std::max(1LL, until - frame);
            recorder.OnFrames(run.time, n);
            frame += n;
            left -= n;
            if (digest < digests.size() && digests[digest].frame == frame)
                recorder.OnDigest(digests[digest].fields);
        }
    }
    // Events after the last frame have no step to go with but are still part of the text.
    for (; event < events.size(); ++event)
        recorder.OnEvent(events[event].event);
    if (summary) {
        recorder.End(*summary);
    } else {
        recorder.Flush();
    }
    return out.text();
}

// Writes the header at once, since Reader takes none of these lines after the first frame. Only
// the header's parts of `header` are used, not its runs, events or digests. Option values are
// cleaned because each must stay one token: "a b" becomes "a_b".
ReplayRecorder::ReplayRecorder(TextSink& out, const Replay& header) : out_(out) {
    out_ << kMagic << " " << Replay::kVersion << "\n"
         << "# A Runedash play session: runedash --replay FILE plays it again (see the README).\n"
         << "seed " << header.seed << "\n";
    for (const Replay::Option& o : header.options)
        out_ << "option " << o.name << " " << CleanValue(o.value) << "\n";
    for (const Replay::File& f : header.files)
        out_ << "file " << f.name << " " << EncodeBase64(f.bytes) << "\n";
    out_ << "screen " << ShortFloat(header.screen.x) << " " << ShortFloat(header.screen.y) << "\n";
    const Input::Insets& i = header.insets;
    out_ << "insets " << ShortFloat(i.left) << " " << ShortFloat(i.right) << " " << ShortFloat(i.top) << " "
         << ShortFloat(i.bottom) << "\n";
}

// Writes the held run as one line, without the count when it is 1: "f 0.5 60" or "f 0.5". The
// order of lines is what ties events and digests to frames, so whatever writes another line has to
// call this first. A count of 0 means that no run is held.
void ReplayRecorder::FlushRun() {
    if (run_.count == 0) return;
    out_ << "f " << ShortFloat(run_.time);
    if (run_.count > 1) out_ << " " << run_.count;
    out_ << "\n";
    run_.count = 0;
}

// May be called in the middle of a run. The run is then split over two lines, which Reader joins
// again.
void ReplayRecorder::Flush() {
    if (ended_) return;
    FlushRun();
    out_.Flush();
}

// Expects the event before the OnFrame of the frame that uses it; GameLoop pumps its events first.
// The frames held so far go out ahead of it, so reading gives the event to the next frame.
void ReplayRecorder::OnEvent(const InputEvent& event) {
    if (ended_) return;
    FlushRun();
    out_ << EventLine(event) << "\n";
}

void ReplayRecorder::OnFrame(float frameTime) {
    OnFrames(frameTime, 1);
}

// Frames are held back and counted while their time stays the same. The comparison is exact on
// purpose: joining nearly equal times would replay a different game time.
void ReplayRecorder::OnFrames(float frameTime, long long count) {
    if (ended_ || count <= 0) return;
    if (run_.count > 0 && run_.time != frameTime) FlushRun();
    run_.time = frameTime;
    run_.count += count;
    frames_ += count;
}

// Call it after the frame it describes. The held run has to be out first, since Reader wants the
// digest's number to equal the frames read up to that line. Before the first frame there is
// nothing to name, as digest frames count from 1.
void ReplayRecorder::OnDigest(const StateFields& fields) {
    if (ended_ || frames_ == 0) return;
    FlushRun();
    out_ << DigestLine(frames_, Replay::Hash(fields), fields) << "\n";
    out_.Flush();
}

// The summary must fit on one line and must not be empty, as the end line needs a third word, so
// line breaks become spaces and no text becomes "-". From here on ended_ turns every further call
// into nothing, because no line may follow this one.
void ReplayRecorder::End(const std::string& summary) {
    if (ended_) return;
    FlushRun();
    std::string line = summary;
    for (char& ch : line) {
        if (ch == '\n' || ch == '\r') ch = ' ';
    }
    out_ << "end " << frames_ << " " << (line.empty() ? "-" : line) << "\n";
    out_.Flush();
    ended_ = true;
}

// total_ is counted from the member, as the parameter has been moved from by then, so replay_ must
// be declared before total_. The sorts are stable because events of one frame must keep their
// order: a finger's press has to arrive before its move.
ReplayPlayer::ReplayPlayer(Replay replay, std::string file, bool check)
    : replay_(std::move(replay)), file_(std::move(file)), check_(check), total_(replay_.frameCount()) {
    std::stable_sort(replay_.events.begin(), replay_.events.end(),
                     [](const Replay::Event& a, const Replay::Event& b) { return a.frame < b.frame; });
    std::stable_sort(replay_.digests.begin(), replay_.digests.end(),
                     [](const Replay::Digest& a, const Replay::Digest& b) { return a.frame < b.frame; });
}

// The time of the frame about to start. Ask before BeginFrame, which may already step on to the
// next run.
float ReplayPlayer::NextFrameTime() const {
    return finished() ? 0.0f : replay_.runs[run_].time;
}

// Starts the next frame: delivers the events due by it, then counts it off its run. With runs of 2
// and 1 frames, the second call brings inRun_ to 2, which resets it and moves run_ to the second
// run.
void ReplayPlayer::BeginFrame(Input& input) {
    if (finished()) return;
    const long long frame = ++played_;
    for (; event_ < replay_.events.size() && replay_.events[event_].frame <= frame; ++event_)
        replay_.events[event_].event.DeliverTo(input);
    if (++inRun_ >= replay_.runs[run_].count) {
        inRun_ = 0;
        ++run_;
    }
}

// Call it after the frame begun last has run; played_ is that frame's number. The digest cursor
// skips digests of frames nobody checked, and a frame without a digest passes.
void ReplayPlayer::CheckState(const StateFields& fields) const {
    if (!check_) return;
    while (digest_ < replay_.digests.size() && replay_.digests[digest_].frame < played_)
        ++digest_;
    if (digest_ >= replay_.digests.size() || replay_.digests[digest_].frame != played_) return;
    const Replay::Digest& d = replay_.digests[digest_];
    const uint32_t hash = Replay::Hash(fields);
    // The hash alone decides. The fields are compared below only to say what is different.
    if (hash == d.hash) return;

    std::string what;
    auto add = [&what](const std::string& s) { what += (what.empty() ? "" : "; ") + s; };
    for (const auto& field : d.fields) {
        const std::string& name = field.first;
        const std::string& recorded = field.second;
        const auto now =
            std::find_if(fields.begin(), fields.end(), [&name](const auto& f) { return f.first == name; });
        if (now == fields.end()) {
            // The recorded value went through CleanValue, so the current one must as well, or "a
            // b" would differ from its own record "a_b".
            add(name + " was recorded but is not in the game's state");
        } else if (CleanValue(now->second) != recorded) {
            add(name + " differs: recorded " + recorded + ", replayed " + CleanValue(now->second));
        }
    }
    for (const auto& field : fields) {
        const std::string& name = field.first;
        const bool recorded =
            std::any_of(d.fields.begin(), d.fields.end(), [&name](const auto& f) { return f.first == name; });
        if (!recorded) add(name + "=" + CleanValue(field.second) + " was not recorded");
    }
    // Fields are looked up by name, so the same fields in another order agree one by one and still
    // hash differently.
    if (what.empty()) {
        what = "the state's hash differs (recorded " + HashText(d.hash) + ", replayed " + HashText(hash) +
               ") though its fields agree";
    }
    throw ReplayMismatch(file_ + ": line " + std::to_string(d.line) + ": frame " + std::to_string(played_) +
                         ": " + what);
}

// A replay without an end line has no summary and passes. Otherwise the texts must match character
// for character.
void ReplayPlayer::CheckSummary(const std::string& summary) const {
    if (!check_ || !replay_.summary || *replay_.summary == summary) return;
    throw ReplayMismatch(file_ + ": the final line differs: recorded \"" + *replay_.summary +
                         "\", replayed \"" + summary + "\"");
}

}  // namespace eng
