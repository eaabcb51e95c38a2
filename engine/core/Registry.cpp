/*
 * Turns JSON values into component settings and keeps the table of component classes.
 * ApplyDefaults gives the members their defaults and MemberSetting::Read stores a value from JSON
 * over one of them, so defaults have to come first; both work through the ValueOps table of the
 * value's type, which leads to the detail::Read functions here. Bad input ends in
 * LoadContext::Fail, which throws. Objects named by a path or an id may not exist yet while the
 * tree is being built, so those references are queued with Defer and bound by RunFixups.
 */
#include "engine/core/Registry.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/core/DataError.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/data/JsonReader.h"

namespace eng {

void LoadContext::Fail(const std::string& jsonPath, const std::string& message) const {
    throw DataError(file_ + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " +
                    (place_.empty() ? message : place_ + ": " + message));
}

SceneObject* LoadContext::ResolveObjectId(long long id, const std::string& jsonPath) const {
    if (id == 0) return nullptr;
    const auto it = objectIds_.find(id);
    if (it == objectIds_.end()) Fail(jsonPath, "no object with id " + std::to_string(id) + " in this file");
    return it->second;
}

SceneObject* LoadContext::FindPath(const std::string& path) const {
    if (path.empty()) return nullptr;
    if (templateRoot_) {
        if (path == ".") return templateRoot_;
        // The search is for a prefix at position 0 only, so "./Door" and "Door" both look for
        // "Door" below the root, while a "./" further in is left alone.
        return templateRoot_->FindChild(path.rfind("./", 0) == 0 ? path.substr(2) : path);
    }
    return SceneObject::FindInRoots(roots_, path);
}

// No return is needed after Fail: it is declared noreturn and throws.
SceneObject* LoadContext::ResolvePath(const std::string& path, const std::string& jsonPath) const {
    if (path.empty()) Fail(jsonPath, "empty object path");
    if (SceneObject* o = FindPath(path)) return o;
    Fail(jsonPath,
         "no object " + QuoteForMessage(path) + (templateRoot_ ? " in this template" : " in this file"));
}

TemplateRef LoadContext::FindTemplate(const std::string& name, const std::string& jsonPath) const {
    if (const Template* t = templates_.Find(name)) return t;
    Fail(jsonPath, "unknown template " + QuoteForMessage(name));
}

void LoadContext::Defer(std::function<void()> fixup) {
    if (place_.empty()) {
        fixups_.push_back(std::move(fixup));
        return;
    }
    // By the time fixups run, place_ no longer names the part this setting came from, so the
    // wrapper carries a copy and puts it back for messages from Fail. It also holds `this`, so the
    // context must stay where it is until RunFixups is done.
    fixups_.push_back([this, place = place_, fixup = std::move(fixup)] {
        place_ = place;
        fixup();
        place_.clear();
    });
}

void LoadContext::RunFixups() {
    // Fixups may not add fixups; run them in the order the settings were read.
    for (size_t i = 0; i < fixups_.size(); ++i)
        fixups_[i]();
    fixups_.clear();
}

const char* UnitSymbol(Unit unit) {
    switch (unit) {
        case Unit::None:
            return "";
        case Unit::Seconds:
            return "s";
        case Unit::PerSecond:
            return "1/s";
        case Unit::Units:
            return "units";
        case Unit::UnitsPerSecond:
            return "units/s";
        case Unit::UnitsPerSecondSquared:
            return "units/s^2";
        case Unit::Degrees:
            return "degrees";
        case Unit::DegreesPerSecond:
            return "degrees/s";
        case Unit::Pixels:
            return "px";
        case Unit::Kilograms:
            return "kg";
        case Unit::KilogramsPerSquareUnit:
            return "kg/units^2";
    }
    return "";
}

namespace detail {

std::string RangeMessage(double min, double max, Unit unit) {
    // Integers plainly, other numbers as short as they go ("0.001", "1e+06").
    const auto text = [](double v) {
        char buffer[32];
        // Seven significant digits hide the noise of a float limit widened to double: 0.1f prints
        // as 0.1, not 0.1000000015.
        std::snprintf(buffer, sizeof buffer, "%.7g", v);
        return std::string(buffer);
    };
    std::string message = "expected a value from " + text(min) + " to " + text(max);
    if (unit != Unit::None) message += std::string(" ") + UnitSymbol(unit);
    return message;
}

void ReadFloat(float& out, const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.IsNumber()) ctx.Fail(path, "expected a number");
    // The document holds doubles; a value a float cannot hold would silently become infinity.
    const double v = j.AsDouble();
    // Written as a negated <= so that NaN, for which every such comparison is false, is refused as
    // well.
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        ctx.Fail(path, "number " + NumberText(j) + " is beyond the range of a float setting");
    }
    out = static_cast<float>(v);
}

