#include "engine/core/World.h"

#include <algorithm>
#include <chrono>

#include "engine/core/DataError.h"
#include "engine/core/SceneBuilder.h"
#include "engine/data/JsonReader.h"

namespace eng {

namespace {
uint64_t SteadyMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

World::World() : startMs_(SteadyMs()) {}

World::~World() {
    // Everything still alive goes with the world: systems drop their state first (they must outlive the
    // world), then components get their destruction callbacks.
    for (auto& o : objects_) {
        o->life_->alive = false;
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) {
            c->life_->alive = false;
            c->activeState_ = false;
        }
    }
    for (System* s : systems_)
        s->SceneUnloading();
    for (auto& o : objects_) {
        for (auto& c : o->components_)
            RunDestroyCallback(*c);
    }
    for (System* s : systems_)
        s->world_ = nullptr;
}

void World::LoadTemplates() {
    templates_.LoadDirectory(assetRoot_ + "/templates");
    for (const Template* t : templates_.All())
        ValidateTemplate(*t);
}

void World::ValidateTemplate(const Template& t) {
    const size_t before = objects_.size();
    BuildCopy(t);
    DiscardObjectsSince(before);
}

SceneObject& World::NewObject(std::string name) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    return *objects_.back();
}

void World::AttachComponent(SceneObject& object, Component& c) {
    c.object_ = &object;
    c.classInfo_ = registry_.Find(std::type_index(typeid(c)));
    c.readsInput_ = c.classInfo_ && c.classInfo_->readsInput();
    if (c.classInfo_) c.classInfo_->ApplyDefaults(c);
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    SceneObject& o = NewObject(std::move(name));
    o.Attach(parent);
    UpdateHierarchyFlags(o);
    return o;
}

SceneObject& World::Instantiate(const Template& t, SceneObject* parent) {
    SceneObject& root = BuildCopy(t);
    root.Attach(parent);
    SyncNewSubtree(root);
    return root;
}

SceneObject& World::Instantiate(const Template& t, Vec3 position, Vec3 up, SceneObject* parent) {
    SceneObject& root = BuildCopy(t);
    root.Attach(parent);
    root.SetPosition(position);
    root.SetUp(up);
    SyncNewSubtree(root);
    return root;
}

SceneObject& World::BuildCopy(const Template& t) {
    LoadContext ctx(t.file, templates_);
    SceneBuilder builder(*this, ctx);
    const size_t before = objects_.size();
    try {
        return builder.BuildTemplate(t, nullptr);
    } catch (...) {
        DiscardObjectsSince(before);
        throw;
    }
}

void World::SyncNewSubtree(SceneObject& root) {
    BeginStructuralChange();
    UpdateHierarchyFlags(root);
    Sync(root);
    EndStructuralChange();
}

void World::DiscardObjectsSince(size_t count) {
    for (size_t i = count; i < objects_.size(); ++i) {
        objects_[i]->life_->alive = false;
        for (auto& c : objects_[i]->components_)
            c->life_->alive = false;
    }
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(count), objects_.end());
}

void World::UpdateHierarchyFlags(SceneObject& o) {
    o.activeInHierarchy_ = o.IsAlive() && o.activeSelf_ && (!o.parent_ || o.parent_->activeInHierarchy_);
    for (SceneObject* child : o.children_)
        UpdateHierarchyFlags(*child);
}

void World::Sync(SceneObject& o) {
    if (!o.IsAlive()) return;
    // Index loops: callbacks may add components or children while we walk.
    for (size_t i = 0; i < o.components_.size(); ++i)
        SyncComponent(*o.components_[i]);
    for (size_t i = 0; i < o.children_.size(); ++i)
        Sync(*o.children_[i]);
}

void World::SyncComponent(Component& c) {
    if (!c.life_->alive) return;
    SceneObject& o = *c.object_;
    if (!c.created_) {
        if (!o.activeInHierarchy_) return;
        c.created_ = true;
        components_.push_back(&c);
        if (c.readsInput_) inputReaders_.push_back(&c);
        c.OnCreate();
        if (!c.life_->alive) return;
    }
    // Routines stop with their object, whether or not the component itself is switched on.
    if (!o.activeInHierarchy_ && c.startedRoutines_) StopRoutines(c);
    const bool want = c.enabled_ && o.activeInHierarchy_;
    if (want && !c.activeState_) {
        c.activeState_ = true;
        c.activatedPhase_ = phase_;
        if (!c.setUpDone_ && !c.setUpQueued_) {
            c.setUpQueued_ = true;
            setUpQueue_.push_back(&c);
        }
        c.OnActivate();
    } else if (!want && c.activeState_) {
        c.activeState_ = false;
        c.OnDeactivate();
    }
}

