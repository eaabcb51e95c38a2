/*
 * Runs a state machine that picks sprite frames and a tint and writes them to a SpriteRenderer or
 * UiImage. ReadPart or Configure stores the JSON of the parts in sources_, and Link has
 * GraphBuilder check it and turn names into indexes in a constant Graph, which Animators of one
 * template can share. What differs between instances (parameter values, current state, times,
 * direction) lives in the Animator itself and is set back by Reset. Each frame Update advances the
 * times, takes the transitions that hold and ends in ApplyFrame, which sends the result to the
 * target.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/DataError.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiImage.h"

namespace eng {

// The JSON the graph is built from, one slot per PartId. It is kept after linking, so a part
// replaced later can be linked again with the others. A Part may point into its own `owned`, so
// copying a filled Part would leave the copy's `value` aimed at the original; Configure therefore
// swaps the whole Sources by pointer.
struct Animator::Sources {
    struct Part {
        // The part's JSON: inside the template it was read from (templates are kept, unchanged, for the
        // whole run) or else in `owned`, a copy of it.
        const Json* value = nullptr;
        Json owned;
        // Null when the JSON did not come from a template; Link then builds a graph for this
        // Animator alone.
        const Template* source = nullptr;
        std::string file;
        std::string path;
        bool set = false;
    };
    Part parts[kPartCount];
};

namespace {

// Indexes into Sources::parts. The order has to match Animator::kParts, because ReadPart and
// Configure store a part under the index of its key there.
enum PartId {
    kSheet,
    kClips,
    kParameters,
    kStates,
    kAnyState,
    kStart,
    kDirectionParameter,
    kDirectionHysteresis
};

// Accessors that return a name by reference need an object that outlives the call when there is no
// state or clip.
const std::string kNoName;
constexpr float kTimeSlack = 1e-5f;  // absorbs the rounding of summed frame times
// In the order of Animator::Direction: LinkClips fills State::clips by this index and ShownClip
// reads it by direction.
constexpr const char* kDirectionSuffix[4] = {"_up", "_right", "_down", "_left"};

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The index of the element called `name` among `items` (clips, states, parameters), or -1.
template <class T>
int IndexByName(const std::vector<T>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// A heading in degrees brought into [0, 360).
float WrapDegrees(float degrees) {
    // fmod keeps the sign of its argument, so -90 stays -90 and needs the added turn to become
    // 270, while 370 becomes 10.
    const float a = std::fmod(degrees, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

// Accepts ASCII letters, digits and '_', with no digit in front: "run2" passes, "2run" and the
// empty string do not. ParseCondition and ReadParameters share this rule, so a declared parameter
// can also be written in a condition.
bool IsIdentifier(std::string_view s) {
    if (s.empty()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Parses "name", "!name", "name == true|false", "name != true|false" and "name OP number".
bool ParseCondition(std::string_view text, Animator::Condition& out) {
    using Op = Animator::Condition::Op;
    std::string_view s = Trim(text);
    // The look at the second character keeps a text starting with "!=" out of this branch; it then
    // fails below for want of a name. A lone "!" comes in here and fails on the empty name.
    if (!s.empty() && s.front() == '!' && (s.size() < 2 || s[1] != '=')) {
        const std::string_view name = Trim(s.substr(1));
        if (!IsIdentifier(name)) return false;
        out.parameter = std::string(name);
        out.op = Op::IsFalse;
        return true;
    }
    size_t end = 0;
    // An operator character ends the name just as a blank does, so "speed>=2" splits into "speed"
    // and ">=2" without spaces.
    while (end < s.size() && s[end] != ' ' && s[end] != '\t' && s[end] != '<' && s[end] != '>' &&
           s[end] != '=' && s[end] != '!') {
        ++end;
    }
    const std::string_view name = s.substr(0, end);
    if (!IsIdentifier(name)) return false;
    out.parameter = std::string(name);
    std::string_view rest = Trim(s.substr(end));
    if (rest.empty()) {
        out.op = Op::IsTrue;
        return true;
    }
    // Tokens of two characters come before their one-character beginnings. With ">" tried first,
    // ">=2" would leave "=2", which is not a number.
    static const struct {
        const char* token;
        Op op;
    } kOps[] = {{">=", Op::GreaterEqual}, {"<=", Op::LessEqual}, {"==", Op::Equal},
                {"!=", Op::NotEqual},     {">", Op::Greater},    {"<", Op::Less}};
    bool found = false;
    for (const auto& o : kOps) {
        const std::string_view token(o.token);
        if (rest.substr(0, token.size()) == token) {
            out.op = o.op;
            rest = Trim(rest.substr(token.size()));
            found = true;
            break;
        }
    }
    if (!found || rest.empty()) return false;
    if (rest == "true" || rest == "false") {
        // Order makes no sense for a bool, so "alive > true" is refused.
        if (out.op != Op::Equal && out.op != Op::NotEqual) return false;
        // Folds the four spellings into two operations. For "alive != false" both comparisons are
        // false and therefore equal, which gives IsTrue; "alive != true" gives IsFalse.
        const bool wantTrue = (rest == "true") == (out.op == Op::Equal);
        out.op = wantTrue ? Op::IsTrue : Op::IsFalse;
        return true;
    }
    const std::string number(rest);
    char* parsedEnd = nullptr;
    const float value = std::strtof(number.c_str(), &parsedEnd);
    // The number has to take up all of the remaining text, so "3x" and "3 4" are refused. isfinite
    // turns away "inf", "nan" and values too large for a float.
    if (parsedEnd != number.c_str() + number.size() || !std::isfinite(value)) return false;
    out.value = value;
    return true;
}

// Builds and checks a graph from the kept parts. Every complaint names the part's file and the JSON path.
class GraphBuilder {
  public:
    // Keeps a reference to the sources, which must outlive the builder. Without a sprite library
    // the frame names are not checked.
    GraphBuilder(const Animator::Sources& sources, const SpriteLibrary* sprites)
        : src_(sources), sprites_(sprites) {}

    Animator::Graph Build();

  private:
    using Part = Animator::Sources::Part;

    [[noreturn]] static void Fail(const Part& part, const std::string& path, const std::string& message) {
        throw DataError(part.file + ": " + (path.empty() ? "/" : path) + ": " + message);
    }
    // Unknown keys are errors, so a misspelt optional key such as "lop" is reported instead of
    // leaving the default in force.
    static void ExpectObject(const Part& part, const Json& j, const std::string& path,
                             std::initializer_list<const char*> keys) {
        if (!j.IsObject()) Fail(part, path, "expected an object");
        for (const Json::Member& it : j.Members()) {
            bool known = false;
            for (const char* k : keys)
                known = known || it.first == k;
            if (!known) {
                std::string list;
                for (const char* k : keys)
                    list += std::string(list.empty() ? "" : ", ") + k;
                Fail(part, JsonPathAppend(path, it.first),
                     "unknown key " + QuoteForMessage(it.first) + " (expected one of " + list + ")");
            }
        }
    }
    static float NonNegative(const Part& part, const Json& j, const std::string& path) {
        if (!j.IsNumber()) Fail(part, path, "expected a number");
        const double v = j.AsDouble();
        if (!std::isfinite(v) || v < 0.0) Fail(part, path, "expected a number of 0 or more");
        return static_cast<float>(v);
    }
    static bool Bool(const Part& part, const Json& j, const std::string& path) {
        if (!j.IsBool()) Fail(part, path, "expected true or false");
        return j.AsBool();
    }
    // Empty strings are refused because the graph uses an empty sheet or clip name to mean that
    // none was given.
    static std::string String(const Part& part, const Json& j, const std::string& path) {
        if (!j.IsString() || j.AsString().empty()) Fail(part, path, "expected a non-empty string");
        return j.AsString();
    }

    void ReadClips();
    void ReadParameters();
    void ReadStates();
    void ReadTransition(const Part& part, const Json& j, const std::string& path, Animator::Transition& out);
    void ReadConditions(const Part& part, const Json& j, const std::string& path, Animator::Transition& out);
    void DeclareParameter(const Part& part, const std::string& path, const std::string& name, bool isBool,
                          const char* use, int* index);
    void LinkTargets(const Part& part, std::vector<Animator::Transition>& transitions);
    void LinkClips(Animator::State& s);

    const Animator::Sources& src_;
    const SpriteLibrary* sprites_;
    Animator::Graph g_;
    std::vector<std::string> parameterPaths_;  // where each parameter was declared, for messages
};

// The order of the steps matters. The sheet name is needed to complete frame names in ReadClips,
// the direction parameter's name and the clips are needed by ReadStates, and declared parameters
// are read before any condition so that their declared type is the one uses are checked against.
// Transitions get their targets once the states are complete. Works once per builder, since the
// graph is moved out at the end.
Animator::Graph GraphBuilder::Build() {
    const Part& sheet = src_.parts[kSheet];
    if (sheet.set) g_.sheet = String(sheet, *sheet.value, sheet.path);
    const Part& dir = src_.parts[kDirectionParameter];
    if (dir.set) {
        g_.directionParameter = String(dir, *dir.value, dir.path);
        if (!IsIdentifier(g_.directionParameter)) Fail(dir, dir.path, "expected a parameter name");
    }
    const Part& hysteresis = src_.parts[kDirectionHysteresis];
    if (hysteresis.set) {
        g_.directionHysteresis = NonNegative(hysteresis, *hysteresis.value, hysteresis.path);
        // A direction is held up to 45 degrees plus this from its centre. At 40 that is 85, still
        // short of the neighbour's centre at 90, so a heading straight at another direction does
        // switch.
        if (g_.directionHysteresis > 40.0f) Fail(hysteresis, hysteresis.path, "expected 0 to 40 degrees");
    }
    ReadClips();
    ReadParameters();
    ReadStates();

    const Part& any = src_.parts[kAnyState];
    if (any.set) {
        if (!any.value->IsArray()) Fail(any, any.path, "expected an array of transitions");
        g_.anyState.resize(any.value->Size());
        for (size_t i = 0; i < any.value->Size(); ++i) {
            // "atEnd" here holds in states whose own clip has played through.
            ReadTransition(any, (*any.value)[i], JsonPathAppend(any.path, i), g_.anyState[i]);
        }
        LinkTargets(any, g_.anyState);
    }

    const Part& states = src_.parts[kStates];
    // Done in a second pass because a transition may name a state that stands later in the data.
    for (auto& s : g_.states)
        LinkTargets(states, s.transitions);

    const Part& start = src_.parts[kStart];
    if (start.set) {
        g_.start = String(start, *start.value, start.path);
        g_.startState = IndexByName(g_.states, g_.start);
        if (g_.startState < 0) Fail(start, start.path, "unknown state " + QuoteForMessage(g_.start));
        // A state without a clip goes on showing the previous state's, and the first state has no
        // previous one.
        if (g_.states[static_cast<size_t>(g_.startState)].clip.empty()) {
            Fail(start, start.path,
                 "the start state " + QuoteForMessage(g_.start) + " has no clip of its own");
        }
    } else if (!g_.states.empty()) {
        // Point at where "start" belongs: beside "states".
        const std::string& p = states.path;
        // Cuts the last step off the path: "/a/states" gives "/a", so the message names
        // "/a/start".
        const std::string base = p.substr(0, p.rfind('/'));
        Fail(states, base + "/start", "missing \"start\" (the state entered first)");
    }
    // g_ is a member, so without the move the whole graph would be copied.
    return std::move(g_);
}

// Fills g_.clips in the order of the data. Frame names are stored complete, so later code never
// has to know about the sheet. Each clip ends up with at least one frame, which FrameIndex relies
// on when it divides by the count.
void GraphBuilder::ReadClips() {
    const Part& part = src_.parts[kClips];
    if (!part.set) return;
    if (!part.value->IsObject()) Fail(part, part.path, "expected an object of clips by name");
    for (const Json::Member& it : part.value->Members()) {
        const std::string path = JsonPathAppend(part.path, it.first);
        ExpectObject(part, it.second, path, {"frames", "fps", "loop"});
        Animator::Clip clip;
        clip.name = it.first;
        clip.path = path;
        if (clip.name.empty()) Fail(part, path, "a clip needs a name");
        const Json* frames = it.second.Find("frames");
        if (!frames) Fail(part, path, "missing \"frames\"");
        const std::string framesPath = path + "/frames";
        if (!frames->IsArray() || frames->Empty())
            Fail(part, framesPath, "expected a non-empty array of frames");
        for (size_t i = 0; i < frames->Size(); ++i) {
            const std::string fpath = JsonPathAppend(framesPath, i);
            std::string name = String(part, (*frames)[i], fpath);
            // A name with a slash is taken as written. With the sheet "hero", the frame "walk_0"
            // becomes "hero/walk_0".
            if (name.find('/') == std::string::npos) {
                if (g_.sheet.empty()) {
                    Fail(part, fpath,
                         "frame " + QuoteForMessage(name) +
                             " needs a sheet (set \"sheet\" or write \"file/frame\")");
                }
                name = g_.sheet + "/" + name;
            }
            if (sprites_ && sprites_->Find(name) < 0)
                Fail(part, fpath, "unknown sprite " + QuoteForMessage(name));
            clip.frames.push_back(std::move(name));
        }
        if (const Json* fps = it.second.Find("fps")) {
            // Above the bound the frame index (clip time x fps) overflows its integer; a clip shown at
            // more frames a second than the screen draws is a typing error anyway.
            constexpr double kMaxFps = 1000.0;
            // Something other than a number counts as 0 here, so it passes the upper bound and
            // NonNegative reports the wrong type.
            const double v = fps->IsNumber() ? fps->AsDouble() : 0.0;
            if (v > kMaxFps) Fail(part, path + "/fps", "fps must be above 0 and at most 1000");
            clip.fps = NonNegative(part, *fps, path + "/fps");
            // Tested after narrowing to float, so a value too small for a float is caught along
            // with 0. At 0 frames a second the clip would never move on and "atEnd" would never
            // hold.
            if (clip.fps <= 0.0f) Fail(part, path + "/fps", "fps must be above 0 and at most 1000");
        }
        if (const Json* loop = it.second.Find("loop")) {
            clip.loop = Bool(part, *loop, path + "/loop");
        }
        g_.clips.push_back(std::move(clip));
    }
}

// Reads the declared parameters. Both kinds are kept as a float, with a bool as 1 or 0, so that an
// Animator needs one array of values; isBool remembers which kind it is.
void GraphBuilder::ReadParameters() {
    const Part& part = src_.parts[kParameters];
    if (!part.set) return;
    if (!part.value->IsObject()) Fail(part, part.path, "expected an object of parameter defaults by name");
    for (const Json::Member& it : part.value->Members()) {
        const std::string path = JsonPathAppend(part.path, it.first);
        if (!IsIdentifier(it.first)) Fail(part, path, "a parameter name is letters, digits and '_'");
        Animator::Parameter p;
        p.name = it.first;
        if (it.second.IsBool()) {
            p.isBool = true;
            p.defaultValue = it.second.AsBool() ? 1.0f : 0.0f;
        } else if (it.second.IsNumber()) {
            const double v = it.second.AsDouble();
            if (!std::isfinite(v)) Fail(part, path, "expected a finite number");
            p.defaultValue = static_cast<float>(v);
        } else {
            Fail(part, path, "expected a number (float parameter) or true/false (bool parameter)");
        }
        g_.parameters.push_back(std::move(p));
        // parameterPaths_ runs parallel to g_.parameters: whoever adds to one has to add to the
        // other, as DeclareParameter does too.
        parameterPaths_.push_back(part.file + ": " + path);
    }
}

// Finds the parameter a state or condition uses, or adds it if it is new, and stores its index.
// The first mention fixes the type: after "speed > 2" has made speed a float, "!speed" is refused
// with a message that says where it was declared. Parameters are only appended, so indexes handed
// out earlier stay right.
void GraphBuilder::DeclareParameter(const Part& part, const std::string& path, const std::string& name,
                                    bool isBool, const char* use, int* index) {
    if (const int i = IndexByName(g_.parameters, name); i >= 0) {
        const bool declaredBool = g_.parameters[static_cast<size_t>(i)].isBool;
        if (declaredBool != isBool) {
            Fail(part, path,
                 "parameter " + QuoteForMessage(name) + " is a " + (declaredBool ? "bool" : "float") +
                     " (declared at " + parameterPaths_[static_cast<size_t>(i)] + ") but " + use);
        }
        *index = i;
        return;
    }
    Animator::Parameter p;
    p.name = name;
    p.isBool = isBool;
    g_.parameters.push_back(std::move(p));
    parameterPaths_.push_back(part.file + ": " + path);
    *index = static_cast<int>(g_.parameters.size() - 1);
}

// Reads each state and links its clips at once, as the clips are known by now. The targets of its
// transitions wait for LinkTargets.
void GraphBuilder::ReadStates() {
    const Part& part = src_.parts[kStates];
    if (!part.set) return;
    if (!part.value->IsObject()) Fail(part, part.path, "expected an object of states by name");
    for (const Json::Member& it : part.value->Members()) {
        const std::string path = JsonPathAppend(part.path, it.first);
        const Json& j = it.second;
        ExpectObject(part, j, path, {"clip", "directional", "tint", "blink", "speed", "transitions"});
        Animator::State s;
        s.name = it.first;
        s.path = path;
        if (s.name.empty()) Fail(part, path, "a state needs a name");
        if (const Json* c = j.Find("clip")) s.clip = String(part, *c, path + "/clip");
        if (const Json* d = j.Find("directional")) {
            s.directional = Bool(part, *d, path + "/directional");
            if (s.directional && s.clip.empty()) {
                Fail(part, path + "/directional",
                     "a state without \"clip\" keeps the previous state's clip; \"directional\" needs "
                     "\"clip\"");
            }
            if (s.directional) {
                // Gives the graph its direction index. If no state is directional this is not
                // reached, and UpdateDirection has nothing to follow.
                DeclareParameter(part, path + "/directional", g_.directionParameter, false,
                                 "a directional state reads it as the heading", &g_.directionIndex);
            }
        }
        if (const Json* t = j.Find("tint")) {
            static const TemplateLibrary kNoTemplates;
            // The colour reader works with a LoadContext, so it gets one that carries the file
            // name and an empty template library.
            LoadContext ctx(part.file, kNoTemplates);
            detail::ReadColor(s.tint, *t, ctx, path + "/tint");
            s.hasTint = true;
        }
        if (const Json* b = j.Find("blink")) {
            s.blink = NonNegative(part, *b, path + "/blink");
            // A blink of 0 means a steady tint, so it is accepted without a tint as well.
            if (!s.hasTint && s.blink > 0.0f) Fail(part, path + "/blink", "\"blink\" needs a \"tint\"");
        }
        if (const Json* sp = j.Find("speed")) s.speed = NonNegative(part, *sp, path + "/speed");
        if (const Json* tr = j.Find("transitions")) {
            const std::string tpath = path + "/transitions";
            if (!tr->IsArray()) Fail(part, tpath, "expected an array of transitions");
            s.transitions.resize(tr->Size());
            for (size_t i = 0; i < tr->Size(); ++i) {
                ReadTransition(part, (*tr)[i], JsonPathAppend(tpath, i), s.transitions[i]);
                // ClipEnded is false while the clip on show belongs to another state, so such a
                // transition could never be taken.
                if (s.transitions[i].atEnd && s.clip.empty()) {
                    Fail(part, JsonPathAppend(tpath, i) + "/atEnd",
                         "\"atEnd\" needs a state with its own clip");
                }
            }
        }
        LinkClips(s);
        g_.states.push_back(std::move(s));
    }
}

// Reads one transition but leaves its target index unset, as the states may not be complete yet.
// Apart from "to" all keys are optional; with none of them the transition holds at the first
// check.
void GraphBuilder::ReadTransition(const Part& part, const Json& j, const std::string& path,
                                  Animator::Transition& out) {
    ExpectObject(part, j, path, {"to", "when", "after", "atEnd"});
    out.path = path;
    const Json* to = j.Find("to");
    if (!to) Fail(part, path, "missing \"to\" (the state to go to)");
    out.to = String(part, *to, path + "/to");
    if (const Json* w = j.Find("when")) ReadConditions(part, *w, path + "/when", out);
    if (const Json* a = j.Find("after")) out.after = NonNegative(part, *a, path + "/after");
    if (const Json* e = j.Find("atEnd")) out.atEnd = Bool(part, *e, path + "/atEnd");
}

// A single string is read like an array with one entry. All conditions of the list have to hold,
// so an empty array sets no condition.
void GraphBuilder::ReadConditions(const Part& part, const Json& j, const std::string& path,
                                  Animator::Transition& out) {
    auto read = [&](const Json& c, const std::string& cpath) {
        if (!c.IsString()) Fail(part, cpath, "expected a condition string");
        Animator::Condition cond;
        if (!ParseCondition(c.AsString(), cond)) {
            Fail(
                part, cpath,
                "bad condition \"" + c.AsString() +
                    "\" (expected \"name\", \"!name\" or \"name OP number\" with OP one of > >= < <= == !=)");
        }
        // The type follows from the operation, not the spelling: ParseCondition has already turned
        // "alive == true" into IsTrue, so it counts as a test of a bool.
        const bool isBool =
            cond.op == Animator::Condition::Op::IsTrue || cond.op == Animator::Condition::Op::IsFalse;
        DeclareParameter(
            part, cpath, cond.parameter, isBool,
            isBool ? "this condition tests it as a bool" : "this condition compares it as a number",
            &cond.index);
        out.when.push_back(std::move(cond));
    };
    if (j.IsString()) {
        read(j, path);
        return;
    }
    if (!j.IsArray()) Fail(part, path, "expected an array of conditions");
    for (size_t i = 0; i < j.Size(); ++i)
        read(j[i], JsonPathAppend(path, i));
}

// Resolves names to indexes once, so that Update compares no strings. A transition whose state
// does not exist stops the load here.
void GraphBuilder::LinkTargets(const Part& part, std::vector<Animator::Transition>& transitions) {
    for (auto& t : transitions) {
        t.target = IndexByName(g_.states, t.to);
        if (t.target < 0) Fail(part, t.path + "/to", "unknown state " + QuoteForMessage(t.to));
    }
}

// Fills the four clip slots of a state, one per direction. A directional state with the clip
// "walk" looks for "walk_up", "walk_right", "walk_down" and "walk_left"; a state without a clip
// keeps its slots as they are.
void GraphBuilder::LinkClips(Animator::State& s) {
    if (s.clip.empty()) return;
    const Part& part = src_.parts[kStates];
    const std::string path = s.path + "/clip";
    if (!s.directional) {
        const int c = IndexByName(g_.clips, s.clip);
        if (c < 0) Fail(part, path, "unknown clip " + QuoteForMessage(s.clip));
        // The same clip in all slots lets ShownClip index by direction without asking whether the
        // state is directional.
        for (int& slot : s.clips)
            slot = c;
        return;
    }
    for (int d = 0; d < 4; ++d) {
        s.clips[d] = IndexByName(g_.clips, s.clip + kDirectionSuffix[d]);
    }
    // Stops before the left slot, the one clip that may be missing.
    for (int d = 0; d < 3; ++d) {
        if (s.clips[d] < 0) {
            Fail(part, path,
                 "directional state " + QuoteForMessage(s.name) + " needs clip \"" + s.clip +
                     kDirectionSuffix[d] + "\" (clips \"" + s.clip +
                     "_up\", \"_right\", \"_down\" and optionally \"_left\")");
        }
    }
    // Left falls back to the right clip, and mirrorLeft makes ApplyFrame flip the sprite.
    if (s.clips[Animator::kLeft] < 0) {
        s.clips[Animator::kLeft] = s.clips[Animator::kRight];
        s.mirrorLeft = true;
    }
}

}  // namespace

namespace {
// What an Animator shows before it has data: no states, no parameters.
const std::shared_ptr<const Animator::Graph>& EmptyGraph() {
    // One graph shared by all Animators without data, so graph_ is never null and the methods need
    // no check for it.
    static const std::shared_ptr<const Animator::Graph> empty = std::make_shared<Animator::Graph>();
    return empty;
}
// Raised in Link's build step, so Animators that share a template's graph do not add to it again.
long graphsBuilt = 0;
}  // namespace

long Animator::GraphsBuilt() {
    return graphsBuilt;
}

Animator::Animator() : graph_(EmptyGraph()), sources_(std::make_unique<Sources>()) {}

// Defined here because destroying the unique_ptr needs the complete Sources, which the header does
// not have.
Animator::~Animator() = default;

void Animator::ReadPart(int part, const Json& j, LoadContext& ctx, const std::string& path) {
    Sources::Part& p = sources_->parts[part];
    p.source = ctx.sourceTemplate();
    if (p.source) {
        // Drops a copy left from an earlier read, as `value` now points into the template.
        p.owned = Json();
        p.value = &j;
    } else {
        // A scene's or map's own JSON is gone after its load; a later rebuild needs a copy.
        p.owned = j;
        p.value = &p.owned;
    }
    p.file = ctx.file();
    p.path = path;
    p.set = true;
    // The parts may come in any order (and template overrides later, in another file): build once the
    // whole tree is read.
    if (!linkPending_) {
        // The first part read queues the link and the rest find the flag set, so a tree with all
        // its parts is linked once, not once per part. The queued call uses `this`, so the
        // Animator has to live until it runs.
        linkPending_ = true;
        ctx.Defer([this] {
            // Cleared before Link, so that a later read can queue again even if this link throws.
            linkPending_ = false;
            Link();
        });
    }
}

// Empties the slot without linking; graph_ stays as it was until the next Link.
void Animator::ClearPart(int part) {
    sources_->parts[part] = Sources::Part{};
}

// Replaces all parts at once: a key missing from `data` ends up unset rather than keeping its
// earlier value. The JSON is copied, so the caller need not keep it. Linking happens at once,
// without a LoadContext.
void Animator::Configure(const Json& data, const std::string& file) {
    if (!data.IsObject()) throw DataError(file + ": /: expected an object");
    auto fresh = std::make_unique<Sources>();
    for (const Json::Member& it : data.Members()) {
        int found = -1;
        for (int i = 0; i < kPartCount; ++i) {
            if (it.first == kParts[i]) found = i;
        }
        if (found < 0) {
            throw DataError(file + ": " + JsonPathAppend("", it.first) + ": unknown key " +
                            QuoteForMessage(it.first) + " of Animator");
        }
        Sources::Part& p = fresh->parts[found];
        p.owned = it.second;
        p.value = &p.owned;
        p.file = file;
        p.path = JsonPathAppend("", it.first);
        p.set = true;
    }
    // Link reads sources_, so the new parts go in before it runs. Swapping the pointers leaves the
    // Part objects where they are, and with them the `value` pointers into `owned`.
    std::swap(sources_, fresh);
    try {
        Link();
    } catch (...) {
        // A graph that fails to build throws before graph_ is assigned, so once the old parts are
        // back the parts and the graph match again.
        std::swap(sources_, fresh);
        throw;
    }
}

// Builds or fetches the graph for the current parts and starts the machine afresh; parameter
// values and the current state are lost. A bad part throws from the build, before any of that is
// touched.
void Animator::Link() {
    const SpriteLibrary* sprites = object().world().services().sprites;
    if (!sprites) sprites = SpriteLibrary::ForLoading();
    // When every part comes from one Animator of one template (no override from a scene or map), the machine
    // is that template's: built on the first copy and shared by all the others.
    const Template* source = nullptr;
    std::string owner;  // the JSON path of the Animator in the template
    bool shared = true;
    for (const Sources::Part& p : sources_->parts) {
        if (!p.set) continue;
        const std::string at = p.path.substr(0, p.path.rfind('/'));
        // One part without a template, from a second template or from another Animator of the same
        // template is enough to need a graph of its own. The first part found has nothing to be
        // compared with.
        if (!p.source || (source && (p.source != source || at != owner))) shared = false;
        source = p.source;
        owner = at;
    }
    const auto build = [&] {
        ++graphsBuilt;
        return std::make_shared<const Graph>(GraphBuilder(*sources_, sprites).Build());
    };
    if (!shared) {
        graph_ = build();
    } else if (source) {
        // The owner's path is part of the key, so two Animators inside one template do not get
        // each other's graph.
        graph_ = source->Shared<Graph>("Animator" + owner, build);
    } else {
        graph_ = EmptyGraph();  // no part set
    }
    // values_ runs parallel to the graph's parameters; Reset then fills it with their defaults.
    values_.resize(graph_->parameters.size());
    Reset();
    // The new graph may use the same indexes for other clips, so the remembered pair must not
    // suppress the first sprite change.
    shownClip_ = -1;
    shownFrame_ = -1;
    if (IsActive()) ApplyFrame();
}

// Returns to the start state with default parameters. With direction_ at -1 the next heading is
// taken as it is, without hysteresis from a direction held before.
void Animator::Reset() {
    for (size_t i = 0; i < values_.size(); ++i)
        values_[i] = graph_->parameters[i].defaultValue;
    current_ = graph_->startState;
    stateTime_ = 0.0f;
    clipOwner_ = current_;
    clipTime_ = 0.0f;
    direction_ = -1;
}

int Animator::FindState(std::string_view name) const {
    return IndexByName(graph_->states, name);
}

int Animator::FindParameter(std::string_view name) const {
    return IndexByName(graph_->parameters, name);
}

// Unknown names are ignored. A bool parameter is brought to 0 or 1, so 0.5 is stored as 1. The
// machine reacts at the next Update, not here.
void Animator::SetFloat(std::string_view name, float value) {
    const int i = FindParameter(name);
    if (i < 0) return;
    const bool isBool = graph_->parameters[static_cast<size_t>(i)].isBool;
    values_[static_cast<size_t>(i)] = isBool ? (value != 0.0f ? 1.0f : 0.0f) : value;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = FindParameter(name);
    if (i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

// An unknown name reads as 0, and so as false through GetBool.
float Animator::GetFloat(std::string_view name) const {
    const int i = FindParameter(name);
    return i < 0 ? 0.0f : values_[static_cast<size_t>(i)];
}

bool Animator::GetBool(std::string_view name) const {
    return GetFloat(name) != 0.0f;
}

// Enters the state regardless of transitions and shows its frame at once. Playing the current
// state restarts it; an unknown name changes nothing and returns false.
bool Animator::Play(std::string_view state) {
    const int s = FindState(state);
    if (s < 0) return false;
    Enter(s);
    ApplyFrame();
    return true;
}

const std::string& Animator::currentState() const {
    return current_ < 0 ? kNoName : graph_->states[static_cast<size_t>(current_)].name;
}

// Headings run from up through right: each direction covers 90 degrees around its centre at 0, 90,
// 180 or 270. So 45 is already right, -90 wraps to 270 and is left, and 350 falls through to up.
Animator::Direction Animator::DirectionOf(float degrees) {
    if (!std::isfinite(degrees)) return kUp;
    const float a = WrapDegrees(degrees);
    if (a < 45.0f) return kUp;
    if (a < 135.0f) return kRight;
    if (a < 225.0f) return kDown;
    if (a < 315.0f) return kLeft;
    return kUp;
}

// Holds the current direction a little past its border, so a heading that wavers around 45 does
// not flicker. With up as current and a hysteresis of 10, a heading of 50 stays up because 50 is
// not above 55, while 60 turns right.
Animator::Direction Animator::DirectionOf(float degrees, Direction current, float hysteresis) {
    const Direction plain = DirectionOf(degrees);
    if (plain == current || hysteresis <= 0.0f || !std::isfinite(degrees)) return plain;
    float fromCentre = std::fabs(WrapDegrees(degrees) - 90.0f * static_cast<float>(current));
    // Takes the shorter way round: from up at 0, a heading of 310 is 50 degrees away, not 310.
    if (fromCentre > 180.0f) fromCentre = 360.0f - fromCentre;
    return fromCentre > 45.0f + hysteresis ? plain : current;
}

// Without directional states the slots of a state are all alike, so up serves as well as any
// other. Before the first UpdateDirection the heading is judged without hysteresis.
int Animator::DirectionIndex() const {
    if (graph_->directionIndex < 0) return kUp;
    if (direction_ >= 0) return direction_;
    return DirectionOf(values_[static_cast<size_t>(graph_->directionIndex)]);
}

// A second call with the same heading changes nothing, so Update and ApplyFrame can both make it.
// The first call after Reset ignores the hysteresis.
void Animator::UpdateDirection() {
    if (graph_->directionIndex < 0) return;
    const float heading = values_[static_cast<size_t>(graph_->directionIndex)];
    direction_ = direction_ < 0
                     ? DirectionOf(heading)
                     : DirectionOf(heading, static_cast<Direction>(direction_), graph_->directionHysteresis);
}

// Goes by clipOwner_, not current_: in a state without a clip this is still the clip of the last
// state that had one.
int Animator::ShownClip() const {
    if (clipOwner_ < 0) return -1;
    return graph_->states[static_cast<size_t>(clipOwner_)].clips[DirectionIndex()];
}

// True once the current state's own clip has played through, for a looping clip after its first
// round, since clipTime_ does not wrap. Six frames at 12 fps end at 0.5 s.
bool Animator::ClipEnded() const {
    if (clipOwner_ != current_ || current_ < 0) return false;
    const int c = ShownClip();
    if (c < 0) return false;
    const Clip& clip = graph_->clips[static_cast<size_t>(c)];
    return clipTime_ * clip.fps + kTimeSlack >= static_cast<float>(clip.frames.size());
}

// Four frames at 10 fps after 0.95 s give f = 9: a looping clip shows 9 % 4 = 1, any other stays
// on its last frame, 3.
int Animator::FrameIndex(const Clip& clip) const {
    const long n = static_cast<long>(clip.frames.size());
    const long f = static_cast<long>(std::floor(clipTime_ * clip.fps + kTimeSlack));
    return static_cast<int>(clip.loop ? f % n : std::min(f, n - 1));
}

const std::string& Animator::currentFrame() const {
    const int c = ShownClip();
    if (c < 0) return kNoName;
    const Clip& clip = graph_->clips[static_cast<size_t>(c)];
    return clip.frames[static_cast<size_t>(FrameIndex(clip))];
}

// Follows the current state, even when the clip belongs to an earlier one. A blink of 0.1 shows
// the tint for the first 0.1 s, white for the next and so on; steadyTints_ keeps the tint on
// throughout.
Color Animator::currentTint() const {
    if (current_ < 0) return kWhite;
    const State& s = graph_->states[static_cast<size_t>(current_)];
    if (!s.hasTint) return kWhite;
    if (s.blink > 0.0f && !steadyTints_) {
        const long phase = static_cast<long>(std::floor(stateTime_ / s.blink + kTimeSlack));
        if (phase % 2 == 1) return kWhite;
    }
    return s.tint;
}

// All the transition's demands must be met together: the wait, the end of the clip and every
// condition. A negative `after` means no wait. The slack lets a wait of 0.5 pass at a summed time
// of 0.499995.
bool Animator::Holds(const Transition& t) const {
    if (t.after >= 0.0f && stateTime_ + kTimeSlack < t.after) return false;
    if (t.atEnd && !ClipEnded()) return false;
    using Op = Condition::Op;
    for (const Condition& c : t.when) {
        const float v = values_[static_cast<size_t>(c.index)];
        bool ok = false;
        switch (c.op) {
            case Op::IsTrue:
                ok = v != 0.0f;
                break;
            case Op::IsFalse:
                ok = v == 0.0f;
                break;
            case Op::Greater:
                ok = v > c.value;
                break;
            case Op::GreaterEqual:
                ok = v >= c.value;
                break;
            case Op::Less:
                ok = v < c.value;
                break;
            case Op::LessEqual:
                ok = v <= c.value;
                break;
            case Op::Equal:
                ok = v == c.value;
                break;
            case Op::NotEqual:
                ok = v != c.value;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// The state's own time restarts in any case, the clip's just when the state brings a clip. So a
// state with nothing but a tint colours the animation without interrupting it.
void Animator::Enter(int state) {
    current_ = state;
    stateTime_ = 0.0f;
    if (!graph_->states[static_cast<size_t>(state)].clip.empty()) {
        clipOwner_ = state;
        clipTime_ = 0.0f;
    }
}

void Animator::Update(float dt) {
    if (current_ < 0) return;
    if (!(dt > 0.0f)) dt = 0.0f;  // also NaN
    stateTime_ += dt;
    // speed scales the clip alone; "after" and blink go by unscaled state time. The current
    // state's speed counts even while the clip belongs to another.
    clipTime_ += dt * graph_->states[static_cast<size_t>(current_)].speed;
    UpdateDirection();  // before the transitions: "atEnd" asks the clip of the direction shown
    // Several transitions can follow each other in one frame. The limit ends a circle of states
    // whose transitions all hold.
    for (int taken = 0; taken < kMaxTransitionsPerUpdate; ++taken) {
        const State& s = graph_->states[static_cast<size_t>(current_)];
        int next = -1;
        for (const Transition& t : graph_->anyState) {
            // Transitions from any state come first and skip the state already current; otherwise
            // one whose condition stays true would restart its target over and over.
            if (t.target != current_ && Holds(t)) {
                next = t.target;
                break;
            }
        }
        if (next < 0) {
            for (const Transition& t : s.transitions) {
                if (Holds(t)) {
                    next = t.target;
                    break;
                }
            }
        }
        if (next < 0) break;
        const bool restart = next == current_;
        Enter(next);
        if (restart) break;  // a state that restarts itself does so once per frame
    }
    // Runs once after the last transition, so states passed through within the frame never reach
    // the target.
    ApplyFrame();
}

// Looks for something to draw on: the object itself first, then its children, each time preferring
// a SpriteRenderer to a UiImage. Nothing found is not an error; ApplyFrame gives up and the next
// call searches again.
bool Animator::BindTarget() {
    if (target_ || uiTarget_) return true;
    SceneObject& o = object();
    SpriteRenderer* sprite = o.GetComponent<SpriteRenderer>();
    UiImage* image = sprite ? nullptr : o.GetComponent<UiImage>();
    if (!sprite && !image) {
        sprite = o.GetComponentInChildren<SpriteRenderer>(true);
        if (!sprite) image = o.GetComponentInChildren<UiImage>(true);
    }
    if (!sprite && !image) return false;
    target_ = Ref<SpriteRenderer>(sprite);
    uiTarget_ = Ref<UiImage>(image);
    // A newly found target has not been given a frame by this Animator, so the next one must be
    // sent.
    shownClip_ = -1;
    return true;
}

void Animator::ApplyFrame() {
    UpdateDirection();
    if (!BindTarget()) return;
    SpriteRenderer* sprite = target_.get();
    UiImage* image = uiTarget_.get();
    const int c = ShownClip();
    if (c >= 0) {
        const Clip& clip = graph_->clips[static_cast<size_t>(c)];
        const int f = FrameIndex(clip);
        // The sprite is set by name, so it is sent when the clip or frame changes and not on each
        // call.
        if (c != shownClip_ || f != shownFrame_) {
            const std::string& frame = clip.frames[static_cast<size_t>(f)];
            if (sprite) sprite->SetSprite(frame);
            if (image) image->SetSprite(frame);
            shownClip_ = c;
            shownFrame_ = f;
        }
        const State& owner = graph_->states[static_cast<size_t>(clipOwner_)];
        // Stays outside the check above: with a mirrored left, a turn from right to left changes
        // neither clip nor frame, just the flip. mirrorLeft is read from the state that owns the
        // clip.
        if (sprite) sprite->SetAnimationFlipX(owner.mirrorLeft && DirectionIndex() == kLeft);
    }
    // Sent on each call and without a clip too, because a blinking tint changes while the frame
    // stays the same.
    if (sprite) sprite->SetAnimationTint(currentTint());
}

void Animator::OnActivate() {
    // Forces the frame to be sent again, as the target may have been given another sprite in the
    // meantime.
    shownClip_ = -1;
    ApplyFrame();
}

void Animator::OnFrame() {
    Update(world().DeltaTime());
}

void Animator::OnDeactivate() {
    // Without this, an object switched off in a tinted state would keep the tint. The Reset that
    // follows makes the next activation begin at the start state with default parameters.
    if (SpriteRenderer* r = target_.get()) r->SetAnimationTint(kWhite);
    Reset();
}

}  // namespace eng
