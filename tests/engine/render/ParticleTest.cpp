/*
 * Checks particle emitters by loading small JSON scenes into a World, stepping it in fixed frames
 * and reading counts, positions, velocities and colours back; nothing is drawn. Load writes the
 * scene, Emitter looks a component up by the object name Load gave it, and Run lets time pass, so
 * a test that needs time uses them in that order. Bursts appear during activation itself and can
 * be counted before any frame has run. Where emissions are counted, long lifetimes keep expiry out
 * of the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/DataError.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SpriteLibrary.h"

namespace eng {
namespace {

using eng::Json;

class ParticleTest : public ::testing::Test {
  protected:
    // The component types must be registered before the first Load, which names "ParticleRenderer"
    // as a type in its JSON.
    ParticleTest() { RegisterEngineComponents(world.registry()); }

    // Loads a scene "fx.json" whose objects "E0", "E1", ... each carry a ParticleRenderer with the settings.
    void Load(const std::vector<Json>& emitters, const Json& placement = Json::MakeObject()) {
        Json objects = Json::MakeArray();
        for (size_t i = 0; i < emitters.size(); ++i) {
            // Works on a copy, so the same settings can be passed for several emitters and used
            // again by the test.
            Json component = emitters[i];
            component["type"] = "ParticleRenderer";
            // The placement is the starting point of every object, so all emitters of one call
            // share the same position and rotation unless the test moves them.
            Json object = placement;
            object["name"] = "E" + std::to_string(i);
            object["components"] = Json::MakeArray({component});
            objects.PushBack(object);
        }
        world.LoadSceneFromJson({{"objects", objects}}, "fx.json", "Fx");
    }
    // The index must be one that the latest Load created, since the lookup is dereferenced
    // directly. After another Load the emitter has to be fetched again.
    ParticleRenderer& Emitter(int i = 0) {
        return *world.Find("E" + std::to_string(i))->GetComponent<ParticleRenderer>();
    }
    void Run(float seconds, float dt = 0.05f) {
        // Rounds instead of truncating, so that a quotient just below a whole number doesn't lose
        // a frame: 0.3 s at 0.05 s is 6 frames.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i)
            world.RunFrame(dt);
    }

    World world;
};

TEST_F(ParticleTest, RateEmitsEvenlyIncludingFractionsPerFrame) {
    struct Case {
        float rate;
        float seconds;
        int expected;
    };
    const Case cases[] = {
        {20.0f, 1.0f, 20}, {20.0f, 0.5f, 10}, {3.0f, 1.0f, 3}, {3.0f, 0.3f, 0}, {7.0f, 2.0f, 14}};
    for (const Case& c : cases) {
        // Neither expiry nor the cap can lower the count here: the longest run is 2 s against a
        // lifetime of 100 s, and the highest expected count is 20 against 1000 slots.
        Load({{{"rate", c.rate}, {"lifetime", 100.0f}, {"maxParticles", 1000}}});
        Run(c.seconds);
        EXPECT_EQ(Emitter().particleCount(), c.expected) << c.rate << "/s for " << c.seconds << " s";
    }
}

TEST_F(ParticleTest, BurstOnEveryActivationAfterClearing) {
    Load({{{"rate", 0.0f}, {"burst", 5}, {"lifetime", 100.0f}}});
    ParticleRenderer& e = Emitter();
    EXPECT_EQ(e.particleCount(), 5) << "at once on activation";
    Run(0.5f);
    EXPECT_EQ(e.particleCount(), 5);
    e.Emit(3);
    EXPECT_EQ(e.particleCount(), 8);

    // Going inactive and active again must drop the 8 particles before the new burst; otherwise
    // the count would be 13 or stay at 8.
    world.Find("E0")->SetActive(false);
    world.Find("E0")->SetActive(true);
    EXPECT_EQ(e.particleCount(), 5) << "old particles gone, a fresh burst";
}

TEST_F(ParticleTest, ABurstGoesAlongWhenTheObjectIsPutInPlaceRightAfterActivation) {
    // With no speed a particle stays where it was emitted, so its position shows where the burst
    // was placed.
    Load({{{"rate", 0.0f}, {"burst", 6}, {"lifetime", 100.0f}, {"speed", 0.0f}}});
    ParticleRenderer& e = Emitter();
    SceneObject* o = world.Find("E0");
    o->SetActive(false);
    // This activation emits the burst while the object is still at its old place, before the
    // Teleport below.
    o->SetActive(true);
    o->Teleport({7.0f, -3.0f, 0.0f});  // as a pool places the copy it has just activated
    Run(0.1f);
    ASSERT_EQ(e.particleCount(), 6);
    for (int i = 0; i < e.particleCount(); ++i) {
        EXPECT_NEAR(e.particle(i).position.x, 7.0f, 1e-4f);
        EXPECT_NEAR(e.particle(i).position.y, -3.0f, 1e-4f);
    }
    // After a frame has run the burst is settled: a second Teleport must not drag it along.
    o->Teleport({0.0f, 0.0f, 0.0f});
    Run(0.1f);
    EXPECT_NEAR(e.particle(0).position.x, 7.0f, 1e-4f) << "once placed, particles stay where they left";
}

TEST_F(ParticleTest, ParticlesLiveTheirLifetimeAndFadeAndShrink) {
    Load({{{"rate", 0.0f},
           {"burst", 4},
           {"lifetime", 0.3f},
           {"startColor", {1.0f, 0.0f, 0.0f, 1.0f}},
           {"endColor", {0.0f, 0.0f, 1.0f, 0.0f}},
           {"startSize", 0.2f},
           {"endSize", 0.1f}}});
    ParticleRenderer& e = Emitter();
    // Three frames bring the age to half the lifetime, so colour and size must be halfway between
    // start and end: the size is (0.2 + 0.1) / 2 = 0.15.
    Run(0.15f);
    ASSERT_EQ(e.particleCount(), 4);
    // This reference points into the emitter, so it is read before the next Run changes the
    // particles.
    const ParticleRenderer::Particle& p = e.particle(0);
    EXPECT_NEAR(p.age, 0.15f, 1e-5f);
    const Color half = e.ColorOf(p);
    EXPECT_NEAR(half.r, 0.5f, 1e-4f);
    EXPECT_NEAR(half.b, 0.5f, 1e-4f);
    EXPECT_NEAR(half.a, 0.5f, 1e-4f);
    EXPECT_NEAR(e.SizeOf(p), 0.15f, 1e-5f);
    Run(0.1f);
    EXPECT_EQ(e.particleCount(), 4) << "0.25 s old";
    Run(0.05f);
    EXPECT_EQ(e.particleCount(), 0) << "0.3 s old: gone";
}

TEST_F(ParticleTest, DurationStopsEmissionPartWayThroughAFrame) {
    // The second duration ends in the middle of a frame: at 20/s two full frames of 0.05 s give
    // one particle each, and the remaining 0.025 s gives half a particle, which is not emitted.
    Load({{{"rate", 10.0f}, {"duration", 1.0f}, {"lifetime", 100.0f}},
          {{"rate", 20.0f}, {"duration", 0.125f}, {"lifetime", 100.0f}}});
    Run(3.0f);
    EXPECT_EQ(Emitter(0).particleCount(), 10);
    EXPECT_EQ(Emitter(1).particleCount(), 2) << "20/s for 0.125 s is 2.5: two whole particles";
    EXPECT_TRUE(Emitter(0).emitting()) << "the flag stays; only the time is up";

    // Reactivation restarts the duration.
    world.Find("E0")->SetActive(false);
    world.Find("E0")->SetActive(true);
    Run(0.5f);
    // 10/s for 0.5 s. The ten particles from before are gone, or this would be 15.
    EXPECT_EQ(Emitter(0).particleCount(), 5);
}

TEST_F(ParticleTest, MaxParticlesCapsBurstsAndRate) {
    // With a lifetime of 100 s no slot becomes free during the run, so neither the rate nor a
    // later Emit can add to the 8 from the burst.
    Load({{{"rate", 1000.0f}, {"burst", 20}, {"maxParticles", 8}, {"lifetime", 100.0f}},
          {{"rate", 1.0f}, {"maxParticles", 0}}});
    EXPECT_EQ(Emitter(0).particleCount(), 8);
    Run(1.0f);
    EXPECT_EQ(Emitter(0).particleCount(), 8);
    Emitter(0).Emit(100);
    EXPECT_EQ(Emitter(0).particleCount(), 8);
    EXPECT_EQ(Emitter(1).particleCount(), 0) << "no slots, no particles, no trouble";
}

TEST_F(ParticleTest, SetEmittingStopsNewParticlesButNotThoseInFlight) {
    Load({{{"rate", 20.0f}, {"lifetime", 0.5f}}});
    ParticleRenderer& e = Emitter();
    Run(0.25f);
    ASSERT_EQ(e.particleCount(), 5);
    e.SetEmitting(false);
    // The oldest particle is at most 0.45 s old now, still inside its lifetime of 0.5 s.
    Run(0.2f);
    EXPECT_EQ(e.particleCount(), 5);
    // Now 0.5 s have passed since emission stopped, so even the youngest particle has reached its
    // lifetime.
    Run(0.3f);
    EXPECT_EQ(e.particleCount(), 0);
    e.Clear();
    e.SetEmitting(true);
    Run(0.1f);
    EXPECT_EQ(e.particleCount(), 2);
}

TEST_F(ParticleTest, ParticlesFlyAlongUpWithSpeedGravityAndDrag) {
    // Rotated a quarter turn: up is along -x. No spread and no jitter: every particle flies the same way.
    Load({{{"rate", 0.0f},
           {"burst", 1},
           {"spread", 0.0f},
           {"speedJitter", 0.0f},
           {"speed", 2.0f},
           {"lifetime", 10.0f}},
          {{"rate", 0.0f},
           {"burst", 1},
           {"spread", 0.0f},
           {"speedJitter", 0.0f},
           {"speed", 2.0f},
           {"lifetime", 10.0f},
           {"gravity", 1.0f},
           {"drag", 0.5f}}},
         {{"position", {3.0f, 4.0f, 0.0f}}, {"rotation", 90.0f}});
    const Vec3 up = world.Find("E0")->up();
    ASSERT_NEAR(up.x, -1.0f, 1e-5f);
    // Gravity acts across the direction of flight here, so the x velocity shows drag alone: 2 *
    // exp(-0.5) is about 1.21 after one second.
    Run(1.0f, 0.02f);

    const ParticleRenderer::Particle& plain = Emitter(0).particle(0);
    EXPECT_NEAR(plain.position.x, 3.0f - 2.0f, 1e-4f);
    EXPECT_NEAR(plain.position.y, 4.0f, 1e-4f);
    EXPECT_NEAR(plain.velocity.x, -2.0f, 1e-5f);

    const ParticleRenderer::Particle& pulled = Emitter(1).particle(0);
    EXPECT_NEAR(pulled.velocity.x, -2.0f * std::exp(-0.5f), 1e-4f) << "drag decays the speed exponentially";
    EXPECT_LT(pulled.velocity.y, -0.5f) << "gravity pulls along -y";
    EXPECT_LT(pulled.position.y, 4.0f);
}

// A spread of 90 degrees means 45 to either side of up, and a jitter of 0.5 on speed 1 allows
// speeds from 0.5 to 1.5. No frame is run, so the velocities are those given at emission.
TEST_F(ParticleTest, SpreadAndJitterStayInsideTheirCone) {
    Load({{{"rate", 0.0f},
           {"burst", 200},
           {"maxParticles", 200},
           {"spread", 90.0f},
           {"speed", 1.0f},
           {"speedJitter", 0.5f}}});
    ParticleRenderer& e = Emitter();
    ASSERT_EQ(e.particleCount(), 200);
    // The extremes start at the opposite ends, so the first particle replaces both.
    float minAngle = 180.0f;
    float maxAngle = -180.0f;
    for (int i = 0; i < e.particleCount(); ++i) {
        const Vec2 v = e.particle(i).velocity;
        // The arguments are x before y on purpose: this measures the angle from +y, positive
        // towards +x.
        const float angle = std::atan2(v.x, v.y) * 180.0f / 3.14159265f;  // 0 = up
        EXPECT_LE(std::fabs(angle), 45.0f + 1e-3f);
        EXPECT_GE(v.Length(), 0.5f - 1e-5f);
        EXPECT_LE(v.Length(), 1.5f + 1e-5f);
        minAngle = std::min(minAngle, angle);
        maxAngle = std::max(maxAngle, angle);
    }
    EXPECT_LT(minAngle, -35.0f) << "the whole cone is used";
    EXPECT_GT(maxAngle, 35.0f);
}

// Keeps the emitter's own order, so comparing two results checks the count, the order and the
// exact coordinates.
std::vector<Vec2> Positions(const ParticleRenderer& e) {
    std::vector<Vec2> out;
    for (int i = 0; i < e.particleCount(); ++i)
        out.push_back(e.particle(i).position);
    return out;
}

TEST_F(ParticleTest, SameSeedSameParticlesAndTheGameRandomUntouched) {
    const Json settings = {{"rate", 30.0f}, {"lifetime", 0.4f}, {"speedJitter", 0.5f}};
    Json seeded = settings;
    seeded["seed"] = 7;
    Json other = settings;
    other["seed"] = 8;

    Random::Seed(99);
    // The first draw after seeding with 99. The test seeds again and lets five emitters run; had
    // one of them drawn from the game's sequence, the next value would differ.
    const float expectedGameDraw = Random::Value();
    Random::Seed(99);
    // Emitters 0 and 1 share a seed, 2 has another and 3 and 4 have none. All stand at the same
    // place, so differing positions come from their random draws.
    Load({seeded, seeded, other, settings, settings});
    Run(1.0f);
    EXPECT_EQ(Random::Value(), expectedGameDraw) << "emitters draw from their own sequence";

    const std::vector<Vec2> first = Positions(Emitter(0));
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Positions(Emitter(1)), first);
    EXPECT_NE(Positions(Emitter(2)), first);
    EXPECT_NE(Positions(Emitter(3)), Positions(Emitter(4))) << "unseeded emitters differ from each other";

    // The same scene again repeats the seeded emitter exactly.
    Load({seeded});
    Run(1.0f);
    EXPECT_EQ(Positions(Emitter(0)), first);
}

TEST_F(ParticleTest, SettingsLoadWithSortingAndSprite) {
    SpriteLibrary sprites;
    SpriteSheet sheet;
    SpriteSheet::Frame frame;
    frame.name = "spark";
    frame.image = Image(1, 1);
    sheet.frames.push_back(frame);
    sprites.AddSheet("fx", sheet);
    // Must be set before Load, which looks the sprite name up and reports an unknown one as the
    // failed load below shows.
    world.services().sprites = &sprites;

    Load({{{"sprite", "fx/spark"}, {"sortingLayer", 2}, {"sortingOrder", 5}}});
    ParticleRenderer& e = Emitter();
    EXPECT_EQ(e.sprite(), "fx/spark");
    EXPECT_EQ(e.ResolveSprite(sprites), sprites.Find("fx/spark"));
    EXPECT_EQ(e.sortingLayer(), 2);
    EXPECT_EQ(e.sortingOrder(), 5);

    try {
        Load({{{"sprite", "fx/sparks"}}});
        FAIL() << "no error";
    } catch (const DataError& err) {
        EXPECT_STREQ(err.what(), "fx.json: /objects/0/components/0/sprite: unknown sprite \"fx/sparks\"");
    }
    // The library is local to this test and is destroyed before the fixture's world, which must
    // not keep a pointer to it.
    world.services().sprites = nullptr;
}

TEST_F(ParticleTest, OutOfRangeSettingsAreDataErrors) {
    struct Case {
        const char* key;
        Json value;
        const char* detail;
    };
    // Covers values below and above a range, a negative count, a fraction where an integer is
    // needed and text where a number is needed.
    const Case cases[] = {{"lifetime", 0.0f, "expected a value from 0.001 to 1000000 s"},
                          {"spread", 400.0f, "expected a value from 0 to 360 degrees"},
                          {"speedJitter", -0.1f, "expected a value from 0 to 1"},
                          {"maxParticles", -1, "expected a value from 0 to 100000"},
                          {"burst", 2.5f, "expected an integer"},
                          {"rate", "fast", "expected a number"}};
    for (const Case& c : cases) {
        try {
            Load({{{c.key, c.value}}});
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.key;
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("fx.json: /objects/0/components/0/") + c.key + ": " + c.detail);
        }
    }
}

}  // namespace
}  // namespace eng