void World::StopRoutines(Component& c) {
    for (auto& r : routines_) {
        if (r.owner == &c) r.owner = nullptr;  // stopped; removed after the routine pass
    }
    c.startedRoutines_ = false;
}

void World::EndStructuralChange() {
    if (--structuralDepth_ > 0) return;
    noticesPending_ = true;
    if (callbackDepth_ == 0) DeliverNotices();
}

void World::RequestNotices() {
    noticesPending_ = true;
    if (!InGameCode()) DeliverNotices();
}

void World::DeliverNotices() {
    // What the systems call from here (contact handlers) is game code too: the changes it makes are
    // announced by another round of this loop, not by a delivery nested inside this one.
    while (noticesPending_) {
        noticesPending_ = false;
        CallbackScope scope(*this);
        for (System* s : systems_)
            s->AfterStructuralChange();
    }
}

void World::Destroy(SceneObject& object) {
    if (!object.IsAlive()) return;
    BeginStructuralChange();
    object.Detach();
    MarkDestroyed(object, true);
    destroyedObjects_.push_back(&object);
    EndStructuralChange();
}

void World::MarkDestroyed(SceneObject& o, bool runHooks) {
    o.life_->alive = false;
    o.activeInHierarchy_ = false;
    o.destroyQueued_ = true;
    for (auto& c : o.components_) {
        if (!c->life_->alive) continue;
        c->life_->alive = false;
        c->activeState_ = false;
        if (runHooks) c->OnMarkedDestroyed();
    }
    for (SceneObject* child : o.children_)
        MarkDestroyed(*child, runHooks);
}

void World::Destroy(Component& c) {
    if (!c.life_->alive) return;
    BeginStructuralChange();
    c.life_->alive = false;
    c.activeState_ = false;
    c.OnMarkedDestroyed();
    destroyedComponents_.push_back(&c);
    EndStructuralChange();
}

void World::DontDestroyOnLoad(SceneObject& object) {
    if (object.parent_) object.SetParent(nullptr, true);
    object.persistent_ = true;
}

SceneObject* World::Find(const std::string& path) const {
    return SceneObject::FindInRoots(roots_, path);
}

void World::RunDestroyCallback(Component& c) {
    if (!c.created_ || c.destroyQueued_) return;
    c.destroyQueued_ = true;
    c.OnDestroy();
}

void World::RunDestroyCallbacks(SceneObject& object) {
    for (auto& c : object.components_)
        RunDestroyCallback(*c);
    for (SceneObject* child : object.children_)
        RunDestroyCallbacks(*child);
}

void World::ForgetComponent(Component* c) {
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
    std::replace(setUpQueue_.begin(), setUpQueue_.end(), c, static_cast<Component*>(nullptr));
    if (c->readsInput_)
        std::replace(inputReaders_.begin(), inputReaders_.end(), c, static_cast<Component*>(nullptr));
}

void World::FreeObject(SceneObject* object) {
    for (SceneObject* child : object->children_)
        FreeObject(child);
    for (auto& c : object->components_)
        ForgetComponent(c.get());
    // The unique_ptr is released by the sweep in FlushDestroyed.
}

void World::FlushDestroyed() {
    // Most frames destroy nothing: then there is no null to sweep from the creation order either.
    if (destroyedObjects_.empty() && destroyedComponents_.empty()) return;
    // Destruction callbacks may destroy more; repeat until nothing is left.
    while (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
        std::vector<SceneObject*> objects;
        objects.swap(destroyedObjects_);
        std::vector<Component*> comps;
        comps.swap(destroyedComponents_);
        RunCallback([&] {
            for (Component* c : comps)
                RunDestroyCallback(*c);
            for (SceneObject* o : objects)
                RunDestroyCallbacks(*o);
        });
        for (Component* c : comps) {
            ForgetComponent(c);
            auto& list = c->object_->components_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                       list.end());
        }
        for (SceneObject* o : objects)
            FreeObject(o);
        objects_.erase(
            std::remove_if(objects_.begin(), objects_.end(),
                           [](const std::unique_ptr<SceneObject>& o) { return o->destroyQueued_; }),
            objects_.end());
    }
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    inputReaders_.erase(std::remove(inputReaders_.begin(), inputReaders_.end(), nullptr),
                        inputReaders_.end());
}

