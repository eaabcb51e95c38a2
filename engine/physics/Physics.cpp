#include "engine/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeBuilder.h"

namespace eng {

namespace {

constexpr float kPoseEpsilon = 1e-5f;

enum ContactKind { kBegin, kStay, kEnd };

Collider* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider*>(f->GetUserData().pointer);
}

// Appends the colliders with shapes on the body, each once (an edge has two shapes).
void CollidersOn(b2Body& body, std::vector<Collider*>& out) {
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        Collider* c = ColliderOf(f);
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
}

bool InMask(int layer, LayerMask mask) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

b2BodyType Box2DType(Rigidbody::BodyType type) {
    switch (type) {
        case Rigidbody::BodyType::Static:
            return b2_staticBody;
        case Rigidbody::BodyType::Kinematic:
            return b2_kinematicBody;
        default:
            return b2_dynamicBody;
    }
}

// The nearest live Rigidbody on the object or an ancestor.
Rigidbody* FindRigidbody(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent()) {
        if (Rigidbody* rb = o->GetComponent<Rigidbody>()) return rb;
    }
    return nullptr;
}

float WrapAngle(float a) {
    return std::remainder(a, 2.0f * kPi);
}

// Box2D aborts on non-finite placements: such writes (a game-code fault) leave the body where it is.
bool Finite(Vec2 p, float angle) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle);
}

// The object's world pose for Box2D: its position and rotation, or the origin when either is not finite.
void PoseOf(const SceneObject& o, Vec2& p, float& angle) {
    p = o.position().xy();
    angle = o.rotation();
    if (!Finite(p, angle)) {
        p = {};
        angle = 0.0f;
    }
}

bool SamePose(const b2Body& body, Vec2 position, float angle) {
    const b2Vec2 p = body.GetPosition();
    return std::fabs(p.x - position.x) < kPoseEpsilon && std::fabs(p.y - position.y) < kPoseEpsilon &&
           std::fabs(WrapAngle(body.GetAngle() - angle)) < kPoseEpsilon;
}

// Puts the body where the object is, at once, and wakes it (static bodies never sleep or wake). A non-finite
// placement leaves the body where it is, awake so that the next step puts the object back there.
void PlaceBody(b2Body& body, const SceneObject& o) {
    const Vec2 p = o.position().xy();
    const float angle = o.rotation();
    if (!Finite(p, angle)) {
        body.SetAwake(true);
        return;
    }
    if (SamePose(body, p, angle)) return;
    body.SetTransform(b2Vec2(p.x, p.y), angle);
    body.SetAwake(true);
}

// The live pair of two colliders, found in constant time whatever the number of pairs: open addressing with
// linear probing over a power-of-two table, keyed by the two colliders in address order, holding the pair's
// place in the list of pairs. Its load stays at most one half; it grows (doubling, the only time it
// allocates) when more pairs touch at once than ever before.
class PairIndex {
  public:
    static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

    explicit PairIndex(size_t pairs) {
        size_t size = 16;
        while (size < pairs * 2)
            size *= 2;
        slots_.resize(size);
    }

    [[nodiscard]] uint32_t Find(const Collider* a, const Collider* b) const {
        Order(a, b);
        for (size_t i = Home(a, b);; i = Next(i)) {
            const Slot& slot = slots_[i];
            if (!slot.lo) return kNone;
            if (slot.lo == a && slot.hi == b) return slot.index;
        }
    }
    // For a pair not in the index.
    void Insert(const Collider* a, const Collider* b, uint32_t index) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Order(a, b);
        Place({a, b, index});
    }
    // The pair moved in the list of pairs.
    void Move(const Collider* a, const Collider* b, uint32_t index) {
        Order(a, b);
        for (size_t i = Home(a, b); slots_[i].lo; i = Next(i)) {
            if (slots_[i].lo == a && slots_[i].hi == b) {
                slots_[i].index = index;
                return;
            }
        }
    }
    void Erase(const Collider* a, const Collider* b) {
        Order(a, b);
        size_t hole = Home(a, b);
        while (slots_[hole].lo && !(slots_[hole].lo == a && slots_[hole].hi == b))
            hole = Next(hole);
        if (!slots_[hole].lo) return;
        // Backward shift: later entries of the probe run move into the hole unless that would put them
        // before their home slot, so lookups never need tombstones.
        for (size_t j = Next(hole); slots_[j].lo; j = Next(j)) {
            const size_t home = Home(slots_[j].lo, slots_[j].hi);
            const bool stays = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
            if (stays) continue;
            slots_[hole] = slots_[j];
            hole = j;
        }
        slots_[hole] = Slot{};
        --count_;
    }
    void Clear() {
        std::fill(slots_.begin(), slots_.end(), Slot{});
        count_ = 0;
    }

  private:
    struct Slot {
        const Collider* lo = nullptr;  // null: empty
        const Collider* hi = nullptr;
        uint32_t index = 0;
    };

    static void Order(const Collider*& a, const Collider*& b) {
        if (std::less<const Collider*>()(b, a)) std::swap(a, b);
    }
    [[nodiscard]] size_t Home(const Collider* lo, const Collider* hi) const {
        uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(lo)) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(hi)) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 31;
        return static_cast<size_t>(h) & (slots_.size() - 1);
    }
    [[nodiscard]] size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
    void Place(const Slot& entry) {
        size_t i = Home(entry.lo, entry.hi);
        while (slots_[i].lo)
            i = Next(i);
        slots_[i] = entry;
        ++count_;
    }
    void Grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        count_ = 0;
        for (const Slot& entry : old) {
            if (entry.lo) Place(entry);
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

}  // namespace

