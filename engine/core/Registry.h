#pragma once

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/data/JsonFwd.h"

namespace eng {

class SceneObject;
class TemplateLibrary;
struct Template;
using TemplateRef = const Template*;

// Member names of an enumeration as data files write them, in value order starting at 0. Specialise for every
// enumeration used as a setting:
//   template <> struct EnumNames<Door::Kind> { static constexpr const char* names[] = {"Open", "Locked"}; };
template <class E>
struct EnumNames;

// What a settings reader needs while a file or template is being built: where errors point, how object
// paths resolve and which templates exist. References are fixed up after the whole tree is built.
class LoadContext {
  public:
    LoadContext(std::string file, const TemplateLibrary& templates)
        : file_(std::move(file)), templates_(templates) {}

    [[noreturn]] void Fail(const std::string& jsonPath, const std::string& message) const;
    [[nodiscard]] const std::string& file() const { return file_; }

    // Resolves a '/'-separated path of object names within the file (first name = a root object of the
    // file; for templates the root is "." and paths below it are relative to it).
    [[nodiscard]] SceneObject* ResolvePath(const std::string& path, const std::string& jsonPath) const;
    // The same lookup without the complaint: null for a path that names no object.
    [[nodiscard]] SceneObject* FindPath(const std::string& path) const;
    [[nodiscard]] TemplateRef FindTemplate(const std::string& name, const std::string& jsonPath) const;

    // Object references written as numbers (a room's objects refer to each other by the editor's object
    // ids): `id` stands for `object`. Without any, a number is not an object reference.
    void AddObjectId(int id, SceneObject* object) { objectIds_.emplace(id, object); }
    [[nodiscard]] bool HasObjectIds() const { return !objectIds_.empty(); }
    // The object of `id`; 0 is no object. Fails for an id the file has none of.
    [[nodiscard]] SceneObject* ResolveObjectId(long long id, const std::string& jsonPath) const;
    // Text put before every message until changed, naming the part of the file being read (a room's layer
    // and object); empty for none.
    void SetPlace(std::string place) { place_ = std::move(place); }

    void AddRoot(SceneObject* root) { roots_.push_back(root); }
    void SetTemplateRoot(SceneObject* root) { templateRoot_ = root; }
    // The template being built, when the values read come from a template's own data (which outlives every
    // copy, so a setting may keep a pointer into it or share what it builds: Template::Shared); null for a
    // scene's or map's data and for a template instance's overrides.
    void SetSourceTemplate(const Template* t) { sourceTemplate_ = t; }
    [[nodiscard]] const Template* sourceTemplate() const { return sourceTemplate_; }
    // Runs `fixup` in RunFixups, with the place that is set now.
    void Defer(std::function<void()> fixup);
    void RunFixups();

