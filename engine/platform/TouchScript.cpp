/*
 * Turns a touch script into a time-ordered list of finger events and plays it into Input. Parse
 * reads the text line by line into commands_, splits a drag into a down and an up in events_,
 * sorts these by time and then walks them once to refuse sequences a finger could not perform.
 * Feed moves the cursor next_ through events_ and keeps the fingers held (down_) and the drags
 * under way (drags_) between calls, relying on the order Parse has checked. Positions stay in the
 * script's own coordinates until ToInput converts them on the way out.
 */
#include "engine/platform/TouchScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "engine/core/DataError.h"
#include "engine/core/Input.h"
#include "engine/core/Words.h"
#include "engine/data/JsonReader.h"
#include "engine/platform/Platform.h"

namespace eng {

namespace {

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
    throw DataError(file + ": line " + std::to_string(line) + ": " + what);
}

// The whole token has to be a finite number: strtod reports where it stopped, so "12x" fails on
// the end pointer, "1e999" on errno, and "inf" or "nan", which strtod accepts, on isfinite. errno
// is cleared first because strtod does not reset it. On failure *out is left alone.
bool ParseNumber(const std::string& token, double* out) {
    if (token.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(token.c_str(), &end);
    if (errno != 0 || end != token.c_str() + token.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Signs are refused before strtoll sees them, so no negative number gets past the single upper
// bound below.
bool ParseFinger(const std::string& token, long long* out) {
    if (token.empty() || token[0] == '-' || token[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(token.c_str(), &end, 10);
    // The platform numbers real fingers from kFirstFinger up.
    if (errno != 0 || end != token.c_str() + token.size() || v >= Platform::kFirstFinger) return false;
    *out = v;
    return true;
}

// How each action is written, in the order of TouchScript::Action.
struct ActionSyntax {
    const char* name;
    size_t numbers;    // after the finger
    const char* form;  // for messages
};
constexpr ActionSyntax kActions[] = {
    {"down", 2, "down FINGER X Y"},
    {"move", 2, "move FINGER X Y"},
    {"up", 2, "up FINGER [X Y]"},  // the position may be left out
    {"drag", 5, "drag FINGER X0 Y0 X1 Y1 SECONDS"},
};
// ParseLine casts a table index to Action and Syntax does the reverse. This checks just the number
// of rows; their order has to be kept in step with the enum by hand.
static_assert(std::size(kActions) == static_cast<size_t>(TouchScript::Action::Drag) + 1);

const ActionSyntax& Syntax(TouchScript::Action a) {
    return kActions[static_cast<size_t>(a)];
}

// Reads one command from the words of a line. tokens must hold at least one word, which Parse
// ensures by skipping blank lines; a malformed line ends in Fail with its number.
TouchScript::Command ParseLine(const std::vector<std::string>& tokens, const std::string& file, int line) {
    TouchScript::Command c;
    c.line = line;
    if (!ParseNumber(tokens[0], &c.time) || c.time < 0.0) {
        Fail(file, line, "time " + QuoteForMessage(tokens[0]) + " is not a number of seconds >= 0");
    }
    if (tokens.size() < 2) Fail(file, line, "missing action after the time (down, move, up or drag)");
    const std::string& action = tokens[1];
    const auto known = std::find_if(std::begin(kActions), std::end(kActions),
                                    [&action](const ActionSyntax& a) { return action == a.name; });
    if (known == std::end(kActions)) {
        Fail(file, line, "unknown action " + QuoteForMessage(action) + " (expected down, move, up or drag)");
    }
    c.action = static_cast<TouchScript::Action>(known - std::begin(kActions));
    if (tokens.size() < 3) Fail(file, line, "missing finger number after " + QuoteForMessage(action));
    if (!ParseFinger(tokens[2], &c.finger)) {
        Fail(file, line,
             "finger " + QuoteForMessage(tokens[2]) + " is not a whole number from 0 to 4294967295");
    }
    // An up with just a finger wants no numbers. With anything after the finger it wants both
    // coordinates: "1.2 up 1 5" has 4 words where 5 are needed and is refused.
    const size_t wanted = c.action == TouchScript::Action::Up && tokens.size() <= 3 ? 0 : known->numbers;
    if (tokens.size() != 3 + wanted) Fail(file, line, std::string("expected TIME ") + known->form);
    double v[5] = {};
    for (size_t i = 0; i < wanted; ++i) {
        if (!ParseNumber(tokens[3 + i], &v[i])) {
            Fail(file, line, QuoteForMessage(tokens[3 + i]) + " is not a number");
        }
    }
    // An up without a position gets (0, 0) here from the zeroed array; hasPosition tells Feed to
    // use the finger's last position instead.
    c.from = Vec2{static_cast<float>(v[0]), static_cast<float>(v[1])};
    c.hasPosition = wanted >= 2;
    if (c.action == TouchScript::Action::Drag) {
        c.to = Vec2{static_cast<float>(v[2]), static_cast<float>(v[3])};
        c.duration = v[4];
        if (c.duration < 0.0) Fail(file, line, "drag duration must be >= 0 seconds");
    }
    return c;
}

}  // namespace

TouchScript TouchScript::Parse(const std::string& text, const std::string& file) {
    TouchScript script;
    int line = 0;
    bool sawCoords = false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(at, end - at);
        at = end + 1;
        ++line;
        const size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        const std::vector<std::string> tokens = SplitWords(raw);
        if (tokens.empty()) continue;
        if (tokens[0] == "coords") {
            if (sawCoords || !script.commands_.empty()) {
                Fail(file, line, "the coords line comes once, before the first command");
            }
            if (tokens.size() != 2 || (tokens[1] != "top-left" && tokens[1] != "bottom-left")) {
                Fail(file, line, "expected coords top-left or coords bottom-left");
            }
            sawCoords = true;
            script.topLeft_ = tokens[1] == "top-left";
            continue;
        }
        script.commands_.push_back(ParseLine(tokens, file, line));
    }

    // The timeline: drags become their down and up; the moves in between are made while playing.
    for (size_t i = 0; i < script.commands_.size(); ++i) {
        const Command& c = script.commands_[i];
        const int drag = c.action == Action::Drag ? static_cast<int>(i) : -1;
        if (c.action == Action::Drag) {
            script.events_.push_back({c.time, Action::Down, c.finger, c.from, true, drag, c.line});
            script.events_.push_back({c.time + c.duration, Action::Up, c.finger, c.to, true, drag, c.line});
        } else {
            script.events_.push_back({c.time, c.action, c.finger, c.from, c.hasPosition, -1, c.line});
        }
    }
    // Stable: equal times keep file order (a drag's down before its own up).
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });

    // Check the sequence makes sense, finger by finger.
    struct Down {
        long long finger;
        int line;  // of the down or the drag
        bool dragged;
    };
    // Fingers held at the current point of the walk; one still down after the last event is
    // accepted.
    std::vector<Down> down;
    for (const Event& e : script.events_) {
        auto it =
            std::find_if(down.begin(), down.end(), [&e](const Down& d) { return d.finger == e.finger; });
        const std::string what = std::string(Syntax(e.drag >= 0 ? Action::Drag : e.action).name) +
                                 " of finger " + std::to_string(e.finger);
        if (e.action == Action::Down) {
            // Lines of equal time count in file order, so a finger can be reused at the moment it
            // lifts if the lifting line stands first: a drag ending at 2.5 followed by a down at
            // 2.5 passes, the two lines swapped do not.
            if (it != down.end()) {
                Fail(file, e.line, what + " while it is down since line " + std::to_string(it->line));
            }
            down.push_back({e.finger, e.line, e.drag >= 0});
            continue;
        }
        if (it == down.end()) Fail(file, e.line, what + " which is not down");
        // Both ends of a drag have drag >= 0, so this catches the separate move and up lines that
        // would fight the drag.
        if (it->dragged && e.drag < 0) {
            Fail(file, e.line, what + " while it is dragged by line " + std::to_string(it->line));
        }
        if (e.action == Action::Up) down.erase(it);
    }
    return script;
}

TouchScript TouchScript::Load(const std::string& path) {
    return Parse(ReadLimitedTextFile(path, kMaxFileBytes, "a touch script"), path);
}

// Converted while playing, since the script does not know the screen height: with a height of 800,
// a top-left y of 100 becomes 700.
Vec2 TouchScript::ToInput(Vec2 p, const Input& input) const {
    return topLeft_ ? Vec2{p.x, input.screenSize().y - p.y} : p;
}

// events_ is sorted and holds the ups of drags, so the last entry also covers a drag that ends
// after the last line's time.
double TouchScript::endTime() const {
    return events_.empty() ? 0.0 : events_.back().time;
}

void TouchScript::Feed(Input& input, double now) {
    auto downIt = [this](long long finger) {
        return std::find_if(down_.begin(), down_.end(),
                            [finger](const std::pair<long long, Vec2>& d) { return d.first == finger; });
    };
    // next_ keeps its place between calls, so an event is sent once, and a long frame sends all
    // that has come due, in order.
    for (; next_ < events_.size() && events_[next_].time <= now; ++next_) {
        const Event& e = events_[next_];
        switch (e.action) {
            case Action::Down:
                input.FingerDown(e.finger, ToInput(e.position, input));
                down_.emplace_back(e.finger, e.position);
                if (e.drag >= 0) drags_.push_back({e.drag, e.finger});
                break;
            case Action::Move: {
                input.FingerMove(e.finger, ToInput(e.position, input));
                auto it = downIt(e.finger);
                // Kept in script coordinates, because a later up without a position sends it
                // through ToInput.
                if (it != down_.end()) it->second = e.position;
                break;
            }
            case Action::Up:
            case Action::Drag: {
                auto it = downIt(e.finger);
                const Vec2 at = e.hasPosition || it == down_.end() ? e.position : it->second;
                input.FingerUp(e.finger, ToInput(at, input));
                if (it != down_.end()) down_.erase(it);
                // The finished drag leaves drags_ before the loop below, so no move follows its
                // up.
                if (e.drag >= 0) {
                    drags_.erase(std::remove_if(drags_.begin(), drags_.end(),
                                                [&e](const ActiveDrag& d) { return d.command == e.drag; }),
                                 drags_.end());
                }
                break;
            }
        }
    }
    for (const ActiveDrag& d : drags_) {
        const Command& c = commands_[static_cast<size_t>(d.command)];
        // The share of the drag that has passed. For a drag from x 270 to 400 that starts at 2.0 s
        // and lasts 0.5 s, now = 2.25 gives t = 0.5 and x = 335. A drag of length 0 skips the
        // division.
        const double t = c.duration > 0.0 ? std::clamp((now - c.time) / c.duration, 0.0, 1.0) : 1.0;
        const Vec2 at{c.from.x + static_cast<float>(t) * (c.to.x - c.from.x),
                      c.from.y + static_cast<float>(t) * (c.to.y - c.from.y)};
        input.FingerMove(d.finger, ToInput(at, input));
        auto it = downIt(d.finger);
        if (it != down_.end()) it->second = at;
    }
}

}  // namespace eng