// Calls the protected contact callbacks of components (Component befriends this class).
class ContactDispatch {
  public:
    static void Deliver(Component& c, Collider& other, int kind, bool trigger) {
        if (trigger) {
            if (kind == kBegin) c.OnTriggerBegin(other);
            if (kind == kStay) c.OnTriggerStay(other);
            if (kind == kEnd) c.OnTriggerEnd(other);
        } else {
            if (kind == kBegin) c.OnCollisionBegin(other);
            if (kind == kEnd) c.OnCollisionEnd(other);
        }
    }
};

// Tells Physics when game code writes the placement of an object that carries physics components.
class Physics::ObjectLink final : public TransformListener {
  public:
    ObjectLink(Physics& physics, SceneObject& object) : physics_(physics), object_(object) {}
    void OnTransformWritten(bool asMove) override { physics_.ObjectWritten(*this, asMove); }

    Physics& physics_;
    SceneObject& object_;
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;
};

// Records touching changes while Box2D steps (or destroys contacts); no world changes, no game code.
class Physics::Listener final : public b2ContactListener {
  public:
    explicit Listener(Physics& physics) : physics_(physics) {}
    void BeginContact(b2Contact* contact) override {
        physics_.OnContactBegin(ColliderOf(contact->GetFixtureA()), ColliderOf(contact->GetFixtureB()));
    }
    void EndContact(b2Contact* contact) override {
        physics_.OnContactEnd(ColliderOf(contact->GetFixtureA()), ColliderOf(contact->GetFixtureB()));
    }

  private:
    Physics& physics_;
};

struct Physics::Impl {
    struct Pair {
        Collider* a;
        Collider* b;
        int touching;  // Box2D contacts touching now (a chain touches piece by piece)
        bool trigger;
        // The pair's shapes were rebuilt (a size or scale change): it ends after the next step unless it
        // touches again by then.
        bool limbo;
        bool ended;  // removed when the outermost dispatch finishes
    };
    struct Event {
        Collider* a;
        Collider* b;
        int kind;
        bool trigger;
    };
    struct WriteBack {
        int depth;
        size_t order;
        Rigidbody* rb;
    };

    b2World world{b2Vec2(0.0f, 0.0f)};
    std::unique_ptr<Listener> listener;
    int velocityIterations = 8;
    int positionIterations = 3;
    std::vector<Rigidbody*> bodies;    // every Rigidbody with a Box2D body, in creation order
    std::vector<Collider*> colliders;  // every collider that has entered the physics world and not left it
    std::unordered_map<const SceneObject*, std::unique_ptr<ObjectLink>> links;
    std::vector<Pair> pairs;  // in the order they began; ended ones are swept by Compact
    PairIndex pairIndex{256};
    size_t endedPairs = 0;  // ended pairs not swept yet
    size_t limboPairs = 0;  // pairs with limbo set
    std::vector<Event> events;
    std::vector<WriteBack> writeBack;
    mutable std::vector<Collider*> queryScratch;
    std::vector<Collider*> detachScratch;
    std::vector<Collider*> reattachScratch;
    uint64_t nextSerial = 1;
    Collider* rebuilding = nullptr;  // contacts of this collider that stop now go to limbo, not to an end
    bool dispatching = false;
    bool writingBack = false;
    bool suppress = false;  // scene unload: drop everything silently
    uint64_t unloads = 0;   // counts scene unloads, so a dispatch notices one made by a handler

