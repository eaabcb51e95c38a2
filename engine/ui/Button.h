#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {

class ClassInfo;
class Registry;
struct Operation;

// A call bound in scene data: {"object": path, "component": class name, "operation": operation name}, with
// "persistent": true for a root object that is kept across scene loads. The object path resolves within the
// file (or template); the component and operation are checked at load, and a binding that names no object,
// component or operation of the file stops the load with the file, the control and the target.
//
// A persistent binding reaches the kept object of its path at each event. A scene may hold its own copy of
// an object that lives for the whole process: when an earlier scene's copy is already kept, the new copy
// gives way to it (destroys itself), and a binding to the copy would reach nothing. So the call goes to the
// kept object of that path, and to the file's own copy only while none is kept.
struct UiBinding {
    Ref<Component> target;  // the file's own object's component, resolved at load
    const ClassInfo* component = nullptr;
    const Operation* operation = nullptr;
    bool persistent = false;
    std::string objectPath;         // the bound object's path from its root
    std::string description;        // "Class.Operation on Object/Path", for traces and messages
    std::string source;             // "FILE: JSON-PATH", for messages
    mutable bool reported = false;  // a missing target has been reported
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
// called while it exists, active or not; one that has gone is skipped and reported once, see Warn),
// "interactable" (a button that is not takes no presses), "pressedSprite" (shown by the UiImage on the
// button's object while a touch holds the button; checked at load; empty = no change).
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
    // The component a binding calls now: for a persistent binding the kept object's, else the one resolved
    // at load; null when it has gone (an event then skips the binding and warns once).
    [[nodiscard]] Component* Target(const UiBinding& binding) const;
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
