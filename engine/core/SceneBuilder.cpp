#include "engine/core/SceneBuilder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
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
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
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

void SceneBuilder::ApplyCommon(SceneObject& o, const Json& desc, const std::string& path) {
    if (auto it = desc.find("name"); it != desc.end()) {
        std::string name;
        detail::ReadString(name, *it, ctx_, path + "/name");
        if (name.find('/') != std::string::npos) ctx_.Fail(path + "/name", "object names cannot contain '/'");
        o.name_ = std::move(name);
    }
    if (auto it = desc.find("tag"); it != desc.end()) detail::ReadString(o.tag_, *it, ctx_, path + "/tag");
    if (auto it = desc.find("layer"); it != desc.end())
        detail::ReadObjectLayer(o.layer_, *it, ctx_, path + "/layer");
    if (auto it = desc.find("active"); it != desc.end()) {
        detail::ReadBool(o.activeSelf_, *it, ctx_, path + "/active");
    }
    if (auto it = desc.find("position"); it != desc.end()) {
        detail::ReadVec3(o.localPosition_, *it, ctx_, path + "/position");
    }
    if (auto it = desc.find("rotation"); it != desc.end()) {
        float degrees = 0.0f;
        detail::ReadFloat(degrees, *it, ctx_, path + "/rotation");
        o.localRotation_ = degrees * kDegToRad;
    }
    if (auto it = desc.find("scale"); it != desc.end()) {
        detail::ReadVec3(o.localScale_, *it, ctx_, path + "/scale");
        if (it->size() == 2) o.localScale_.z = 1.0f;
    }
    o.ForgetWorldPose();
}

void SceneBuilder::AddComponents(SceneObject& o, const Json& list, const std::string& path) {
    if (!list.is_array()) ctx_.Fail(path, "expected an array of components");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& cd = list[i];
        const std::string cpath = path + "/" + std::to_string(i);
        if (!cd.is_object()) ctx_.Fail(cpath, "expected a component object");
        const auto type = cd.find("type");
        if (type == cd.end() || !type->is_string()) ctx_.Fail(cpath + "/type", "missing component type");
        const ClassInfo* info = world_.registry().Find(type->get<std::string>());
        if (!info)
            ctx_.Fail(cpath + "/type", "unknown component " + QuoteForMessage(type->get<std::string>()));
        std::unique_ptr<Component> c = info->Create();
        Component& ref = *c;
        o.components_.push_back(std::move(c));
        world_.AttachComponent(o, ref);
        for (auto it = cd.begin(); it != cd.end(); ++it) {
            if (it.key() != "type")
                ReadSetting(*info, ref, it.key(), it.value(), ctx_, JsonPathAppend(cpath, it.key()));
        }
    }
}

void SceneBuilder::ApplySettings(SceneObject& o, const Json& settings, const std::string& path) {
    if (!settings.is_object()) ctx_.Fail(path, "expected an object of component settings by type");
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const std::string tpath = JsonPathAppend(path, it.key());
        const ClassInfo* info = world_.registry().Find(it.key());
        if (!info) ctx_.Fail(tpath, "unknown component " + QuoteForMessage(it.key()));
        Component* target = nullptr;
        for (const auto& c : o.components_) {
            if (c->classInfo() == info) {
                target = c.get();
                break;
            }
        }
        if (!target) ctx_.Fail(tpath, "the template has no " + info->name() + " on its root");
        if (!it.value().is_object()) ctx_.Fail(tpath, "expected an object of settings");
        for (auto f = it.value().begin(); f != it.value().end(); ++f)
            ReadSetting(*info, *target, f.key(), f.value(), ctx_, JsonPathAppend(tpath, f.key()));
    }
}

SceneObject& SceneBuilder::Build(const Json& desc, const std::string& path, SceneObject* parent) {
    if (!desc.is_object()) ctx_.Fail(path, "expected an object description");
    SceneObject* built = nullptr;
    if (auto t = desc.find("template"); t != desc.end()) {
        if (!t->is_string()) ctx_.Fail(path + "/template", "expected a template name");
        const Template* tmpl = ctx_.FindTemplate(t->get<std::string>(), path + "/template");
        ExpectKeys(desc, {"template", "settings", "children"}, "a template instance", ctx_, path);
        built = &BuildTemplate(*tmpl, parent, path + "/template");
        ApplyCommon(*built, desc, path);
        if (auto s = desc.find("settings"); s != desc.end()) ApplySettings(*built, *s, path + "/settings");
    } else if (auto r = desc.find("room"); r != desc.end()) {
        ExpectKeys(desc, {"room", "children"}, "a room", ctx_, path);
        built = &BuildRoom(*r, path + "/room", parent);
        ApplyCommon(*built, desc, path);
    } else {
        ExpectKeys(desc, {"components", "children"}, "an object", ctx_, path);
        built = &world_.NewObject("Object");
        if (parent) built->Attach(parent);
        ApplyCommon(*built, desc, path);
        if (auto c = desc.find("components"); c != desc.end())
            AddComponents(*built, *c, path + "/components");
    }
    BuildChildren(*built, desc, path);
    return *built;
}

SceneObject& SceneBuilder::BuildRoom(const Json& room, const std::string& path, SceneObject* parent) {
    if (!room.is_string() || room.get<std::string>().empty()) ctx_.Fail(path, "expected a room name");
    const std::string name = room.get<std::string>();
    const bool isFile = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmj") == 0;
    const std::string file = isFile ? name : world_.assetRoot() + "/rooms/" + name + ".tmj";
    // A folder, FIFO or device of that name is no room either; the map reader says which it is.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        ctx_.Fail(path, "unknown room \"" + name + "\" (no map " + file + ")");
    return RoomBuilder(world_).Build(world_.maps().Get(file), parent);
}

void SceneBuilder::BuildChildren(SceneObject& parent, const Json& desc, const std::string& path) {
    const auto children = desc.find("children");
    if (children == desc.end()) return;
    if (!children->is_array()) ctx_.Fail(path + "/children", "expected an array of objects");
    for (size_t i = 0; i < children->size(); ++i)
        Build((*children)[i], path + "/children/" + std::to_string(i), &parent);
}

SceneObject& SceneBuilder::BuildTemplate(const Template& t, SceneObject* parent,
                                         const std::string& referencePath) {
    LoadContext inner(t.file, world_.templates());
    SceneBuilder builder(world_, inner);
    // The templates being built, outermost first. A template instance must not contain itself, directly or
    // through others.
    static thread_local std::vector<const Template*> building;
    if (std::find(building.begin(), building.end(), &t) != building.end()) {
        std::string chain;
        for (auto it = std::find(building.begin(), building.end(), &t); it != building.end(); ++it)
            chain += (*it)->name + " -> ";
        ctx_.Fail(referencePath,
                  "template " + QuoteForMessage(t.name) + " contains itself (" + chain + t.name + ")");
    }
    if (building.size() > 32) ctx_.Fail(referencePath, "templates nest more than 32 deep");
    building.push_back(&t);
    struct Guard {
        ~Guard() { building.pop_back(); }
    } guard;
    SceneObject* root = &world_.NewObject(t.name);
    if (parent) root->Attach(parent);
    inner.SetTemplateRoot(root);
    inner.SetSourceTemplate(&t);
    builder.ApplyCommon(*root, t.data, "");
    ExpectKeys(t.data, {"components", "children"}, "a template", inner, "");
    if (auto c = t.data.find("components"); c != t.data.end())
        builder.AddComponents(*root, *c, "/components");
    builder.BuildChildren(*root, t.data, "");
    inner.RunFixups();
    return *root;
}

}  // namespace eng