void World::RunSetUpPoint() {
    // Every component waiting, those activated by the set-ups run here included (each after the set-up that
    // activated it has returned), so that none misses a step or its contacts waiting for a later point. One
    // deactivated before its set-up keeps its place and waits for its next activation.
    bool ran = true;
    while (ran) {
        ran = false;
        // Index loop: set-ups append to the queue.
        for (size_t i = 0; i < setUpQueue_.size(); ++i) {
            Component* c = setUpQueue_[i];
            if (!c) continue;
            if (!c->life_->alive) {
                setUpQueue_[i] = nullptr;
                continue;
            }
            if (!c->activeState_) continue;
            setUpQueue_[i] = nullptr;
            c->setUpQueued_ = false;
            c->setUpDone_ = true;
            ran = true;
            RunCallback([c] { c->OnSetUp(); });
        }
    }
    setUpQueue_.erase(std::remove(setUpQueue_.begin(), setUpQueue_.end(), nullptr), setUpQueue_.end());
}

template <class F>
void World::RunPhase(const std::vector<Component*>& list, F&& callback) {
    // Components activated since the phase began (their activatedPhase_ is this phase's number or a later
    // one, when a contact delivery opened a phase meanwhile) start with the next phase.
    const uint64_t phase = BeginPhase();
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !ReceivesCallbacks(*c, phase)) continue;
        RunCallback([&callback, c] { callback(*c); });
    }
}

void World::RunFrame(float frameTime) {
    frameTime = UsedFrameTime(frameTime);
    frameTime_ = frameTime;
    time_ += frameTime;
    virtualMs_ += static_cast<double>(frameTime) * 1000.0;
    ++frameCount_;
    input_.BeginFrame();
    // Index loop: the callbacks a hook delivers may add systems.
    for (size_t i = 0; i < systems_.size(); ++i) {
        System* s = systems_[i];
        RunCallback([s] { s->FrameStart(); });
    }

    // The input phase: the components that turn touches into game state (the joystick's stick) run first,
    // so the physics steps and frame callbacks below act on this frame's input, whatever the creation order.
    RunSetUpPoint();
    deltaTime_ = frameTime;
    RunPhase(inputReaders_, [](Component& c) { c.OnFrame(); });

    accumulator_ += frameTime;
    while (accumulator_ + 1e-5f >= kFixedStep) {
        accumulator_ = std::max(0.0f, accumulator_ - kFixedStep);
        RunSetUpPoint();
        deltaTime_ = kFixedStep;
        inStepCallbacks_ = true;
        RunPhase(components_, [](Component& c) { c.OnPhysicsStep(); });
        inStepCallbacks_ = false;
        // Objects the step callbacks activated are set up before the step that finds their contacts.
        RunSetUpPoint();
        // Each contact delivery opens a phase of its own (see Physics).
        for (System* s : systems_)
            RunCallback([s] { s->PhysicsStep(kFixedStep); });
    }

    RunSetUpPoint();
    deltaTime_ = frameTime;
    RunPhase(components_, [](Component& c) {
        if (!c.readsInput_) c.OnFrame();
    });
    for (System* s : systems_)
        RunCallback([s] { s->AfterFrameCallbacks(); });
    RunDelayed();
    FlushDestroyed();
    if (requestedScene_) {
        const std::string name = *requestedScene_;
        requestedScene_.reset();
        LoadSceneNow(name);
    }
}

uint32_t World::TickCount() const {
    if (virtualClock_) return static_cast<uint32_t>(virtualMs_);
    return static_cast<uint32_t>(SteadyMs() - startMs_);
}

void World::Invoke(Component& target, const std::string& operation, float delaySeconds) {
    if (!target.IsAlive() || !target.classInfo_) return;
    const Operation* op = target.classInfo_->FindOperation(operation);
    if (!op) return;
    delayed_.push_back({Ref<Component>(&target), op, time_ + std::max(0.0f, delaySeconds)});
}

bool World::CallOperation(Component& target, const std::string& operation) {
    if (!target.IsAlive() || !target.classInfo_) return false;
    const Operation* op = target.classInfo_->FindOperation(operation);
    if (!op) return false;
    op->call(target);
    return true;
}