    // The live (not ended) pair of two colliders, or nullptr.
    Pair* FindPair(const Collider* a, const Collider* b) {
        const uint32_t i = pairIndex.Find(a, b);
        return i == PairIndex::kNone ? nullptr : &pairs[i];
    }
    void AddPair(Collider* a, Collider* b, bool trigger) {
        pairIndex.Insert(a, b, static_cast<uint32_t>(pairs.size()));
        pairs.push_back({a, b, 1, trigger, false, false});
    }
    void SetLimbo(Pair& p, bool limbo) {
        if (p.limbo == limbo) return;
        p.limbo = limbo;
        if (limbo) {
            ++limboPairs;
        } else {
            --limboPairs;
        }
    }
    void End(Pair& p) {
        SetLimbo(p, false);
        p.ended = true;
        p.touching = 0;
        pairIndex.Erase(p.a, p.b);
        ++endedPairs;
        events.push_back({p.a, p.b, kEnd, p.trigger});
    }
    // Sweeps the ended pairs out of the list, keeping the order of the others.
    void Compact() {
        if (endedPairs == 0) return;
        size_t kept = 0;
        for (size_t i = 0; i < pairs.size(); ++i) {
            if (pairs[i].ended) continue;
            if (kept != i) {
                pairs[kept] = pairs[i];
                pairIndex.Move(pairs[kept].a, pairs[kept].b, static_cast<uint32_t>(kept));
            }
            ++kept;
        }
        pairs.resize(kept);
        endedPairs = 0;
    }
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {
    static_assert(sizeof(uintptr_t) >= sizeof(void*));
    // Room for a busy room from the start, so steady play does not grow the lists.
    impl_->pairs.reserve(256);
    impl_->events.reserve(256);
    impl_->writeBack.reserve(128);
    impl_->queryScratch.reserve(64);
    impl_->detachScratch.reserve(16);
    impl_->reattachScratch.reserve(16);
    impl_->listener = std::make_unique<Listener>(*this);
    impl_->world.SetContactListener(impl_->listener.get());
    impl_->world.SetAllowSleeping(true);
    impl_->world.SetContinuousPhysics(true);
}

Physics::~Physics() {
    // Whatever is still registered belongs to a live world (a world that went first has dropped it all
    // through SceneUnloading): detach it so the components never reach this service again.
    impl_->suppress = true;
    impl_->world.SetContactListener(nullptr);
    for (Collider* c : impl_->colliders) {
        c->physics_ = nullptr;
        c->body_ = nullptr;
        c->ownBody_ = nullptr;
        c->attachedTo_ = nullptr;
        c->fixtureCount_ = 0;
    }
    for (Rigidbody* rb : impl_->bodies) {
        rb->physics_ = nullptr;
        rb->body_ = nullptr;
    }
    for (auto& [object, link] : impl_->links) {
        (void)object;
        link->object_.SetTransformListener(nullptr);
    }
}

void Physics::SetIterations(int velocity, int position) {
    impl_->velocityIterations = std::max(1, velocity);
    impl_->positionIterations = std::max(1, position);
}

int Physics::bodyCount() const {
    return impl_->world.GetBodyCount();
}

void Physics::CopyBodiesTo(b2World& target) const {
    for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.allowSleep = b->IsSleepingAllowed();
        def.awake = b->IsAwake();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.gravityScale = b->GetGravityScale();
        b2Body* copy = target.CreateBody(&def);
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            copy->CreateFixture(&fd);
        }
        // Box2D recomputes the mass from the fixtures; a body whose mass was set by hand keeps it.
        b2MassData mass;
        b->GetMassData(&mass);
        copy->SetMassData(&mass);
    }
}

const b2World& Physics::box2dWorld() const {
    return impl_->world;
}

int Physics::touchingPairCount() const {
    int n = 0;
    for (const auto& p : impl_->pairs) {
        if (!p.ended && p.touching > 0) ++n;
    }
    return n;
}

// ---- Links between scene objects and physics ----

Physics::ObjectLink& Physics::Link(SceneObject& object) {
    auto it = impl_->links.find(&object);
    if (it == impl_->links.end()) {
        it = impl_->links.emplace(&object, std::make_unique<ObjectLink>(*this, object)).first;
        object.SetTransformListener(it->second.get());
    }
    return *it->second;
}

void Physics::Unlink(const SceneObject& object) {
    auto it = impl_->links.find(&object);
    if (it == impl_->links.end()) return;
    ObjectLink& link = *it->second;
    if (link.rigidbody || !link.colliders.empty()) return;
    link.object_.SetTransformListener(nullptr);
    impl_->links.erase(it);
}

void Physics::ObjectWritten(ObjectLink& link, bool asMove) {
    if (impl_->writingBack || impl_->suppress) return;
    SceneObject& object = link.object_;
    if (Rigidbody* rb = link.rigidbody; rb && rb->body_ && rb->body_->IsEnabled()) {
        // A body that has not stepped since it entered the world has nowhere to travel from: placed at once.
        if (asMove && rb->bodyType_ != Rigidbody::BodyType::Static && !rb->newInWorld_) {
            const Vec2 target = object.position().xy();
            const float angle = object.rotation();
            if (Finite(target, angle)) {
                rb->moveTarget_ = target;
                rb->moveAngle_ = angle;
                rb->hasMove_ = true;
            } else {
                rb->body_->SetAwake(true);  // so the step puts the object back where the body is
            }
        } else {
            TeleportBody(*rb);
        }
    }
    // Index loop: a rebuild never changes the list, but stay safe against it.
    for (size_t i = 0; i < link.colliders.size(); ++i) {
        Collider& c = *link.colliders[i];
        if (!c.body_) continue;
        if (ColliderPoseChanged(c)) {
            if (!ReshapeInPlace(c)) {
                RemoveFixtures(c, true);
                BuildFixtures(c);
            }
        } else if (!asMove && c.attachedTo_ != FindRigidbody(object)) {
            RemoveFixtures(c, false);
            BuildFixtures(c);
        } else if (!c.attachedTo_ && c.IsActive()) {
            TeleportOwnBody(c);
        }
    }
    DispatchIfIdle();
}

// ---- Bodies ----

b2Body& Physics::EnsureBody(Rigidbody& rb) {
    if (rb.body_) return *rb.body_;
    SceneObject& object = rb.object();
    b2BodyDef def;
    def.type = Box2DType(rb.bodyType_);
    Vec2 p;
    PoseOf(object, p, def.angle);
    def.position.Set(p.x, p.y);
    def.fixedRotation = rb.fixedRotation_;
    def.linearDamping = rb.linearDamping_;
    def.angularDamping = rb.angularDamping_;
    def.bullet = rb.bullet_;
    def.enabled = rb.IsActive();
    def.gravityScale = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = impl_->world.CreateBody(&def);
    rb.physics_ = this;
    rb.hasMove_ = false;
    rb.keepsVelocity_ = false;
    if (!rb.listed_) {
        rb.listed_ = true;
        impl_->bodies.push_back(&rb);
    }
    Link(object).rigidbody = &rb;
    // Colliders below that were static (or on an ancestor's body) move onto the new body.
    ReattachColliders(object);
    return *rb.body_;
}

