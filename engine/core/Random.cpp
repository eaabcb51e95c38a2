/*
 * Keeps one generator state shared by the whole process: Seed fills it, Next advances it, and the
 * other draws all go through Next. The same seed followed by the same calls gives the same
 * numbers.
 */
#include "engine/core/Random.h"

namespace eng {
namespace {

struct State {
    uint32_t x = 123456789u, y = 362436069u, z = 521288629u, w = 88675123u;
    bool fixed = false;
    uint32_t fixedSeed = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void Random::Seed(uint32_t seed) {
    State& s = state();
    // The multiplier is odd, so different seeds stay different after mixing.
    if (s.fixed) seed = seed * 2654435761u ^ s.fixedSeed;
    // Spread the seed over the four words (splitmix-style) so that nearby seeds give unrelated streams.
    auto mix = [&seed]() {
        seed += 0x9E3779B9u;
        uint32_t z = seed;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        return z ^ (z >> 16);
    };
    s.x = mix();
    s.y = mix();
    s.z = mix();
    s.w = mix();
    // From an all-zero state xorshift would return 0 forever.
    if ((s.x | s.y | s.z | s.w) == 0) s.w = 1;
}

void Random::SetFixedSeed(bool enabled, uint32_t seed) {
    state().fixed = enabled;
    state().fixedSeed = seed;
}

uint32_t Random::Next() {
    State& s = state();
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Subtracting as long long keeps a span wider than int from overflowing.
    const uint32_t span = static_cast<uint32_t>(static_cast<long long>(max) - min);
    return static_cast<int>(min + static_cast<long long>(Next() % span));
}

float Random::Value() {
    // A float holds 24 bits exactly, so the largest draw gives exactly 1.
    return static_cast<float>(Next() & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace eng