  private:
    std::string file_;
    const TemplateLibrary& templates_;
    std::vector<SceneObject*> roots_;
    SceneObject* templateRoot_ = nullptr;
    const Template* sourceTemplate_ = nullptr;
    std::vector<std::function<void()>> fixups_;
    std::unordered_map<long long, SceneObject*> objectIds_;
    std::string place_;
};

// Reading one kind of setting value from JSON. Errors go through ctx.Fail with the value's JSON path.
template <class T, class Enable = void>
struct SettingCodec;

namespace detail {
void ReadFloat(float& out, const Json& j, LoadContext& ctx, const std::string& path);
void ReadInt(int& out, const Json& j, LoadContext& ctx, const std::string& path);
// An object's layer: an integer from 0 to 31, the bits of the physics layer masks.
void ReadObjectLayer(int& out, const Json& j, LoadContext& ctx, const std::string& path);
void ReadBool(bool& out, const Json& j, LoadContext& ctx, const std::string& path);
void ReadString(std::string& out, const Json& j, LoadContext& ctx, const std::string& path);
void ReadVec2(Vec2& out, const Json& j, LoadContext& ctx, const std::string& path);
void ReadVec3(Vec3& out, const Json& j, LoadContext& ctx, const std::string& path);
void ReadColor(Color& out, const Json& j, LoadContext& ctx, const std::string& path);
int ReadEnum(const Json& j, const char* const* names, size_t count, LoadContext& ctx,
             const std::string& path);
void ReadTemplate(TemplateRef& out, const Json& j, LoadContext& ctx, const std::string& path);
// Calls `bind` with the resolved object once the tree is built; null JSON leaves the reference empty. A
// number is an object id where the context has them (see LoadContext::AddObjectId).
void ReadObjectPath(const Json& j, LoadContext& ctx, const std::string& path,
                    std::function<void(SceneObject*)> bind);
// As ReadObjectPath for a reference to the component of exactly `type` on the object: `set` stores it in
// `ref`; an object without one fails the load.
void ReadComponentRef(const Json& j, LoadContext& ctx, const std::string& path, const std::type_info& type,
                      void* ref, void (*set)(void* ref, Component* c));
Component* FindComponentOn(SceneObject& object, const std::type_info& type);
[[noreturn]] void FailMissingComponent(LoadContext& ctx, const std::string& path, const SceneObject& object);
size_t ArraySize(const Json& j, LoadContext& ctx, const std::string& path);
const Json& ArrayItem(const Json& j, size_t i);
}  // namespace detail

template <>
struct SettingCodec<float> {
    static void Read(float& out, const Json& j, LoadContext& ctx, const std::string& p) {
        detail::ReadFloat(out, j, ctx, p);
    }
};
template <>
struct SettingCodec<int> {
    static void Read(int& out, const Json& j, LoadContext& ctx, const std::string& p) {
        detail::ReadInt(out, j, ctx, p);
    }
};
template <>
struct SettingCodec<bool> {
    static void Read(bool& out, const Json& j, LoadContext& ctx, const std::string& p) {
        detail::ReadBool(out, j, ctx, p);
    }
};
template <>
struct SettingCodec<std::string> {
    static void Read(std::string& out, const Json& j, LoadContext& ctx, const std::string& p) {
        detail::ReadString(out, j, ctx, p);
    }
};
template <>
struct SettingCodec<Vec2> {
    static void Read(Vec2& out, const Json& j, LoadContext& ctx, const std::string& p) {
        detail::ReadVec2(out, j, ctx, p);
    }
};
template <>
struct SettingCodec<Vec3> {
    static void Read(Vec3& out, const Json& j, LoadContext& ctx, const std::string& p) {
        detail::ReadVec3(out, j, ctx, p);
    }
};
template <>
struct SettingCodec<Color> {
    static void Read(Color& out, const Json& j, LoadContext& ctx, const std::string& p) {
        detail::ReadColor(out, j, ctx, p);
    }
};
template <>
struct SettingCodec<TemplateRef> {
    static void Read(TemplateRef& out, const Json& j, LoadContext& ctx, const std::string& p) {
        detail::ReadTemplate(out, j, ctx, p);
    }
};
template <class E>
struct SettingCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(E& out, const Json& j, LoadContext& ctx, const std::string& p) {
        constexpr size_t count = std::size(EnumNames<E>::names);
        out = static_cast<E>(detail::ReadEnum(j, EnumNames<E>::names, count, ctx, p));
    }
};
template <>
struct SettingCodec<Ref<SceneObject>> {
    static void Read(Ref<SceneObject>& out, const Json& j, LoadContext& ctx, const std::string& p) {
        detail::ReadObjectPath(j, ctx, p, [&out](SceneObject* o) { out = Ref<SceneObject>(o); });
    }
};
// A reference to a component: the path of the object that carries it.
template <class C>
struct SettingCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static void Read(Ref<C>& out, const Json& j, LoadContext& ctx, const std::string& p) {
        // The component found is of exactly the type C (see FindComponentOn).
        detail::ReadComponentRef(j, ctx, p, typeid(C), &out,
                                 [](void* ref, Component* c) { *static_cast<Ref<C>*>(ref) = Ref<C>(static_cast<C*>(c)); });
    }
};
template <class T>
struct SettingCodec<std::vector<T>> {
    static void Read(std::vector<T>& out, const Json& j, LoadContext& ctx, const std::string& p) {
        const size_t n = detail::ArraySize(j, ctx, p);
        out.clear();
        out.resize(n);
        for (size_t i = 0; i < n; ++i) {
            SettingCodec<T>::Read(out[i], detail::ArrayItem(j, i), ctx, p + "/" + std::to_string(i));
        }
    }
};