void Physics::ReattachColliders(SceneObject& root) {
    // A body is built at each activation: the scratch list keeps that free of allocations.
    std::vector<Collider*>& found = impl_->reattachScratch;
    found.clear();
    root.GetComponentsInChildren<Collider>(found);
    for (Collider* c : found) {
        if (c->physics_ != this || !c->body_) continue;
        if (c->attachedTo_ == FindRigidbody(c->object())) continue;
        RemoveFixtures(*c, false);
        BuildFixtures(*c);
    }
}

void Physics::TeleportBody(Rigidbody& rb) {
    rb.hasMove_ = false;
    if (rb.body_) PlaceBody(*rb.body_, rb.object());
}

void Physics::TeleportOwnBody(Collider& c) {
    if (c.ownBody_) PlaceBody(*c.ownBody_, c.object());
}

void Physics::ApplyMass(Rigidbody& rb) {
    b2Body* body = rb.body_;
    if (!body || body->GetType() != b2_dynamicBody) return;
    body->ResetMassData();
    if (rb.mass_ <= 0.0f) return;
    b2MassData md;
    body->GetMassData(&md);
    const float computed = body->GetMass();
    md.I = computed > 0.0f ? md.I * (rb.mass_ / computed) : 0.0f;
    md.mass = rb.mass_;
    body->SetMassData(&md);
}

void Physics::RigidbodyActivated(Rigidbody& rb) {
    b2Body& body = EnsureBody(rb);
    TeleportBody(rb);
    // Colliders that stayed on the body while it was away but are inactive now leave it.
    std::vector<Collider*>& attached = impl_->queryScratch;
    attached.clear();
    CollidersOn(body, attached);
    for (Collider* c : attached) {
        if (!c->IsActive()) RemoveFixtures(*c, false);
    }
    attached.clear();
    // In the world again at rest (a pooled copy does not fly on with the velocity of its last use).
    body.SetLinearVelocity(b2Vec2_zero);
    body.SetAngularVelocity(0.0f);
    rb.keepsVelocity_ = false;
    rb.newInWorld_ = true;
    if (!body.IsEnabled()) body.SetEnabled(true);
    body.SetAwake(true);
}

void Physics::RigidbodyDeactivated(Rigidbody& rb) {
    rb.hasMove_ = false;
    if (!rb.body_) return;
    if (rb.object().activeInHierarchy()) {
        // Only the component is switched off: the body waits, disabled, with its shapes on it.
        if (rb.body_->IsEnabled()) rb.body_->SetEnabled(false);
        return;
    }
    // Gone with its object: the body leaves the world, shapes first (which ends its contacts, as disabling
    // would). Box2D sizes each step's solver buffers by the number of bodies in the world, disabled ones
    // included, and a scene keeps many idle copies in its pools; reactivation builds the body anew.
    std::vector<Collider*>& attached = impl_->detachScratch;
    attached.clear();
    CollidersOn(*rb.body_, attached);
    for (Collider* c : attached)
        RemoveFixtures(*c, false);
    attached.clear();
    impl_->world.DestroyBody(rb.body_);
    rb.body_ = nullptr;
}

void Physics::RigidbodyDestroyed(Rigidbody& rb) {
    if (rb.body_) {
        std::vector<Collider*> attached;
        CollidersOn(*rb.body_, attached);
        for (Collider* c : attached)
            RemoveFixtures(*c, false);
        impl_->world.DestroyBody(rb.body_);
        rb.body_ = nullptr;
        // Colliders that live on (only the Rigidbody was destroyed, not its object) fall back to an
        // ancestor's body or to a static one.
        if (rb.object().IsAlive()) {
            for (Collider* c : attached) {
                if (c->IsActive()) BuildFixtures(*c);
            }
        }
    }
    auto& list = impl_->bodies;
    list.erase(std::remove(list.begin(), list.end(), &rb), list.end());
    rb.listed_ = false;
    auto it = impl_->links.find(&rb.object());
    if (it != impl_->links.end() && it->second->rigidbody == &rb) {
        it->second->rigidbody = nullptr;
        Unlink(rb.object());
    }
    rb.physics_ = nullptr;
}

void Physics::RigidbodySettingsChanged(Rigidbody& rb) {
    b2Body* body = rb.body_;
    if (!body) return;
    const b2BodyType type = Box2DType(rb.bodyType_);
    if (body->GetType() != type) body->SetType(type);
    if (body->IsFixedRotation() != rb.fixedRotation_) body->SetFixedRotation(rb.fixedRotation_);
    body->SetLinearDamping(rb.linearDamping_);
    body->SetAngularDamping(rb.angularDamping_);
    body->SetBullet(rb.bullet_);
    ApplyMass(rb);
    DispatchIfIdle();
}

void Physics::MoveBody(Rigidbody& rb, Vec2 target, float angle) {
    if (!rb.body_ || rb.bodyType_ == Rigidbody::BodyType::Static || !Finite(target, angle)) return;
    rb.moveTarget_ = target;
    rb.moveAngle_ = angle;
    rb.hasMove_ = true;
}

// ---- Colliders ----

