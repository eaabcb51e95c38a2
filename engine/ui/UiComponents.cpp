/*
 * Binds the names used in scene data to the fields and operations of the user-interface
 * components, together with the default of each setting. Plain values go straight to a member,
 * while the three call lists of a button have a setting class of their own. Such a list is read in
 * two steps: the shape of the JSON is checked at once, and the object, component and operation it
 * names are looked up in a deferred step, when the objects of the file exist. The first step sizes
 * the list and the second fills its slots by index.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/data/JsonReader.h"
#include "engine/render/SpriteNameSetting.h"
#include "engine/ui/ActiveSwitch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectWidget.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace eng {

namespace {

// One binding of the control `button`, {"object": "Path/To/Object", "component": "ClassName", "operation":
// "Name"} with an optional "persistent": true, read into (button.*list)[index] once the file's objects exist.
// Every complaint names the control, so a broken binding reads as which button calls what.
void ReadBinding(Button& button, std::vector<UiBinding> Button::*list, size_t index, const Json& j,
                 LoadContext& ctx, const std::string& path) {
    // The code after each Fail uses what was just checked, so it depends on Fail not returning.
    if (!j.IsObject()) ctx.Fail(path, "expected a binding {\"object\", \"component\", \"operation\"}");
    // Unknown keys are refused so that a misspelt "persistent" is reported instead of quietly
    // reading as false.
    for (const Json::Member& member : j.Members()) {
        const std::string& key = member.first;
        if (key != "object" && key != "component" && key != "operation" && key != "persistent")
            ctx.Fail(JsonPathAppend(path, key), "unknown key " + QuoteForMessage(key) + " of a binding");
    }
    for (const char* key : {"object", "component", "operation"}) {
        if (!j.Contains(key)) ctx.Fail(path, std::string("binding without \"") + key + "\"");
    }
    std::string component;
    std::string operation;
    bool persistent = false;
    detail::ReadString(component, j["component"], ctx, path + "/component");
    detail::ReadString(operation, j["operation"], ctx, path + "/operation");
    if (j.Contains("persistent")) detail::ReadBool(persistent, j["persistent"], ctx, path + "/persistent");
    const Json& object = j["object"];
    if (!object.IsString()) ctx.Fail(path + "/object", "expected an object path");
    const std::string target = object.AsString();
    // The strings are captured by copy because the locals are gone when this runs; button and ctx
    // are captured by reference and must still exist then. The slot is remembered as list and
    // index, not as a pointer, since a later reading of the setting may reallocate the vector.
    ctx.Defer([&button, list, index, &ctx, path, target, component, operation, persistent] {
        const std::string control = "control " + QuoteForMessage(button.object().Path()) + ": ";
        SceneObject* o = ctx.FindPath(target);
        if (!o)
            ctx.Fail(path + "/object", control + "no object " + QuoteForMessage(target) + " in this file");
        const ClassInfo* info = o->world().registry().Find(component);
        if (!info) ctx.Fail(path + "/component", control + "unknown component " + QuoteForMessage(component));
        // Takes the first live component of exactly this class; if the object carries two of them,
        // the second cannot be bound.
        Component* found = nullptr;
        for (const auto& c : o->components()) {
            if (c->IsAlive() && c->classInfo() == info) {
                found = c.get();
                break;
            }
        }
        if (!found) {
            ctx.Fail(path + "/component",
                     control + "object " + QuoteForMessage(o->Path()) + " has no " + component);
        }
        const Operation* op = info->FindOperation(operation);
        if (!op)
            ctx.Fail(path + "/operation",
                     control + component + " has no operation " + QuoteForMessage(operation));
        if (persistent && o->parent()) {
            ctx.Fail(path + "/persistent", control + QuoteForMessage(o->Path()) +
                                               " is not a root object, so it is never kept across scenes");
        }
        std::vector<UiBinding>& bindings = button.*list;
        // For example, if a first reading had three bindings and a second has one, the deferred
        // steps for indices 1 and 2 of the first end here. The checks above have run by then, so
        // even a replaced binding must name things that exist.
        if (index >= bindings.size()) return;  // replaced by a later reading of the same setting
        UiBinding& out = bindings[index];
        out.target = Ref<Component>(found);
        out.component = info;
        out.operation = op;
        out.persistent = persistent;
        out.objectPath = o->Path();
        out.description = component + "." + operation + " on " + o->Path();
        out.source = ctx.file() + ": " + path;
    });
}

// "onPress", "onRelease", "onClick": the bindings a button calls, in order.
class BindingListSetting final : public SettingBase {
  public:
    // The pointer to member picks which of the button's lists this setting fills, so one class
    // serves all three names.
    BindingListSetting(std::string name, std::vector<UiBinding> Button::*list)
        : SettingBase(std::move(name)), list_(list) {}
    void ApplyDefault(Component& c) const override { (static_cast<Button&>(c).*list_).clear(); }
    void Read(Component& c, const Json& j, LoadContext& ctx, const std::string& path) const override {
        if (!j.IsArray()) ctx.Fail(path, "expected an array of bindings");
        // Gives every entry an empty slot before any is read and drops what an earlier reading
        // left. An error in the second entry is reported under the path ending in "/1".
        auto& button = static_cast<Button&>(c);
        (button.*list_).assign(j.Size(), UiBinding{});
        for (size_t i = 0; i < j.Size(); ++i)
            ReadBinding(button, list_, i, j[i], ctx, path + "/" + std::to_string(i));
    }

  private:
    std::vector<UiBinding> Button::*list_;
};

}  // namespace

// A friend of the component classes, so it can name their private fields. The defaults here are
// not always the initialisers in the classes: raycastTarget_ starts false there but defaults to
// true here.
void RegisterUiComponents(Registry& registry) {
    registry.Register<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder_, 0)
        .Field("referenceResolution", &Canvas::referenceResolution_, Vec2{}, Unit::Pixels)
        .Field("overBlockedInput", &Canvas::overBlockedInput_, false);

    // With these defaults a widget is 100 by 100 and centred: in a 540 by 960 parent at unit scale
    // 1 the anchor point is (270, 480) and the rectangle runs from (220, 430) to (320, 530).
    registry.Register<RectWidget>("RectWidget")
        .Field("anchorMin", &RectWidget::anchorMin_, Vec2{0.5f, 0.5f})
        .Field("anchorMax", &RectWidget::anchorMax_, Vec2{0.5f, 0.5f})
        .Field("pivot", &RectWidget::pivot_, Vec2{0.5f, 0.5f})
        .Field("position", &RectWidget::anchoredPosition_, Vec2{}, Unit::Pixels)
        .Field("size", &RectWidget::sizeDelta_, Vec2{100.0f, 100.0f}, Unit::Pixels);

    auto image = registry.Register<UiImage>("UiImage");
    AddSpriteSetting(image, "sprite", [](UiImage& i, const std::string& name) { i.SetSprite(name); });
    image.Field("color", &UiImage::color_, Color{})
        .Field("preserveAspect", &UiImage::preserveAspect_, false)
        .Field("raycastTarget", &UiImage::raycastTarget_, true)
        .Field("slice", &UiImage::slice_, 0);
    // Zero and negative scales are refused. At the default of 4, a slice of 3 sprite pixels gives
    // edges 12 authored units wide.
    image.Checked("sliceScale", &UiImage::sliceScale_, 4.0f, GreaterThanZero);

    auto text = registry.Register<UiText>("UiText");
    text.Field("text", &UiText::text_, std::string()).Field("color", &UiText::color_, Color{});
    text.Checked("fontSize", &UiText::fontSize_, 32.0f, GreaterThanZero, Unit::Pixels);
    // The default shadow is fully transparent, so none is drawn until a colour is set; its offset
    // then puts it to the right of and below the text, as y points up.
    text.Field("alignment", &UiText::alignment_, UiText::Alignment::Center)
        .Field("shadowColor", &UiText::shadowColor_, Color{0.0f, 0.0f, 0.0f, 0.0f})
        .Field("shadowOffset", &UiText::shadowOffset_, Vec2{2.0f, -2.0f}, Unit::Pixels)
        .Field("wrap", &UiText::wrap_, false);

    auto button = registry.Register<Button>("Button");
    for (const auto& [name, list] :
         {std::pair{"onPress", &Button::onPress_}, std::pair{"onRelease", &Button::onRelease_},
          std::pair{"onClick", &Button::onClick_}}) {
        // The class info takes ownership of the setting, which holds no per-button state and so is
        // shared by all buttons.
        button.info().AddSetting(std::make_unique<BindingListSetting>(name, list));
    }
    button.Field("interactable", &Button::interactable_, true);
    AddSpriteSetting(button, "pressedSprite",
                     [](Button& b, const std::string& name) { b.pressedSprite_ = name; });

    // The names given to Op are what the "operation" of a binding is matched against, so renaming
    // one breaks scene files that call it.
    registry.Register<ActiveSwitch>("ActiveSwitch")
        .Field("target", &ActiveSwitch::target_, Ref<SceneObject>())
        .Op("Show", &ActiveSwitch::Show)
        .Op("Hide", &ActiveSwitch::Hide)
        .Op("Toggle", &ActiveSwitch::Toggle);
}

}  // namespace eng