// The unit a number setting is written in. A component's settings table states it beside the default, so
// that the table alone says what "fSpeed": 4 means; messages about the value name it too.
enum class Unit {
    None,
    Seconds,
    PerSecond,  // a rate: events or a fraction per second
    Units,      // world units (one tile, one metre)
    UnitsPerSecond,
    UnitsPerSecondSquared,
    Degrees,
    DegreesPerSecond,
    Pixels,  // screen or canvas pixels
    Kilograms,
    KilogramsPerSquareUnit,
};
// How tables and messages write the unit: "s", "1/s", "units", "units/s", "units/s^2", "degrees",
// "degrees/s", "px", "kg", "kg/units^2"; empty for Unit::None.
[[nodiscard]] const char* UnitSymbol(Unit unit);

// The value of an enumeration setting as data files write it: the enumeration and the member's name.
struct EnumValue {
    std::type_index type;
    std::string member;
};

// One registered setting of a component class.
class SettingBase {
  public:
    explicit SettingBase(std::string name, Unit unit = Unit::None) : name_(std::move(name)), unit_(unit) {}
    virtual ~SettingBase() = default;
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] Unit unit() const { return unit_; }
    // For a setting of an enumeration, the value `c` holds (the member name is empty for a value outside the
    // enumeration); nothing for any other setting.
    [[nodiscard]] virtual std::optional<EnumValue> EnumValueOf(const Component& /*c*/) const {
        return std::nullopt;
    }
    virtual void ApplyDefault(Component& c) const = 0;
    virtual void Read(Component& c, const Json& j, LoadContext& ctx, const std::string& path) const = 0;

  private:
    std::string name_;
    Unit unit_;
};

namespace detail {
// What every setting of one value type shares, whatever class it belongs to: how the value is read, copied
// and checked. One table per type, so a class's settings table costs no code of its own per setting.
struct ValueOps {
    void (*read)(void* out, const Json& j, LoadContext& ctx, const std::string& path);
    void* (*make)(const void* from);  // a new copy of *from, or a value-initialised one for null
    void (*assign)(void* to, const void* from);
    void (*destroy)(void* value);
    // The member a setting names, reached from the component (see MemberSetting).
    void* (*access)(Component& c, const void* member);
    // For an enumeration: its members' names and the value's position; null for any other type.
    const std::type_info* enumType;
    const char* const* enumNames;
    size_t enumCount;
    size_t (*enumIndex)(const void* value);
    // For a number: whether it lies in [min, max]; null for any other type.
    bool (*inRange)(const void* value, double min, double max);
    // Calls a check written for this type (see ClassBuilder::Checked), stored as a plain function pointer.
    std::string (*check)(void (*fn)(), const void* value);
};

template <class T>
struct ValueOpsOf {
    using Member = T Component::*;
    static void Read(void* out, const Json& j, LoadContext& ctx, const std::string& path) {
        SettingCodec<T>::Read(*static_cast<T*>(out), j, ctx, path);
    }
    static void* Make(const void* from) { return from ? new T(*static_cast<const T*>(from)) : new T{}; }
    static void Assign(void* to, const void* from) { *static_cast<T*>(to) = *static_cast<const T*>(from); }
    static void Destroy(void* value) { delete static_cast<T*>(value); }
    static void* Access(Component& c, const void* member) { return &(c.**static_cast<const Member*>(member)); }
    static size_t EnumIndex(const void* value) { return static_cast<size_t>(*static_cast<const T*>(value)); }
    static bool InRange(const void* value, double min, double max) {
        const auto v = static_cast<double>(*static_cast<const T*>(value));
        return v >= min && v <= max;
    }
    static std::string Check(void (*fn)(), const void* value) {
        return reinterpret_cast<std::string (*)(const T&)>(fn)(*static_cast<const T*>(value));
    }
    static const ValueOps& Get() {
        static const ValueOps ops = [] {
            ValueOps o{&Read, &Make, &Assign, &Destroy, &Access, nullptr, nullptr, 0, nullptr, nullptr, &Check};
            if constexpr (std::is_enum_v<T>) {
                o.enumType = &typeid(T);
                o.enumNames = EnumNames<T>::names;
                o.enumCount = std::size(EnumNames<T>::names);
                o.enumIndex = &EnumIndex;
            }
            if constexpr (std::is_arithmetic_v<T>) o.inRange = &InRange;
            return o;
        }();
        return ops;
    }
};

template <class T>
struct NonDeduced {
    using type = T;
};
}  // namespace detail