bool Physics::ColliderPoseChanged(const Collider& c) const {
    const SceneObject& bodyObject = c.attachedTo_ ? c.attachedTo_->object() : c.object();
    const Vec3 scale = c.object().lossyScale();
    if (std::fabs(scale.x - c.builtScale_.x) > kPoseEpsilon ||
        std::fabs(scale.y - c.builtScale_.y) > kPoseEpsilon) {
        return true;
    }
    if (&bodyObject == &c.object()) return false;
    Vec2 position;
    float angle = 0.0f;
    ShapeBuilder::RelativePose(c.object(), bodyObject.position().xy(), bodyObject.rotation(), position,
                               angle);
    return std::fabs(position.x - c.builtPosition_.x) > kPoseEpsilon ||
           std::fabs(position.y - c.builtPosition_.y) > kPoseEpsilon ||
           std::fabs(WrapAngle(angle - c.builtAngle_)) > kPoseEpsilon;
}

void Physics::BuildFixtures(Collider& c) {
    SceneObject& object = c.object();
    Rigidbody* rb = FindRigidbody(object);
    if (rb && rb->physics_ && rb->physics_ != this) rb = nullptr;  // belongs to another service
    b2Body* body = nullptr;
    const SceneObject* bodyObject = &object;
    if (rb) {
        body = &EnsureBody(*rb);
        bodyObject = &rb->object();
        if (c.ownBody_) {
            impl_->world.DestroyBody(c.ownBody_);
            c.ownBody_ = nullptr;
        }
    } else {
        if (!c.ownBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            Vec2 p;
            PoseOf(object, p, def.angle);
            def.position.Set(p.x, p.y);
            def.enabled = c.IsActive();
            c.ownBody_ = impl_->world.CreateBody(&def);
        } else {
            TeleportOwnBody(c);
            if (c.IsActive() && !c.ownBody_->IsEnabled()) c.ownBody_->SetEnabled(true);
        }
        body = c.ownBody_;
    }
    ShapeBuilder builder(object, bodyObject->position().xy(), bodyObject->rotation());
    c.AddShapes(builder);
    c.fixtureCount_ = 0;
    for (int i = 0; i < builder.count() && i < Collider::kMaxFixtures; ++i) {
        b2FixtureDef def;
        def.shape = &builder.shape(i);
        def.isSensor = c.isTrigger_;
        def.density = c.isTrigger_ ? 0.0f : std::max(0.0f, c.density_);
        def.friction = 0.0f;
        def.restitution = 0.0f;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        c.fixtures_[c.fixtureCount_++] = body->CreateFixture(&def);
    }
    c.body_ = body;
    c.attachedTo_ = rb;
    c.builtPosition_ = builder.relativePosition();
    c.builtAngle_ = builder.relativeAngle();
    c.builtScale_ = builder.scale();
    if (rb) ApplyMass(*rb);
}

bool Physics::ReshapeInPlace(Collider& c) {
    if (!c.body_ || c.fixtureCount_ == 0) return false;
    SceneObject& object = c.object();
    Rigidbody* rb = FindRigidbody(object);
    if (rb && rb->physics_ && rb->physics_ != this) rb = nullptr;
    if (rb != c.attachedTo_) return false;
    b2Body* body = rb ? rb->body_ : c.ownBody_;
    if (!body || body != c.body_) return false;
    const SceneObject& bodyObject = rb ? rb->object() : object;
    ShapeBuilder builder(object, bodyObject.position().xy(), bodyObject.rotation());
    c.AddShapes(builder);
    if (builder.count() != c.fixtureCount_) return false;
    for (int i = 0; i < c.fixtureCount_; ++i) {
        const b2Shape::Type type = builder.shape(i).GetType();
        if (type != c.fixtures_[i]->GetType() || (type != b2Shape::e_circle && type != b2Shape::e_polygon))
            return false;  // chains own their vertices: those are built anew
    }
    if (!rb) TeleportOwnBody(c);
    for (int i = 0; i < c.fixtureCount_; ++i) {
        b2Fixture& f = *c.fixtures_[i];
        if (f.GetType() == b2Shape::e_circle) {
            *static_cast<b2CircleShape*>(f.GetShape()) = static_cast<const b2CircleShape&>(builder.shape(i));
        } else {
            *static_cast<b2PolygonShape*>(f.GetShape()) =
                static_cast<const b2PolygonShape&>(builder.shape(i));
        }
        f.SetDensity(c.isTrigger_ ? 0.0f : std::max(0.0f, c.density_));
    }
    // Setting the body where it is makes Box2D recompute its shapes' bounding boxes in the broadphase, so
    // that contacts the new size makes are found at the next step, as for new shapes.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    c.builtPosition_ = builder.relativePosition();
    c.builtAngle_ = builder.relativeAngle();
    c.builtScale_ = builder.scale();
    if (rb) ApplyMass(*rb);
    return true;
}

void Physics::DestroyFixtures(Collider& c) {
    if (c.body_) {
        for (int i = 0; i < c.fixtureCount_; ++i)
            c.body_->DestroyFixture(c.fixtures_[i]);
    }
    c.fixtureCount_ = 0;
    c.body_ = nullptr;
    c.attachedTo_ = nullptr;
}

void Physics::RemoveFixtures(Collider& c, bool keepContacts) {
    Rigidbody* rb = c.attachedTo_;
    if (keepContacts) impl_->rebuilding = &c;
    DestroyFixtures(c);
    impl_->rebuilding = nullptr;
    if (rb) ApplyMass(*rb);
    if (!keepContacts) EndLimboPairsOf(c);
}

