/*
 * Turns command-line words into an Options value or a single error message, and holds the help
 * text. A loop walks the arguments, small parsers vet each value, and then a run of checks refuses
 * options that do not go together. The first problem found stops the loop and silences the later
 * checks, so callers have to look at the error before they use the options. App::LoadReplay sends
 * the settings stored in a replay through the same parser, so both sources follow the same rules.
 * Nothing here touches files: whether a scene, folder or room variant exists comes out later, in
 * App.
 */
#include "app/Options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/ads/TestAdService.h"

namespace app {

namespace {

// Reads a whole string as a decimal number within min..max, both ends included. `out` is written
// only on success, so callers start theirs at 0 and keep that on failure.
bool ParseInt(const std::string& s, long long min, long long max, long long* out) {
    // A minus sign is refused outright when no negative value is allowed, so "-0" fails for --seed
    // although 0 is in range.
    if (s.empty() || s[0] == '+' || (s[0] == '-' && min >= 0)) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error left
    // standing would make a good number fail.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // The end pointer must reach the last character: "12x" stops at the x and "abc" stops at once,
    // and both fail. A number too big for long long comes back clamped with errno set.
    if (errno != 0 || end != s.c_str() + s.size() || v < min || v > max) return false;
    *out = v;
    return true;
}

// Accepts 0 < S <= 1 and, like ParseInt, leaves `out` alone on failure. A value such as 1e-60
// passes as a double but becomes zero as a float, hence the second test after the conversion.
bool ParseSeconds(const std::string& s, float* out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The isfinite test is needed for "nan", which strtod accepts: both range comparisons are
    // false for it, so it would pass as a frame time.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v) || v <= 0.0 || v > 1.0) return false;
    // The game keeps time in floats: a value that rounds to zero there would never advance it.
    if (static_cast<float>(v) <= 0.0f) return false;
    *out = static_cast<float>(v);
    return true;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and bytes above 127 are negative where char is signed.
    for (char& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

bool EndsWithPng(const std::string& path) {
    // At least five characters, so "a.png" passes and a bare ".png" does not. The length test must
    // come first: on a shorter string size() - 4 would wrap around and substr would throw. Upper
    // case such as "SHOT.PNG" passes too.
    return path.size() >= 5 && Lower(path.substr(path.size() - 4)) == ".png";
}

// Scene names come from the command line into a file path: letters, digits, '_' and '-' only.
bool IsSceneName(const std::string& s) {
    // An empty name is refused because an empty Options::scene means "not given", both to the
    // checks in ParseOptions and to App::Start, which then loads the first scene.
    if (s.empty() || s.size() > 64) return false;
    for (char ch : s) {
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-') return false;
    }
    return true;
}

// "PLACEMENT=MODE" with a mode the test advert service knows, in any case, or "finish" for FinishAtOnce;
// `out` gets the mode's own name.
bool ParseAdMode(const std::string& s, std::pair<std::string, std::string>* out) {
    // The split is at the first '=', so a placement cannot contain one: "a=b=fail" gives the mode
    // "b=fail", which matches nothing.
    const size_t eq = s.find('=');
    if (eq == 0 || eq == std::string::npos) return false;
    std::string mode = Lower(s.substr(eq + 1));
    if (mode == "finish") mode = "finishatonce";
    for (const char* name : eng::EnumNames<eng::TestAdService::Mode>::names) {
        // Lower case is for the comparison only. The table's own spelling is stored because
        // App::Start compares the mode with that table exactly, and a mode left as typed could
        // match nothing there.
        if (mode == Lower(name)) {
            *out = {s.substr(0, eq), name};
            return true;
        }
    }
    return false;
}

}  // namespace

// The ranges and defaults are written out by hand, so a change to a limit in ParseOptions, or to
// the headless defaults at its end, needs the same change here. The text speaks of scenes "below"
// but holds no list; whoever prints it has to add the names.
std::string Usage() {
    return "usage: runedash [options]\n"
           "       runedash [--save-dir DIR] save show [FILE]\n"
           "       runedash [--save-dir DIR] save reset\n"
           "\n"
           "Playing (a 540x960 window; close the window to quit):\n"
           "  --scene NAME             start in scene NAME (default: the home screen; the scenes are below)\n"
           "  --size WxH               window or headless canvas size in pixels (default 540x960)\n"
           "  --seed N                 seed of the random source, 0..4294967295 (default: the clock)\n"
           "  --frames N               quit after N frames, 1..100000000 (default: run until closed;\n"
           "                           headless 120)\n"
           "  --frame-time S           a fixed frame time of S seconds, 0 < S <= 1 (default: real time;\n"
           "                           headless 1/60)\n"
           "  --assets DIR             read scenes, templates, sprites and music from DIR (default: the\n"
           "                           assets beside the executable)\n"
           "\n"
           "Headless and screenshots:\n"
           "  --headless               no window and no sound: off-screen drawing, for tests and machines\n"
           "                           without a display\n"
           "  --screenshot FILE.png    write the last frame to FILE.png (default: none)\n"
           "  --screenshot-every N PREFIX\n"
           "                           write every Nth frame to PREFIX<frame>.png (default: none)\n"
           "  --trace-ui               print every UI press and release to stdout (default: off)\n"
           "\n"
           "Scripts and replays (formats in the README):\n"
           "  --touch-script FILE      play the scripted touches of FILE (default: none)\n"
           "  --record FILE            write the session to the replay FILE: seed, starting save, frame\n"
           "                           times, every input event, the state every 60 frames (default: none)\n"
           "  --replay FILE            play the replay FILE again, windowed or with --headless; its own\n"
           "                           seed, save, scene, screen size and adverts replace the options'\n"
           "  --replay-check           with --replay: stop at the first recorded state or final line that\n"
           "                           differs, naming the frame and what differs (default: off)\n"
           "  --bot                    the bot plays: home screen, tutorial, runs, revivals, closet, again;\n"
           "                           --seed also seeds its choices; the final line adds what it did\n"
           "  --soak                   with --bot: check the object pools every frame and that memory\n"
           "                           stays flat; exits with 1 and one line when either fails\n"
           "  --bot-rooms              with --bot: a line for each room cleared in a run: its name, depth,\n"
           "                           the seconds it took and the seconds it gave (default: off)\n"
           "\n"
           "Saves (the player's data folder; headless runs use a fresh temporary one):\n"
           "  --save-dir DIR           keep saved progress in DIR (default: the player's data folder)\n"
           "  save show [FILE]         print the seven values of a save file (default: the player's own) on\n"
           "                           one line, or why it cannot be read\n"
           "  save reset               move the player's save file and its backup aside (they are kept) and\n"
           "                           start again from a fresh install's progress (quit the game first:\n"
           "                           a running game saves its own progress again)\n"
           "\n"
           "Adverts (the built-in test adverts):\n"
           "  --ad-mode PLACEMENT=MODE make the test adverts of PLACEMENT Normal, NotReady, Fail or\n"
           "                           FinishAtOnce (any case; finish for short; repeatable; default: the\n"
           "                           scene's setting)\n"
           "  --show-ad PLACEMENT      show a test advert of PLACEMENT from the first frame (default: none)\n"
           "\n"
           "Rooms (previews for room designers):\n"
           "  --room MAP.tmj           preview the room map MAP.tmj in a plain scene, the player at its\n"
           "                           entrance (or its centre)\n"
           "  --variant N              with --room: show variant combination N of the room's organizers\n"
           "                           (the summary says how many there are; default: one at random)\n"
           "  --whole-room             with --room: a still camera that sees the whole room (default: off)\n"
           "  --show-screen NAME       open the game's pause, gameover or revival screen half a second in\n"
           "\n"
           "Other:\n"
           "  --help                   show this text and the scenes\n"
           "  --version                show the version\n";
}

// `argv` starts at the first real argument, without the program name: App::LoadReplay passes just
// an option and its value with argc 2. Bad input is reported through the result's error, not by an
// exception, and the options may then be half filled with zeros or refused values.
ParseResult ParseOptions(int argc, const char* const* argv) {
    ParseResult r;
    Options& o = r.options;
    bool saveWord = false;    // "save" seen
    bool runOptions = false;  // options of a run seen (everything but --save-dir)
    for (int i = 0; i < argc && r.error.empty(); ++i) {
        const std::string arg = argv[i];
        // The next argument as the value of `arg`, or an error.
        auto value = [&](const char* what) -> std::optional<std::string> {
            // Advancing `i` here keeps the loop from reading the value as an option of its own.
            // The next argument is taken as it stands, even when it begins with '-'.
            if (i + 1 >= argc) {
                r.error = arg + " needs " + what;
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        // Only records the message; the branch that calls it runs on and may still store the
        // value. The loop then ends because the error is set.
        auto bad = [&](const std::string& v, const char* what) {
            r.error = arg + ": \"" + v + "\" is not " + what;
        };

        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--bot") {
            o.bot = true;
        } else if (arg == "--soak") {
            o.soak = true;
        } else if (arg == "--bot-rooms") {
            o.botRooms = true;
        } else if (arg == "--trace-ui") {
            o.traceUi = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--frames") {
            auto v = value("a number of frames");
            long long n = 0;
            if (v && !ParseInt(*v, 1, kMaxFrames, &n)) bad(*v, "a number of frames from 1 to 100000000");
            // Zero is left to mean "not given", which is why the parser starts at 1; the headless
            // default below and App::done both rely on it.
            o.frames = static_cast<int>(n);
        } else if (arg == "--frame-time") {
            auto v = value("seconds");
            float s = 0.0f;
            if (v && !ParseSeconds(*v, &s)) bad(*v, "a frame time in seconds (0 < S <= 1)");
            o.frameTime = s;
        } else if (arg == "--seed") {
            auto v = value("a number");
            long long n = 0;
            if (v && !ParseInt(*v, 0, 4294967295LL, &n)) bad(*v, "a seed from 0 to 4294967295");
            // The seed is optional, so "--seed 0" still counts as given. The upper limit is the
            // largest uint32_t, so the cast loses nothing.
            o.seed = static_cast<uint32_t>(n);
        } else if (arg == "--screenshot") {
            auto v = value("a file name");
            if (v && !EndsWithPng(*v)) bad(*v, "a .png file name");
            if (v) o.screenshot = *v;
        } else if (arg == "--screenshot-every") {
            // Takes two arguments. With "--screenshot-every 30 shots/f", App writes frame 30 to
            // shots/f00030.png.
            auto n = value("a number of frames and a file name prefix");
            long long every = 0;
            if (n && !ParseInt(*n, 1, kMaxFrames, &every)) bad(*n, "a number of frames from 1 to 100000000");
            std::optional<std::string> prefix;
            // The prefix is asked for only after a good number; otherwise "--screenshot-every x"
            // at the end of the line would have its message about x replaced by one about the
            // prefix.
            if (r.error.empty()) prefix = value("a file name prefix after the number of frames");
            if (prefix && prefix->empty()) bad(*prefix, "a file name prefix");
            o.screenshotEvery = static_cast<int>(every);
            if (prefix) o.screenshotPrefix = *prefix;
        } else if (arg == "--touch-script" || arg == "--record" || arg == "--replay") {
            auto v = value("a file name");
            // Empty strings are refused here and for the folders and the advert placement, since
            // an empty field stands for an option that was not given.
            if (v && v->empty()) bad(*v, "a file name");
            std::string& field = arg == "--record" ? o.record : arg == "--replay" ? o.replay : o.touchScript;
            if (v) field = *v;
        } else if (arg == "--replay-check") {
            o.replayCheck = true;
        } else if (arg == "--scene") {
            auto v = value("a scene name");
            if (v && !IsSceneName(*v)) bad(*v, "a scene name (letters, digits, '_' and '-')");
            if (v) o.scene = *v;
        } else if (arg == "--room") {
            auto v = value("a room map file");
            // The length is tested first so that size() - 4 cannot wrap around. Unlike .png, the
            // ending has to be in lower case.
            if (v && (v->size() <= 4 || v->compare(v->size() - 4, 4, ".tmj") != 0))
                bad(*v, "a .tmj map file");
            if (v) o.room = *v;
        } else if (arg == "--variant") {
            auto v = value("a variant number");
            long long n = 0;
            // The limit keeps the number within an int. Whether the room has that many
            // combinations is known only once it is loaded, so App::OpenRoomPreview checks that
            // and throws.
            if (v && !ParseInt(*v, 0, 1 << 30, &n)) bad(*v, "a variant number from 0");
            o.roomVariant = static_cast<int>(n);
        } else if (arg == "--whole-room") {
            o.wholeRoom = true;
        } else if (arg == "--show-screen") {
            auto v = value("a screen name");
            // Only the spelling is checked here. A scene without a game hub makes App::Tick throw
            // half a second into the run.
            if (v && *v != "pause" && *v != "gameover" && *v != "revival")
                bad(*v, "pause, gameover or revival");
            if (v) o.showScreen = *v;
        } else if (arg == "--assets") {
            auto v = value("a folder");
            if (v && v->empty()) bad(*v, "a folder");
            if (v) o.assets = *v;
        } else if (arg == "--size") {
            auto v = value("a size such as 540x960");
            long long w = 0;
            long long h = 0;
            const size_t x = v ? v->find('x') : std::string::npos;
            // "540x960" splits into 540 and 960. The test for a missing 'x' must come first,
            // because x + 1 would wrap to 0 and the whole text would be read as the height. A
            // second 'x' lands in the height part and fails there.
            if (v && (x == std::string::npos || !ParseInt(v->substr(0, x), 64, 8192, &w) ||
                      !ParseInt(v->substr(x + 1), 64, 8192, &h))) {
                bad(*v, "a size WxH from 64x64 to 8192x8192");
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (arg == "--ad-mode") {
            auto v = value("PLACEMENT=MODE");
            std::pair<std::string, std::string> mode;
            if (v && !ParseAdMode(*v, &mode)) {
                bad(*v, "PLACEMENT=MODE with MODE Normal, NotReady, Fail or FinishAtOnce");
            }
            // A refused mode must not be added, as the pair is still empty then. The order given
            // is kept, and App::Start applies the modes in that order.
            if (r.error.empty()) o.adModes.push_back(mode);
        } else if (arg == "--show-ad") {
            auto v = value("a placement id");
            if (v && v->empty()) bad(*v, "a placement id");
            if (v) o.showAd = *v;
        } else if (arg == "--save-dir") {
            auto v = value("a folder");
            if (v && v->empty()) bad(*v, "a folder");
            if (v) o.saveDir = *v;
        } else if (arg == "save" && !saveWord) {
            saveWord = true;
            auto v = value("show or reset");
            if (v && *v == "show") {
                o.saveCommand = Options::SaveCommand::Show;
                // The file is optional, so a word beginning with '-' is left for the loop: in
                // "save show --save-dir DIR" the folder option still works. rfind with position 0
                // tests only the start of the string.
                if (i + 1 < argc && std::string(argv[i + 1]).rfind("-", 0) != 0) o.saveFile = argv[++i];
            } else if (v && *v == "reset") {
                o.saveCommand = Options::SaveCommand::Reset;
            } else if (v) {
                r.error = "save: \"" + *v + "\" is not show or reset";
            }
        } else {
            r.error =
                arg.rfind("-", 0) == 0 ? "unknown option " + arg : "unexpected argument \"" + arg + "\"";
        }
        // Values never get here, since value() has already stepped over them. --help and --version
        // count as run options too, so "save show --help" is refused.
        if (arg != "save" && arg != "--save-dir" && arg.rfind("-", 0) == 0) runOptions = true;
    }
    // Checked after the loop so that the order of the words does not matter. Each check from here
    // on first tests for an earlier error, so the first message stands.
    if (r.error.empty() && saveWord && runOptions) r.error = "save takes no options but --save-dir";
    if (r.error.empty() && o.soak && !o.bot) r.error = "--soak needs --bot";
    if (r.error.empty() && o.botRooms && !o.bot) r.error = "--bot-rooms needs --bot";
    if (r.error.empty() && !o.room.empty() && !o.scene.empty())
        r.error = "--room and --scene cannot be combined";
    if (r.error.empty() && o.room.empty() && (o.roomVariant >= 0 || o.wholeRoom))
        r.error = std::string(o.wholeRoom ? "--whole-room" : "--variant") + " needs --room";
    // The header App::BeginRecording writes has no place for these three, so a replay could not
    // bring them back and would show something else than the session did.
    if (r.error.empty() && (!o.record.empty() || !o.replay.empty()) &&
        (o.roomVariant >= 0 || o.wholeRoom || !o.showScreen.empty()))
        r.error = "--variant, --whole-room and --show-screen are for a look, not for --record or --replay";
    // The first clash in this order is the one named. --size is not among them: App::LoadReplay
    // simply overwrites it with the recorded screen size.
    if (r.error.empty() && !o.replay.empty()) {
        // The session's own settings come from its file.
        const char* clash = !o.record.empty()        ? "--record"
                            : !o.touchScript.empty() ? "--touch-script"
                            : o.seed                 ? "--seed"
                            : !o.scene.empty()       ? "--scene"
                            : !o.room.empty()        ? "--room"
                            : !o.adModes.empty()     ? "--ad-mode"
                            : !o.showAd.empty()      ? "--show-ad"
                                                     : nullptr;
        if (clash) r.error = std::string("--replay cannot be combined with ") + clash;
    }
    if (r.error.empty() && o.replayCheck && o.replay.empty()) r.error = "--replay-check needs --replay FILE";
    // As above, the replay header does not store the room, so playing it back would load a scene
    // instead.
    if (r.error.empty() && !o.record.empty() && !o.room.empty())
        r.error = "--record cannot be combined with --room";
    // Filled in last, so the checks above see only what was asked for. A headless run has no
    // window to close, so without a frame count it could go on for ever; 120 frames of 1/60 s make
    // two seconds of game time. This holds for --bot as well, so a longer bot run needs --frames.
    if (r.error.empty() && o.headless) {
        // Not given: --frames takes 1 and up. A replay runs to its end.
        if (o.frames == 0 && o.replay.empty()) o.frames = 120;
        // A fixed step instead of real time lets a headless run repeat exactly, together with the
        // virtual clock App::Start chooses for it.
        if (!o.frameTime) o.frameTime = 1.0f / 60.0f;
    }
    return r;
}

}  // namespace app
