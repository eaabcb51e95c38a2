/*
 * Turns scene data into working UI components: one half reads a JSON binding into a target
 * component and one of its operations, the other registers the component classes with their
 * setting names, defaults, units and checks. Button's event lists join the two, since their
 * elements are bindings. The codec has to stand above the registration, because a template
 * specialization must be declared before the first use that would instantiate it.
 */
#include <nlohmann/json.hpp>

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

// {"object": "Path/To/Object", "component": "ClassName", "operation": "Name"}
template <>
struct SettingCodec<UiBinding> {
    // Checks go from the JSON's shape to the names inside it, and each reports the path at fault.
    // Later lines use what was checked, such as info and target, without testing it again, so they
    // rely on Fail not returning.
    static void Read(UiBinding& out, const Json& j, LoadContext& ctx, const std::string& path) {
        if (!j.is_object()) ctx.Fail(path, "expected a binding {\"object\", \"component\", \"operation\"}");
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "object" && it.key() != "component" && it.key() != "operation") {
                ctx.Fail(JsonPathAppend(path, it.key()),
                         "unknown key " + QuoteForMessage(it.key()) + " of a binding");
            }
        }
        std::string component;
        std::string operation;
        // Presence is settled before the reads below, because operator[] on a const JSON object
        // must not be given a missing key.
        for (const char* key : {"object", "component", "operation"}) {
            if (!j.contains(key)) ctx.Fail(path, std::string("binding without \"") + key + "\"");
        }
        detail::ReadString(component, j["component"], ctx, path + "/component");
        detail::ReadString(operation, j["operation"], ctx, path + "/operation");
        // The callback copies path, component and operation but holds out and ctx by reference, so
        // both must stay in place until it has run; a binding inside a vector must not be moved by
        // growth before then.
        detail::ReadObjectPath(
            j["object"], ctx, path + "/object",
            [&out, &ctx, path, component, operation](SceneObject* object) {
                if (!object) ctx.Fail(path + "/object", "expected an object path");
                const ClassInfo* info = object->world().registry().Find(component);
                if (!info) {
                    ctx.Fail(path + "/component", "unknown component " + QuoteForMessage(component));
                }
                Component* target = nullptr;
                // With several components of the class on the object, the first live one wins.
                // Comparing ClassInfo pointers demands the exact class, so a derived one does not
                // match.
                for (const auto& c : object->components()) {
                    if (c->IsAlive() && c->classInfo() == info) {
                        target = c.get();
                        break;
                    }
                }
                if (!target) {
                    ctx.Fail(path + "/component",
                             "object " + QuoteForMessage(object->Path()) + " has no " + component);
                }
                const Operation* op = info->FindOperation(operation);
                if (!op) {
                    ctx.Fail(path + "/operation",
                             component + " has no operation " + QuoteForMessage(operation));
                }
                out.target = Ref<Component>(target);
                out.operation = op;
                out.description = component + "." + operation + " on " + object->Path();
            });
    }
};

// These defaults are separate from the member initializers: UiText starts fontSize_ at 0, while
// the table gives 32. The member pointers reach private fields, which is why the classes befriend
// this function.
void RegisterUiComponents(Registry& registry) {
    registry.Register<Canvas>("Canvas")
        .Field("sortingOrder", &Canvas::sortingOrder_, 0)
        .Field("referenceResolution", &Canvas::referenceResolution_, Vec2{}, Unit::Pixels)
        .Field("overBlockedInput", &Canvas::overBlockedInput_, false);

    // Left at its defaults, a widget is 100 by 100 units in the middle of its parent: in a 540 by
    // 960 parent at unit scale 1 it spans x 220 to 320 and y 430 to 530.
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
    // A zero scale would give the sliced edges no width, and a negative one would push the middle
    // piece outside the rectangle.
    image.Checked("sliceScale", &UiImage::sliceScale_, 4.0f, GreaterThanZero);

    auto text = registry.Register<UiText>("UiText");
    text.Field("text", &UiText::text_, std::string()).Field("color", &UiText::color_, Color{});
    text.Checked("fontSize", &UiText::fontSize_, 32.0f, GreaterThanZero, Unit::Pixels);
    text.Field("alignment", &UiText::alignment_, UiText::Alignment::Center)
        .Field("shadowColor", &UiText::shadowColor_, Color{0.0f, 0.0f, 0.0f, 0.0f})
        .Field("shadowOffset", &UiText::shadowOffset_, Vec2{2.0f, -2.0f}, Unit::Pixels)
        .Field("wrap", &UiText::wrap_, false);

    auto button = registry.Register<Button>("Button");
    button.Field("onPress", &Button::onPress_, std::vector<UiBinding>())
        .Field("onRelease", &Button::onRelease_, std::vector<UiBinding>())
        .Field("onClick", &Button::onClick_, std::vector<UiBinding>())
        .Field("interactable", &Button::interactable_, true);
    AddSpriteSetting(button, "pressedSprite",
                     [](Button& b, const std::string& name) { b.pressedSprite_ = name; });

    // The Op names are what a binding's "operation" is looked up by, so renaming one breaks scene
    // data that uses it.
    registry.Register<ActiveSwitch>("ActiveSwitch")
        .Field("target", &ActiveSwitch::target_, Ref<SceneObject>())
        .Op("Show", &ActiveSwitch::Show)
        .Op("Hide", &ActiveSwitch::Hide)
        .Op("Toggle", &ActiveSwitch::Toggle);
}

}  // namespace eng