void ReadInt(int& out, const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.IsInteger()) ctx.Fail(path, "expected an integer");
    // The signed branch tests only the lower end and counts on IsUnsigned covering values too
    // large for an int: 2147483648 is compared as unsigned with 2147483647 and fails.
    const bool fits = j.IsUnsigned() ? j.AsUint64() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                                     : j.AsInt64() >= std::numeric_limits<int>::min();
    if (!fits) ctx.Fail(path, "integer " + NumberText(j) + " is beyond the range of an integer setting");
    out = static_cast<int>(j.AsInt64());
}

void ReadObjectLayer(int& out, const Json& j, LoadContext& ctx, const std::string& path) {
    // Read into a local first, so a layer out of range never reaches `out`.
    int layer = 0;
    ReadInt(layer, j, ctx, path);
    if (layer < 0 || layer > 31) ctx.Fail(path, "layer " + std::to_string(layer) + " is outside 0 to 31");
    out = layer;
}

void ReadBool(bool& out, const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.IsBool()) ctx.Fail(path, "expected true or false");
    out = j.AsBool();
}

void ReadString(std::string& out, const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.IsString()) ctx.Fail(path, "expected a string");
    out = j.AsString();
}

namespace {
// `out` must have room for maxCount floats. Entries the array doesn't give keep what the caller
// put there, which is how the callers supply defaults for optional parts.
void ReadFloats(float* out, size_t minCount, size_t maxCount, const Json& j, LoadContext& ctx,
                const std::string& path) {
    if (!j.IsArray() || j.Size() < minCount || j.Size() > maxCount) {
        ctx.Fail(path, "expected an array of " + std::to_string(minCount) +
                           (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers");
    }
    for (size_t i = 0; i < j.Size(); ++i)
        ReadFloat(out[i], j[i], ctx, path + "/" + std::to_string(i));
}
}  // namespace

void ReadVec2(Vec2& out, const Json& j, LoadContext& ctx, const std::string& path) {
    float v[2] = {0, 0};
    ReadFloats(v, 2, 2, j, ctx, path);
    out = {v[0], v[1]};
}

void ReadVec3(Vec3& out, const Json& j, LoadContext& ctx, const std::string& path) {
    // z may be left out: [3, 4] gives (3, 4, 0).
    float v[3] = {0, 0, 0};
    ReadFloats(v, 2, 3, j, ctx, path);
    out = {v[0], v[1], v[2]};
}

void ReadColor(Color& out, const Json& j, LoadContext& ctx, const std::string& path) {
    if (j.IsString()) {
        // "#rrggbb" or "#rrggbbaa"
        const std::string& s = j.AsString();
        // The lengths count the '#': 1 + 6 or 1 + 8 characters.
        if (s.size() != 7 && s.size() != 9)
            ctx.Fail(path, "bad colour " + QuoteForMessage(s) + " (expected #rrggbb or #rrggbbaa)");
        Rgba8 c;
        if (!ParseHexColor(s, &c)) ctx.Fail(path, "bad colour " + QuoteForMessage(s));
        // Bytes become fractions of 255, so "#ff8000" has red 1, green 128 / 255 (about 0.502) and
        // blue 0.
        out = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
        return;
    }
    // An array of three numbers leaves alpha at 1, fully opaque.
    float v[4] = {1, 1, 1, 1};
    ReadFloats(v, 3, 4, j, ctx, path);
    out = {v[0], v[1], v[2], v[3]};
}

// The position in `names` is returned and cast to the enumeration by the caller, so the names must
// follow the values 0, 1, 2 without gaps. The match is exact, including case.
int ReadEnum(const Json& j, const char* const* names, size_t count, LoadContext& ctx,
             const std::string& path) {
    if (!j.IsString()) ctx.Fail(path, "expected an enumeration member name");
    const std::string& s = j.AsString();
    for (size_t i = 0; i < count; ++i) {
        if (s == names[i]) return static_cast<int>(i);
    }
    std::string list;
    for (size_t i = 0; i < count; ++i)
        list += (i ? ", " : "") + std::string(names[i]);
    ctx.Fail(path, "unknown member " + QuoteForMessage(s) + " (expected one of " + list + ")");
}

// Unlike object references, the template is looked up at once, so an unknown name fails here and
// not in RunFixups.
void ReadTemplate(TemplateRef& out, const Json& j, LoadContext& ctx, const std::string& path) {
    if (j.IsNull()) {
        out = nullptr;
        return;
    }
    if (!j.IsString()) ctx.Fail(path, "expected a template name");
    out = ctx.FindTemplate(j.AsString(), path);
}

// Null binds immediately; an id or a path binds later. Whatever `bind` writes to must therefore
// still be at the same address when RunFixups is called. The JSON value itself is not needed by
// then, as the id or the text is copied.
void ReadObjectPath(const Json& j, LoadContext& ctx, const std::string& path,
                    std::function<void(SceneObject*)> bind) {
    if (j.IsNull()) {
        bind(nullptr);
        return;
    }
    // In a file without object ids a number falls through to the string test and is refused there.
    if (j.IsInteger() && ctx.HasObjectIds()) {
        const long long id = j.AsInt64();
        ctx.Defer([&ctx, id, path, bind = std::move(bind)] { bind(ctx.ResolveObjectId(id, path)); });
        return;
    }
    if (!j.IsString()) ctx.Fail(path, "expected an object path");
    const std::string target = j.AsString();
    ctx.Defer([&ctx, target, path, bind = std::move(bind)] { bind(ctx.ResolvePath(target, path)); });
}

void ReadComponentRef(const Json& j, LoadContext& ctx, const std::string& path, const std::type_info& type,
                      void* ref, void (*set)(void* ref, Component* c)) {
    ReadObjectPath(j, ctx, path, [&ctx, path, &type, ref, set](SceneObject* o) {
        // With no object `set` is not called, and the reference keeps the value it had.
        if (!o) return;
        Component* c = FindComponentOn(*o, type);
        if (!c) FailMissingComponent(ctx, path, *o);
        set(ref, c);
    });
}

Component* FindComponentOn(SceneObject& object, const std::type_info& type) {
    for (const auto& owned : object.components()) {
        Component& c = *owned;
        // typeid on the object compares its actual class, so a component derived from `type`
        // doesn't match; ReadComponentRef's callers rely on this for their static_cast. Destroyed
        // components still in the list are skipped, and the first match wins.
        if (c.IsAlive() && typeid(c) == type) return &c;
    }
    return nullptr;
}

void FailMissingComponent(LoadContext& ctx, const std::string& path, const SceneObject& object) {
    ctx.Fail(path, "object " + QuoteForMessage(object.Path()) + " has no component of the required type");
}

size_t ArraySize(const Json& j, LoadContext& ctx, const std::string& path) {
    if (!j.IsArray()) ctx.Fail(path, "expected an array");
    return j.Size();
}

const Json& ArrayItem(const Json& j, size_t i) {
    return j[i];
}

}  // namespace detail

// `ops` and `member` must belong to the same value type, since the type is lost here and
// ops_.access later reads the stored bytes back as that type's member pointer. The table is kept
// by reference and has to outlive the setting, while the default is a copy of its own.
MemberSetting::MemberSetting(std::string_view name, Unit unit, const detail::ValueOps& ops, const void* member,
                             const void* def)
    : SettingBase(std::string(name), unit), ops_(ops), def_(ops.make(def)) {
    std::memcpy(&member_, member, sizeof(member_));
}

// Only the table that made the default knows its type, so it must also delete it.
MemberSetting::~MemberSetting() { ops_.destroy(def_); }

// Both ends are included. Meant for number types alone: other tables have no inRange function, and
// Read calls it without testing for null.
void MemberSetting::SetRange(double min, double max) {
    ranged_ = true;
    min_ = min;
    max_ = max;
}

void MemberSetting::ApplyDefault(Component& c) const { ops_.assign(ops_.access(c, &member_), def_); }

void MemberSetting::Read(Component& c, const Json& j, LoadContext& ctx, const std::string& path) const {
    if (!ranged_ && !check_) {
        ops_.read(ops_.access(c, &member_), j, ctx, path);
        return;
    }
    // A checked value reaches the component only once it has passed.
    const std::unique_ptr<void, void (*)(void*)> value(ops_.make(nullptr), ops_.destroy);
    ops_.read(value.get(), j, ctx, path);
    // With a range of 0 to 360 a value of 400 fails here, before the assignment below, so the
    // member keeps its earlier value.
    if (ranged_ && !ops_.inRange(value.get(), min_, max_)) ctx.Fail(path, detail::RangeMessage(min_, max_, unit()));
    if (check_) {
        // The check was stored as a plain function pointer; ops_.check casts it back to its real
        // signature before calling it.
        if (const std::string error = ops_.check(check_, value.get()); !error.empty()) ctx.Fail(path, error);
    }
    ops_.assign(ops_.access(c, &member_), value.get());
}

std::optional<EnumValue> MemberSetting::EnumValueOf(const Component& c) const {
    if (!ops_.enumType) return std::nullopt;
    // The const_cast only satisfies access, which takes a mutable component; the value is just
    // read. A negative enumeration value becomes a huge index and so counts as outside too.
    const size_t i = ops_.enumIndex(ops_.access(const_cast<Component&>(c), &member_));
    return EnumValue{std::type_index(*ops_.enumType), i < ops_.enumCount ? ops_.enumNames[i] : ""};
}

namespace detail {
MemberSetting& AddMemberSetting(ClassInfo& info, std::string_view name, Unit unit, const ValueOps& ops,
                                const void* member, const void* def) {
    auto setting = std::make_unique<MemberSetting>(name, unit, ops, member, def);
    // The reference survives the move below and later growth of the list, because the setting
    // stays at its place on the heap. ClassBuilder uses it to add a range or a check.
    MemberSetting& added = *setting;
    info.AddSetting(std::move(setting));
    return added;
}

void AddMemberOperation(ClassInfo& info, std::string_view name, void (Component::*fn)()) {
    // `fn` may have been cast from a member of a derived class, so the component passed in must
    // really be of that class.
    info.AddOperation({std::string(name), [fn](Component& c) { (c.*fn)(); }});
}
}  // namespace detail

std::unique_ptr<Component> ClassInfo::Create() const {
    return factory_();
}

// Own settings come before inherited ones, so a class can hide a base setting by using its name
// again. The result is null once the chain of bases ends.
const SettingBase* ClassInfo::FindSetting(const std::string& name) const {
    for (const auto& s : settings_) {
        if (s->name() == name) return s.get();
    }
    return base_ ? base_->FindSetting(name) : nullptr;
}

const Operation* ClassInfo::FindOperation(const std::string& name) const {
    for (const auto& op : operations_) {
        // Points into the vector, so it is valid only until the next AddOperation on this class.
        if (op.name == name) return &op;
    }
    return base_ ? base_->FindOperation(name) : nullptr;
}

void ClassInfo::ApplyDefaults(Component& c) const {
    // Base first, so that a class can give an inherited member a different default.
    if (base_) base_->ApplyDefaults(c);
    for (const auto& s : settings_)
        s->ApplyDefault(c);
}

ClassInfo& Registry::Add(std::unique_ptr<ClassInfo> info) {
    // Tested before anything is stored, so a refused class leaves all three containers as they
    // were.
    if (byName_.count(info->name()) || byType_.count(info->type())) {
        throw std::logic_error("component class registered twice: " + info->name());
    }
    ClassInfo& ref = *info;
    // The maps hold plain pointers, which stay good because classes_ owns each ClassInfo on the
    // heap and its growth moves only the unique_ptrs.
    byName_[ref.name()] = &ref;
    byType_.emplace(ref.type(), &ref);
    classes_.push_back(std::move(info));
    return ref;
}

const ClassInfo* Registry::Find(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::Find(std::type_index type) const {
    const auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Inherit looks up the derived class here, so that class must be registered before Inherit is
// called.
ClassInfo* Registry::FindMutable(std::type_index type) {
    const auto it = byType_.find(type);
    if (it == byType_.end()) throw std::logic_error("Inherit: class not registered");
    return it->second;
}

}  // namespace eng
