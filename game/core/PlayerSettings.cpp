/*
 * Turns the settings file into values and back, and puts values into effect. Any fault in the file
 * discards all of it, so a caller gets either what the file says or plain defaults. Loading and
 * saving leave the settings in force alone; only Apply changes them, together with the copy that
 * Current returns.
 */
#include "game/core/PlayerSettings.h"

#include <cstdio>

#include "engine/render/Animator.h"
#include "engine/storage/Storage.h"
#include "game/ui/HitShake.h"

namespace game {

// A setting the text leaves out keeps its default, and one given twice takes the later value. For
// "reduceMotion=1" followed by "vibration=2", the second line fails, so reduceMotion comes back
// false as well.
PlayerSettings PlayerSettings::Parse(const std::string& text, std::string* error) {
    PlayerSettings settings;
    int number = 0;
    // Line by line without a stream: the standard streams would add their locale code to the web build.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches the line in a
        // text editor.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        const auto fail = [&](const std::string& what) {
            if (error) *error = "line " + std::to_string(number) + ": " + what;
            return PlayerSettings{};
        };
        if (eq == std::string::npos) return fail("expected name=value");
        const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        // Nothing is trimmed and only the first '=' splits, so "vibration= 1" and "vibration=1="
        // are both refused.
        if (value != "0" && value != "1")
            return fail("the value of " + name.substr(0, 40) + " is not 0 or 1");
        if (name == "reduceMotion") {
            settings.reduceMotion = value == "1";
        } else if (name == "vibration") {
            settings.vibration = value == "1";
        } else {
            return fail("unknown setting " + name.substr(0, 40));
        }
    }
    // Load takes an empty error as success, so text left from an earlier call must go.
    if (error) error->clear();
    return settings;
}

std::string PlayerSettings::Text() const {
    return std::string("reduceMotion=") + (reduceMotion ? "1" : "0") + "\nvibration=" + (vibration ? "1" : "0") +
           "\n";
}

namespace {
PlayerSettings current;
std::string lastComplaint;

// Only the latest complaint is remembered, so two different ones in turn are both printed each
// time.
void Complain(const std::string& what) {
    if (what == lastComplaint) return;
    lastComplaint = what;
    std::fprintf(stderr, "runedash: %s: %s; using the default settings\n", PlayerSettings::kFile, what.c_str());
}
}  // namespace

PlayerSettings PlayerSettings::Load(const eng::Storage* storage) {
    if (!storage || !storage->Exists(kFile)) return {};
    const auto bytes = storage->Read(kFile, 4096);
    if (!bytes) {
        Complain("cannot be read");
        return {};
    }
    std::string error;
    const PlayerSettings settings = Parse(std::string(bytes->begin(), bytes->end()), &error);
    if (!error.empty())
        Complain(error);
    else
        lastComplaint.clear();
    return settings;
}

// The reference is to the shared copy, so its values change with the next Apply.
const PlayerSettings& PlayerSettings::Current() {
    return current;
}

bool PlayerSettings::Save(eng::Storage* storage, const PlayerSettings& settings) {
    if (!storage) return false;
    const std::string text = settings.Text();
    return storage->Write(kFile, eng::Storage::Bytes(text.begin(), text.end()));
}

void PlayerSettings::Apply(const PlayerSettings& settings) {
    current = settings;
    HitShake::reduceMotion = settings.reduceMotion;
    HitShake::vibration = settings.vibration;
    // No strobing hurt flashes either: a hurt actor shows its tint steady.
    eng::Animator::SetSteadyTints(settings.reduceMotion);
}

}  // namespace game
