#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

using eng::Collider;
using eng::Component;
using eng::Rigidbody;
using eng::SceneObject;
using eng::Vec2;
using eng::Vec3;
using eng::World;

// One contact callback as seen by a receiver.
struct Contact {
    long long frame;
    std::string self;
    std::string kind;  // TriggerBegin, TriggerStay, TriggerEnd, CollisionBegin, CollisionEnd
    std::string other;
};

// Records every contact callback of its object into a shared list, under `id` (the object's name when
// empty); `react` runs after recording.
class Recorder : public Component {
  public:
    std::vector<Contact>* log = nullptr;
    std::string id;
    std::function<void(Recorder&, Collider&, const std::string&)> react;

  protected:
    void OnTriggerBegin(Collider& o) override { Add("TriggerBegin", o); }
    void OnTriggerStay(Collider& o) override { Add("TriggerStay", o); }
    void OnTriggerEnd(Collider& o) override { Add("TriggerEnd", o); }
    void OnCollisionBegin(Collider& o) override { Add("CollisionBegin", o); }
    void OnCollisionEnd(Collider& o) override { Add("CollisionEnd", o); }

  private:
    void Add(const std::string& kind, Collider& o) {
        if (log)
            log->push_back(
                {world().frameCount(), id.empty() ? object().name() : id, kind, o.object().name()});
        if (react) react(*this, o, kind);
    }
};

// Moves its object by a fixed displacement per physics step, as game code moves actors (position writes
// inside physics-step callbacks).
class Mover : public Component {
  public:
    Vec2 perStep;

  protected:
    void OnPhysicsStep() override {
        const Vec3 p = object().position();
        object().SetPosition({p.x + perStep.x, p.y + perStep.y, p.z});
    }
};

// Runs the functions it is given from its own callbacks (unset ones do nothing), for scenarios that act at a
// chosen point of the frame. Call is registered as the operation "Call", for delayed calls.
class Hook : public Component {
  public:
    std::function<void()> onSetUp;
    std::function<void()> onStep;
    std::function<void()> onFrame;
    std::function<void()> onCall;
    void Call() {
        if (onCall) onCall();
    }

  protected:
    void OnSetUp() override {
        if (onSetUp) onSetUp();
    }
    void OnPhysicsStep() override {
        if (onStep) onStep();
    }
    void OnFrame() override {
        if (onFrame) onFrame();
    }
};

class PhysicsFixture : public ::testing::Test {
  protected:
    PhysicsFixture() {
        eng::RegisterPhysicsComponents(world.registry());
        world.registry().Register<Hook>("Hook").Op("Call", &Hook::Call);
        world.services().physics = &physics;
        world.AddSystem(&physics);
    }

    // Objects are built inactive, set up, then activated, as scene loading does.
    SceneObject& Make(const std::string& name, Vec2 position, SceneObject* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent);
        o.SetActive(false);
        o.SetPosition({position.x, position.y, 0.0f});
        return o;
    }
    SceneObject& Ball(const std::string& name, Vec2 position, float radius = 0.25f,
                      Rigidbody::BodyType type = Rigidbody::BodyType::Dynamic) {
        SceneObject& o = Make(name, position);
        o.AddComponent<Rigidbody>().SetBodyType(type);
        o.AddComponent<eng::CircleCollider>().SetRadius(radius);
        Record(o);
        o.SetActive(true);
        return o;
    }
    SceneObject& Box(const std::string& name, Vec2 position, Vec2 size, bool trigger) {
        SceneObject& o = Make(name, position);
        auto& box = o.AddComponent<eng::BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        Record(o);
        o.SetActive(true);
        return o;
    }
    Recorder& Record(SceneObject& o) {
        auto& r = o.AddComponent<Recorder>();
        r.log = &log;
        return r;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            world.RunFrame(World::kFixedStep);
    }
    // The callbacks one object received, in order.
    std::vector<Contact> Of(const std::string& self) const {
        std::vector<Contact> out;
        for (const Contact& c : log) {
            if (c.self == self) out.push_back(c);
        }
        return out;
    }
    // Kinds only, with runs of stays collapsed to one "TriggerStay" entry.
    std::vector<std::string> Kinds(const std::string& self) const {
        std::vector<std::string> out;
        for (const Contact& c : Of(self)) {
            const std::string k = c.kind + ":" + c.other;
            if (c.kind == "TriggerStay" && !out.empty() && out.back() == k) continue;
            out.push_back(k);
        }
        return out;
    }
    int Count(const std::string& self, const std::string& kind) const {
        int n = 0;
        for (const Contact& c : log)
            n += (c.self == self && c.kind == kind) ? 1 : 0;
        return n;
    }

    // The service outlives the world.
    eng::Physics physics;
    World world;
    std::vector<Contact> log;
};

}  // namespace physics_test
