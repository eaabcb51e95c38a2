/*
 * Turns JSON object descriptions into trees of scene objects. Build picks one of three sources, a
 * template, a room map or a plain component list, lays the description's common keys over the
 * resulting root, and recurses through BuildChildren. Template contents are read by a second
 * SceneBuilder with its own LoadContext, so their error paths and fixups belong to the template's
 * file, while the objects land in the same World. Errors go to LoadContext::Fail with a
 * slash-separated path to the value, and the code after each check relies on Fail not returning.
 */
#include "engine/core/SceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "engine/rooms/RoomBuilder.h"

namespace eng {

namespace {

bool IsCommonKey(const std::string& key) {
    return key == "name" || key == "tag" || key == "layer" || key == "active" || key == "position" ||
           key == "rotation" || key == "scale";
}

// Fails on the first key of `desc` that is neither a common key nor one of `extra`; `what` names the kind of
// description in the message.
void ExpectKeys(const Json& desc, std::initializer_list<const char*> extra, const char* what,
                const LoadContext& ctx, const std::string& path) {
    for (const Json::Member& member : desc.Members()) {
        const std::string& key = member.first;
        if (IsCommonKey(key) ||
            std::any_of(extra.begin(), extra.end(), [&](const char* k) { return key == k; }))
            continue;
        ctx.Fail(JsonPathAppend(path, key), "unknown key " + QuoteForMessage(key) + " of " + what);
    }
}

// Reads the setting `key` of the class `info` into `c`; `path` points at the value.
void ReadSetting(const ClassInfo& info, Component& c, const std::string& key, const Json& value,
                 LoadContext& ctx, const std::string& path) {
    const SettingBase* s = info.FindSetting(key);
    if (!s) ctx.Fail(path, "unknown field " + QuoteForMessage(key) + " of " + info.name());
    s->Read(c, value, ctx, path);
}
}  // namespace

// Writes only the keys that are present and leaves the other fields alone. That lets Build call it
// on a finished template or room root to override just what the instance names.
void SceneBuilder::ApplyCommon(SceneObject& o, const Json& desc, const std::string& path) {
    if (const Json* it = desc.Find("name")) {
        std::string name;
        detail::ReadString(name, *it, ctx_, path + "/name");
        // SceneObject::FindChild splits its path at '/', so an object with a slash in its name
        // could not be found by path.
        if (name.find('/') != std::string::npos) ctx_.Fail(path + "/name", "object names cannot contain '/'");
        o.name_ = std::move(name);
    }
    if (const Json* it = desc.Find("tag")) detail::ReadString(o.tag_, *it, ctx_, path + "/tag");
    if (const Json* it = desc.Find("layer")) detail::ReadObjectLayer(o.layer_, *it, ctx_, path + "/layer");
    if (const Json* it = desc.Find("active")) {
        detail::ReadBool(o.activeSelf_, *it, ctx_, path + "/active");
    }
    if (const Json* it = desc.Find("position")) {
        detail::ReadVec3(o.localPosition_, *it, ctx_, path + "/position");
    }
    if (const Json* it = desc.Find("rotation")) {
        float degrees = 0.0f;
        detail::ReadFloat(degrees, *it, ctx_, path + "/rotation");
        // Descriptions give degrees and the object stores radians: 90 becomes about 1.571.
        o.localRotation_ = degrees * kDegToRad;
    }
    if (const Json* it = desc.Find("scale")) {
        detail::ReadVec3(o.localScale_, *it, ctx_, path + "/scale");
        // A scale with two elements leaves depth unscaled, so [2, 3] ends up with z = 1.
        if (it->Size() == 2) o.localScale_.z = 1.0f;
    }
    // The fields above are written directly, not through the setters, so the cached world pose has
    // to be dropped here. Unlike the setters, this notifies no transform listener.
    o.ForgetWorldPose();
}

void SceneBuilder::AddComponents(SceneObject& o, const Json& list, const std::string& path) {
    if (!list.IsArray()) ctx_.Fail(path, "expected an array of components");
    for (size_t i = 0; i < list.Size(); ++i) {
        const Json& cd = list[i];
        const std::string cpath = path + "/" + std::to_string(i);
        if (!cd.IsObject()) ctx_.Fail(cpath, "expected a component object");
        const Json* type = cd.Find("type");
        if (!type || !type->IsString()) ctx_.Fail(cpath + "/type", "missing component type");
        const ClassInfo* info = world_.registry().Find(type->AsString());
        if (!info) ctx_.Fail(cpath + "/type", "unknown component " + QuoteForMessage(type->AsString()));
        std::unique_ptr<Component> c = info->Create();
        Component& ref = *c;
        // The object takes ownership before the component is attached. `ref` stays valid because
        // moving the unique_ptr does not move the component itself.
        o.components_.push_back(std::move(c));
        world_.AttachComponent(o, ref);
        for (const Json::Member& setting : cd.Members()) {
            if (setting.first != "type")
                ReadSetting(*info, ref, setting.first, setting.second, ctx_,
                            JsonPathAppend(cpath, setting.first));
        }
    }
}

// Overrides settings on components the template has already created; it does not add components.
// Only the root's own list is searched, so components on the template's children cannot be reached
// from here.
void SceneBuilder::ApplySettings(SceneObject& o, const Json& settings, const std::string& path) {
    if (!settings.IsObject()) ctx_.Fail(path, "expected an object of component settings by type");
    for (const Json::Member& byType : settings.Members()) {
        const std::string tpath = JsonPathAppend(path, byType.first);
        const ClassInfo* info = world_.registry().Find(byType.first);
        if (!info) ctx_.Fail(tpath, "unknown component " + QuoteForMessage(byType.first));
        Component* target = nullptr;
        for (const auto& c : o.components_) {
            // The class must match exactly, so a component of a derived class is not picked. If
            // the root has several components of one class, the first one added gets the
            // overrides.
            if (c->classInfo() == info) {
                target = c.get();
                break;
            }
        }
        if (!target) ctx_.Fail(tpath, "the template has no " + info->name() + " on its root");
        if (!byType.second.IsObject()) ctx_.Fail(tpath, "expected an object of settings");
        for (const Json::Member& f : byType.second.Members())
            ReadSetting(*info, *target, f.first, f.second, ctx_, JsonPathAppend(tpath, f.first));
    }
}

SceneObject& SceneBuilder::Build(const Json& desc, const std::string& path, SceneObject* parent) {
    if (!desc.IsObject()) ctx_.Fail(path, "expected an object description");
    SceneObject* built = nullptr;
    // "template" is tested before "room", and each branch has its own list of extra keys. A
    // description with both therefore fails on "room" as an unknown key, and "components" is
    // rejected for template instances and rooms.
    if (const Json* t = desc.Find("template")) {
        if (!t->IsString()) ctx_.Fail(path + "/template", "expected a template name");
        const Template* tmpl = ctx_.FindTemplate(t->AsString(), path + "/template");
        ExpectKeys(desc, {"template", "settings", "children"}, "a template instance", ctx_, path);
        built = &BuildTemplate(*tmpl, parent, path + "/template");
        // The template's own values and fixups are already in place, so the instance's keys win
        // over them.
        ApplyCommon(*built, desc, path);
        if (const Json* s = desc.Find("settings")) ApplySettings(*built, *s, path + "/settings");
    } else if (const Json* r = desc.Find("room")) {
        ExpectKeys(desc, {"room", "children"}, "a room", ctx_, path);
        built = &BuildRoom(*r, path + "/room", parent);
        ApplyCommon(*built, desc, path);
    } else {
        ExpectKeys(desc, {"components", "children"}, "an object", ctx_, path);
        built = &world_.NewObject("Object");
        // Attach only links the two objects. SetParent would also update hierarchy flags, sync
        // with the world and notify listeners, which must not happen during a build.
        if (parent) built->Attach(parent);
        ApplyCommon(*built, desc, path);
        if (const Json* c = desc.Find("components")) AddComponents(*built, *c, path + "/components");
    }
    // Children listed in the description come after those that the template or room has already
    // created.
    BuildChildren(*built, desc, path);
    return *built;
}

SceneObject& SceneBuilder::BuildRoom(const Json& room, const std::string& path, SceneObject* parent) {
    if (!room.IsString() || room.AsString().empty()) ctx_.Fail(path, "expected a room name");
    const std::string& name = room.AsString();
    // "x/y.tmj" is used as a path unchanged, while "TestRoom" becomes rooms/TestRoom.tmj under the
    // asset root. The length test makes a bare ".tmj" count as a room name.
    const bool isFile = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmj") == 0;
    const std::string file = isFile ? name : world_.assetRoot() + "/rooms/" + name + ".tmj";
    // A folder, FIFO or device of that name is no room either; the map reader says which it is.
    std::error_code ec;
    // With an error_code, exists reports a failed lookup as false instead of throwing, so that
    // case also ends in the message that names the path.
    if (!std::filesystem::exists(file, ec))
        ctx_.Fail(path, "unknown room \"" + name + "\" (no map " + file + ")");
    return RoomBuilder(world_).Build(world_.maps().Get(file), parent);
}

void SceneBuilder::BuildChildren(SceneObject& parent, const Json& desc, const std::string& path) {
    const Json* children = desc.Find("children");
    if (!children) return;
    if (!children->IsArray()) ctx_.Fail(path + "/children", "expected an array of objects");
    // Each child is attached before the next one is built, so siblings keep their order in the
    // array.
    for (size_t i = 0; i < children->Size(); ++i)
        Build((*children)[i], path + "/children/" + std::to_string(i), &parent);
}

SceneObject& SceneBuilder::BuildTemplate(const Template& t, SceneObject* parent,
                                         const std::string& referencePath) {
    // Paths below start from the empty string because they point into the template's file, not
    // into the file that refers to it. Failures about the reference itself go to ctx_ instead.
    LoadContext inner(t.file, world_.templates());
    SceneBuilder builder(world_, inner);
    // The templates being built, outermost first. A template instance must not contain itself, directly or
    // through others.
    static thread_local std::vector<const Template*> building;
    // The list is shared by the nested builders on this thread, and templates are compared by
    // address. If A contains B and B contains A, the list holds A, B when A comes up again, and
    // the message shows "A -> B -> A".
    if (std::find(building.begin(), building.end(), &t) != building.end()) {
        std::string chain;
        for (auto it = std::find(building.begin(), building.end(), &t); it != building.end(); ++it)
            chain += (*it)->name + " -> ";
        ctx_.Fail(referencePath,
                  "template " + QuoteForMessage(t.name) + " contains itself (" + chain + t.name + ")");
    }
    // Tested before the push, so an outermost template with 32 nested below it passes and the next
    // level fails.
    if (building.size() > 32) ctx_.Fail(referencePath, "templates nest more than 32 deep");
    building.push_back(&t);
    // Pops the entry on every way out, including an exception. An entry left behind would make the
    // next build of this template on the thread look like a cycle.
    struct Guard {
        ~Guard() { building.pop_back(); }
    } guard;
    SceneObject* root = &world_.NewObject(t.name);
    if (parent) root->Attach(parent);
    inner.SetTemplateRoot(root);
    inner.SetSourceTemplate(&t);
    builder.ApplyCommon(*root, t.data, "");
    ExpectKeys(t.data, {"components", "children"}, "a template", inner, "");
    if (const Json* c = t.data.Find("components")) builder.AddComponents(*root, *c, "/components");
    builder.BuildChildren(*root, t.data, "");
    // Runs once the whole tree exists, so a reference may point to an object built later than the
    // one holding it. Nested templates have already run their own fixups by now.
    inner.RunFixups();
    return *root;
}

}  // namespace eng