// A setting that is a data member of its component: the name, the member, its default and, optionally, a
// range or a check its value must pass (an empty text for a good value, otherwise what is wrong, which stops
// the load with the file and the path).
class MemberSetting final : public SettingBase {
  public:
    // `member` points at a `T Component::*` for the value type of `ops`; `def` at a T, copied.
    MemberSetting(std::string_view name, Unit unit, const detail::ValueOps& ops, const void* member,
                  const void* def);
    ~MemberSetting() override;
    MemberSetting(const MemberSetting&) = delete;
    MemberSetting& operator=(const MemberSetting&) = delete;

    void SetRange(double min, double max);
    void SetCheck(void (*check)()) { check_ = check; }

    void ApplyDefault(Component& c) const override;
    void Read(Component& c, const Json& j, LoadContext& ctx, const std::string& path) const override;
    [[nodiscard]] std::optional<EnumValue> EnumValueOf(const Component& c) const override;

  private:
    using AnyMember = int Component::*;
    const detail::ValueOps& ops_;
    AnyMember member_{};  // the bytes of the member's `T Component::*`
    void* def_;
    void (*check_)() = nullptr;
    bool ranged_ = false;
    double min_ = 0.0;
    double max_ = 0.0;
};

// The check of sizes and scales: greater than zero.
inline std::string GreaterThanZero(const float& v) {
    return v > 0.0f ? std::string() : std::string("expected a number greater than 0");
}

namespace detail {
// "expected a value from 0 to 360 degrees": the complaint of a ranged setting.
std::string RangeMessage(double min, double max, Unit unit);
}  // namespace detail

// A component operation callable by name: delayed calls and UI bindings.
struct Operation {
    std::string name;
    std::function<void(Component&)> call;
};

// Everything the engine knows about a component class: the name data files use, how to make one, its
// settings table and its named operations.
class ClassInfo {
  public:
    using Factory = std::unique_ptr<Component> (*)();
    ClassInfo(std::string name, std::type_index type, Factory factory)
        : name_(std::move(name)), type_(type), factory_(std::move(factory)) {}

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] std::type_index type() const { return type_; }
    [[nodiscard]] std::unique_ptr<Component> Create() const;
    [[nodiscard]] const SettingBase* FindSetting(const std::string& name) const;
    [[nodiscard]] const Operation* FindOperation(const std::string& name) const;
    // The class's own settings; those it inherits are the base's.
    [[nodiscard]] const std::vector<std::unique_ptr<SettingBase>>& settings() const { return settings_; }
    [[nodiscard]] const ClassInfo* base() const { return base_; }
    void ApplyDefaults(Component& c) const;

    void AddSetting(std::unique_ptr<SettingBase> s) { settings_.push_back(std::move(s)); }
    void AddOperation(Operation op) { operations_.push_back(std::move(op)); }
    void SetBase(const ClassInfo* base) { base_ = base; }
    // Components of a class that reads input run their frame callback in the input phase, before the
    // physics steps and every other frame callback (see World::RunFrame).
    [[nodiscard]] bool readsInput() const { return readsInput_; }
    void SetReadsInput() { readsInput_ = true; }

  private:
    std::string name_;
    std::type_index type_;
    Factory factory_;
    std::vector<std::unique_ptr<SettingBase>> settings_;
    std::vector<Operation> operations_;
    const ClassInfo* base_ = nullptr;  // settings and operations inherited from a registered base class
    bool readsInput_ = false;
};

