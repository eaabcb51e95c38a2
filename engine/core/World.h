#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/data/JsonFwd.h"
#include "engine/rooms/TiledMap.h"

namespace eng {

class AdService;
class Audio;
class Physics;
class Renderer;
class SpriteLibrary;
class Storage;
class UiSystem;
class World;

// The platform services a world runs with; any may be absent (tests of pure logic run with none). Set by
// whoever builds the world (the app, a test fixture); not owned.
struct Services {
    Physics* physics = nullptr;
    Renderer* renderer = nullptr;
    UiSystem* ui = nullptr;
    Audio* audio = nullptr;
    AdService* ads = nullptr;
    Storage* storage = nullptr;
    // Every sprite frame by name; checked against by sprite settings at load when present.
    SpriteLibrary* sprites = nullptr;
};

// A platform service that takes part in the frame (physics, UI, rendering). The World calls the hooks at
// fixed points of the frame; see World::RunFrame. Game code that a hook calls runs as a callback
// (World::RunCallback wraps every hook), so what it changes is announced after it returns.
class System {
  public:
    virtual ~System() = default;
    // At the start of a frame, after the frame's touches are read and before any physics step: services
    // deliver what happened since the last frame (advert results).
    virtual void FrameStart() {}
    // After the physics-step callbacks of one step: run the step and deliver its contacts.
    virtual void PhysicsStep(float step) { (void)step; }
    // After the frame callbacks: deliver UI press and release events.
    virtual void AfterFrameCallbacks() {}
    // After game code made a structural change (activation, deactivation, destruction) or asked for
    // World::RequestNotices, once that code has returned to the World: the callback that made it has returned
    // (a frame, physics-step, set-up or destruction callback, a delayed call, a routine step, a system hook),
    // or, for a change made outside every callback (start-up code, tests), its outermost call has. Never
    // inside the call that made the change. Deferred contact ends are delivered here.
    virtual void AfterStructuralChange() {}
    // The current scene is about to be unloaded: drop its state without sending callbacks.
    virtual void SceneUnloading() {}

  protected:
    // The World this system was added to (nullptr when none); set by World::AddSystem.
    [[nodiscard]] World* world() const { return world_; }

  private:
    friend class World;
    World* world_ = nullptr;
};

// A routine: steps of "wait, then do", run on a component. It stops when the component's object is
// deactivated (whether or not the component is enabled; disabling the component alone stops nothing) or the
// component is destroyed. Steps up to the first wait run inside StartRoutine.
class Routine {
  public:
    Routine& Wait(float seconds) {
        steps_.push_back({seconds, nullptr});
        return *this;
    }
    Routine& Do(std::function<void()> action) {
        steps_.push_back({0.0f, std::move(action)});
        return *this;
    }

  private:
    friend class World;
    struct Step {
        float wait;
        std::function<void()> action;
    };
    std::vector<Step> steps_;
};

// The running game: scene objects and their components, the frame with its fixed physics step, delayed calls
// and routines, scene loading and the platform systems.
class World {
  public:
    static constexpr float kFixedStep = 0.02f;
    // Frame times above this are cut, so a stall does not trigger a burst of physics steps.
    static constexpr float kMaxFrameTime = 0.1f;
    // The frame time RunFrame(frameTime) uses: cut to [0, kMaxFrameTime].
    [[nodiscard]] static float UsedFrameTime(float frameTime) {
        return std::clamp(frameTime, 0.0f, kMaxFrameTime);
    }

    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    Registry& registry() { return registry_; }
    Services& services() { return services_; }
    [[nodiscard]] const Services& services() const { return services_; }
    TemplateLibrary& templates() { return templates_; }
    // Room maps read so far (assets/rooms/NAME.tmj and maps named by path), each read once.
    TiledMapLibrary& maps() { return maps_; }
    Input& input() { return input_; }

    // Folder holding scenes/ and templates/; templates are read by LoadTemplates().
    void SetAssetRoot(std::string root) { assetRoot_ = std::move(root); }
    [[nodiscard]] const std::string& assetRoot() const { return assetRoot_; }
    // Reads assets/templates and checks every template by building it once. Throws DataError.
    void LoadTemplates();
    // Checks one template by building a copy that is never created (throws DataError).
    void ValidateTemplate(const Template& t);