void Physics::ColliderActivated(Collider& c) {
    if (c.serial_ == 0) c.serial_ = impl_->nextSerial++;
    if (!c.listed_) {
        c.listed_ = true;
        impl_->colliders.push_back(&c);
        Link(c.object()).colliders.push_back(&c);
    }
    if (c.body_) {
        // Kept while away (its body was disabled with it): rebuild only if something changed meanwhile.
        if (c.attachedTo_ != FindRigidbody(c.object()) || ColliderPoseChanged(c)) {
            RemoveFixtures(c, false);
            BuildFixtures(c);
        } else if (!c.attachedTo_ && c.ownBody_) {
            TeleportOwnBody(c);
            if (!c.ownBody_->IsEnabled()) c.ownBody_->SetEnabled(true);
        }
        return;
    }
    BuildFixtures(c);
}

void Physics::ColliderDeactivated(Collider& c) {
    if (c.body_) {
        Rigidbody* rb = c.attachedTo_;
        if (rb) {
            // Leaving alone (its body stays): take the shapes off. Leaving with its body: the body is
            // disabled and the shapes wait on it.
            if (rb->IsActive()) RemoveFixtures(c, false);
        } else if (c.ownBody_ && c.ownBody_->IsEnabled()) {
            c.ownBody_->SetEnabled(false);
        }
    }
    EndLimboPairsOf(c);
}

void Physics::ColliderDestroyed(Collider& c) {
    RemoveFixtures(c, false);
    if (c.ownBody_) {
        impl_->world.DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
    }
    auto& list = impl_->colliders;
    list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    c.listed_ = false;
    auto it = impl_->links.find(&c.object());
    if (it != impl_->links.end()) {
        auto& cl = it->second->colliders;
        cl.erase(std::remove(cl.begin(), cl.end(), &c), cl.end());
        Unlink(c.object());
    }
    c.physics_ = nullptr;
}

void Physics::ColliderShapeChanged(Collider& c, bool keepContacts) {
    if (keepContacts && ReshapeInPlace(c)) {
        // Resized where it is.
    } else if (c.body_) {
        RemoveFixtures(c, keepContacts);
        BuildFixtures(c);
    } else if (c.IsActive()) {
        BuildFixtures(c);
    }
    DispatchIfIdle();
}

// ---- Contacts ----

void Physics::OnContactBegin(Collider* a, Collider* b) {
    if (impl_->suppress || !a || !b) return;
    if (Impl::Pair* p = impl_->FindPair(a, b)) {
        ++p->touching;
        impl_->SetLimbo(*p, false);
        return;
    }
    const bool trigger = a->isTrigger_ || b->isTrigger_;
    impl_->AddPair(a, b, trigger);
    impl_->events.push_back({a, b, kBegin, trigger});
}

void Physics::OnContactEnd(Collider* a, Collider* b) {
    if (impl_->suppress || !a || !b) return;
    Impl::Pair* p = impl_->FindPair(a, b);
    if (!p || p->touching == 0) return;
    if (--p->touching > 0) return;
    if (impl_->rebuilding && (impl_->rebuilding == a || impl_->rebuilding == b)) {
        impl_->SetLimbo(*p, true);
        return;
    }
    impl_->End(*p);
}

void Physics::EndLimboPairsOf(const Collider& c) {
    if (impl_->limboPairs == 0) return;  // the common case: no shape is being rebuilt
    for (size_t i = 0; i < impl_->pairs.size(); ++i) {
        Impl::Pair& p = impl_->pairs[i];
        if (!p.ended && p.limbo && p.touching == 0 && (p.a == &c || p.b == &c)) impl_->End(p);
    }
}

void Physics::ReconcileLimboPairs() {
    if (impl_->limboPairs == 0) return;
    for (size_t i = 0; i < impl_->pairs.size(); ++i) {
        Impl::Pair& p = impl_->pairs[i];
        if (!p.ended && p.limbo && p.touching == 0) impl_->End(p);
    }
}

void Physics::DispatchContacts(bool withStays) {
    Impl& m = *impl_;
    if (m.dispatching) return;
    m.dispatching = true;
    // A delivery is a phase of its own: a component activated or enabled by a handler starts with the next.
    World* w = world();
    const uint64_t phase = w ? w->BeginPhase() : std::numeric_limits<uint64_t>::max();
    // A handler that replaces the scene at once frees the old scene's objects: stop delivering then.
    const uint64_t epoch = m.unloads;
    auto deliver = [&m, epoch, phase](Collider* self, Collider* other, int kind, bool trigger) {
        SceneObject& object = self->object();
        if (!object.activeInHierarchy()) return;
        auto tell = [&](SceneObject& o) {
            // Index loop: handlers may add components.
            for (size_t i = 0; m.unloads == epoch && i < o.components().size(); ++i) {
                if (!o.activeInHierarchy()) return;
                Component* c = o.components()[i].get();
                if (!World::ReceivesCallbacks(*c, phase)) continue;
                ContactDispatch::Deliver(*c, *other, kind, trigger);
            }
        };
        tell(object);
        if (m.unloads != epoch) return;
        Rigidbody* rb = self->attachedTo_;
        if (rb && &rb->object() != &object && rb->IsAlive()) tell(rb->object());
    };
    auto drain = [&] {
        // Index loop: handlers append the ends they cause.
        for (size_t i = 0; i < m.events.size() && m.unloads == epoch; ++i) {
            const Impl::Event e = m.events[i];
            deliver(e.a, e.b, e.kind, e.trigger);
            if (m.unloads == epoch) deliver(e.b, e.a, e.kind, e.trigger);
        }
        m.events.clear();
    };
    drain();
    if (withStays) {
        const size_t n = m.pairs.size();
        for (size_t i = 0; i < n && i < m.pairs.size() && m.unloads == epoch; ++i) {
            const Impl::Pair p = m.pairs[i];
            if (p.ended || !p.trigger || p.touching == 0) continue;
            deliver(p.a, p.b, kStay, true);
            if (m.unloads == epoch && !m.pairs[i].ended) deliver(p.b, p.a, kStay, true);
            drain();
        }
    }
    m.Compact();
    m.dispatching = false;
}