namespace detail {
MemberSetting& AddMemberSetting(ClassInfo& info, std::string_view name, Unit unit, const ValueOps& ops,
                                const void* member, const void* def);
void AddMemberOperation(ClassInfo& info, std::string_view name, void (Component::*fn)());
}  // namespace detail

template <class C>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // A setting: its name in data files, the member, its default and, for a quantity, its unit. This is the
    // one place that states the default: members carry no initialiser of their own.
    template <class T, class D>
    ClassBuilder& Field(std::string_view name, T C::*member, D def, Unit unit = Unit::None) {
        Add<T>(name, member, T(def), unit);
        return *this;
    }
    // A setting as Field, whose value must pass `check` (see MemberSetting).
    template <class T>
    ClassBuilder& Checked(std::string_view name, T C::*member, T def,
                          typename detail::NonDeduced<std::string (*)(const T&)>::type check,
                          Unit unit = Unit::None) {
        Add<T>(name, member, def, unit).SetCheck(reinterpret_cast<void (*)()>(check));
        return *this;
    }
    // A number setting as Field that must lie in [min, max].
    template <class T, class D>
    ClassBuilder& Ranged(std::string_view name, T C::*member, D def, T min, T max, Unit unit = Unit::None) {
        static_assert(std::is_arithmetic_v<T>);
        Add<T>(name, member, T(def), unit).SetRange(static_cast<double>(min), static_cast<double>(max));
        return *this;
    }
    ClassBuilder& Op(std::string_view name, void (C::*fn)()) {
        detail::AddMemberOperation(info_, name, static_cast<void (Component::*)()>(fn));
        return *this;
    }
    ClassBuilder& Op(std::string name, std::function<void(C&)> fn) {
        info_.AddOperation({std::move(name), [fn](Component& c) { fn(static_cast<C&>(c)); }});
        return *this;
    }
    // The class turns the frame's input into state that others read in the same frame (see
    // ClassInfo::readsInput).
    ClassBuilder& ReadsInput() {
        info_.SetReadsInput();
        return *this;
    }
    ClassInfo& info() { return info_; }

  private:
    template <class T>
    MemberSetting& Add(std::string_view name, T C::*member, const T& def, Unit unit) {
        // The member as one of Component, so that settings of one type share their code whatever the class.
        const auto asComponent = static_cast<T Component::*>(member);
        static_assert(sizeof(asComponent) == sizeof(int Component::*));
        return detail::AddMemberSetting(info_, name, unit, detail::ValueOpsOf<T>::Get(), &asComponent, &def);
    }

    ClassInfo& info_;
};

// The factory from the names used in data files to component classes.
class Registry {
  public:
    template <class C>
    ClassBuilder<C> Register(const std::string& name) {
        static_assert(std::is_base_of_v<Component, C>);
        ClassInfo& info = Add(std::make_unique<ClassInfo>(
            name, std::type_index(typeid(C)), [] { return std::unique_ptr<Component>(new C()); }));
        return ClassBuilder<C>(info);
    }
    // Declares that `Derived` inherits the settings and operations registered for `Base`.
    template <class Derived, class Base>
    void Inherit() {
        ClassInfo* d = FindMutable(typeid(Derived));
        d->SetBase(Find(typeid(Base)));
    }

    [[nodiscard]] const ClassInfo* Find(const std::string& name) const;
    [[nodiscard]] const ClassInfo* Find(std::type_index type) const;
    [[nodiscard]] bool Contains(const std::string& name) const { return Find(name) != nullptr; }
    // Every registered class, in the order of registration.
    [[nodiscard]] const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }

  private:
    ClassInfo& Add(std::unique_ptr<ClassInfo> info);
    ClassInfo* FindMutable(std::type_index type);

    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

}  // namespace eng
