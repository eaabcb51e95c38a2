#pragma once

#include <box2d/box2d.h>

#include <utility>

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

}  // namespace bare