void Physics::DispatchIfIdle() {
    if (impl_->dispatching || impl_->events.empty()) return;
    // Never inside the game code that caused the contacts to end: the World calls AfterStructuralChange
    // once that code has returned.
    if (World* w = world(); w && w->InGameCode()) {
        w->RequestNotices();
        return;
    }
    DispatchContacts(false);
}

void Physics::AfterStructuralChange() {
    if (!impl_->dispatching && !impl_->events.empty()) DispatchContacts(false);
}

// ---- The step ----

void Physics::PhysicsStep(float step) {
    if (step <= 0.0f) return;
    Impl& m = *impl_;
    AfterStructuralChange();  // anything still pending from the game code before the step

    for (Rigidbody* rb : m.bodies) {
        b2Body* body = rb->body_;
        if (!body || !body->IsEnabled() || body->GetType() == b2_staticBody) {
            rb->hasMove_ = false;
            continue;
        }
        if (rb->hasMove_) {
            rb->hasMove_ = false;
            rb->keepsVelocity_ = false;
            const b2Vec2 target(rb->moveTarget_.x, rb->moveTarget_.y);
            const b2Vec2 d = target - body->GetPosition();
            const float turn = WrapAngle(rb->moveAngle_ - body->GetAngle());
            if (d.LengthSquared() > b2_maxTranslationSquared) {
                // Too far for one step: a jump.
                body->SetTransform(target, rb->moveAngle_);
                body->SetLinearVelocity(b2Vec2_zero);
                body->SetAngularVelocity(0.0f);
                body->SetAwake(true);
            } else {
                body->SetLinearVelocity((1.0f / step) * d);
                body->SetAngularVelocity(turn / step);
            }
        } else if (!rb->keepsVelocity_) {
            // Nothing asked it to move: at rest, whatever the solver gave it in the last step (a crate shoved
            // by an actor stops when the shoving stops). Zero does not wake a sleeping body.
            body->SetLinearVelocity(b2Vec2_zero);
            body->SetAngularVelocity(0.0f);
        }
    }

    m.world.Step(step, m.velocityIterations, m.positionIterations);

    // Put the objects where their bodies are, parents before children so a child's world position is
    // computed from its parent's final one. Every body has now stepped: later writes to it are moves.
    m.writeBack.clear();
    for (size_t i = 0; i < m.bodies.size(); ++i) {
        Rigidbody* rb = m.bodies[i];
        rb->newInWorld_ = false;
        const b2Body* body = rb->body_;
        if (!body || !body->IsEnabled() || !body->IsAwake() || body->GetType() == b2_staticBody) continue;
        m.writeBack.push_back({rb->object().Depth(), i, rb});
    }
    std::sort(m.writeBack.begin(), m.writeBack.end(), [](const Impl::WriteBack& a, const Impl::WriteBack& b) {
        return a.depth < b.depth || (a.depth == b.depth && a.order < b.order);
    });
    m.writingBack = true;
    for (const Impl::WriteBack& w : m.writeBack) {
        SceneObject& object = w.rb->object();
        const b2Vec2 p = w.rb->body_->GetPosition();
        const Vec3 current = object.position();
        if (current.x != p.x || current.y != p.y) object.SetPosition({p.x, p.y, current.z});
        const float angle = w.rb->body_->GetAngle();
        if (std::fabs(object.rotation() - angle) > 1e-6f) object.SetRotation(angle);
    }
    m.writingBack = false;

    ReconcileLimboPairs();
    DispatchContacts(true);
}

// ---- Scene unload ----

void Physics::SceneUnloading() {
    ++impl_->unloads;
    DropDead();
}

