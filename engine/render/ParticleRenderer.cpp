/*
 * Simulates and draws one emitter's particles in a pool sized at creation. Live particles fill the
 * front of the pool, indices 0 to count_ - 1, and both Step and Draw walk just that range.
 * Activation empties the pool and emits the burst; each frame then ages, removes and moves
 * particles before emitting new ones. Random numbers come from a per-emitter state, so the order
 * of draws in Emit decides the outcome for a given seed.
 */
#include "engine/render/ParticleRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/DrawContext.h"

namespace eng {

namespace {

constexpr float kTimeSlack = 1e-5f;  // absorbs the rounding of summed frame times

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// How far a particle is through its life, from 0 to 1.
float LifeFraction(const ParticleRenderer::Particle& p) {
    // A lifetime of zero or less counts as finished, which also avoids dividing by zero. Age 0.5
    // of 2 gives 0.25.
    return p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
}

// Spreads small seeds (1, 2, 3 ... or creation serials) over the whole state space; never returns 0, which
// xorshift cannot leave.
uint32_t MixSeed(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x ? x : 0x9e3779b9u;
}

}  // namespace

float ParticleRenderer::NextRandom() {
    // xorshift32: small, fast and the same on every platform.
    uint32_t x = randomState_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    randomState_ = x;
    // The top 24 bits fit a float exactly, so the result lies in 0 to 1 with 1 excluded; the
    // largest is 16777215 / 16777216.
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

void ParticleRenderer::OnCreate() {
    particles_.assign(static_cast<size_t>(std::max(maxParticles_, 0)), Particle{});
    count_ = 0;
    // Adding 1 keeps the first serial, 0, from producing a zero seed. A nonzero seed_ makes the
    // sequence repeatable.
    const uint32_t seed = seed_ != 0 ? static_cast<uint32_t>(seed_) : static_cast<uint32_t>(serial() + 1);
    randomState_ = MixSeed(seed);
}

void ParticleRenderer::OnActivate() {
    Renderable::OnActivate();
    // The random state is not reset here, so a reactivated effect continues its sequence and looks
    // different each time.
    count_ = 0;
    emitting_ = true;
    sinceActivation_ = 0.0f;
    emitCarry_ = 0.0f;
    Emit(burst_);
    burstOrigin_ = object().position();
    burstPlaced_ = false;
}

void ParticleRenderer::OnFrame() {
    Step(world().DeltaTime());
}

void ParticleRenderer::Emit(int count) {
    if (count <= 0 || particles_.empty()) return;
    const Vec3 origin = object().position();
    const Vec3 up = object().up();
    const float halfSpread = spread_ * 0.5f * kDegToRad;
    // A full pool drops the rest of the request; Step has already taken them off its carry, so
    // they are not made up later.
    for (int k = 0; k < count && count_ < static_cast<int>(particles_.size()); ++k) {
        // spread_ is the full cone in degrees, centred on the object's up direction: 60 gives
        // angles from -30 to 30.
        const float angle = (NextRandom() * 2.0f - 1.0f) * halfSpread;
        const float jitter = (NextRandom() * 2.0f - 1.0f) * speedJitter_;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const Vec2 dir{up.x * c - up.y * s, up.x * s + up.y * c};
        Particle& p = particles_[static_cast<size_t>(count_++)];
        p.position = origin.xy();
        // A jitter of 0.2 scales the speed by 0.8 to 1.2.
        p.velocity = dir * (speed_ * (1.0f + jitter));
        p.age = 0.0f;
        p.lifetime = lifetime_;
    }
}

void ParticleRenderer::Step(float dt) {
    if (!burstPlaced_) {
        // Moved between its activation and its first step (a pooled effect activated, then put in place):
        // the burst goes along, so it leaves where the effect shows.
        burstPlaced_ = true;
        const Vec3 moved = object().position() - burstOrigin_;
        for (int i = 0; i < count_; ++i)
            particles_[static_cast<size_t>(i)].position += Vec2{moved.x, moved.y};
    }
    if (!(dt > 0.0f)) return;  // also NaN
    // Exponential decay makes drag independent of the frame rate: two steps of 0.05 slow a
    // particle as much as one of 0.1.
    const float keep = drag_ > 0.0f ? std::exp(-drag_ * dt) : 1.0f;
    for (int i = 0; i < count_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age + kTimeSlack >= p.lifetime) {
            p = particles_[static_cast<size_t>(--count_)];  // order within one emitter does not matter
            // i stays put because the particle just moved into this slot has not been stepped yet.
            continue;
        }
        p.velocity = p.velocity * keep;
        // Velocity changes before position, so the move below uses this step's drag and gravity.
        p.velocity.y -= gravity_ * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (emitting_) {
        float emitTime = dt;
        // Only the part of the step inside the duration emits: with duration 1, 0.95 elapsed and
        // dt 0.1, that is 0.05. Zero or less emits without end.
        if (duration_ > 0.0f) emitTime = std::clamp(duration_ - sinceActivation_, 0.0f, dt);
        // Fractions carry over between steps: a rate of 50 at 0.05 s gives 2.5, so 2 now and 0.5
        // kept, then 3 next time.
        emitCarry_ += rate_ * emitTime;
        // The small slack keeps float sums such as 50 x 0.4 from falling one particle short.
        const int due = static_cast<int>(std::floor(emitCarry_ + 1e-4f));
        // The slack can round up past the carry, as 2.99995 to 3, so the remainder is held at
        // zero.
        emitCarry_ = std::max(emitCarry_ - static_cast<float>(due), 0.0f);
        // Emitting after the loop means new particles are first drawn at age 0, at the emitter.
        Emit(due);
    }
    sinceActivation_ += dt;
}

Color ParticleRenderer::ColorOf(const Particle& p) const {
    const float t = LifeFraction(p);
    return {Lerp(startColor_.r, endColor_.r, t), Lerp(startColor_.g, endColor_.g, t),
            Lerp(startColor_.b, endColor_.b, t), Lerp(startColor_.a, endColor_.a, t)};
}

float ParticleRenderer::SizeOf(const Particle& p) const {
    return Lerp(startSize_, endSize_, LifeFraction(p));
}

void ParticleRenderer::Draw(DrawContext& context) const {
    // This plain white square remains if there is no library or the sprite has no region.
    TextureRegion region = context.WhiteRegion();
    float aspect = 1.0f;
    if (const SpriteLibrary* library = context.sprites()) {
        const int index = ResolveSprite(*library);
        if (context.SpriteRegion(index, &region)) {
            const Image& image = library->Get(index).frame.image;
            // Size is the height and the width follows the image: a 64x32 sprite at size 1 is 2
            // wide and 1 high.
            aspect = static_cast<float>(image.width) / static_cast<float>(image.height);
        }
    }
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        const float half = SizeOf(p) * 0.5f;
        const float halfW = half * aspect;
        Quad q{{context.WorldToOutput(p.position.x - halfW, p.position.y - half),
                context.WorldToOutput(p.position.x + halfW, p.position.y - half),
                context.WorldToOutput(p.position.x + halfW, p.position.y + half),
                context.WorldToOutput(p.position.x - halfW, p.position.y + half)},
               region.u0,
               region.v0,
               region.u1,
               region.v1};
        if (context.Visible(q)) context.AddQuad(region, q, ColorOf(p));
    }
}

}  // namespace eng
