#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

// The bare Box2D set-ups the benchmarks compare the engine's step against.
namespace bare {

// A static body at the origin holding a square loop of half size `half` round the origin, without friction.
// With `bothSides` a second loop runs the other way round, so that the walls push from either side.
inline b2Body* AddWalls(b2World& world, float half, bool bothSides) {
    b2BodyDef def;
    b2Body* walls = world.CreateBody(&def);
    b2Vec2 outline[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (int pass = 0; pass < (bothSides ? 2 : 1); ++pass) {
        b2ChainShape chain;
        chain.CreateLoop(outline, 4);
        b2FixtureDef fd;
        fd.shape = &chain;
        fd.friction = 0.0f;
        walls->CreateFixture(&fd);
        std::swap(outline[1], outline[3]);
    }
    return walls;
}

// A dynamic body that does not rotate, at `at`, with one solid circle of `radius` (density 1, no friction).
inline b2Body* AddCircleBody(b2World& world, eng::Vec2 at, float radius) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.fixedRotation = true;
    bd.position.Set(at.x, at.y);
    b2Body* b = world.CreateBody(&bd);
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = 1.0f;
    fd.friction = 0.0f;
    b->CreateFixture(&fd);
    return b;
}

// The Box2D bodies of a game run, recorded after each of its frames, replayed in a bare Box2D world that
// does for each frame what Box2D itself must do for it, so that a benchmark compares the game's frame with
// the physics work it cannot do without: a body that appeared is made with its fixtures (a pool hand-out),
// one that went is destroyed (a copy back in its pool), a fixture whose size changed gets its new shape in
// place with its body's broadphase boxes refreshed (a growing effect), and every other body is sent where
// the game had it by a velocity for the step, as the engine turns moves into velocities. Bodies with chain
// or edge shapes (the room's walls) are copied once and stay. Bodies are matched from frame to frame by
// their user data (the engine's Rigidbody, or the collider of a static body of its own).
class Replay {
  public:
    explicit Replay(float step) : step_(step) {
        world_.SetAllowSleeping(true);
        world_.SetContinuousPhysics(true);
    }
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // Records the enabled bodies of `game` as one more frame.
    void Record(const b2World& game) {
        const bool first = frames_.empty();
        Frame& frame = frames_.emplace_back();
        for (const b2Body* b = game.GetBodyList(); b; b = b->GetNext()) {
            if (!b->IsEnabled()) continue;
            if (IsScenery(*b)) {
                if (first) CopyScenery(*b);
                continue;
            }
            Body body;
            body.key = KeyOf(*b);
            body.type = b->GetType();
            body.position = b->GetPosition();
            body.angle = b->GetAngle();
            body.velocity = b->GetLinearVelocity();
            body.awake = b->IsAwake();
            body.fixedRotation = b->IsFixedRotation();
            body.bullet = b->IsBullet();
            body.linearDamping = b->GetLinearDamping();
            body.angularDamping = b->GetAngularDamping();
            body.firstFixture = frame.fixtures.size();
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                Fixture fixture;
                fixture.type = f->GetType();
                if (fixture.type == b2Shape::e_circle) {
                    fixture.circle = *static_cast<const b2CircleShape*>(f->GetShape());
                } else {
                    fixture.polygon = *static_cast<const b2PolygonShape*>(f->GetShape());
                }
                fixture.density = f->GetDensity();
                fixture.sensor = f->IsSensor();
                fixture.filter = f->GetFilterData();
                frame.fixtures.push_back(fixture);
            }
            body.fixtureCount = frame.fixtures.size() - body.firstFixture;
            frame.bodies.push_back(body);
        }
        std::sort(frame.bodies.begin(), frame.bodies.end(),
                  [](const Body& a, const Body& b) { return a.key < b.key; });
    }
    [[nodiscard]] size_t frameCount() const { return frames_.size(); }

    // The bodies of the first recorded frame made in the bare world (any from an earlier pass destroyed).
    void Start() {
        for (b2Body* b : live_)
            world_.DestroyBody(b);
        live_.clear();
        next_.reserve(frames_[0].bodies.size() * 2);
        live_.reserve(frames_[0].bodies.size() * 2);
        for (const Body& body : frames_[0].bodies)
            live_.push_back(Make(frames_[0], body));
        at_ = 0;
    }
    // Whether every recorded frame has been replayed (Start begins again).
    [[nodiscard]] bool AtEnd() const { return at_ + 2 >= frames_.size(); }
    // One frame of the game: the changes of the hand-outs before its step, the bodies driven to where the
    // game had them after it, the step, then the changes made after the step (copies that ended, effects
    // handed out on contact, shapes grown). Frames are recorded in pairs (Record before and after the
    // game's step), after a first recording that Start builds.
    void Step() {
        const Frame& last = frames_[at_];
        const Frame& handedOut = frames_[at_ + 1];
        const Frame& after = frames_[at_ + 2];
        at_ += 2;
        Apply(last, handedOut);
        DriveToward(handedOut, after);
        world_.Step(step_, 8, 3);
        Apply(handedOut, after);
    }