    // Objects. A new empty object is active; creation callbacks run as its components are added.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Deep copy of a template under `parent` (nullptr = scene root), with the creation and activation
    // callbacks its active flag implies, before returning. Throws DataError for bad template data.
    SceneObject& Instantiate(const Template& t, SceneObject* parent = nullptr);
    SceneObject& Instantiate(const Template& t, Vec3 position, Vec3 up, SceneObject* parent = nullptr);
    // Destruction is deferred to the end of the frame; the object and its descendants count as absent at
    // once.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(SceneObject& object);
    [[nodiscard]] const std::vector<SceneObject*>& roots() const { return roots_; }
    // The object at a '/'-separated path of names from the scene root, active or not; nullptr if none.
    [[nodiscard]] SceneObject* Find(const std::string& path) const;

    // Every active component of type T, in scene order (depth first, self first).
    template <class T>
    void FindAll(std::vector<T*>& out, bool includeInactive = false) const {
        for (SceneObject* r : roots_)
            r->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    [[nodiscard]] T* FindFirst(bool includeInactive = false) const {
        for (SceneObject* r : roots_) {
            if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    // Scenes. LoadScene takes effect at the end of the current frame (the last request wins); LoadSceneNow
    // replaces the scene at once (start-up and tests). Both throw DataError for bad scene data.
    void LoadScene(const std::string& name) { requestedScene_ = name; }
    void LoadSceneNow(const std::string& name);
    // Loads scene data given directly; `file` names it in messages.
    void LoadSceneFromJson(const Json& data, const std::string& file, const std::string& name);
    [[nodiscard]] const std::string& sceneName() const { return sceneName_; }
    [[nodiscard]] int scenesLoaded() const { return scenesLoaded_; }
    // True once after each scene load; the platform restarts its frame clock then.
    bool TakeSceneLoadedFlag();

    // One frame: input → the systems' frame start (advert callbacks) → set-up point → input phase (frame
    // callbacks of the classes that read input) → physics steps due (set-up point, step callbacks, set-up
    // point, physics step with contacts) → set-up point → the other frame callbacks → UI events → due delayed
    // calls and routines → end-of-frame destruction → scene load if one was asked for. Rendering is the
    // platform's, after this returns. A set-up point sets up every component waiting for it, those
    // activated by the set-ups it runs included.
    void RunFrame(float frameTime);
    // The frame time in frame callbacks, the fixed step in physics-step callbacks.
    [[nodiscard]] float DeltaTime() const { return deltaTime_; }
    [[nodiscard]] float frameTime() const { return frameTime_; }
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] long long frameCount() const { return frameCount_; }
    [[nodiscard]] bool inPhysicsStepCallbacks() const { return inStepCallbacks_; }

    // Milliseconds since start: the real clock, or a virtual one (headless runs) advanced by frame time.
    [[nodiscard]] uint32_t TickCount() const;
    void UseVirtualClock(bool enabled) { virtualClock_ = enabled; }

    // Delayed calls and routines.
    void Invoke(Component& target, const std::string& operation, float delaySeconds);
    void StartRoutine(Component& owner, Routine routine);
    [[nodiscard]] size_t pendingRoutines() const { return routines_.size(); }
    // Calls a registered operation by name at once; false if the class has none of that name.
    bool CallOperation(Component& target, const std::string& operation);

    // Platform systems, called in the order added. Not owned.
    void AddSystem(System* system) {
        system->world_ = this;
        systems_.push_back(system);
    }
    void RemoveSystem(System* system) {
        if (system->world_ == this) system->world_ = nullptr;
        systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
    }

    // Runs game code as a callback of the World: structural changes it makes (and RequestNotices) reach the
    // systems' AfterStructuralChange once it has returned, not inside the calls that made them. Every
    // callback the World makes runs this way; systems use it for the game code they call themselves.
    template <class F>
    void RunCallback(F&& callback) {
        {
            CallbackScope scope(*this);
            callback();
        }
        if (callbackDepth_ == 0 && structuralDepth_ == 0 && noticesPending_) DeliverNotices();
    }
    // Whether game code is running now (a callback, or a structural call such as SetActive): work that must
    // not happen inside it waits for AfterStructuralChange (ask with RequestNotices).
    [[nodiscard]] bool InGameCode() const { return callbackDepth_ > 0 || structuralDepth_ > 0; }
    // Has the systems' AfterStructuralChange run once the game code running now has returned (at once when
    // none is running).
    void RequestNotices();

    // Phases. Every pass of callbacks over the components is a phase; a component activated during one
    // starts with the next. A system that delivers callbacks of its own (contacts) opens a phase for each
    // delivery and calls only the components that ReceivesCallbacks(c, phase) allows.
    [[nodiscard]] uint64_t BeginPhase() { return ++phase_; }
    // Whether a component may receive callbacks now: active, set up and alive.
    [[nodiscard]] static bool ReceivesCallbacks(const Component& c) {
        return c.activeState_ && c.setUpDone_ && c.life_->alive;
    }
    // ... and activated before `phase` began.
    [[nodiscard]] static bool ReceivesCallbacks(const Component& c, uint64_t phase) {
        return ReceivesCallbacks(c) && c.activatedPhase_ < phase;
    }

  private:
    friend class SceneObject;
    friend class Component;
    friend class SceneBuilder;
    friend class RoomBuilder;

    // Counts the game code running as a callback while it lives: the one place that keeps callbackDepth_,
    // for RunCallback and for the systems' notices alike, and puts it back when the code throws.
    class CallbackScope {
      public:
        explicit CallbackScope(World& world) : world_(world) { ++world_.callbackDepth_; }
        ~CallbackScope() { --world_.callbackDepth_; }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

      private:
        World& world_;
    };

    struct Delayed {
        Ref<Component> target;
        const Operation* op;
        double due;
    };
    struct RunningRoutine {
        Ref<Component> owner;
        Routine routine;
        size_t next;
        double resumeAt;
    };

    SceneObject& NewObject(std::string name);
    // Instantiate's two halves: build a deep copy of `t`, not yet placed in the scene (nothing of it is left
    // when building fails), then run the callbacks the copy's active flags call for.
    SceneObject& BuildCopy(const Template& t);
    void SyncNewSubtree(SceneObject& root);
    void AttachComponent(SceneObject& object, Component& c);
    // Runs creation / activation / deactivation callbacks for the subtree to match the active flags.
    void Sync(SceneObject& object);
    void SyncComponent(Component& c);
    void UpdateHierarchyFlags(SceneObject& object);
    void BeginStructuralChange() { ++structuralDepth_; }
    void EndStructuralChange();
    // Calls the systems' AfterStructuralChange until no more notices are asked for.
    void DeliverNotices();
    // Stops the routines owned by `c` (its object was deactivated or destroyed).
    void StopRoutines(Component& c);
    void RunSetUpPoint();
    // One phase over `list` (components_ or inputReaders_), calling `callback` on each component that
    // receives callbacks.
    template <class F>
    void RunPhase(const std::vector<Component*>& list, F&& callback);
    void RunDelayed();
    void AdvanceRoutine(size_t index);
    void FlushDestroyed();
    // Marks the subtree destroyed: absent at once, freed by FlushDestroyed. `runHooks` runs each component's
    // OnMarkedDestroyed; a scene unload passes false, as the systems then drop the whole scene's state.
    void MarkDestroyed(SceneObject& object, bool runHooks);
    void UnloadScene();
    // OnDestroy, once, for a component that was created (or every one of a subtree).
    static void RunDestroyCallback(Component& c);
    static void RunDestroyCallbacks(SceneObject& object);
    // Leaves a null in the creation order and the set-up queue where a component about to be freed was.
    void ForgetComponent(Component* c);
    void FreeObject(SceneObject* object);
    // Drops the objects made since objects_ held `count` (a failed build, or a copy made only to check a
    // template). None of them was created: no callbacks run, and handles to them report them gone.
    void DiscardObjectsSince(size_t count);

    Registry registry_;
    Services services_;
    TemplateLibrary templates_;
    TiledMapLibrary maps_;
    Input input_;
    std::string assetRoot_ = "assets";

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> components_;  // creation order; null once destroyed and flushed
    // The components of classes that read input, in creation order (as they come in components_), from
    // their creation to their destruction; switched off or put away in a pool they keep their place and are
    // skipped like any inactive component. The input phase walks this instead of every component.
    std::vector<Component*> inputReaders_;
    std::vector<Component*> setUpQueue_;
    std::vector<SceneObject*> destroyedObjects_;
    std::vector<Component*> destroyedComponents_;
    std::vector<Delayed> delayed_;
    std::vector<RunningRoutine> routines_;
    std::vector<System*> systems_;

    std::optional<std::string> requestedScene_;
    std::string sceneName_;
    int scenesLoaded_ = 0;
    bool sceneLoadedFlag_ = false;
    bool loading_ = false;

    float deltaTime_ = 0.0f;
    float frameTime_ = 0.0f;
    float accumulator_ = 0.0f;
    double time_ = 0.0;
    long long frameCount_ = 0;
    uint64_t phase_ = 1;
    bool inStepCallbacks_ = false;
    int structuralDepth_ = 0;
    int callbackDepth_ = 0;
    bool noticesPending_ = false;
    bool virtualClock_ = false;
    double virtualMs_ = 0.0;
    uint64_t startMs_ = 0;
};

}  // namespace eng
