#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Handle.h"

namespace eng {

class ClassInfo;
class Collider;
class SceneObject;
class World;

// Base of every behaviour attached to a scene object.
//
// Life cycle, per component, in this order (the World drives it):
//   OnCreate      once, when the object is first active in the hierarchy (at instantiation or scene load
//                 when active then, otherwise at its first activation).
//   OnActivate    every time the component becomes active (object active in the hierarchy and enabled).
//   OnSetUp       once, at the next set-up point after the first activation: before each physics step's
//                 callbacks, between them and the step itself, and before the frame callbacks; a point also
//                 sets up what its own set-ups activate. It never runs inside the call that activated the
//                 component, and always before its first step, frame or contact callback.
//   OnPhysicsStep / OnFrame / contact callbacks, while active and set up.
//   OnDeactivate  every time it stops being active (deactivating a parent deactivates its children).
//   OnDestroy     once, at the end of the frame in which the component or its object was destroyed, or when
//                 its scene is unloaded. A destroyed component receives nothing else after Destroy.
// A component activated during a phase (a pass of step or frame callbacks, or one delivery of contacts)
// starts with the next phase; one deactivated during a phase is skipped at once. Callbacks among components
// run in creation order, except that the frame callbacks of classes registered as reading input
// (ClassBuilder::ReadsInput) run first, in the input phase before the physics steps, so that everything else
// in the frame sees this frame's input.
class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    [[nodiscard]] SceneObject& object() const { return *object_; }
    [[nodiscard]] World& world() const;
    [[nodiscard]] const ClassInfo* classInfo() const { return classInfo_; }

    // Enabled is the component's own switch; active means enabled, alive and its object active in the
    // hierarchy.
    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsActive() const;
    [[nodiscard]] bool IsAlive() const { return life_->alive; }

    // Calls the operation registered under `operation` for this class after `delaySeconds` of game time.
    // Fires whether the object is active or not; cancelled only by destruction. Unknown names are ignored.
    void Invoke(const std::string& operation, float delaySeconds);

    [[nodiscard]] std::shared_ptr<const Lifetime> lifetime() const { return life_; }

  protected:
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnSetUp() {}
    // Per physics step (fixed step, readable as world().DeltaTime()). Position writes made here are moves.
    virtual void OnPhysicsStep() {}
    // Per frame (frame time readable as world().DeltaTime()). For a class that reads input it runs in the
    // input phase, before this frame's physics steps.
    virtual void OnFrame() {}
    virtual void OnDeactivate() {}
    virtual void OnDestroy() {}

    // Contacts, delivered after the physics step to both sides of a pair. `other` is the collider on the
    // other side. Trigger callbacks when either collider is a sensor, otherwise collision callbacks.
    virtual void OnTriggerBegin(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerEnd(Collider& other) { (void)other; }
    virtual void OnCollisionBegin(Collider& other) { (void)other; }
    virtual void OnCollisionEnd(Collider& other) { (void)other; }

    // For engine components only: runs at once inside Destroy (before the end-of-frame OnDestroy) so that
    // things like physics bodies leave the world immediately.
    virtual void OnMarkedDestroyed() {}

  private:
    friend class World;
    friend class SceneObject;
    friend class SceneBuilder;
    friend class ContactDispatch;

    SceneObject* object_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    std::shared_ptr<Lifetime> life_ = std::make_shared<Lifetime>();
    bool enabled_ = true;
    bool created_ = false;
    bool activeState_ = false;  // between OnActivate and OnDeactivate
    bool setUpDone_ = false;
    bool setUpQueued_ = false;
    bool readsInput_ = false;  // its class is registered as reading input
    bool destroyQueued_ = false;
    bool startedRoutines_ = false;  // may own running routines (cleared when they are stopped)
    uint64_t activatedPhase_ = 0;   // the World's phase counter at the last activation
};

}  // namespace eng
