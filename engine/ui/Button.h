#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {

class Registry;
struct Operation;

// A call bound in scene data: {"object": path, "component": class name, "operation": operation name}. The
// object path resolves within the file (or template); the component and operation are checked at load.
struct UiBinding {
    Ref<Component> target;
    const Operation* operation = nullptr;
    std::string description;  // "Object/Path Class.Operation", for traces
};

// A touch target with press, release and click events. A press comes when a touch begins on the button (the
// top-most touch target under the finger, or a child of the button that is); the release comes when that
// touch ends or is cancelled, wherever the finger is then. A click follows the release when the finger was
// lifted inside the button's rectangle, as phone buttons act: a finger that slides off and lifts elsewhere
// (or is cancelled) cancels the click. Menu buttons bind "onClick"; widgets whose press and release mean
// different things (the item icon) bind those. The button takes its rectangle from its object (RectWidget,
// or the parent's rectangle without one).
//
// Settings: "onPress", "onRelease", "onClick" (arrays of bindings, called in order; a bound component is
// called while it exists, active or not), "interactable" (a button that is not takes no presses),
// "pressedSprite" (shown by the UiImage on the button's object while a touch holds the button; checked at
// load; empty = no change).
//
// Components subscribe in code with AddPressListener / AddReleaseListener / AddClickListener; a listener is
// called while its owner is active (skipped while inactive, dropped once destroyed). Adding the same owner
// again for an event replaces its earlier handler instead of adding a second one.
class Button final : public Component {
  public:
    using Handler = std::function<void()>;

    [[nodiscard]] bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Touches holding the button now (Press without its Release).
    [[nodiscard]] int held() const { return held_; }
    // Changes every time the button is deactivated, which lets go of every touch holding it.
    [[nodiscard]] int holdSession() const { return holdSession_; }

    void AddPressListener(Component& owner, Handler handler);
    void AddReleaseListener(Component& owner, Handler handler);
    void AddClickListener(Component& owner, Handler handler);
    void RemoveListeners(const Component& owner);

    [[nodiscard]] const std::vector<UiBinding>& onPress() const { return onPress_; }
    [[nodiscard]] const std::vector<UiBinding>& onRelease() const { return onRelease_; }
    [[nodiscard]] const std::vector<UiBinding>& onClick() const { return onClick_; }

    // Delivers the event to the bindings, then the listeners; `trace` (when set) is told each call. Normally
    // called by the UiSystem; public so tools and tests can press a button directly.
    void Press(const std::function<void(const std::string&)>& trace = nullptr);
    void Release(const std::function<void(const std::string&)>& trace = nullptr);
    // After a release inside the button (the UiSystem decides).
    void Click(const std::function<void(const std::string&)>& trace = nullptr);
    // The button's rectangle on the screen contains `screenPixels`.
    [[nodiscard]] bool Contains(Vec2 screenPixels) const;

  protected:
    void OnDeactivate() override;

  private:
    friend void RegisterUiComponents(Registry& registry);

    void ShowPressed(bool pressed);

    struct Listener {
        Ref<Component> owner;
        Handler handler;
    };
    static void AddListener(std::vector<Listener>& list, Component& owner, Handler handler);
    void Deliver(const char* event, const std::vector<UiBinding>& bindings, std::vector<Listener>& listeners,
                 const std::function<void(const std::string&)>& trace);

    std::vector<UiBinding> onPress_;
    std::vector<UiBinding> onRelease_;
    std::vector<UiBinding> onClick_;
    bool interactable_{};
    std::string pressedSprite_;
    std::string normalSprite_;
    int held_ = 0;
    int holdSession_ = 0;
    std::vector<Listener> pressListeners_;
    std::vector<Listener> releaseListeners_;
    std::vector<Listener> clickListeners_;
};

}  // namespace eng