void Physics::DropDead() {
    Impl& m = *impl_;
    m.suppress = true;
    m.events.clear();
    // Shapes of dead colliders first, then dead bodies, then the static bodies of dead colliders.
    for (Collider* c : m.colliders) {
        if (!c->IsAlive()) DestroyFixtures(*c);
    }
    for (Rigidbody* rb : m.bodies) {
        if (rb->IsAlive() || !rb->body_) continue;
        // A live collider cannot sit on a dead body's object, but never leave one pointing at a freed body.
        for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext()) {
            if (Collider* c = ColliderOf(f)) {
                c->fixtureCount_ = 0;
                c->body_ = nullptr;
                c->attachedTo_ = nullptr;
            }
        }
        m.world.DestroyBody(rb->body_);
        rb->body_ = nullptr;
        rb->physics_ = nullptr;
    }
    for (Collider* c : m.colliders) {
        if (c->IsAlive()) continue;
        if (c->ownBody_) m.world.DestroyBody(c->ownBody_);
        c->ownBody_ = nullptr;
        c->physics_ = nullptr;
    }
    // Live bodies without a Box2D body (inactive) stay listed for their next activation.
    m.bodies.erase(std::remove_if(m.bodies.begin(), m.bodies.end(),
                                  [](Rigidbody* rb) {
                                      if (rb->IsAlive()) return false;
                                      rb->listed_ = false;
                                      return true;
                                  }),
                   m.bodies.end());
    m.colliders.erase(
        std::remove_if(m.colliders.begin(), m.colliders.end(), [](Collider* c) { return !c->IsAlive(); }),
        m.colliders.end());
    m.pairs.erase(
        std::remove_if(m.pairs.begin(), m.pairs.end(),
                       [](const Impl::Pair& p) { return p.ended || !p.a->IsAlive() || !p.b->IsAlive(); }),
        m.pairs.end());
    m.endedPairs = 0;
    m.limboPairs = 0;
    m.pairIndex.Clear();
    for (size_t i = 0; i < m.pairs.size(); ++i) {
        m.pairIndex.Insert(m.pairs[i].a, m.pairs[i].b, static_cast<uint32_t>(i));
        if (m.pairs[i].limbo) ++m.limboPairs;
    }
    for (auto it = m.links.begin(); it != m.links.end();) {
        ObjectLink& link = *it->second;
        if (link.rigidbody && !link.rigidbody->IsAlive()) link.rigidbody = nullptr;
        auto& cl = link.colliders;
        cl.erase(std::remove_if(cl.begin(), cl.end(), [](Collider* c) { return !c->IsAlive(); }), cl.end());
        if (!link.rigidbody && cl.empty()) {
            if (link.object_.IsAlive()) link.object_.SetTransformListener(nullptr);
            it = m.links.erase(it);
        } else {
            ++it;
        }
    }
    m.suppress = false;
}

// ---- Queries ----

namespace {

class PointQuery final : public b2QueryCallback {
  public:
    PointQuery(b2Vec2 point, LayerMask layers) : point_(point), layers_(layers) {}
    bool ReportFixture(b2Fixture* fixture) override {
        Collider* c = ColliderOf(fixture);
        if (!c || !c->IsActive() || !InMask(c->object().layer(), layers_)) return true;
        if (!fixture->TestPoint(point_)) return true;
        b2AABB box;
        fixture->GetShape()->ComputeAABB(&box, fixture->GetBody()->GetTransform(), 0);
        const b2Vec2 extent = box.upperBound - box.lowerBound;
        const float area = extent.x * extent.y;
        if (!best || area < bestArea || (area == bestArea && c->serial() < best->serial())) {
            best = c;
            bestArea = area;
        }
        return true;
    }
    Collider* best = nullptr;

  private:
    b2Vec2 point_;
    LayerMask layers_;
    float bestArea = 0.0f;
};

class CircleQuery final : public b2QueryCallback {
  public:
    CircleQuery(b2Vec2 center, float radius, LayerMask layers, std::vector<Collider*>& hits)
        : layers_(layers), hits_(hits) {
        circle_.m_p.SetZero();
        circle_.m_radius = radius;
        xf_.Set(center, 0.0f);
    }
    bool ReportFixture(b2Fixture* fixture) override {
        Collider* c = ColliderOf(fixture);
        if (!c || !c->IsActive() || !InMask(c->object().layer(), layers_)) return true;
        if (std::find(hits_.begin(), hits_.end(), c) != hits_.end()) return true;
        const b2Shape* shape = fixture->GetShape();
        const b2Transform& xf = fixture->GetBody()->GetTransform();
        for (int child = 0; child < shape->GetChildCount(); ++child) {
            if (b2TestOverlap(&circle_, 0, shape, child, xf_, xf)) {
                hits_.push_back(c);
                break;
            }
        }
        return true;
    }

  private:
    LayerMask layers_;
    std::vector<Collider*>& hits_;
    b2CircleShape circle_;
    b2Transform xf_;
};

}  // namespace

Collider* Physics::OverlapPoint(Vec2 worldPoint, LayerMask layers) const {
    const b2Vec2 p(worldPoint.x, worldPoint.y);
    PointQuery query(p, layers);
    b2AABB box;
    const b2Vec2 d(0.001f, 0.001f);
    box.lowerBound = p - d;
    box.upperBound = p + d;
    impl_->world.QueryAABB(&query, box);
    return query.best;
}

void Physics::OverlapCircle(Vec2 center, float radius, std::vector<Collider*>& out, LayerMask layers) const {
    radius = std::fabs(radius);
    std::vector<Collider*>& hits = impl_->queryScratch;
    hits.clear();
    const b2Vec2 c(center.x, center.y);
    CircleQuery query(c, radius, layers, hits);
    b2AABB box;
    box.lowerBound = c - b2Vec2(radius, radius);
    box.upperBound = c + b2Vec2(radius, radius);
    impl_->world.QueryAABB(&query, box);
    std::sort(hits.begin(), hits.end(),
              [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    out.insert(out.end(), hits.begin(), hits.end());
    hits.clear();
}

}  // namespace eng