void World::StartRoutine(Component& owner, Routine routine) {
    if (!owner.IsAlive() || !owner.object_->activeInHierarchy_) return;
    owner.startedRoutines_ = true;
    routines_.push_back({Ref<Component>(&owner), std::move(routine), 0, time_});
    // Run the steps up to the first wait now.
    AdvanceRoutine(routines_.size() - 1);
}

void World::AdvanceRoutine(size_t index) {
    while (true) {
        // Actions may start routines and so move the element: look it up again on every step.
        RunningRoutine& cur = routines_[index];
        if (!cur.owner || cur.next >= cur.routine.steps_.size()) {
            cur.owner = nullptr;
            return;
        }
        Routine::Step step = cur.routine.steps_[cur.next++];
        if (!step.action) {
            cur.resumeAt = time_ + step.wait;
            if (step.wait > 0.0f) return;
            continue;
        }
        RunCallback(step.action);
    }
}

void World::RunDelayed() {
    const size_t n = delayed_.size();
    for (size_t i = 0; i < n; ++i) {
        if (delayed_[i].due > time_ + kTimeEpsilon) continue;
        Delayed d = delayed_[i];
        delayed_[i].op = nullptr;  // fired
        if (Component* c = d.target.get()) RunCallback([&d, c] { d.op->call(*c); });
    }
    delayed_.erase(
        std::remove_if(delayed_.begin(), delayed_.end(), [](const Delayed& d) { return !d.op || !d.target; }),
        delayed_.end());

    const size_t m = routines_.size();
    for (size_t i = 0; i < m; ++i) {
        if (!routines_[i].owner || routines_[i].resumeAt > time_ + kTimeEpsilon) continue;
        AdvanceRoutine(i);
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RunningRoutine& r) { return !r.owner; }),
        routines_.end());
}

bool World::TakeSceneLoadedFlag() {
    const bool f = sceneLoadedFlag_;
    sceneLoadedFlag_ = false;
    return f;
}

void World::LoadSceneNow(const std::string& name) {
    const std::string file = assetRoot_ + "/scenes/" + name + ".json";
    LoadSceneFromJson(ReadJsonFile(file), file, name);
}

void World::UnloadScene() {
    std::vector<SceneObject*> leaving;
    for (SceneObject* r : roots_) {
        if (!r->persistent_) leaving.push_back(r);
    }
    // The old scene counts as absent at once; systems drop its state without callbacks.
    for (SceneObject* r : leaving) {
        MarkDestroyed(*r, false);
        r->Detach();
    }
    for (System* s : systems_)
        s->SceneUnloading();
    // The old scene's delayed calls and routines now point at dead components: they never fire and are
    // swept by the next pass over them.
    destroyedObjects_.insert(destroyedObjects_.end(), leaving.begin(), leaving.end());
    FlushDestroyed();
}

void World::LoadSceneFromJson(const Json& data, const std::string& file, const std::string& name) {
    LoadContext ctx(file, templates_);
    if (!data.IsObject()) ctx.Fail("", "a scene must be a JSON object");
    for (const Json::Member& member : data.Members()) {
        if (member.first != "objects")
            ctx.Fail(JsonPathAppend("", member.first),
                     "unknown key " + QuoteForMessage(member.first) + " of a scene");
    }
    const Json* objects = data.Find("objects");
    if (!objects || !objects->IsArray()) ctx.Fail("/objects", "expected an array of objects");

    // Build everything first; a data error leaves the current scene untouched.
    SceneBuilder builder(*this, ctx);
    const size_t before = objects_.size();
    std::vector<SceneObject*> newRoots;
    try {
        for (size_t i = 0; i < objects->Size(); ++i) {
            SceneObject& root = builder.Build((*objects)[i], "/objects/" + std::to_string(i), nullptr);
            newRoots.push_back(&root);
            ctx.AddRoot(&root);
        }
        ctx.RunFixups();
    } catch (...) {
        DiscardObjectsSince(before);
        throw;
    }

    UnloadScene();
    for (SceneObject* r : newRoots) {
        r->Attach(nullptr);
        UpdateHierarchyFlags(*r);
    }
    sceneName_ = name;
    ++scenesLoaded_;
    sceneLoadedFlag_ = true;
    // Creation runs depth first in file order.
    BeginStructuralChange();
    for (SceneObject* r : newRoots)
        Sync(*r);
    EndStructuralChange();
}

}  // namespace eng
