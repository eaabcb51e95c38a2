#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderable.h"
#include "engine/render/SpriteLibrary.h"

namespace eng {

// A small particle emitter for effects (sparks, smoke, splashes). Particles leave the object's position in
// world space within a cone around the object's up direction, fly at a fixed speed with optional drag, and
// fade from startColor to endColor and from startSize to endSize over their lifetime. It runs on its own
// random sequence (seeded per emitter) so effects never disturb the game's random numbers.
//
// Settings (defaults and units in the table in AnimationComponents.cpp): "rate" (particles per second),
// "burst" (particles emitted at once on every activation), "lifetime", "speed", "speedJitter" (0..1: speed
// varies by up to this fraction), "spread" (full cone angle, 360 = every direction), "drag", "gravity"
// (along -y), "startSize" / "endSize", "startColor" / "endColor", "sprite" (optional "file/frame"; a square
// otherwise), "duration" (emission stops this long after activation; 0 = forever), "maxParticles"
// (particles beyond it are not emitted), "seed" (the emitter's random sequence; 0 = one of its own,
// different for every emitter but the same on every run of the same scene), plus sortingLayer /
// sortingOrder. Values out of range are data errors at load.
//
// Each activation clears the particles, restarts emission (and its duration) and emits the burst; the random
// sequence goes on, so a pooled effect does not repeat itself. An object moved after its activation and
// before the next step (a pool activates a copy, then puts it in place) takes its burst along. The particle slots are allocated once, at
// creation: emitting and stepping allocate nothing.
//
// Each step first ages and moves the particles in flight (a particle is gone once its age reaches its
// lifetime), then emits what the rate owes for the step's emission time, at the object's position.
class ParticleRenderer final : public Renderable {
  public:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    [[nodiscard]] bool emitting() const { return emitting_; }
    // Starts or stops emission; particles in flight live on.
    void SetEmitting(bool emitting) { emitting_ = emitting; }
    // Emits `count` particles now.
    void Emit(int count);
    void Clear() { count_ = 0; }
    // Advances the particles by `dt` seconds (called every frame; public for tests).
    void Step(float dt);

    [[nodiscard]] int particleCount() const { return count_; }
    [[nodiscard]] const Particle& particle(int i) const { return particles_[static_cast<size_t>(i)]; }
    // Colour and size of a particle at its age.
    [[nodiscard]] Color ColorOf(const Particle& p) const;
    [[nodiscard]] float SizeOf(const Particle& p) const;
    [[nodiscard]] const std::string& sprite() const { return sprite_.name(); }
    [[nodiscard]] int ResolveSprite(const SpriteLibrary& library) const { return sprite_.Find(library); }

    void Draw(DrawContext& context) const override;

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;

  private:
    friend void RegisterAnimationComponents(Registry& registry);

    // Uniform in [0, 1).
    float NextRandom();

    Vec3 burstOrigin_;
    bool burstPlaced_ = true;

    // Settings, set from the table.
    float rate_{};
    int burst_{};
    float lifetime_{};
    float speed_{};
    float speedJitter_{};
    float spread_{};
    float drag_{};
    float gravity_{};
    float startSize_{};
    float endSize_{};
    Color startColor_;
    Color endColor_;
    SpriteName sprite_;
    float duration_{};
    int maxParticles_{};
    int seed_{};

    std::vector<Particle> particles_;  // maxParticles slots, the first count_ alive
    int count_ = 0;
    bool emitting_ = true;
    float sinceActivation_ = 0.0f;
    float emitCarry_ = 0.0f;  // fraction of a particle owed by the emission rate
    uint32_t randomState_ = 0;
};

}  // namespace eng