    [[nodiscard]] const b2World& world() const { return world_; }
    // Totals over the steps replayed: bodies made and destroyed, fixtures resized in place and rebuilt.
    [[nodiscard]] long long made() const { return made_; }
    [[nodiscard]] long long removed() const { return removed_; }
    [[nodiscard]] long long resized() const { return resized_; }
    [[nodiscard]] long long rebuilt() const { return rebuilt_; }

  private:
    struct Fixture {
        b2Shape::Type type = b2Shape::e_circle;
        b2CircleShape circle;
        b2PolygonShape polygon;
        float density = 0.0f;
        bool sensor = false;
        b2Filter filter;
    };
    struct Body {
        uintptr_t key = 0;
        b2BodyType type = b2_staticBody;
        b2Vec2 position;
        float angle = 0.0f;
        b2Vec2 velocity;
        bool awake = true;
        bool fixedRotation = false;
        bool bullet = false;
        float linearDamping = 0.0f;
        float angularDamping = 0.0f;
        size_t firstFixture = 0;
        size_t fixtureCount = 0;
    };
    struct Frame {
        std::vector<Body> bodies;  // by key
        std::vector<Fixture> fixtures;
    };

    static bool IsScenery(const b2Body& b) {
        for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetType() == b2Shape::e_chain || f->GetType() == b2Shape::e_edge) return true;
        }
        return false;
    }
    static uintptr_t KeyOf(const b2Body& b) {
        // Box2D hands out user data from non-const objects only; it is read here, never written.
        auto& body = const_cast<b2Body&>(b);
        if (body.GetUserData().pointer != 0) return body.GetUserData().pointer;
        if (b2Fixture* f = body.GetFixtureList(); f && f->GetUserData().pointer != 0)
            return f->GetUserData().pointer;
        return reinterpret_cast<uintptr_t>(&b);
    }
    void CopyScenery(const b2Body& b) {
        b2BodyDef def;
        def.type = b.GetType();
        def.position = b.GetPosition();
        def.angle = b.GetAngle();
        b2Body* copy = world_.CreateBody(&def);
        for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();  // Box2D copies the shape, chains with their vertices
            fd.density = f->GetDensity();
            fd.friction = 0.0f;
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            copy->CreateFixture(&fd);
        }
    }
    static void AddFixture(b2Body& body, const Fixture& fixture) {
        b2FixtureDef fd;
        fd.shape = fixture.type == b2Shape::e_circle ? static_cast<const b2Shape*>(&fixture.circle)
                                                     : static_cast<const b2Shape*>(&fixture.polygon);
        fd.density = fixture.density;
        fd.friction = 0.0f;
        fd.isSensor = fixture.sensor;
        fd.filter = fixture.filter;
        body.CreateFixture(&fd);
    }
    // Last first: Box2D puts each new fixture at the head of the body's list, which then reads as recorded.
    static void AddFixtures(b2Body& body, const Fixture* fixtures, size_t count) {
        for (size_t i = count; i-- > 0;)
            AddFixture(body, fixtures[i]);
    }
    b2Body* Make(const Frame& frame, const Body& body) {
        b2BodyDef def;
        def.type = body.type;
        def.position = body.position;
        def.angle = body.angle;
        def.linearVelocity = body.velocity;
        def.awake = body.awake;
        def.fixedRotation = body.fixedRotation;
        def.bullet = body.bullet;
        def.linearDamping = body.linearDamping;
        def.angularDamping = body.angularDamping;
        def.gravityScale = 0.0f;
        b2Body* made = world_.CreateBody(&def);
        AddFixtures(*made, &frame.fixtures[body.firstFixture], body.fixtureCount);
        return made;
    }
    static bool SameShape(const Fixture& a, const Fixture& b) {
        if (a.type == b2Shape::e_circle)
            return a.circle.m_radius == b.circle.m_radius && a.circle.m_p == b.circle.m_p;
        if (a.polygon.m_count != b.polygon.m_count) return false;
        for (int i = 0; i < a.polygon.m_count; ++i) {
            if (!(a.polygon.m_vertices[i] == b.polygon.m_vertices[i])) return false;
        }
        return true;
    }
    // The bare bodies of `before` (live_, in its order) made those of `now`: the new ones made, the ones gone
    // destroyed, the shapes of the others followed.
    void Apply(const Frame& before, const Frame& now) {
        next_.clear();
        size_t a = 0;
        size_t b = 0;
        while (a < before.bodies.size() || b < now.bodies.size()) {
            if (b == now.bodies.size() ||
                (a < before.bodies.size() && before.bodies[a].key < now.bodies[b].key)) {
                world_.DestroyBody(live_[a++]);
                ++removed_;
            } else if (a == before.bodies.size() || now.bodies[b].key < before.bodies[a].key) {
                next_.push_back(Make(now, now.bodies[b++]));
                ++made_;
            } else {
                b2Body* body = live_[a];
                Follow(*body, before, before.bodies[a++], now, now.bodies[b++]);
                next_.push_back(body);
            }
        }
        live_.swap(next_);
    }
    // Every body of `now` (live_) that is still there in `after` sent toward its place there.
    void DriveToward(const Frame& now, const Frame& after) {
        size_t b = 0;
        for (size_t a = 0; a < now.bodies.size(); ++a) {
            const uintptr_t key = now.bodies[a].key;
            while (b < after.bodies.size() && after.bodies[b].key < key)
                ++b;
            if (b < after.bodies.size() && after.bodies[b].key == key) Drive(*live_[a], after.bodies[b]);
        }
    }
    // The body's fixtures given the shapes of `now`: resized in place when their kinds stay, made anew
    // otherwise.
    void Follow(b2Body& body, const Frame& beforeFrame, const Body& before, const Frame& nowFrame,
                const Body& now) {
        const Fixture* was = &beforeFrame.fixtures[before.firstFixture];
        const Fixture* is = &nowFrame.fixtures[now.firstFixture];
        bool kindsStay = before.fixtureCount == now.fixtureCount;
        for (size_t i = 0; kindsStay && i < now.fixtureCount; ++i)
            kindsStay = was[i].type == is[i].type && was[i].sensor == is[i].sensor;
        if (!kindsStay) {
            while (b2Fixture* f = body.GetFixtureList())
                body.DestroyFixture(f);
            AddFixtures(body, is, now.fixtureCount);
            ++rebuilt_;
            return;
        }
        bool changed = false;
        size_t i = 0;
        for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext(), ++i) {
            if (SameShape(was[i], is[i]) && was[i].density == is[i].density) continue;
            if (is[i].type == b2Shape::e_circle) {
                *static_cast<b2CircleShape*>(f->GetShape()) = is[i].circle;
            } else {
                *static_cast<b2PolygonShape*>(f->GetShape()) = is[i].polygon;
            }
            f->SetDensity(is[i].density);
            changed = true;
        }
        if (!changed) return;
        body.SetTransform(body.GetPosition(), body.GetAngle());
        body.ResetMassData();
        ++resized_;
    }
    // Toward where the game had the body after this frame, as the engine turns a move into a velocity.
    void Drive(b2Body& body, const Body& now) const {
        const b2Vec2 d = now.position - body.GetPosition();
        const float turn = std::remainder(now.angle - body.GetAngle(), 2.0f * b2_pi);
        if (body.GetType() == b2_staticBody) {
            if (d.LengthSquared() > 0.0f || turn != 0.0f) body.SetTransform(now.position, now.angle);
            return;
        }
        if (d.LengthSquared() > b2_maxTranslationSquared) {
            body.SetTransform(now.position, now.angle);
            body.SetLinearVelocity(b2Vec2_zero);
            body.SetAngularVelocity(0.0f);
            body.SetAwake(true);
            return;
        }
        body.SetLinearVelocity((1.0f / step_) * d);
        body.SetAngularVelocity(turn / step_);
    }

    b2World world_{b2Vec2(0.0f, 0.0f)};
    float step_;
    std::vector<Frame> frames_;
    std::vector<b2Body*> live_;  // the bodies of frames_[at_], in its order
    std::vector<b2Body*> next_;
    size_t at_ = 0;
    long long made_ = 0;
    long long removed_ = 0;
    long long resized_ = 0;
    long long rebuilt_ = 0;
};

}  // namespace bare
